#include "platform/SettingsStore.h"

#include "platform/SettingsText.h"
#include "platform/Stderr.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace velmora {

namespace {

using LineKind = IniLineKind;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Control characters other than tab and carriage return (NUL above all) are not text a
// person or the game wrote: such a line is damaged.
bool UnreadableByte(unsigned char u) { return (u < 0x20 && u != '\t' && u != '\r') || u == 0x7F; }

bool Unreadable(std::string_view line)
{
    // Eight bytes at a time (the journal's values are long and every write checks them): a word
    // none of whose bytes is below 0x20 or 0x7F is readable as a whole; only a word that has one
    // is looked at byte by byte.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    std::size_t at = 0;
    for (; at + 8 <= line.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, line.data() + at, 8);
        const std::uint64_t below0x20 = (word - kOnes * 0x20) & ~word & kHighBits;
        const std::uint64_t delete7F = ((word ^ (kOnes * 0x7F)) - kOnes) & ~(word ^ (kOnes * 0x7F)) & kHighBits;
        if ((below0x20 | delete7F) != 0) {
            for (std::size_t i = at; i < at + 8; ++i) {
                if (UnreadableByte(static_cast<unsigned char>(line[i])))
                    return true;
            }
        }
    }
    for (; at < line.size(); ++at) {
        if (UnreadableByte(static_cast<unsigned char>(line[at])))
            return true;
    }
    return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Section and key names match without the blanks around them and without regard to (ASCII) case.
// The locale plays no part: only A-Z fold, whatever the program's locale would make of a byte.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// `name` is a line's name, kept without the blanks around it; `wanted` is trimmed by the caller,
// once for the whole search.
bool SameName(std::string_view name, std::string_view wanted)
{
    return name.size() == wanted.size() && std::equal(name.begin(), name.end(), wanted.begin(), [](char x, char y) {
        return AsciiLower(x) == AsciiLower(y);
    });
}

// A section or key line made by an edit.
IniLine NamedLine(LineKind kind, std::string text, std::string_view name, std::string value)
{
    IniLine line { kind, std::move(text), std::string(TrimBlanks(name)), std::move(value), 0 };
    line.nameFingerprint = NameFingerprint(line.name);
    return line;
}

// One line without its line end.
IniLine ParseLine(std::string_view content)
{
    IniLine line;
    line.text = std::string(content);
    if (Unreadable(content)) {
        line.kind = LineKind::Damaged;
        return line;
    }
    const std::string_view trimmed = TrimBlanks(content);
    if (trimmed.empty()) {
        line.kind = LineKind::Blank;
    } else if (trimmed.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
        line.kind = LineKind::Section;
        line.name = std::string(TrimBlanks(trimmed.substr(1, trimmed.size() - 2)));
        line.nameFingerprint = NameFingerprint(line.name);
    } else if (const std::size_t equals = content.find('='); equals != std::string_view::npos) {
        line.kind = LineKind::Key;
        line.text = std::string(content.substr(0, equals));
        line.name = std::string(TrimBlanks(line.text));
        line.nameFingerprint = NameFingerprint(line.name);
        line.value = std::string(content.substr(equals + 1));
    } else {
        line.kind = LineKind::Damaged;
    }
    return line;
}

} // namespace

std::uint64_t NameFingerprint(std::string_view trimmedName)
{
    // FNV-1a over the folded bytes.
    std::uint64_t fingerprint = 0xCBF29CE484222325ull;
    for (const char c : trimmedName) {
        fingerprint ^= static_cast<unsigned char>(AsciiLower(c));
        fingerprint *= 0x100000001B3ull;
    }
    return fingerprint;
}

IniFile ParseSettingsText(std::string_view bytes)
{
    IniFile file;
    if (bytes.starts_with(kByteOrderMark)) {
        file.byteOrderMark = true;
        bytes.remove_prefix(kByteOrderMark.size());
    }
    // A file without a single LF ends its lines with CR alone (as old editors save them); in a
    // file with LFs a CR that is not the last byte before one is a byte of its line.
    const bool carriageReturnsOnly
        = bytes.find('\n') == std::string_view::npos && bytes.find('\r') != std::string_view::npos;
    const char end = carriageReturnsOnly ? '\r' : '\n';
    if (carriageReturnsOnly)
        file.lineEnd = LineEnd::Cr;
    bool firstEnd = true;
    while (!bytes.empty()) {
        const std::size_t at = bytes.find(end);
        std::string_view content = bytes.substr(0, at);
        if (!carriageReturnsOnly) {
            const bool carriageReturn = content.ends_with('\r');
            if (carriageReturn)
                content.remove_suffix(1);
            if (at != std::string_view::npos && firstEnd) {
                file.lineEnd = carriageReturn ? LineEnd::CrLf : LineEnd::Lf;
                firstEnd = false;
            }
        }
        file.lines.push_back(ParseLine(content));
        if (file.lines.back().kind == LineKind::Damaged)
            file.damaged = true;
        if (at == std::string_view::npos)
            break;
        bytes.remove_prefix(at + 1);
    }
    return file;
}

std::string SettingsText(const IniFile& file)
{
    std::vector<std::string> written;
    for (const IniLine& line : file.lines) {
        switch (line.kind) {
        case LineKind::Damaged:
            break; // kept only in the copy set aside
        case LineKind::Key:
            written.push_back(line.text + '=' + line.value);
            break;
        case LineKind::Section:
        case LineKind::Blank:
        case LineKind::Comment:
            written.push_back(line.text);
            break;
        }
    }
    // CR alone cannot end a line that holds a CR: such a file is written with LF line ends,
    // which keep every CR inside a line where it was.
    LineEnd lineEnd = file.lineEnd;
    if (lineEnd == LineEnd::Cr && std::any_of(written.begin(), written.end(), [](const std::string& line) {
            return line.find('\r') != std::string::npos;
        }))
        lineEnd = LineEnd::Lf;
    const std::string_view ending = lineEnd == LineEnd::CrLf ? "\r\n" : lineEnd == LineEnd::Cr ? "\r" : "\n";

    std::string out;
    if (file.byteOrderMark)
        out += kByteOrderMark;
    for (const std::string& line : written) {
        out += line;
        out += ending;
    }
    return out;
}

namespace {

// A section or key name searched for: trimmed and fingerprinted once for the whole search.
class Wanted {
public:
    explicit Wanted(std::string_view name) : m_name(TrimBlanks(name)), m_fingerprint(NameFingerprint(m_name)) { }
    bool Is(const IniLine& line) const { return line.nameFingerprint == m_fingerprint && SameName(line.name, m_name); }

private:
    std::string_view m_name;
    std::uint64_t m_fingerprint;
};

// Where a key is read from: the first key of that name in a section of that name. `section` is
// the first section of that name (lines.end() when there is none).
template<class Iterator> struct Place {
    Iterator section;
    Iterator key;
};

template<class Lines> auto Find(Lines& lines, std::string_view section, std::string_view key)
{
    Place<decltype(lines.begin())> place { lines.end(), lines.end() };
    const Wanted wantedSection(section);
    const Wanted wantedKey(key);
    bool inSection = false;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (it->kind == LineKind::Section) {
            inSection = wantedSection.Is(*it);
            if (inSection && place.section == lines.end())
                place.section = it;
        } else if (it->kind == LineKind::Key && inSection && wantedKey.Is(*it)) {
            place.key = it;
            break;
        }
    }
    return place;
}

// Which lines are the key, in every section of that name: one flag for each line.
std::vector<bool> KeyLines(const std::vector<IniLine>& lines, std::string_view section, std::string_view key)
{
    std::vector<bool> isKey(lines.size(), false);
    const Wanted wantedSection(section);
    const Wanted wantedKey(key);
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == LineKind::Section)
            inSection = wantedSection.Is(lines[i]);
        else
            isKey[i] = lines[i].kind == LineKind::Key && inSection && wantedKey.Is(lines[i]);
    }
    return isKey;
}

// What is written must read back as it was: the reader calls a line with a control character
// damaged, and takes a carriage return at the end of a line for the end of a CR LF line.
bool ValidSection(const std::string& section) { return !Unreadable(section); }

// A key that would read back as something else (a comment, a section, another key) is refused.
bool ValidKey(const std::string& key)
{
    if (Unreadable(key) || key.find('=') != std::string::npos)
        return false;
    const std::size_t first = key.find_first_not_of(" \t\r");
    return first != std::string::npos && key[first] != ';' && key[first] != '[';
}

bool ValidValue(const std::string& value) { return !Unreadable(value) && !value.ends_with('\r'); }

} // namespace

bool ValidApplication(const std::string& application)
{
    return !application.empty() && application.find('/') == std::string::npos && !Unreadable(application);
}

std::string RefusedKey(const std::string& key)
{
    return "refused to store key \"" + key
        + "\": names and values must be one line of text without control characters (tab aside), and a value "
          "cannot end in a carriage return";
}

std::string WhatTheEditLoses(const SettingsEdit::File& file, bool existed)
{
    std::string lost;
    if (file.ini.damaged)
        lost = "some lines could not be read";
    if (existed) {
        for (const std::string& because : file.keepAsideBecause)
            lost += (lost.empty() ? "" : "; ") + because;
    }
    return lost;
}

std::string ReadSetting(
    const IniFile& file, const std::string& section, const std::string& key, const std::string& defaultValue)
{
    const Place place = Find(file.lines, section, key);
    return place.key != file.lines.end() ? place.key->value : defaultValue;
}

std::string Excerpt(std::string_view text, std::size_t max)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        std::string piece;
        if (byte == '\r') {
            piece = "\\r";
        } else if (byte == '\n') {
            piece = "\\n";
        } else if (byte == '\t') {
            piece = "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(byte));
            piece = escaped;
        } else {
            // A UTF-8 character goes whole: its first byte and the continuation bytes after it.
            while (byte >= 0xC0 && i + length < text.size()
                && (static_cast<unsigned char>(text[i + length]) & 0xC0u) == 0x80u)
                ++length;
            piece = std::string(text.substr(i, length));
        }
        if (shown.size() + piece.size() > max)
            return shown + "...";
        shown += piece;
        i += length;
    }
    return shown;
}

bool SettingsStore::Fail(const std::string& where, const std::string& what)
{
    m_lastFailure = where + ": " + what;
    SayOnStderr(m_lastFailure);
    return false;
}

void SettingsStore::NoteSetAside(const std::string& where, const std::string& what)
{
    m_setAside.push_back(where + ": " + what);
    SayOnStderr(m_setAside.back());
}

bool SettingsStore::Write(
    const std::string& application, const std::string& section, const std::string& key, const std::string& value)
{
    return Update(application, section, key, {}, [&value](const std::string&) { return SettingsChange { value, {} }; });
}

std::string SettingsEdit::Get(const std::string& section, const std::string& key, const std::string& defaultValue) const
{
    const Place place = Find(m_file.ini.lines, section, key);
    return place.key != m_file.ini.lines.end() ? place.key->value : defaultValue;
}

int SettingsEdit::Count(const std::string& section, const std::string& key) const
{
    const std::vector<bool> isKey = KeyLines(m_file.ini.lines, section, key);
    return int(std::count(isKey.begin(), isKey.end(), true));
}

void SettingsEdit::Set(const std::string& section, const std::string& key, const std::string& value)
{
    if (!ValidSection(section) || !ValidKey(key) || !ValidValue(value)) {
        if (!m_file.refused)
            m_file.refusedKey = key;
        m_file.refused = true;
        return;
    }
    auto& lines = m_file.ini.lines;
    const Place place = Find(lines, section, key);
    // The value is written where it is read from; a missing key goes after the last key of the
    // first section of that name, a missing section at the end.
    if (place.key != lines.end()) {
        if (m_file.undo)
            m_file.undo->ValueChanging(std::size_t(place.key - lines.begin()), place.key->value);
        place.key->value = value;
    } else if (place.section == lines.end()) {
        const bool needsGap = std::any_of(lines.begin(), lines.end(), [](const IniLine& l) {
            return l.kind != LineKind::Damaged;
        }) && lines.back().kind != LineKind::Blank;
        if (m_file.undo)
            m_file.undo->Appending(lines.size());
        if (needsGap)
            lines.push_back({ LineKind::Blank, {}, {}, {}, 0 });
        lines.push_back(NamedLine(LineKind::Section, '[' + section + ']', section, {}));
        lines.push_back(NamedLine(LineKind::Key, key, key, value));
    } else {
        auto insertAt = place.section + 1;
        for (auto it = place.section + 1; it != lines.end() && it->kind != LineKind::Section; ++it) {
            // After the section's last key: blank lines and notes before the next section stay there.
            if (it->kind == LineKind::Key)
                insertAt = it + 1;
        }
        const auto inserted = lines.insert(insertAt, NamedLine(LineKind::Key, key, key, value));
        if (m_file.undo)
            m_file.undo->Inserted(std::size_t(inserted - lines.begin()));
    }
}

void SettingsEdit::Remove(const std::string& section, const std::string& key)
{
    auto& lines = m_file.ini.lines;
    const std::vector<bool> isKey = KeyLines(lines, section, key);
    if (std::none_of(isKey.begin(), isKey.end(), [](bool is) { return is; }))
        return;
    if (m_file.undo) {
        for (std::size_t i = lines.size(); i-- > 0;) {
            if (isKey[i])
                m_file.undo->Removing(i, lines[i]);
        }
    }
    std::vector<IniLine> kept;
    kept.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!isKey[i])
            kept.push_back(std::move(lines[i]));
    }
    lines = std::move(kept);
}

void SettingsEdit::KeepAside(std::string because) { m_file.keepAsideBecause.push_back(std::move(because)); }

IniUndoLog::Entry& IniUndoLog::Next(Change change, std::size_t at)
{
    if (m_used == m_entries.size())
        m_entries.emplace_back();
    Entry& entry = m_entries[m_used++];
    entry.change = change;
    entry.at = at;
    return entry;
}

void IniUndoLog::ValueChanging(std::size_t at, const std::string& oldValue)
{
    Next(Change::Value, at).value = oldValue;
}

void IniUndoLog::Inserted(std::size_t at) { Next(Change::Inserted, at); }

void IniUndoLog::Appending(std::size_t oldCount) { Next(Change::Appended, oldCount); }

void IniUndoLog::Removing(std::size_t at, const IniLine& line) { Next(Change::Removed, at).line = line; }

void IniUndoLog::UndoAll(std::vector<IniLine>& lines)
{
    // Newest first: each change is undone on the lines as it left them.
    while (m_used > 0) {
        Entry& entry = m_entries[--m_used];
        switch (entry.change) {
        case Change::Value:
            std::swap(lines[entry.at].value, entry.value);
            break;
        case Change::Inserted:
            lines.erase(lines.begin() + std::ptrdiff_t(entry.at));
            break;
        case Change::Appended:
            lines.resize(entry.at);
            break;
        case Change::Removed:
            lines.insert(lines.begin() + std::ptrdiff_t(entry.at), std::move(entry.line));
            break;
        }
    }
}

bool SettingsStore::Update(const std::string& application, const std::string& section, const std::string& key,
    const std::string& defaultValue, const std::function<SettingsChange(const std::string& current)>& change)
{
    return Transact(application, [&](SettingsEdit& edit) {
        const SettingsChange changed = change(edit.Get(section, key, defaultValue));
        if (!changed.keepAsideBecause.empty())
            edit.KeepAside(changed.keepAsideBecause);
        edit.Set(section, key, changed.value);
    });
}

} // namespace velmora
