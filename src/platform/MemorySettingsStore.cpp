#include "platform/MemorySettingsStore.h"

#include <utility>

namespace velmora {

std::string MemorySettingsStore::Where(const std::string& application)
{
    return "settings of " + application + " (in memory)";
}

std::string MemorySettingsStore::Read(const std::string& application, const std::string& section,
    const std::string& key, const std::string& defaultValue) const
{
    const auto found = m_settings.find(application);
    if (found == m_settings.end() || !found->second.exists)
        return defaultValue;
    return ReadSetting(found->second.ini, section, key, defaultValue);
}

void MemorySettingsStore::Guard(const std::string& application)
{
    const auto found = m_settings.find(application);
    const bool exists = found != m_settings.end() && found->second.exists;
    m_known[application] = Known { true, exists, exists ? found->second.generation : 0 };
}

bool MemorySettingsStore::Transact(const std::string& application, const std::function<void(SettingsEdit&)>& edit)
{
    if (!ValidApplication(application))
        return Fail(Where(application), RefusedKey(application));
    if (m_writeFailure)
        return Fail(Where(application), *m_writeFailure);
    Settings& settings = m_settings[application];
    const auto known = m_known.find(application);
    if (known != m_known.end() && known->second.guarded) {
        if (known->second.existed && (!settings.exists || settings.generation != known->second.generation))
            return Fail(Where(application), "they were removed or replaced while the game ran");
        if (!known->second.existed && settings.exists)
            return Fail(Where(application), "they were made by another writer while the game ran");
    }

    m_edit.ini = settings.ini; // assigned, not built afresh: the lines reuse their memory
    m_edit.keepAsideBecause.clear();
    m_edit.refused = false;
    m_edit.refusedKey.clear();
    SettingsEdit editor(m_edit);
    edit(editor);
    if (m_edit.refused)
        return Fail(Where(application), RefusedKey(m_edit.refusedKey));

    if (const std::string lost = WhatTheEditLoses(m_edit, settings.exists); !lost.empty()) {
        m_copiesSetAside.push_back(settings.bytesOfOtherWriter.value_or(SettingsText(settings.ini)));
        NoteSetAside(Where(application),
            lost + "; they were kept aside as copy " + std::to_string(m_copiesSetAside.size())
                + " and their readable settings are kept");
    }
    // Damaged lines are not written, and CR line ends cannot carry a CR inside a line: the text
    // is then read back as the file store's file would be. Otherwise the edited lines are that text.
    if (m_edit.ini.damaged || m_edit.ini.lineEnd == LineEnd::Cr)
        settings.ini = ParseSettingsText(SettingsText(m_edit.ini));
    else
        std::swap(settings.ini, m_edit.ini);
    settings.exists = true;
    settings.bytesOfOtherWriter.reset();
    if (known != m_known.end())
        known->second = Known { known->second.guarded, true, settings.generation };
    return true;
}

std::optional<std::string> MemorySettingsStore::Text(const std::string& application) const
{
    const auto found = m_settings.find(application);
    if (found == m_settings.end() || !found->second.exists)
        return std::nullopt;
    return found->second.bytesOfOtherWriter.value_or(SettingsText(found->second.ini));
}

void MemorySettingsStore::Replace(const std::string& application, const std::string& text)
{
    Settings& settings = m_settings[application];
    settings.ini = ParseSettingsText(text);
    settings.exists = true;
    settings.bytesOfOtherWriter = text;
    settings.generation = ++m_generations;
}

void MemorySettingsStore::Remove(const std::string& application)
{
    Settings& settings = m_settings[application];
    settings.ini = IniFile {};
    settings.exists = false;
    settings.bytesOfOtherWriter.reset();
    settings.generation = ++m_generations;
}

} // namespace velmora
