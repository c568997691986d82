#pragma once
// Keeps a second copy of the game from running: an exclusive flock on a file in
// $XDG_RUNTIME_DIR (else the settings folder), held for the life of the object.

#include <filesystem>
#include <optional>

namespace velmora {

class InstanceLock {
public:
    // Nothing when another instance holds the lock.
    static std::optional<InstanceLock> Acquire(const std::filesystem::path& folder);
    static std::filesystem::path DefaultFolder();
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&&) = delete;

private:
    explicit InstanceLock(int fd) : m_fd(fd) { }
    int m_fd = -1;
};

} // namespace velmora
