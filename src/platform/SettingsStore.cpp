#include "platform/SettingsStore.h"

#include "platform/SettingsText.h"
#include "platform/Stderr.h"

#include <algorithm>
#include <array>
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
    // Sixteen bytes at a time (the journal's values are long and every write checks them): a
    // block none of whose bytes is below 0x20 or 0x7F is readable as a whole; only a block that has
    // one is looked at byte by byte.
    using Sixteen = std::uint8_t __attribute__((vector_size(16)));
    std::size_t at = 0;
    for (; at + 16 <= line.size(); at += 16) {
        Sixteen bytes;
        std::memcpy(&bytes, line.data() + at, sizeof bytes);
        // A comparison gives all ones in each byte where it holds.
        const Sixteen flagged = (bytes < 0x20) | (bytes == 0x7F);
        std::uint64_t halves[2];
        std::memcpy(halves, &flagged, sizeof halves);
        if ((halves[0] | halves[1]) != 0) {
            for (std::size_t i = at; i < at + 16; ++i) {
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
// Eight bytes of a name with their letters folded: a byte from A to Z gets 0x20 added, all eight
// at once.
[[gnu::always_inline]] inline std::uint64_t FoldedWord(std::uint64_t word)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighBits = 0x80 * kOnes;
    const std::uint64_t low7 = word & (0x7F * kOnes);
    // With 0x80 - 'A' added, a byte's high bit says it is 'A' or above; with 0x80 - '[', above 'Z'.
    const std::uint64_t fromA = low7 + (0x80 - 'A') * kOnes;
    const std::uint64_t aboveZ = low7 + (0x80 - '[') * kOnes;
    const std::uint64_t capitals = fromA & ~aboveZ & ~word & kHighBits;
    return word | (capitals >> 2);
}

[[gnu::always_inline]] inline std::uint64_t Load8(const char* bytes)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, 8);
    return word;
}

[[gnu::always_inline]] inline std::uint64_t Load4(const char* bytes)
{
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, 4);
    return word;
}

// A name shorter than eight bytes in one word: four bytes from each end, or for fewer than four
// the first, middle and last.
[[gnu::always_inline]] inline std::uint64_t ShortWord(std::string_view text)
{
    const char* bytes = text.data();
    const std::size_t size = text.size();
    if (size >= 4)
        return Load4(bytes) | (Load4(bytes + size - 4) << 32);
    if (size == 0)
        return 0;
    const auto byte = [&](std::size_t at) { return std::uint64_t(static_cast<unsigned char>(bytes[at])); };
    return byte(0) | (byte(size / 2) << 8) | (byte(size - 1) << 16);
}

// Hands `use` the bytes of `text` in words that together hold every byte: eight at a time, the
// last word overlapping the one before it, a name shorter than eight in one word (ShortWord); each
// with where it starts. The same bytes always make the same words, so two names of one length are
// equal when their words are. Stops at the first word `use` returns false for.
template<class Use> bool EveryWord(std::string_view text, Use use)
{
    const std::size_t size = text.size();
    if (size < 8)
        return use(std::size_t(0), ShortWord(text));
    for (std::size_t at = 0; at + 8 < size; at += 8) {
        if (!use(at, Load8(text.data() + at)))
            return false;
    }
    return use(size - 8, Load8(text.data() + size - 8));
}

// The word EveryWord hands out at `at` for a text of this length.
[[gnu::always_inline]] inline std::uint64_t WordAt(std::string_view text, std::size_t at)
{
    return text.size() < 8 ? ShortWord(text) : Load8(text.data() + at);
}

// `name` is a line's name, kept without the blanks around it; `wanted` is trimmed by the caller,
// once for the whole search.
[[gnu::always_inline]] inline bool SameName(std::string_view name, std::string_view wanted)
{
    if (name.size() != wanted.size())
        return false;
    // Names are short and mostly written alike: up to sixteen bytes compare as one or two words.
    if (name.size() < 8) {
        const std::uint64_t a = ShortWord(name);
        const std::uint64_t b = ShortWord(wanted);
        return a == b || FoldedWord(a) == FoldedWord(b);
    }
    if (name.size() <= 16) {
        const std::uint64_t a1 = Load8(name.data()), b1 = Load8(wanted.data());
        const std::uint64_t a2 = Load8(name.data() + name.size() - 8), b2 = Load8(wanted.data() + wanted.size() - 8);
        return (a1 == b1 && a2 == b2) || (FoldedWord(a1) == FoldedWord(b1) && FoldedWord(a2) == FoldedWord(b2));
    }
    return EveryWord(name, [&](std::size_t at, std::uint64_t word) {
        const std::uint64_t other = WordAt(wanted, at);
        return word == other || FoldedWord(word) == FoldedWord(other);
    });
}

// A section or key line made by an edit.
// `nameAt` is where the name as given begins in `text`.
IniLine NamedLine(LineKind kind, std::string text, std::size_t nameAt, std::size_t nameSize, std::string value)
{
    IniLine line { kind, std::move(text), std::move(value) };
    line.NameIs(TrimBlanks(std::string_view(line.text).substr(nameAt, nameSize)));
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
    const std::string_view trimmed = TrimBlanks(line.text);
    if (trimmed.empty()) {
        line.kind = LineKind::Blank;
    } else if (trimmed.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
        line.kind = LineKind::Section;
        line.NameIs(TrimBlanks(trimmed.substr(1, trimmed.size() - 2)));
    } else if (const std::size_t equals = content.find('='); equals != std::string_view::npos) {
        line.kind = LineKind::Key;
        line.value = std::string(content.substr(equals + 1));
        line.text.resize(equals);
        line.NameIs(TrimBlanks(line.text));
    } else {
        line.kind = LineKind::Damaged;
    }
    return line;
}

} // namespace

std::uint64_t NameFingerprint(std::string_view trimmedName)
{
    // The folded bytes eight at a time, each word multiplied in, and the length.
    std::uint64_t fingerprint = 0xCBF29CE484222325ull ^ trimmedName.size();
    EveryWord(trimmedName, [&](std::size_t, std::uint64_t word) {
        fingerprint = (fingerprint ^ FoldedWord(word)) * 0x100000001B3ull;
        fingerprint ^= fingerprint >> 29;
        return true;
    });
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
        case LineKind::Damaged: // kept only in the copy set aside
        case LineKind::Removed:
            break;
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

// The search the index stands in for: every line read, in order.
IniPlace FindByReading(const std::vector<IniLine>& lines, std::string_view section, std::uint64_t sectionFingerprint,
    std::string_view key, std::uint64_t keyFingerprint)
{
    IniPlace place { lines.size(), lines.size() };
    const auto is = [](const IniLine& line, std::string_view name, std::uint64_t fingerprint) {
        return line.nameFingerprint == fingerprint && SameName(line.Name(), name);
    };
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const IniLine& line = lines[i];
        if (line.kind == LineKind::Section) {
            inSection = is(line, section, sectionFingerprint);
            if (inSection && place.section == lines.size())
                place.section = i;
        } else if (line.kind == LineKind::Key && inSection && is(line, key, keyFingerprint)) {
            place.key = std::min(place.key, i);
            ++place.keyLines;
        }
    }
    return place;
}

IniPlace Find(const IniFile& file, const SettingsName& section, const SettingsName& key)
{
    return file.index.Find(file.lines, section.Matched(), section.Fingerprint(), key.Matched(), key.Fingerprint());
}

bool Is(const IniLine& line, const SettingsName& name)
{
    return line.nameFingerprint == name.Fingerprint() && SameName(line.Name(), name.Matched());
}

// Where the key stands, in every section of that name, in increasing order.
std::vector<std::size_t> KeyLines(
    const std::vector<IniLine>& lines, const SettingsName& section, const SettingsName& key)
{
    std::vector<std::size_t> at;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == LineKind::Section)
            inSection = Is(lines[i], section);
        else if (lines[i].kind == LineKind::Key && inSection && Is(lines[i], key))
            at.push_back(i);
    }
    return at;
}

// A key's fingerprint within its section's: the index keeps both names of a key in one figure.
std::uint64_t KeyInSection(std::uint64_t sectionFingerprint, std::uint64_t keyFingerprint)
{
    return (sectionFingerprint * 0x9E3779B97F4A7C15ull) ^ (keyFingerprint + 0x632BE59BD9B4E019ull);
}

// The slot a fingerprint's probe starts at: its bits mixed, so that names alike in their last
// bytes spread over the table.
std::size_t Home(std::uint64_t fingerprint, std::size_t mask)
{
    return std::size_t((fingerprint ^ (fingerprint >> 31)) * 0x9E3779B97F4A7C15ull >> 32) & mask;
}

} // namespace

[[gnu::always_inline]] inline IniIndex::Slot* IniIndex::Lookup(bool isSection, std::uint64_t fingerprint) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = Home(fingerprint, mask);; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (!slot.used)
            return nullptr;
        if (slot.fingerprint == fingerprint && slot.isSection == isSection)
            return &slot;
    }
}

void IniIndex::Add(const std::vector<IniLine>& lines, bool isSection, std::uint64_t fingerprint, std::size_t line,
    std::size_t sectionLine) const
{
    if (m_state == State::Off)
        return;
    if (Slot* held = Lookup(isSection, fingerprint)) {
        // The same name again (a later line of it) is counted; another name with the same
        // fingerprint cannot be told apart from it.
        const bool sameName = SameName(lines[held->line].Name(), lines[line].Name())
            && (isSection || SameName(lines[held->sectionLine].Name(), lines[sectionLine].Name()));
        held->lineCount += 1;
        if (!sameName) {
            m_state = State::Off;
            m_slots.clear();
            m_used = 0;
        }
        return;
    }
    if (2 * (m_used + 1) > m_slots.size())
        Grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = Home(fingerprint, mask);
    while (m_slots[i].used)
        i = (i + 1) & mask;
    m_slots[i] = Slot { fingerprint, std::uint32_t(line), std::uint32_t(sectionLine), 1, true, isSection };
    ++m_used;
}

void IniIndex::Grow() const
{
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(std::max<std::size_t>(32, 2 * m_slots.size())));
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.used)
            continue;
        std::size_t i = Home(slot.fingerprint, mask);
        while (m_slots[i].used)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

void IniIndex::Erase(std::size_t at) const
{
    // Linear probing: the slots after the one emptied move back where their probe lets them.
    const std::size_t mask = m_slots.size() - 1;
    m_slots[at].used = false;
    --m_used;
    for (std::size_t i = (at + 1) & mask; m_slots[i].used; i = (i + 1) & mask) {
        const std::size_t home = Home(m_slots[i].fingerprint, mask);
        // The slot may move to `at` when `at` lies on its probe from `home` to `i`.
        if (((i - home) & mask) >= ((i - at) & mask)) {
            m_slots[at] = m_slots[i];
            m_slots[i].used = false;
            at = i;
        }
    }
}

void IniIndex::Build(const std::vector<IniLine>& lines) const
{
    m_state = State::Built;
    m_used = 0;
    // At most half the slots in use: every name once, with room for a few more.
    const auto named = std::size_t(std::count_if(lines.begin(), lines.end(),
        [](const IniLine& line) { return line.kind == LineKind::Section || line.kind == LineKind::Key; }));
    std::size_t size = 32;
    while (size < 2 * named + 8)
        size *= 2;
    m_slots.assign(size, Slot {});
    AddFrom(lines, 0, lines.size());
}

void IniIndex::AddFrom(const std::vector<IniLine>& lines, std::size_t from, std::size_t section) const
{
    for (std::size_t i = from; i < lines.size() && m_state == State::Built; ++i) {
        const IniLine& line = lines[i];
        if (line.kind == LineKind::Section) {
            section = i;
            Add(lines, true, line.nameFingerprint, i, i);
        } else if (line.kind == LineKind::Key && section != lines.size()) {
            Add(lines, false, KeyInSection(lines[section].nameFingerprint, line.nameFingerprint), i, section);
        }
    }
}

IniPlace IniIndex::Find(const std::vector<IniLine>& lines, std::string_view section, std::uint64_t sectionFingerprint,
    std::string_view key, std::uint64_t keyFingerprint) const
{
    if (m_state == State::NotBuilt)
        Build(lines);
    if (m_state == State::Off)
        return FindByReading(lines, section, sectionFingerprint, key, keyFingerprint);
    // The key first: where it stands, its section is a section of the name wanted when that
    // section's name is (no two names the index holds share a fingerprint), and the first section
    // of the name is then not needed.
    if (const Slot* keySlot = Lookup(false, KeyInSection(sectionFingerprint, keyFingerprint))) {
        const IniLine& keyLine = lines[keySlot->line];
        const IniLine& sectionLine = lines[keySlot->sectionLine];
        if (keyLine.nameFingerprint == keyFingerprint && sectionLine.nameFingerprint == sectionFingerprint
            && SameName(keyLine.Name(), key) && SameName(sectionLine.Name(), section))
            return IniPlace { lines.size(), keySlot->line, keySlot->lineCount };
    }
    const IniPlace none { lines.size(), lines.size() };
    const Slot* sectionSlot = Lookup(true, sectionFingerprint);
    if (sectionSlot == nullptr || !SameName(lines[sectionSlot->line].Name(), section))
        return none; // not there, or another name with the same fingerprint
    return IniPlace { sectionSlot->line, lines.size() };
}

void IniIndex::Inserted(const std::vector<IniLine>& lines, std::size_t at, std::size_t sectionLine)
{
    if (m_state != State::Built)
        return;
    // Every slot, used or not (an unused slot's places are never read): one pass without branches.
    const auto from = std::uint32_t(at);
    for (Slot& slot : m_slots) {
        slot.line += slot.line >= from ? 1 : 0;
        slot.sectionLine += slot.sectionLine >= from ? 1 : 0;
    }
    Add(lines, false, KeyInSection(lines[sectionLine].nameFingerprint, lines[at].nameFingerprint), at, sectionLine);
}

void IniIndex::Appended(const std::vector<IniLine>& lines, std::size_t oldCount)
{
    if (m_state != State::Built)
        return;
    // The section the first new lines belong to, until a new header comes.
    std::size_t section = oldCount;
    while (section > 0 && lines[section - 1].kind != LineKind::Section)
        --section;
    AddFrom(lines, oldCount, section > 0 ? section - 1 : lines.size());
}

void IniIndex::Removed(std::uint64_t sectionFingerprint, std::uint64_t keyFingerprint)
{
    if (m_state != State::Built)
        return;
    if (const Slot* slot = Lookup(false, KeyInSection(sectionFingerprint, keyFingerprint)))
        Erase(std::size_t(slot - m_slots.data()));
}

void IniIndex::Reused(const std::vector<IniLine>& lines, std::size_t at, std::size_t sectionLine)
{
    if (m_state != State::Built)
        return;
    Add(lines, false, KeyInSection(lines[sectionLine].nameFingerprint, lines[at].nameFingerprint), at, sectionLine);
}

void DropRemovedLines(IniFile& file)
{
    std::erase_if(file.lines, [](const IniLine& line) { return line.kind == LineKind::Removed; });
    file.removedLines = 0;
    file.index.Drop();
}

namespace {

// What is written must read back as it was: the reader calls a line with a control character
// damaged, and takes a carriage return at the end of a line for the end of a CR LF line.
bool ValidSection(std::string_view section) { return !Unreadable(section); }

// A key that would read back as something else (a comment, a section, another key) is refused.
bool ValidKey(std::string_view key)
{
    if (Unreadable(key) || key.find('=') != std::string::npos)
        return false;
    const std::size_t first = key.find_first_not_of(" \t\r");
    return first != std::string::npos && key[first] != ';' && key[first] != '[';
}

bool ValidValue(const std::string& value) { return !Unreadable(value) && !value.ends_with('\r'); }

} // namespace

SettingsName::SettingsName(std::string_view name)
    : m_given(name)
    , m_matched(TrimBlanks(name))
    , m_fingerprint(NameFingerprint(m_matched))
    , m_storableAsSection(ValidSection(name))
    , m_storableAsKey(ValidKey(name))
{
}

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
    const IniFile& file, const SettingsName& section, const SettingsName& key, const std::string& defaultValue)
{
    const IniPlace place = Find(file, section, key);
    return place.key != file.lines.size() ? file.lines[place.key].value : defaultValue;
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
    const std::string& application, const SettingsName& section, const SettingsName& key, const std::string& value)
{
    return Update(application, section, key, {}, [&value](const std::string&) { return SettingsChange { value, {} }; });
}

std::string SettingsEdit::Get(
    const SettingsName& section, const SettingsName& key, const std::string& defaultValue) const
{
    return ReadSetting(m_file.ini, section, key, defaultValue);
}

const std::string* SettingsEdit::Value(const SettingsName& section, const SettingsName& key) const
{
    const IniPlace place = Find(m_file.ini, section, key);
    return place.key != m_file.ini.lines.size() ? &m_file.ini.lines[place.key].value : nullptr;
}

int SettingsEdit::Count(const SettingsName& section, const SettingsName& key) const
{
    return int(Find(m_file.ini, section, key).keyLines);
}

namespace {

// Marks the edit refused: it then fails whole, naming the first key refused.
void Refuse(SettingsEdit::File& file, const SettingsName& key)
{
    if (!file.refused)
        file.refusedKey = key.AsGiven();
    file.refused = true;
}

} // namespace

void SettingsEdit::Set(const SettingsName& section, const SettingsName& key, std::string value)
{
    if (!section.StorableAsSection() || !key.StorableAsKey()) {
        Refuse(m_file, key);
        return;
    }
    IniFile& ini = m_file.ini;
    auto& lines = ini.lines;
    const IniPlace place = Find(ini, section, key);
    // A value the key already holds is left as it is: a key line's value holds no control byte
    // (it was read as text, or refused here), so only one ending in a carriage return is refused.
    if (place.key != lines.size() && SameText(lines[place.key].value, value) && !value.ends_with('\r'))
        return;
    if (!ValidValue(value)) {
        Refuse(m_file, key);
        return;
    }
    // The value is written where it is read from; a missing key goes after the last key of the
    // first section of that name, a missing section at the end.
    if (place.key != lines.size()) {
        if (m_file.undo)
            m_file.undo->ValueChanging(place.key, lines[place.key].value);
        lines[place.key].value = std::move(value);
    } else if (place.section == lines.size()) {
        const auto written = [](const IniLine& l) { return l.kind != LineKind::Removed; };
        const bool needsGap = std::any_of(lines.begin(), lines.end(), [&](const IniLine& l) {
            return written(l) && l.kind != LineKind::Damaged;
        }) && std::find_if(lines.rbegin(), lines.rend(), written)->kind != LineKind::Blank;
        const std::size_t oldCount = lines.size();
        if (m_file.undo)
            m_file.undo->Appending(oldCount);
        if (needsGap)
            lines.push_back({ LineKind::Blank, {}, {} });
        lines.push_back(
            NamedLine(LineKind::Section, '[' + std::string(section.AsGiven()) + ']', 1, section.AsGiven().size(), {}));
        lines.push_back(
            NamedLine(LineKind::Key, std::string(key.AsGiven()), 0, key.AsGiven().size(), std::move(value)));
        ini.index.Appended(lines, oldCount);
    } else {
        std::size_t insertAt = place.section + 1;
        for (std::size_t i = place.section + 1; i < lines.size() && lines[i].kind != LineKind::Section; ++i) {
            // After the section's last key: blank lines and notes before the next section stay there.
            if (lines[i].kind == LineKind::Key)
                insertAt = i + 1;
        }
        IniLine line = NamedLine(LineKind::Key, std::string(key.AsGiven()), 0, key.AsGiven().size(), std::move(value));
        if (insertAt < lines.size() && lines[insertAt].kind == LineKind::Removed) {
            // A line taken out there: the key takes its place, and no other line moves.
            if (m_file.undo)
                m_file.undo->Reusing(insertAt);
            lines[insertAt] = std::move(line);
            ini.removedLines -= 1;
            ini.index.Reused(lines, insertAt, place.section);
        } else {
            lines.insert(lines.begin() + std::ptrdiff_t(insertAt), std::move(line));
            if (m_file.undo)
                m_file.undo->Inserted(insertAt);
            ini.index.Inserted(lines, insertAt, place.section);
        }
    }
}

void SettingsEdit::Remove(const SettingsName& section, const SettingsName& key)
{
    IniFile& ini = m_file.ini;
    const IniPlace place = Find(ini, section, key);
    if (place.keyLines == 0)
        return;
    const std::size_t first = place.key;
    const std::vector<std::size_t> several
        = place.keyLines == 1 ? std::vector<std::size_t>() : KeyLines(ini.lines, section, key);
    const std::span<const std::size_t> at = place.keyLines == 1 ? std::span(&first, 1) : std::span(several);
    ini.index.Removed(section.Fingerprint(), key.Fingerprint());
    // The lines stay where they are, as Removed ones: no other line moves.
    for (const std::size_t line : at) {
        if (m_file.undo)
            m_file.undo->Removing(line, std::move(ini.lines[line]));
        ini.lines[line] = IniLine { LineKind::Removed, {}, {} };
        ini.removedLines += 1;
    }
}

void SettingsEdit::ShiftDown(const SettingsName& section, const std::vector<SettingsName>& keys, std::string newFirst)
{
    if (keys.empty())
        return;
    // Where every key stands with a value that can move as it is: then the values trade places,
    // the last one's coming round to the first key, which takes `newFirst` over it. A key line's
    // value was read as text or refused at Set, so only a carriage return at its end (which a CR
    // LF line end leaves there) could not be written back as it is.
    // (The places of a journal's keys fit on the stack.)
    std::array<std::size_t, 16> placesHere; // each written before it is read
    std::vector<std::size_t> placesElsewhere(keys.size() > placesHere.size() ? keys.size() : 0);
    std::size_t* const at = placesElsewhere.empty() ? placesHere.data() : placesElsewhere.data();
    bool movable = section.StorableAsSection() && ValidValue(newFirst);
    for (std::size_t n = 0; movable && n < keys.size(); ++n) {
        const std::size_t found = Find(m_file.ini, section, keys[n]).key;
        movable = found != m_file.ini.lines.size() && keys[n].StorableAsKey()
            && (n + 1 == keys.size()
                || (!m_file.ini.lines[found].value.empty() && !m_file.ini.lines[found].value.ends_with('\r')))
            && std::find(at, at + n, found) == at + n;
        at[n] = found;
    }
    if (!movable) {
        for (std::size_t n = keys.size(); n-- > 1;) {
            const std::string older = Get(section, keys[n - 1], "");
            if (older.empty())
                Remove(section, keys[n]);
            else
                Set(section, keys[n], older);
        }
        Set(section, keys.front(), std::move(newFirst));
        return;
    }
    auto& lines = m_file.ini.lines;
    for (std::size_t n = keys.size(); n-- > 1;) {
        if (m_file.undo)
            m_file.undo->Swapping(at[n], at[n - 1]);
        std::swap(lines[at[n]].value, lines[at[n - 1]].value);
    }
    if (m_file.undo)
        m_file.undo->ValueChanging(at[0], lines[at[0]].value);
    lines[at[0]].value = std::move(newFirst);
}

void SettingsEdit::KeepAside(std::string because) { m_file.keepAsideBecause.push_back(std::move(because)); }

std::uint64_t SettingsEdit::VersionRead() const { return m_file.versionRead; }

std::uint64_t SettingsEdit::VersionWritten() const { return m_file.versionWritten; }

IniUndoLog::Entry& IniUndoLog::Next(Change change, std::size_t at)
{
    if (m_used == m_entries.size())
        m_entries.emplace_back();
    Entry& entry = m_entries[m_used++];
    entry.change = change;
    entry.at = at;
    return entry;
}

void IniUndoLog::ValueChanging(std::size_t at, std::string& value) { std::swap(Next(Change::Value, at).value, value); }

void IniUndoLog::Inserted(std::size_t at) { Next(Change::Inserted, at); }

void IniUndoLog::Appending(std::size_t oldCount) { Next(Change::Appended, oldCount); }

void IniUndoLog::Removing(std::size_t at, IniLine&& line) { Next(Change::Removed, at).line = std::move(line); }

void IniUndoLog::Reusing(std::size_t at) { Next(Change::Reused, at); }

void IniUndoLog::Swapping(std::size_t at, std::size_t other) { Next(Change::Swapped, at).other = other; }

void IniUndoLog::UndoAll(IniFile& file)
{
    std::vector<IniLine>& lines = file.lines;
    // Newest first: each change is undone on the lines as it left them.
    while (m_used > 0) {
        Entry& entry = m_entries[--m_used];
        switch (entry.change) {
        case Change::Value:
            std::swap(lines[entry.at].value, entry.value);
            break;
        case Change::Swapped:
            std::swap(lines[entry.at].value, lines[entry.other].value);
            break;
        case Change::Inserted:
            lines.erase(lines.begin() + std::ptrdiff_t(entry.at));
            break;
        case Change::Appended:
            lines.resize(entry.at);
            break;
        case Change::Removed:
            lines[entry.at] = std::move(entry.line);
            break;
        case Change::Reused:
            lines[entry.at] = IniLine { LineKind::Removed, {}, {} };
            break;
        }
    }
    file.removedLines = std::size_t(
        std::count_if(lines.begin(), lines.end(), [](const IniLine& line) { return line.kind == LineKind::Removed; }));
    file.index.Drop();
}

bool SettingsStore::Update(const std::string& application, const SettingsName& section, const SettingsName& key,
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
