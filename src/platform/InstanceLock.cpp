#include "platform/InstanceLock.h"

#include "platform/FileSettingsStore.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// The lock file, opened as the store opens its files: never through a symbolic link (a file it
// points at is neither made, truncated nor written) and without waiting on a pipe. What stands at
// the name and is not a regular file cannot be a running copy's lock, which is always one: it is
// removed (a link, not its target) and a lock file made in its place. -1 when that fails.
int OpenLockFile(const std::filesystem::path& file)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd < 0 && errno != ELOOP)
            return -1;
        if (fd >= 0) {
            struct stat status { };
            if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
                return fd;
            ::close(fd);
        }
        if (::unlink(file.c_str()) != 0 && errno != ENOENT)
            return -1;
    }
    return -1;
}

} // namespace

std::optional<InstanceLock> InstanceLock::Acquire(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const int fd = OpenLockFile(folder / "velmora.lock");
    if (fd < 0)
        return std::nullopt;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    // The holder's process id, for a person wondering which copy is running.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return InstanceLock(fd);
}

std::filesystem::path InstanceLock::DefaultFolder() { return FileSettingsStore::DefaultFolder(); }

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

} // namespace velmora
