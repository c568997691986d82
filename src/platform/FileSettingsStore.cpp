#include "platform/FileSettingsStore.h"

#include "platform/SettingsText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// Closes a descriptor when leaving the scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) { }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd = -1;
};

FileIdentity IdentityOf(const struct stat& status)
{
    return { std::uint64_t(status.st_dev), std::uint64_t(status.st_ino) };
}

std::string KindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISSOCK(mode))
        return "a socket";
    return "something else";
}

std::string TooLarge(std::uint64_t size)
{
    return "it is " + (size > kMaxFileBytes ? std::to_string(size) : std::string("more than 1048576"))
        + " bytes, more than a settings file may hold (1 MiB), so none of it is read";
}

// What stands at a settings file's name, opened without following a symbolic link and without
// waiting on a pipe, and read whole when it is a regular file no larger than kMaxFileBytes.
struct StoredFile {
    FileDescriptor file { -1 };
    bool exists = false;
    FileIdentity identity;
    std::uint64_t size = 0;
    bool tooLarge = false; // not read
    std::string bytes;
    std::string problem; // why it cannot be read nor written over; empty when it can
};

// `name` is taken in the folder `folderFd` (a path of its own with AT_FDCWD).
StoredFile OpenStored(int folderFd, const char* name)
{
    StoredFile stored;
    stored.file = FileDescriptor(::openat(folderFd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    const int fd = stored.file.Get();
    if (fd < 0) {
        if (errno == ENOENT)
            return stored;
        stored.exists = true;
        stored.problem = errno == ELOOP ? "it is a symbolic link, which the game does not follow for its settings"
                                        : std::string("cannot read it: ") + std::strerror(errno);
        return stored;
    }
    stored.exists = true;
    struct stat status { };
    if (::fstat(fd, &status) != 0) {
        stored.problem = std::string("cannot read it: ") + std::strerror(errno);
        return stored;
    }
    stored.identity = IdentityOf(status);
    if (!S_ISREG(status.st_mode)) {
        stored.problem = "it is " + KindOf(status.st_mode) + ", not a regular file";
        return stored;
    }
    stored.size = std::uint64_t(std::max<off_t>(status.st_size, 0));
    if (stored.size > kMaxFileBytes) {
        stored.tooLarge = true;
        return stored;
    }
    // Never more than one byte past the limit, even from a file that grows while it is read.
    char buffer[65536];
    while (stored.bytes.size() <= kMaxFileBytes) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, kMaxFileBytes + 1 - stored.bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            stored.problem = std::string("cannot read it: ") + std::strerror(errno);
            return stored;
        }
        if (n == 0)
            break;
        stored.bytes.append(buffer, std::size_t(n));
    }
    if (stored.bytes.size() > kMaxFileBytes) {
        stored.tooLarge = true;
        stored.size = std::max<std::uint64_t>(stored.size, stored.bytes.size());
        stored.bytes.clear();
    }
    return stored;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// Copies the whole of the open file `from` into `to`.
bool CopyAll(int to, int from)
{
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!WriteAll(to, std::string_view(buffer, std::size_t(n))))
            return false;
        at += n;
    }
}

std::string TimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

enum class Made { Yes, NameTaken, Failed };

// Sets a file aside under a name no other file has (<file>.damaged-<time>, then -2, -3, ...):
// `make` makes the copy at the name it is given. The path of the copy, or nothing.
std::optional<std::filesystem::path> SetAside(
    const std::filesystem::path& file, const std::function<Made(const std::string& name)>& make)
{
    const std::string base = file.filename().string() + ".damaged-" + TimeStamp();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        switch (make(name)) {
        case Made::Yes:
            return file.parent_path() / name;
        case Made::NameTaken:
            continue;
        case Made::Failed:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// A new file `name` in the folder holding `bytes`, or else the whole of the open file `from`.
Made CopyTo(int folderFd, const std::string& name, std::string_view bytes, int from = -1)
{
    FileDescriptor out(::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.Get() < 0)
        return errno == EEXIST ? Made::NameTaken : Made::Failed;
    if (!(from >= 0 ? CopyAll(out.Get(), from) : WriteAll(out.Get(), bytes)) || ::fsync(out.Get()) != 0) {
        ::unlinkat(folderFd, name.c_str(), 0);
        return Made::Failed;
    }
    return Made::Yes;
}

// Copies a damaged file's bytes aside.
std::optional<std::filesystem::path> CopyAside(int folderFd, const std::filesystem::path& file, std::string_view bytes)
{
    return SetAside(file, [&](const std::string& name) { return CopyTo(folderFd, name, bytes); });
}

// Sets aside a file too large to read, open as `from`: a second name for the same file where the
// file system has them (nothing is read nor copied, and the rename of the new file then leaves it
// under that name alone), else a copy.
std::optional<std::filesystem::path> KeepAsideUnread(int folderFd, const std::filesystem::path& file, int from)
{
    const std::string name = file.filename().string();
    return SetAside(file, [&](const std::string& aside) {
        if (::linkat(folderFd, name.c_str(), folderFd, aside.c_str(), 0) == 0)
            return Made::Yes;
        if (errno == EEXIST)
            return Made::NameTaken;
        return CopyTo(folderFd, aside, {}, from);
    });
}

std::string TemporaryPrefix(const std::string& name) { return "." + name + ".tmp-"; }

// Temporary files of writers that were killed before their rename.
void RemoveStaleTemporaries(int folderFd, const std::string& name)
{
    const std::string prefix = TemporaryPrefix(name);
    // A description of the folder of its own, so that reading it moves no other offset.
    const int listing = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* folder = ::fdopendir(listing);
    if (!folder) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view entryName = entry->d_name;
        if (!entryName.starts_with(prefix))
            continue;
        const long pid = std::strtol(entry->d_name + prefix.size(), nullptr, 10);
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(folder);
}

// A file that did not exist before, never through a link planted at its name: the temporary
// file's name is this process's, and under the folder's lock no other writer uses it, so whatever
// is there (left by a killed writer whose process id came back, or planted) is removed (a link,
// not its target) and the name taken afresh. -1 with errno set when that fails.
int CreateNew(int folderFd, const std::string& name)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
        if (::unlinkat(folderFd, name.c_str(), 0) != 0 && errno != ENOENT)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// How the one file write of the store went: what went wrong when nothing changed, else the new
// file.
struct Replaced {
    std::optional<std::string> failure;
    FileIdentity written;
};

// The one file write of the store: `bytes` replace the file `path` of the folder `folderFd`
// atomically (a new temporary file beside it, fsync, rename over it, fsync of the folder), so a
// crash leaves the old or the new file. The file keeps its permissions.
Replaced ReplaceFile(const std::filesystem::path& path, int folderFd, std::string_view bytes)
{
    const std::string name = path.filename().string();
    RemoveStaleTemporaries(folderFd, name);
    const std::string temporary = TemporaryPrefix(name) + std::to_string(::getpid());
    Replaced replaced;
    {
        FileDescriptor out(CreateNew(folderFd, temporary));
        if (out.Get() < 0) {
            replaced.failure = "cannot create the temporary file " + (path.parent_path() / temporary).string() + ": "
                + std::strerror(errno);
            return replaced;
        }
        struct stat status { };
        if (::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            ::fchmod(out.Get(), status.st_mode & 07777);
        if (!WriteAll(out.Get(), bytes) || ::fsync(out.Get()) != 0 || ::fstat(out.Get(), &status) != 0) {
            replaced.failure = std::string("cannot write: ") + std::strerror(errno);
            ::unlinkat(folderFd, temporary.c_str(), 0);
            return replaced;
        }
        replaced.written = IdentityOf(status);
    }
    if (::renameat(folderFd, temporary.c_str(), folderFd, name.c_str()) != 0) {
        replaced.failure = std::string("cannot replace it: ") + std::strerror(errno);
        ::unlinkat(folderFd, temporary.c_str(), 0);
        return replaced;
    }
    ::fsync(folderFd);
    return replaced;
}

// Takes the store's lock on the open folder: one writer at a time, across processes too.
bool LockFolder(int folderFd)
{
    while (::flock(folderFd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

} // namespace

FileSettingsStore::FileSettingsStore(std::filesystem::path folder) : m_folder(std::move(folder)) { }

std::filesystem::path FileSettingsStore::DefaultFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config)
        return std::filesystem::path(config) / "velmora";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::filesystem::path(home) / ".config" / "velmora";
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
        return std::filesystem::path(user->pw_dir) / ".config" / "velmora";
    return std::filesystem::path(".config") / "velmora";
}

std::filesystem::path FileSettingsStore::FileFor(const std::string& application) const
{
    return m_folder / (application + ".ini");
}

std::string FileSettingsStore::Read(const std::string& application, const SettingsName& section,
    const SettingsName& key, const std::string& defaultValue) const
{
    const StoredFile stored = OpenStored(AT_FDCWD, FileFor(application).c_str());
    if (!stored.exists || stored.tooLarge || !stored.problem.empty())
        return defaultValue;
    return ReadSetting(ParseSettingsText(stored.bytes), section, key, defaultValue);
}

void FileSettingsStore::Guard(const std::string& application)
{
    KnownFile& known = m_known[application];
    known = KnownFile { std::nullopt, std::nullopt, true };
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    const FileDescriptor folder(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Without a folder (it could not be made) every guarded write fails: the folder is gone.
    if (folder.Get() < 0 || !LockFolder(folder.Get()))
        return;
    struct stat status { };
    if (::fstat(folder.Get(), &status) != 0)
        return;
    known.folder = IdentityOf(status);
    const std::string name = FileFor(application).filename().string();
    if (::fstatat(folder.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        known.file = IdentityOf(status);
}

SettingsInspection FileSettingsStore::Inspect(
    const std::string& application, const std::function<void(const SettingsEdit&)>& look) const
{
    SettingsInspection inspection;
    const StoredFile stored = OpenStored(AT_FDCWD, FileFor(application).c_str());
    inspection.exists = stored.exists;
    if (!stored.exists)
        return inspection;
    if (!stored.problem.empty()) {
        inspection.problem = stored.problem;
        return inspection;
    }
    if (stored.tooLarge) {
        inspection.problem = TooLarge(stored.size);
        return inspection;
    }
    SettingsEdit::File file { ParseSettingsText(stored.bytes), {}, false, {}, nullptr };
    for (const IniLine& line : file.ini.lines) {
        if (line.kind == IniLineKind::Damaged)
            inspection.unreadableLines.push_back(line.text);
    }
    look(SettingsEdit(file));
    return inspection;
}

bool FileSettingsStore::Transact(const std::string& application, const std::function<void(SettingsEdit&)>& edit)
{
    const std::filesystem::path path = FileFor(application);
    const std::string where = "settings file " + path.string();
    const auto fail = [&](const std::string& what) { return Fail(where, what); };
    const auto refuse = [&](const std::string& key) { return fail(RefusedKey(key)); };
    if (!ValidApplication(application))
        return refuse(application);
    KnownFile& known = m_known[application];

    if (!known.guarded) {
        std::error_code ec;
        std::filesystem::create_directories(m_folder, ec);
        if (ec)
            return fail("cannot create the folder " + m_folder.string() + ": " + ec.message());
    }
    const FileDescriptor folder(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) {
        if (known.guarded && (errno == ENOENT || errno == ENOTDIR))
            return fail("cannot open the folder: the settings folder " + m_folder.string() + " is gone");
        return fail(std::string("cannot open the folder: ") + std::strerror(errno));
    }
    // One writer at a time, across processes too: from the read of the old values to the rename
    // of the new file no other update comes in between, so none is lost.
    if (!LockFolder(folder.Get()))
        return fail(std::string("cannot lock the folder: ") + std::strerror(errno));
    struct stat folderStatus { };
    if (::fstat(folder.Get(), &folderStatus) != 0)
        return fail(std::string("cannot open the folder: ") + std::strerror(errno));
    const FileIdentity folderIdentity = IdentityOf(folderStatus);
    if (known.guarded && known.folder != folderIdentity)
        return fail("the settings folder " + m_folder.string() + " was removed or replaced while the game ran");

    const std::string name = path.filename().string();
    const StoredFile stored = OpenStored(folder.Get(), name.c_str());
    if (!stored.problem.empty())
        return fail(stored.problem);
    if (known.guarded) {
        if (known.file && (!stored.exists || stored.identity != *known.file))
            return fail("the file was removed or replaced while the game ran");
        if (!known.file && stored.exists)
            return fail("the file was made by another program while the game ran");
        if (stored.tooLarge)
            return fail(TooLarge(stored.size) + " (it grew while the game ran)");
    }

    SettingsEdit::File file { ParseSettingsText(stored.bytes), {}, false, {} };
    SettingsEdit editor(file);
    edit(editor);
    if (file.refused)
        return refuse(file.refusedKey);

    // The file as it was is kept aside when some of it is about to be lost: all of it when it
    // was too large to read, lines that could not be read, or an old value the caller cannot
    // carry over.
    if (stored.tooLarge) {
        const auto copy = KeepAsideUnread(folder.Get(), path, stored.file.Get());
        if (!copy)
            return fail(TooLarge(stored.size) + "; no copy could be set aside, so the file is left as it is");
        NoteSetAside(
            where, TooLarge(stored.size) + "; the file was set aside as " + copy->string() + " and is begun afresh");
    } else {
        const std::string lost = WhatTheEditLoses(file, stored.exists);
        if (!lost.empty()) {
            const auto copy = CopyAside(folder.Get(), path, stored.bytes);
            if (!copy)
                return fail(lost + "; no copy could be set aside, so the file is left as it is");
            NoteSetAside(
                where, lost + "; the file was copied to " + copy->string() + " and its readable settings are kept");
        }
    }
    const Replaced replaced = ReplaceFile(path, folder.Get(), SettingsText(file.ini));
    if (replaced.failure)
        return fail(*replaced.failure);
    known.folder = folderIdentity;
    known.file = replaced.written;
    return true;
}

} // namespace velmora
