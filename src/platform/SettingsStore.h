#pragma once
// The per-user settings store: text values addressed by application, section and key.
// One INI file per application in $XDG_CONFIG_HOME/velmora/ (~/.config/velmora/ when unset).
// The reader takes CR LF, LF or CR line ends and a leading UTF-8 byte-order mark (a rewrite keeps
// both), ignores blanks around section and key names and matches those names without regard to
// (ASCII) case; a rewrite writes where the value was read, never into a second section of the
// same name. Values are the bytes after "=" up to the line end (a CR before the LF belongs to the
// line end). A file with no LF at all ends its lines with CR alone; in a file with LFs a lone CR
// is a byte of its line. A rewrite keeps CR line ends unless a line to be written holds a CR,
// which only LF line ends can carry: the file is then written with LF. What the reader could not
// read back is refused at write (control characters other than tab, a value ending in a carriage
// return).
// Values round-trip byte for byte, leading blanks included (" 1"). Every write replaces the file
// atomically (temporary file, fsync, rename, fsync of the folder), so a crash leaves the old or
// the new file, never a torn one. A file that cannot be fully parsed is copied aside
// (<application>.ini.damaged-<time>) before it is first rewritten, and its readable keys are kept.
// The store opens its files without following a symbolic link and without waiting on a pipe:
// what stands at a file's name and is not a regular file (a link, a pipe, a device, a folder) is
// read as no file and never written through (a write fails and says what it found). A file
// larger than kMaxFileBytes is not read at all: Read gives the default, and the next write sets
// the file aside as a damaged one and starts it afresh.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

// No settings file has any business being larger; a larger one is junk and is not read.
inline constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;

// A short piece of a stored text for a message: at most `max` bytes of it as shown, control
// bytes written as \r, \n, \t or \xNN, and "..." where it was cut (never inside a UTF-8
// character), so a value of any length quotes in a line.
std::string Excerpt(std::string_view text, std::size_t max = 40);

// A file or folder as the system tells them apart: which file system, which file in it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// What an update writes over the value it was given.
struct SettingsChange {
    std::string value;
    // Not empty when the old value cannot be carried over into the new one (it was damaged, or
    // the new one cannot hold it): why, for the message; the whole file is copied aside first.
    std::string keepAsideBecause;
};

// An edit of one application's settings in memory, handed out by SettingsStore::Transact: what is
// set or removed here is written in one atomic step with the rest, or not at all.
class SettingsEdit {
public:
    struct File;
    explicit SettingsEdit(File& file) : m_file(file) { }

    std::string Get(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    // A name or value the reader could not read back makes the whole transaction fail.
    void Set(const std::string& section, const std::string& key, const std::string& value);
    // How many times the key stands in the sections of that name, all of them counted as one
    // (two [machine] sections each with Credits= count 2). Get and Set use the first.
    int Count(const std::string& section, const std::string& key) const;
    // Removes every line of the key in every section of that name.
    void Remove(const std::string& section, const std::string& key);
    // An old value is about to be lost (it was damaged): the file as it was is copied aside first.
    void KeepAside(std::string because);

private:
    File& m_file;
};

// What reading an application's file found, for a reader that must not change it.
struct SettingsInspection {
    bool exists = false;
    // Why the file cannot be read at all (it is not a regular file, is larger than kMaxFileBytes,
    // or the system refused it); empty when it was read.
    std::string problem;
    std::vector<std::string> unreadableLines; // lines that are neither a section, a key nor blank
};

class SettingsStore {
public:
    // The folder of the store; created on the first write.
    explicit SettingsStore(std::filesystem::path folder);
    // $XDG_CONFIG_HOME/velmora, else $HOME/.config/velmora.
    static std::filesystem::path DefaultFolder();

    std::string Read(const std::string& application, const std::string& section, const std::string& key,
        const std::string& defaultValue) const;
    // Returns false when the file could not be written (the store keeps its old content; why is
    // in LastFailure).
    [[nodiscard]] bool Write(
        const std::string& application, const std::string& section, const std::string& key, const std::string& value);
    // Reads the value (`defaultValue` when it is missing), hands it to `change` and writes what
    // that returns, all in one step under the store's lock: no other process or store object
    // writes the folder in between, so concurrent read-add-write updates are all kept. `change`
    // must not use the store. Returns false when nothing was written.
    [[nodiscard]] bool Update(const std::string& application, const std::string& section, const std::string& key,
        const std::string& defaultValue, const std::function<SettingsChange(const std::string& current)>& change);

    // Reads the application's file, hands it to `edit` and writes the result, in one step under the
    // store's lock and one atomic file replacement: every value set together lands together.
    // `edit` must not use the store. Returns false when nothing was written; `edit` is then not
    // called when the file could not be read (or its guard failed).
    [[nodiscard]] bool Transact(const std::string& application, const std::function<void(SettingsEdit&)>& edit);

    // From now on a Transact on `application` (and so Write and Update) fails, writing nothing
    // and saying why in LastFailure ("the settings folder <path> is gone", "... was removed or
    // replaced while the game ran", "the file was removed or replaced while the game ran"), when
    // the store's folder or the application's file is no longer the one this store object last
    // read or wrote. The folder and file are told apart by device and inode, as they are when
    // Guard is called and after each write of this store object, so this object's own writes
    // keep the guard, and a write of any other (another store object, another program, an
    // editor saving a new file) breaks it. A guarded Transact never makes the folder again and
    // never takes a missing file for a new one, nor a file grown past kMaxFileBytes for junk to
    // set aside. Guard makes the folder when it is missing, as the first write would; a file
    // missing when Guard is called may be made by this store object only (the first guarded
    // write makes it; one made by anybody else first is "made by another program"). Read is
    // not guarded.
    void Guard(const std::string& application);

    // Reads the application's file once and hands it to `look` as a transaction would see it,
    // writing nothing: no folder or file is made, nothing is set aside, and no lock is taken (a
    // file is only ever replaced whole, so one read sees one version of it). `look` is called
    // only when the file exists and could be read.
    SettingsInspection Inspect(
        const std::string& application, const std::function<void(const SettingsEdit&)>& look) const;

    std::filesystem::path FileFor(const std::string& application) const;
    const std::filesystem::path& Folder() const { return m_folder; }

    // Why the last write that returned false wrote nothing, as it was said on stderr ("settings
    // file <path>: cannot ..."); empty before any failed.
    const std::string& LastFailure() const { return m_lastFailure; }
    // What was set aside since the last call, one text for each time a file that could not be read
    // in full was copied aside before a write ("settings file <path>: <what>; the file was copied
    // to <copy> ..."), as it was said on stderr.
    std::vector<std::string> TakeSetAside() { return std::exchange(m_setAside, {}); }

private:
    // What this store object last read or wrote of one application's file.
    struct KnownFile {
        std::optional<FileIdentity> folder;
        std::optional<FileIdentity> file; // nothing: there was no file
        bool guarded = false;
    };

    std::filesystem::path m_folder;
    std::string m_lastFailure;
    std::vector<std::string> m_setAside;
    std::map<std::string, KnownFile> m_known;
};

} // namespace velmora
