#include "platform/SettingsStore.h"

#include "platform/Stderr.h"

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

enum class LineKind { Blank, Comment, Section, Key, Damaged };

struct IniLine {
    LineKind kind = LineKind::Blank;
    // The line as it was read, without its line end (blank lines, comments and section headers
    // are written back as they were); for a key, the bytes before the "=".
    std::string text;
    std::string name;  // section or key name, without the blanks around it
    std::string value; // key value, byte for byte
};

enum class LineEnd { Lf, CrLf, Cr };

struct IniFile {
    std::vector<IniLine> lines;
    bool damaged = false;
    bool byteOrderMark = false;    // the file started with one; it is written back
    LineEnd lineEnd = LineEnd::Lf; // how the file's lines end; rewrites keep that
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Control characters other than tab and carriage return (NUL above all) are not text a
// person or the game wrote: such a line is damaged.
bool Unreadable(std::string_view line)
{
    return std::any_of(line.begin(), line.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t' && c != '\r') || u == 0x7F;
    });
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
bool SameName(std::string_view a, std::string_view b)
{
    a = TrimBlanks(a);
    b = TrimBlanks(b);
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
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
    } else if (const std::size_t equals = content.find('='); equals != std::string_view::npos) {
        line.kind = LineKind::Key;
        line.text = std::string(content.substr(0, equals));
        line.name = std::string(TrimBlanks(line.text));
        line.value = std::string(content.substr(equals + 1));
    } else {
        line.kind = LineKind::Damaged;
    }
    return line;
}

IniFile Parse(std::string_view bytes)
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

std::string Serialize(const IniFile& file)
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

// Where a key is read from: the first key of that name in a section of that name. `section` is
// the first section of that name (lines.end() when there is none).
struct Place {
    std::vector<IniLine>::iterator section;
    std::vector<IniLine>::iterator key;
};

Place Find(std::vector<IniLine>& lines, std::string_view section, std::string_view key)
{
    Place place { lines.end(), lines.end() };
    bool inSection = false;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (it->kind == LineKind::Section) {
            inSection = SameName(it->name, section);
            if (inSection && place.section == lines.end())
                place.section = it;
        } else if (it->kind == LineKind::Key && inSection && SameName(it->name, key)) {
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
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == LineKind::Section)
            inSection = SameName(lines[i].name, section);
        else
            isKey[i] = lines[i].kind == LineKind::Key && inSection && SameName(lines[i].name, key);
    }
    return isKey;
}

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

// Says what went wrong with the file on stderr, and returns what it said.
std::string Complain(const std::filesystem::path& path, const std::string& what)
{
    std::string complaint = "settings file " + path.string() + ": " + what;
    SayOnStderr(complaint);
    return complaint;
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

// What is written must read back as it was: the reader calls a line with a control character
// damaged, and takes a carriage return at the end of a line for the end of a CR LF line.
bool ValidApplication(const std::string& application)
{
    return !application.empty() && application.find('/') == std::string::npos && !Unreadable(application);
}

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

// How the one file write of the store went: what was said on stderr when nothing changed, else
// the new file.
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
            replaced.failure = Complain(path,
                "cannot create the temporary file " + (path.parent_path() / temporary).string() + ": "
                    + std::strerror(errno));
            return replaced;
        }
        struct stat status { };
        if (::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            ::fchmod(out.Get(), status.st_mode & 07777);
        if (!WriteAll(out.Get(), bytes) || ::fsync(out.Get()) != 0 || ::fstat(out.Get(), &status) != 0) {
            replaced.failure = Complain(path, std::string("cannot write: ") + std::strerror(errno));
            ::unlinkat(folderFd, temporary.c_str(), 0);
            return replaced;
        }
        replaced.written = IdentityOf(status);
    }
    if (::renameat(folderFd, temporary.c_str(), folderFd, name.c_str()) != 0) {
        replaced.failure = Complain(path, std::string("cannot replace it: ") + std::strerror(errno));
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

SettingsStore::SettingsStore(std::filesystem::path folder) : m_folder(std::move(folder)) { }

std::filesystem::path SettingsStore::DefaultFolder()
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

std::filesystem::path SettingsStore::FileFor(const std::string& application) const
{
    return m_folder / (application + ".ini");
}

std::string SettingsStore::Read(const std::string& application, const std::string& section, const std::string& key,
    const std::string& defaultValue) const
{
    const StoredFile stored = OpenStored(AT_FDCWD, FileFor(application).c_str());
    if (!stored.exists || stored.tooLarge || !stored.problem.empty())
        return defaultValue;
    IniFile file = Parse(stored.bytes);
    const Place place = Find(file.lines, section, key);
    return place.key != file.lines.end() ? place.key->value : defaultValue;
}

bool SettingsStore::Write(
    const std::string& application, const std::string& section, const std::string& key, const std::string& value)
{
    return Update(application, section, key, {}, [&value](const std::string&) { return SettingsChange { value, {} }; });
}

// The in-memory edit of one application's file, as Transact hands it out.
struct SettingsEdit::File {
    IniFile ini;
    std::vector<std::string> keepAsideBecause;
    bool refused = false;   // a name or value could not be stored
    std::string refusedKey; // the first such key
};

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
        place.key->value = value;
    } else if (place.section == lines.end()) {
        const bool needsGap = std::any_of(lines.begin(), lines.end(), [](const IniLine& l) {
            return l.kind != LineKind::Damaged;
        }) && lines.back().kind != LineKind::Blank;
        if (needsGap)
            lines.push_back({ LineKind::Blank, {}, {}, {} });
        lines.push_back({ LineKind::Section, '[' + section + ']', section, {} });
        lines.push_back({ LineKind::Key, key, key, value });
    } else {
        auto insertAt = place.section + 1;
        for (auto it = place.section + 1; it != lines.end() && it->kind != LineKind::Section; ++it) {
            // After the section's last key: blank lines and notes before the next section stay there.
            if (it->kind == LineKind::Key)
                insertAt = it + 1;
        }
        lines.insert(insertAt, { LineKind::Key, key, key, value });
    }
}

void SettingsEdit::Remove(const std::string& section, const std::string& key)
{
    auto& lines = m_file.ini.lines;
    const std::vector<bool> isKey = KeyLines(lines, section, key);
    std::vector<IniLine> kept;
    kept.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!isKey[i])
            kept.push_back(std::move(lines[i]));
    }
    lines = std::move(kept);
}

void SettingsEdit::KeepAside(std::string because) { m_file.keepAsideBecause.push_back(std::move(because)); }

SettingsInspection SettingsStore::Inspect(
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
    SettingsEdit::File file { Parse(stored.bytes), {}, false, {} };
    for (const IniLine& line : file.ini.lines) {
        if (line.kind == LineKind::Damaged)
            inspection.unreadableLines.push_back(line.text);
    }
    look(SettingsEdit(file));
    return inspection;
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

void SettingsStore::Guard(const std::string& application)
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

bool SettingsStore::Transact(const std::string& application, const std::function<void(SettingsEdit&)>& edit)
{
    const std::filesystem::path path = FileFor(application);
    const auto fail = [&](const std::string& what) {
        m_lastFailure = Complain(path, what);
        return false;
    };
    const auto refuse = [&](const std::string& key) {
        return fail("refused to store key \"" + key
            + "\": names and values must be one line of text without control characters (tab aside), and a value "
              "cannot end in a carriage return");
    };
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

    SettingsEdit::File file { Parse(stored.bytes), {}, false, {} };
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
        m_setAside.push_back(Complain(
            path, TooLarge(stored.size) + "; the file was set aside as " + copy->string() + " and is begun afresh"));
    } else {
        std::string lost;
        if (file.ini.damaged)
            lost = "some lines could not be read";
        if (stored.exists) {
            for (const std::string& because : file.keepAsideBecause)
                lost += (lost.empty() ? "" : "; ") + because;
        }
        if (!lost.empty()) {
            const auto copy = CopyAside(folder.Get(), path, stored.bytes);
            if (!copy)
                return fail(lost + "; no copy could be set aside, so the file is left as it is");
            m_setAside.push_back(Complain(
                path, lost + "; the file was copied to " + copy->string() + " and its readable settings are kept"));
        }
    }
    const Replaced replaced = ReplaceFile(path, folder.Get(), Serialize(file.ini));
    if (replaced.failure) {
        m_lastFailure = *replaced.failure;
        return false;
    }
    known.folder = folderIdentity;
    known.file = replaced.written;
    return true;
}

} // namespace velmora
