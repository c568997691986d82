#pragma once
// The settings store: text values addressed by application, section and key, each application's
// settings one INI text. The reader takes CR LF, LF or CR line ends and a leading UTF-8
// byte-order mark (a rewrite keeps both), ignores blanks around section and key names and matches
// those names without regard to (ASCII) case; a rewrite writes where the value was read, never
// into a second section of the same name. Values are the bytes after "=" up to the line end (a CR
// before the LF belongs to the line end). A text with no LF at all ends its lines with CR alone;
// in a text with LFs a lone CR is a byte of its line. A rewrite keeps CR line ends unless a line
// to be written holds a CR, which only LF line ends can carry: the text is then written with LF.
// What the reader could not read back is refused at write (control characters other than tab, a
// value ending in a carriage return). Values round-trip byte for byte, leading blanks included
// (" 1"). Settings that cannot be fully parsed are set aside before they are first rewritten,
// and their readable keys are kept.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

// A short piece of a stored text for a message: at most `max` bytes of it as shown, control
// bytes written as \r, \n, \t or \xNN, and "..." where it was cut (never inside a UTF-8
// character), so a value of any length quotes in a line.
std::string Excerpt(std::string_view text, std::size_t max = 40);

// What an update writes over the value it was given.
struct SettingsChange {
    std::string value;
    // Not empty when the old value cannot be carried over into the new one (it was damaged, or
    // the new one cannot hold it): why, for the message; the whole file is copied aside first.
    std::string keepAsideBecause;
};

// A section or key name as an edit looks it up: the name as given (what a line made for it
// holds), the name without the blanks around it (what names are matched by), its fingerprint and
// whether it can be stored, all worked out once, where it is made. Any text serves where an edit
// asks for a name (a name is made for the call); a name looked up at every game is better made
// once and kept. It refers to the text it was made from, which must outlive it.
class SettingsName {
public:
    SettingsName(std::string_view name);
    SettingsName(const char* name) : SettingsName(std::string_view(name)) { }
    SettingsName(const std::string& name) : SettingsName(std::string_view(name)) { }

    std::string_view AsGiven() const { return m_given; }
    std::string_view Matched() const { return m_matched; }
    std::uint64_t Fingerprint() const { return m_fingerprint; }
    // Whether a section header or a key line of this name would read back as written.
    bool StorableAsSection() const { return m_storableAsSection; }
    bool StorableAsKey() const { return m_storableAsKey; }

private:
    std::string_view m_given;
    std::string_view m_matched;
    std::uint64_t m_fingerprint = 0;
    bool m_storableAsSection = false;
    bool m_storableAsKey = false;
};

// An edit of one application's settings in memory, handed out by SettingsStore::Transact: what is
// set or removed here is written in one atomic step with the rest, or not at all.
class SettingsEdit {
public:
    struct File;
    explicit SettingsEdit(File& file) : m_file(file) { }

    std::string Get(const SettingsName& section, const SettingsName& key, const std::string& defaultValue) const;
    // The value Get reads, where the edit holds it (nothing when the key is missing): good until
    // the edit next changes.
    const std::string* Value(const SettingsName& section, const SettingsName& key) const;
    // A name or value the reader could not read back makes the whole transaction fail.
    void Set(const SettingsName& section, const SettingsName& key, std::string value);
    // How many times the key stands in the sections of that name, all of them counted as one
    // (two [machine] sections each with Credits= count 2). Get and Set use the first.
    int Count(const SettingsName& section, const SettingsName& key) const;
    // Removes every line of the key in every section of that name.
    void Remove(const SettingsName& section, const SettingsName& key);
    // Moves the values of `keys` down by one: the first key takes `newFirst`, each other key the
    // value the key before it had (removed where that had none, or an empty one), and the last
    // key's value is dropped; the same as setting them one by one from the last, with Get, Set and
    // Remove. The values move instead of being copied, so a record of long values shifts at the
    // cost of setting one.
    void ShiftDown(const SettingsName& section, const std::vector<SettingsName>& keys, std::string newFirst);
    // An old value is about to be lost (it was damaged): the file as it was is copied aside first.
    void KeepAside(std::string because);

    // Which version of the settings the edit began from, and which one it makes when it lands: a
    // store that keeps settings in memory numbers their versions (every transaction that lands
    // and every change by another writer makes a new one, never a number used before), so that a
    // writer can tell that the settings are still what its own last transaction left. A store
    // that cannot tell (the file store, which reads the file anew each time) says 0 for both.
    std::uint64_t VersionRead() const;
    std::uint64_t VersionWritten() const;

private:
    File& m_file;
};

// What reading an application's settings found, for a reader that must not change them.
struct SettingsInspection {
    bool exists = false;
    // Why the settings cannot be read at all (a file that is not a regular file, is larger than
    // kMaxFileBytes, or that the system refused); empty when they were read.
    std::string problem;
    std::vector<std::string> unreadableLines; // lines that are neither a section, a key nor blank
};

// Where the game keeps its settings and its money between runs: text values by application,
// section and key. Behind it the file store (FileSettingsStore, one INI file per application) and
// an in-memory store (MemorySettingsStore) run the same transactions on the same INI text, with
// the same edit rules and the same failure reporting; the game uses the file store, the tests and
// benchmarks that play millions of games the in-memory one.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::string Read(const std::string& application, const SettingsName& section, const SettingsName& key,
        const std::string& defaultValue) const = 0;
    // Returns false when nothing was written (the store keeps its old content; why is in
    // LastFailure).
    [[nodiscard]] bool Write(
        const std::string& application, const SettingsName& section, const SettingsName& key, const std::string& value);
    // Reads the value (`defaultValue` when it is missing), hands it to `change` and writes what
    // that returns, all in one step: no other writer comes in between, so concurrent
    // read-add-write updates are all kept. `change` must not use the store. Returns false when
    // nothing was written.
    [[nodiscard]] bool Update(const std::string& application, const SettingsName& section, const SettingsName& key,
        const std::string& defaultValue, const std::function<SettingsChange(const std::string& current)>& change);

    // Reads the application's settings, hands them to `edit` and stores the result in one atomic
    // step: every value set together lands together, or none does. `edit` must not use the store.
    // Returns false when nothing was written, saying why in LastFailure; `edit` is then not called
    // when the settings could not be read (or their guard failed). A name or value the reader
    // could not read back fails the whole transaction. What an edit is about to lose (lines that
    // could not be read, a value SettingsEdit::KeepAside names) is set aside first.
    [[nodiscard]] virtual bool Transact(const std::string& application, const std::function<void(SettingsEdit&)>& edit)
        = 0;

    // Reads the application's settings once and hands them to `look` as a transaction would see
    // them, writing nothing: nothing is made, nothing is set aside, and no lock is taken (settings
    // are only ever replaced whole, so one read sees one version of them). `look` is called only
    // when the settings exist and could be read.
    virtual SettingsInspection Inspect(
        const std::string& application, const std::function<void(const SettingsEdit&)>& look) const = 0;

    // From now on a Transact on `application` fails, writing nothing and saying why, when the
    // application's settings are no longer the ones this store object last read or wrote
    // (removed, replaced or made by another writer).
    virtual void Guard(const std::string& application) = 0;

    // The version the application's settings are at now, as SettingsEdit::VersionRead would say
    // (0 when there are none, or the store cannot tell).
    virtual std::uint64_t Version(const std::string& application) const = 0;

    // Why the last write that returned false wrote nothing, as it was said on stderr; empty before
    // any failed.
    const std::string& LastFailure() const { return m_lastFailure; }
    // What was set aside since the last call, one text for each time settings that could not be
    // carried over whole were kept aside before a write, as it was said on stderr.
    std::vector<std::string> TakeSetAside() { return std::exchange(m_setAside, {}); }

protected:
    // Says `what` about the settings at `where` on stderr and keeps it as the last failure; false.
    bool Fail(const std::string& where, const std::string& what);
    // Says on stderr that settings at `where` were set aside, and keeps it for TakeSetAside.
    void NoteSetAside(const std::string& where, const std::string& what);

private:
    std::string m_lastFailure;
    std::vector<std::string> m_setAside;
};

} // namespace velmora
