/*
 * Holds each application's settings as parsed lines in memory and changes them through
 * transactions that either land whole or are undone. A transaction checks the name, a set write
 * failure and the guard, runs the edit on the lines themselves with an undo record, then puts the
 * result back under a new version. Replace and Remove play the part of another writer: they give
 * the settings a new generation, by which a guarded transaction notices them.
 */
#include "platform/MemorySettingsStore.h"

#include <utility>

namespace velmora {

// Const, yet the entry it returns can be changed: the constness of the list does not reach through
// the pointers it holds. Those pointers also keep an entry in place when the list grows.
MemorySettingsStore::Settings* MemorySettingsStore::Find(std::string_view application) const
{
    for (const std::unique_ptr<Settings>& settings : m_settings) {
        if (SameText(settings->application, application))
            return settings.get();
    }
    return nullptr;
}

// Making an entry does not make the settings exist, which is why readers test `exists` as well as
// the pointer.
MemorySettingsStore::Settings& MemorySettingsStore::Entry(const std::string& application)
{
    if (Settings* found = Find(application))
        return *found;
    m_settings.push_back(std::make_unique<Settings>());
    m_settings.back()->application = application;
    return *m_settings.back();
}

std::string MemorySettingsStore::Where(const std::string& application)
{
    return "settings of " + application + " (in memory)";
}

std::string MemorySettingsStore::Read(const std::string& application, const SettingsName& section,
    const SettingsName& key, const std::string& defaultValue) const
{
    const Settings* found = Find(application);
    if (found == nullptr || !found->exists)
        return defaultValue;
    return ReadSetting(found->ini, section, key, defaultValue);
}

// Remembers the present state for later transactions to compare with. Settings that do not exist
// get an entry too, so that their absence can be remembered.
void MemorySettingsStore::Guard(const std::string& application)
{
    Settings& settings = Entry(application);
    settings.known = Known { true, settings.exists, settings.exists ? settings.generation : 0 };
}

// Removed settings give 0, although removing them used up a version number.
std::uint64_t MemorySettingsStore::Version(const std::string& application) const
{
    const Settings* found = Find(application);
    return found != nullptr && found->exists ? found->version : 0;
}

// For settings that do not exist, `look` is not called at all.
SettingsInspection MemorySettingsStore::Inspect(
    const std::string& application, const std::function<void(const SettingsEdit&)>& look) const
{
    SettingsInspection inspection;
    const Settings* found = Find(application);
    if (found == nullptr || !found->exists)
        return inspection;
    inspection.exists = true;
    // A copy: the edit `look` is handed cannot change what the store holds.
    SettingsEdit::File file { found->ini, {}, false, {}, nullptr };
    file.versionRead = found->version;
    for (const IniLine& line : file.ini.lines) {
        if (line.kind == IniLineKind::Damaged)
            inspection.unreadableLines.push_back(line.text);
    }
    look(SettingsEdit(file));
    return inspection;
}

bool MemorySettingsStore::Transact(const std::string& application, const std::function<void(SettingsEdit&)>& edit)
{
    Settings* found = Find(application);
    // Guard and Replace make entries without checking the name, so it is the flag, not the
    // presence of an entry, that lets later transactions skip the check.
    if ((found == nullptr || !found->nameChecked) && !ValidApplication(application))
        return Fail(Where(application), RefusedKey(application));
    if (m_writeFailure)
        return Fail(Where(application), *m_writeFailure);
    Settings& settings = found != nullptr ? *found : Entry(application);
    settings.nameChecked = true;
    const Known& known = settings.known;
    if (known.guarded) {
        // Comparing generations catches a removal followed by a new text, where `exists` alone
        // looks unchanged. Guarded at generation 3, then removed (4) and replaced (5), the
        // settings exist again but 5 is not 3.
        if (known.existed && (!settings.exists || settings.generation != known.generation))
            return Fail(Where(application), "they were removed or replaced while the game ran");
        if (!known.existed && settings.exists)
            return Fail(Where(application), "they were made by another writer while the game ran");
    }

    // The edit runs on the settings themselves, recording what it changes: a transaction that
    // fails is undone, one that lands needed no copy.
    m_undo.Clear();
    // The lines are moved out, so from here on each way out has to put them back, through `undo`
    // or at the end.
    SettingsEdit::File file { std::move(settings.ini), {}, false, {}, &m_undo };
    file.versionRead = settings.exists ? settings.version : 0;
    // A transaction that fails has still used its number: versions may skip, but a number is not
    // given out twice.
    file.versionWritten = ++m_versions;
    const auto undo = [&] {
        m_undo.UndoAll(file.ini);
        settings.ini = std::move(file.ini);
    };
    SettingsEdit editor(file);
    try {
        edit(editor);
    } catch (...) {
        undo();
        throw;
    }
    // One refused key undoes the whole edit, including changes that were accepted before it.
    if (file.refused) {
        undo();
        return Fail(Where(application), RefusedKey(file.refusedKey));
    }

    if (const std::string lost = WhatTheEditLoses(file, settings.exists); !lost.empty()) {
        if (settings.bytesOfOtherWriter) {
            m_copiesSetAside.push_back(*settings.bytesOfOtherWriter);
        } else {
            // The text before the edit exists only as the edited lines plus the undo record. So
            // the edited lines are copied, the changes rolled back to write out the old text, and
            // the copy put in place again. After this the record no longer fits the lines, so
            // nothing below may call `undo`.
            IniFile edited = file.ini;
            m_undo.UndoAll(file.ini);
            m_copiesSetAside.push_back(SettingsText(file.ini));
            file.ini = std::move(edited);
        }
        NoteSetAside(Where(application),
            lost + "; they were kept aside as copy " + std::to_string(m_copiesSetAside.size())
                + " and their readable settings are kept");
    }
    // Damaged lines are not written, and CR line ends cannot carry a CR inside a line: the text
    // is then read back as the file store's file would be. Otherwise the edited lines are that text.
    if (file.ini.damaged || file.ini.lineEnd == LineEnd::Cr)
        settings.ini = ParseSettingsText(SettingsText(file.ini));
    else
        settings.ini = std::move(file.ini);
    // Lines taken out stay as Removed ones for a key made there again; many are dropped for good.
    constexpr std::size_t kMostRemovedLines = 16;
    // 16 removed lines are kept; the 17th drops them all.
    if (settings.ini.removedLines > kMostRemovedLines)
        DropRemovedLines(settings.ini);
    settings.exists = true;
    settings.version = file.versionWritten;
    // The other writer's text no longer matches the lines, so Text has to build it from them from
    // now on.
    settings.bytesOfOtherWriter.reset();
    // Settings guarded while absent now exist by this store's own doing. Without the new record,
    // the next transaction would take them for another writer's and fail.
    if (settings.known.guarded)
        settings.known = Known { true, true, settings.generation };
    return true;
}

std::optional<std::string> MemorySettingsStore::Text(const std::string& application) const
{
    const Settings* found = Find(application);
    if (found == nullptr || !found->exists)
        return std::nullopt;
    return found->bytesOfOtherWriter.value_or(SettingsText(found->ini));
}

// Leaves the guard's record as it was, so a guarded application's transactions fail from here
// until Guard is called again.
void MemorySettingsStore::Replace(const std::string& application, const std::string& text)
{
    Settings& settings = Entry(application);
    settings.ini = ParseSettingsText(text);
    settings.exists = true;
    settings.bytesOfOtherWriter = text;
    settings.generation = ++m_generations;
    settings.version = ++m_versions;
}

// The entry stays, emptied, because it carries the guard's record: that is how a later transaction
// can tell that the settings were removed.
void MemorySettingsStore::Remove(const std::string& application)
{
    Settings& settings = Entry(application);
    settings.ini = IniFile {};
    settings.exists = false;
    settings.bytesOfOtherWriter.reset();
    settings.generation = ++m_generations;
    settings.version = ++m_versions;
}

} // namespace velmora
