#pragma once
// Keeps a second copy of the game from running on the same settings: an exclusive flock on
// velmora.lock in the settings folder, held for the life of the object. Two copies with different
// runtime folders (or none) but one settings folder would otherwise both count credits.
// The lock file is opened as the settings store opens its files: a symbolic link, a pipe or
// anything else that is not a regular file standing at its name is removed (a link, never what it
// points at) and a lock file made in its place; it is never followed nor waited on.

#include <filesystem>
#include <optional>

namespace velmora {

class InstanceLock {
public:
    // Nothing when another instance holds the lock.
    static std::optional<InstanceLock> Acquire(const std::filesystem::path& folder);
    // The settings folder (FileSettingsStore::DefaultFolder()), whatever $XDG_RUNTIME_DIR says.
    static std::filesystem::path DefaultFolder();
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&&) = delete;

private:
    explicit InstanceLock(int fd) : m_fd(fd) { }
    int m_fd = -1;
};

} // namespace velmora
