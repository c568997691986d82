#pragma once
// The INI text of one application's settings as both stores hold it while an edit runs: its lines
// as read, and what SettingsEdit does to them. The stores' own code (and the in-memory store's
// header, which holds such lines) uses it; everybody else sees SettingsEdit.

#include "platform/SettingsStore.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Whether two texts are the same bytes, without a call for the short ones settings hold.
inline bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    if (a.size() >= 8 && a.size() <= 16) {
        std::uint64_t a1 = 0, a2 = 0, b1 = 0, b2 = 0;
        std::memcpy(&a1, a.data(), 8);
        std::memcpy(&b1, b.data(), 8);
        std::memcpy(&a2, a.data() + a.size() - 8, 8);
        std::memcpy(&b2, b.data() + b.size() - 8, 8);
        return a1 == b1 && a2 == b2;
    }
    if (a.size() < 8) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }
    return a == b;
}

// A Removed line is one an edit took out: it is written nowhere and no search finds it, and a key
// made where it stands takes its place (so that taking a line out and making one there again, as
// the machine's record does at every game, moves no other line).
enum class IniLineKind { Blank, Comment, Section, Key, Damaged, Removed };

// The fingerprint of a trimmed name, the same for every spelling that matches it (A-Z folded).
std::uint64_t NameFingerprint(std::string_view trimmedName);

struct IniLine {
    IniLineKind kind = IniLineKind::Blank;
    // The line as it was read, without its line end (blank lines, comments and section headers
    // are written back as they were); for a key, the bytes before the "=".
    std::string text;
    std::string value; // key value, byte for byte
    // A fingerprint of the name with its letters folded (NameFingerprint): a search compares it
    // first and looks at the names themselves only where the fingerprints agree.
    std::uint64_t nameFingerprint = 0;
    // Where the name stands in `text` (a line moves as two strings, not three).
    std::uint32_t nameAt = 0;
    std::uint32_t nameSize = 0;

    // The section or key name, without the blanks around it (names are matched so).
    std::string_view Name() const { return { text.data() + nameAt, nameSize }; }
    // `name`, a part of `text`, is the line's name.
    void NameIs(std::string_view name)
    {
        nameAt = std::uint32_t(name.data() - text.data());
        nameSize = std::uint32_t(name.size());
        nameFingerprint = NameFingerprint(name);
    }
};

enum class LineEnd { Lf, CrLf, Cr };

// Where a key is read from, as positions in a file's lines (the number of lines where there is
// none): the first key of that name in a section of that name, and, where the key is not there,
// the first section of that name (where a key made for it goes).
struct IniPlace {
    std::size_t section = 0;
    std::size_t key = 0;
    std::size_t keyLines = 0; // how many lines the key stands on, in every section of that name
};

// Where each section name and each key name of a section name first stands in a file's lines, so
// that a search looks at one or two lines instead of all of them: a table by the names'
// fingerprints, built from the lines when a search first needs it. The edits that insert or remove
// lines keep it up to date (Inserted, Appended, Removing); anything else that changes the lines'
// order drops it (Drop), and the next search builds it again. Two different names with the same
// fingerprint (which only a file made for it would hold) turn it off for those lines: searches then
// read every line, as they would without it. A search checks the name of the line it is pointed to
// against the name wanted, so a fingerprint alone never decides what is found.
class IniIndex {
public:
    IniPlace Find(const std::vector<IniLine>& lines, std::string_view section, std::uint64_t sectionFingerprint,
        std::string_view key, std::uint64_t keyFingerprint) const;
    // A key line was inserted at `at`, in the section whose header is at `sectionLine`; no key of
    // its name stood in a section of that name before.
    void Inserted(const std::vector<IniLine>& lines, std::size_t at, std::size_t sectionLine);
    // Lines were added after the first `oldCount`.
    void Appended(const std::vector<IniLine>& lines, std::size_t oldCount);
    // Every key line of one name in the sections of one name was taken out (the lines stay, as
    // Removed ones): the name's place goes.
    void Removed(std::uint64_t sectionFingerprint, std::uint64_t keyFingerprint);
    // A key line was made at `at` in place of a Removed line, in the section whose header is at
    // `sectionLine`; no key of its name stood in a section of that name before.
    void Reused(const std::vector<IniLine>& lines, std::size_t at, std::size_t sectionLine);
    void Drop() { m_state = State::NotBuilt; }

private:
    enum class State { NotBuilt, Built, Off };
    struct Slot {
        std::uint64_t fingerprint = 0;
        std::uint32_t line = 0;
        std::uint32_t sectionLine = 0; // for a key, the header of its section
        std::uint32_t lineCount = 0;   // for a key, how many lines it stands on
        bool used = false;
        bool isSection = false;
    };

    void Build(const std::vector<IniLine>& lines) const;
    // Adds the names of the lines from `from` on, the first of them in the section whose header
    // is at `section` (lines.size() for none).
    void AddFrom(const std::vector<IniLine>& lines, std::size_t from, std::size_t section) const;
    // Adds the first place of a name; a later line of a name already held is only counted. Turns
    // the index off when another name has the same fingerprint.
    void Add(const std::vector<IniLine>& lines, bool isSection, std::uint64_t fingerprint, std::size_t line,
        std::size_t sectionLine) const;
    Slot* Lookup(bool isSection, std::uint64_t fingerprint) const;
    void Grow() const;
    void Erase(std::size_t at) const;

    mutable State m_state = State::NotBuilt;
    mutable std::vector<Slot> m_slots;
    mutable std::size_t m_used = 0;
};

struct IniFile {
    std::vector<IniLine> lines;
    bool damaged = false;
    bool byteOrderMark = false;    // the file started with one; it is written back
    LineEnd lineEnd = LineEnd::Lf; // how the file's lines end; rewrites keep that
    IniIndex index;                // where the names stand in `lines`
    std::size_t removedLines = 0;  // lines of kind Removed
};

// Takes the Removed lines out for good (the in-memory store does when they have become many).
void DropRemovedLines(IniFile& file);

IniFile ParseSettingsText(std::string_view bytes);
// The text as a rewrite writes it: damaged lines are left out (they stay in the copy set aside).
std::string SettingsText(const IniFile& file);
// The value the key has in `file` (the first of its name in the first section of its name).
std::string ReadSetting(
    const IniFile& file, const SettingsName& section, const SettingsName& key, const std::string& defaultValue);

// What an edit changed in the lines of a file, so that a transaction that fails can be undone
// where it ran: the in-memory store edits its settings in place rather than a copy of them. Its
// entries are kept from one transaction to the next, so recording an old value reuses memory.
class IniUndoLog {
public:
    void Clear() { m_used = 0; }
    // Line `at`'s value is about to be overwritten: the log takes it, and leaves in its place a
    // string of its own (whatever it held) for the new value to be written over.
    void ValueChanging(std::size_t at, std::string& value);
    // After a line was inserted at `at`.
    void Inserted(std::size_t at);
    // Before lines are added at the end of `oldCount` lines.
    void Appending(std::size_t oldCount);
    // The line at `at` is about to be taken out (left as a Removed line): the log takes it.
    void Removing(std::size_t at, IniLine&& line);
    // A key line is about to be made at `at` in place of a Removed line.
    void Reusing(std::size_t at);
    // Before the values of lines `at` and `other` trade places.
    void Swapping(std::size_t at, std::size_t other);
    // Puts the lines back as they were before the first change recorded since Clear.
    void UndoAll(IniFile& file);

private:
    enum class Change { Value, Inserted, Appended, Removed, Reused, Swapped };
    struct Entry {
        Change change = Change::Value;
        std::size_t at = 0;
        std::size_t other = 0;
        std::string value;
        IniLine line;
    };
    Entry& Next(Change change, std::size_t at);

    std::vector<Entry> m_entries;
    std::size_t m_used = 0;
};

// The in-memory edit of one application's settings, as Transact hands it out.
struct SettingsEdit::File {
    IniFile ini;
    std::vector<std::string> keepAsideBecause;
    bool refused = false;       // a name or value could not be stored
    std::string refusedKey;     // the first such key
    IniUndoLog* undo = nullptr; // where the changes are recorded, if anywhere
    // The version the edit began from and the one it makes when it lands (0: the store cannot tell).
    std::uint64_t versionRead = 0;
    std::uint64_t versionWritten = 0;
};

// An application name a store can keep: a file name of its own, readable back.
bool ValidApplication(const std::string& application);
// The failure said when a name or value could not be stored.
std::string RefusedKey(const std::string& key);
// What the edit is about to lose of the settings as they were, for the message that sets them
// aside first (lines that could not be read; what the edit asked to keep aside, when there was
// anything to keep); empty when nothing is lost.
std::string WhatTheEditLoses(const SettingsEdit::File& file, bool existed);

} // namespace velmora
