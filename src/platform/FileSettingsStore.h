#pragma once
// The settings store of the game: one INI file per application in $XDG_CONFIG_HOME/velmora/
// (~/.config/velmora/ when unset), read and written by the rules of SettingsStore.h.
// Every write replaces the file atomically (temporary file, fsync, rename, fsync of the folder),
// so a crash leaves the old or the new file, never a torn one. A file that cannot be fully parsed
// is copied aside (<application>.ini.damaged-<time>) before it is first rewritten, and its
// readable keys are kept. The store opens its files without following a symbolic link and without
// waiting on a pipe: what stands at a file's name and is not a regular file (a link, a pipe, a
// device, a folder) is read as no file and never written through (a write fails and says what it
// found). A file larger than kMaxFileBytes is not read at all: Read gives the default, and the
// next write sets the file aside as a damaged one and starts it afresh.

#include "platform/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace velmora {

// No settings file has any business being larger; a larger one is junk and is not read.
inline constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;

// A file or folder as the system tells them apart: which file system, which file in it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

class FileSettingsStore : public SettingsStore {
public:
    // The folder of the store; created on the first write.
    explicit FileSettingsStore(std::filesystem::path folder);
    // $XDG_CONFIG_HOME/velmora, else $HOME/.config/velmora.
    static std::filesystem::path DefaultFolder();

    std::string Read(const std::string& application, const SettingsName& section, const SettingsName& key,
        const std::string& defaultValue) const override;

    // Reads the application's file, hands it to `edit` and writes the result, in one step under the
    // store's lock and one atomic file replacement. Under the lock no other process or store
    // object writes the folder in between.
    [[nodiscard]] bool Transact(
        const std::string& application, const std::function<void(SettingsEdit&)>& edit) override;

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
    void Guard(const std::string& application) override;
    // The file store cannot tell (it reads the file anew each time): 0.
    std::uint64_t Version(const std::string& /*application*/) const override { return 0; }
    SettingsInspection Inspect(
        const std::string& application, const std::function<void(const SettingsEdit&)>& look) const override;

    std::filesystem::path FileFor(const std::string& application) const;
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    // What this store object last read or wrote of one application's file.
    struct KnownFile {
        std::optional<FileIdentity> folder;
        std::optional<FileIdentity> file; // nothing: there was no file
        bool guarded = false;
    };

    std::filesystem::path m_folder;
    std::map<std::string, KnownFile> m_known;
};

} // namespace velmora
