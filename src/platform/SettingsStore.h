#pragma once
// The per-user settings store: text values addressed by application, section and key.
// One INI file per application in $XDG_CONFIG_HOME/velmora/ (~/.config/velmora/ when unset).
// The reader takes CR LF or LF line ends and a leading UTF-8 byte-order mark (a rewrite keeps
// both), ignores blanks around section and key names and matches those names without regard to
// (ASCII) case; a rewrite writes where the value was read, never into a second section of the
// same name. Values are the bytes after "=" up to the line end (a CR before the LF belongs to the
// line end). What the reader could not read back is refused at write (control characters other
// than tab, a value ending in a carriage return).
// Values round-trip byte for byte, leading blanks included (" 1"). Every write replaces the file
// atomically (temporary file, fsync, rename, fsync of the folder), so a crash leaves the old or
// the new file, never a torn one. A file that cannot be fully parsed is copied aside
// (<application>.ini.damaged-<time>) before it is first rewritten, and its readable keys are kept.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace velmora {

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
    // How many times the key stands in all sections of that name (a second one is damage: the
    // reader would only ever see the first).
    int Count(const std::string& section, const std::string& key) const;
    // Removes every occurrence of the key in every section of that name.
    void Remove(const std::string& section, const std::string& key);
    // An old value is about to be lost (it was damaged): the file as it was is copied aside first.
    void KeepAside(std::string because);

private:
    File& m_file;
};

// At most `max` characters of a stored text, for a message: cut with "..." and control bytes shown
// as \xNN.
std::string Excerpt(std::string_view text, std::size_t max = 40);

class SettingsStore {
public:
    // The folder of the store; created on the first write.
    explicit SettingsStore(std::filesystem::path folder);
    // $XDG_CONFIG_HOME/velmora, else $HOME/.config/velmora.
    static std::filesystem::path DefaultFolder();

    std::string Read(const std::string& application, const std::string& section, const std::string& key,
        const std::string& defaultValue) const;
    // Returns false when the file could not be written (the store keeps its old content).
    bool Write(
        const std::string& application, const std::string& section, const std::string& key, const std::string& value);
    // Reads the value (`defaultValue` when it is missing), hands it to `change` and writes what
    // that returns, all in one step under the store's lock: no other process or store object
    // writes the folder in between, so concurrent read-add-write updates are all kept. `change`
    // must not use the store. Returns false when nothing was written.
    bool Update(const std::string& application, const std::string& section, const std::string& key,
        const std::string& defaultValue, const std::function<SettingsChange(const std::string& current)>& change);

    // Reads the application's file, hands it to `edit` and writes the result, in one step under the
    // store's lock and one atomic file replacement: every value set together lands together.
    // `edit` must not use the store. Returns false when nothing was written.
    bool Transact(const std::string& application, const std::function<void(SettingsEdit&)>& edit);

    // From now on a Transact on `application` fails (nothing written; LastFailure says why) when
    // the store's folder or the application's file is no longer the one this store object last
    // read or wrote: removed, or replaced by a file it did not write. The file must exist.
    void Guard(const std::string& application);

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
    std::filesystem::path m_folder;
    std::string m_lastFailure;
    std::vector<std::string> m_setAside;
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity&) const = default;
    };
    struct Guarded {
        std::string application;
        Identity folder;
        Identity file;
    };
    std::vector<Guarded> m_guarded;
};

} // namespace velmora
