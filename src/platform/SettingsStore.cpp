#include "platform/SettingsStore.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <vector>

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

struct IniFile {
    std::vector<IniLine> lines;
    bool damaged = false;
    bool byteOrderMark = false; // the file started with one; it is written back
    bool crlf = false;          // the file's lines end in CR LF; rewrites keep that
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

// One line without its line end (the "\n" and the "\r" before it).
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
    bool firstEnd = true;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view content = bytes.substr(0, end);
        const bool carriageReturn = content.ends_with('\r');
        if (carriageReturn)
            content.remove_suffix(1);
        if (end != std::string_view::npos && firstEnd) {
            file.crlf = carriageReturn;
            firstEnd = false;
        }
        file.lines.push_back(ParseLine(content));
        if (file.lines.back().kind == LineKind::Damaged)
            file.damaged = true;
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    return file;
}

std::string Serialize(const IniFile& file)
{
    std::string out;
    if (file.byteOrderMark)
        out += kByteOrderMark;
    const std::string_view lineEnd = file.crlf ? "\r\n" : "\n";
    for (const IniLine& line : file.lines) {
        switch (line.kind) {
        case LineKind::Damaged:
            continue; // kept only in the copy set aside
        case LineKind::Key:
            out += line.text + '=' + line.value;
            break;
        case LineKind::Section:
        case LineKind::Blank:
        case LineKind::Comment:
            out += line.text;
            break;
        }
        out += lineEnd;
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

// The whole file; nothing when it does not exist; an error number when it cannot be read.
struct ReadOutcome {
    std::optional<std::string> bytes;
    int error = 0;
};

ReadOutcome ReadWhole(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return { std::nullopt, errno == ENOENT ? 0 : errno };
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return { std::nullopt, error };
        }
        if (n == 0)
            break;
        bytes.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return { std::move(bytes), 0 };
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

// Closes a descriptor when leaving the scope.
struct FileDescriptor {
    int fd = -1;
    explicit FileDescriptor(int f) : fd(f) { }
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
};

// Says what went wrong with the file on stderr, and returns what it said.
std::string Complain(const std::filesystem::path& path, const std::string& what)
{
    std::string complaint = "settings file " + path.string() + ": " + what;
    std::cerr << "velmora: " << complaint << '\n';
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

// Copies a damaged file aside under a name no other file has; the path of the copy, or nothing.
std::optional<std::filesystem::path> CopyAside(const std::filesystem::path& file, std::string_view bytes)
{
    const std::string base = file.string() + ".damaged-" + TimeStamp();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::filesystem::path copy = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        FileDescriptor out(::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        if (!WriteAll(out.fd, bytes) || ::fsync(out.fd) != 0) {
            ::unlink(copy.c_str());
            return std::nullopt;
        }
        return copy;
    }
    return std::nullopt;
}

std::string TemporaryPrefix(const std::filesystem::path& file) { return "." + file.filename().string() + ".tmp-"; }

// Temporary files of writers that were killed before their rename.
void RemoveStaleTemporaries(const std::filesystem::path& file)
{
    const std::string prefix = TemporaryPrefix(file);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

// A file that did not exist before, never through a link planted at its name: the temporary
// file's name is this process's, and under the folder's lock no other writer uses it, so whatever
// is there (left by a killed writer whose process id came back, or planted) is removed (a link,
// not its target) and the name taken afresh. -1 with errno set when that fails.
int CreateNew(const std::filesystem::path& file)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
        if (::unlink(file.c_str()) != 0 && errno != ENOENT)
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

// The one file write of the store: `bytes` replace `path` atomically (a new temporary file
// beside it, fsync, rename over it, fsync of the folder `folderFd`), so a crash leaves the old or
// the new file. The file keeps its permissions. Nothing when it was replaced; else what was said
// on stderr, and nothing changed.
std::optional<std::string> ReplaceFile(const std::filesystem::path& path, int folderFd, std::string_view bytes)
{
    RemoveStaleTemporaries(path);
    const std::filesystem::path temporary = path.parent_path() / (TemporaryPrefix(path) + std::to_string(::getpid()));
    {
        FileDescriptor out(CreateNew(temporary));
        if (out.fd < 0)
            return Complain(
                path, "cannot create the temporary file " + temporary.string() + ": " + std::strerror(errno));
        struct stat old { };
        if (::stat(path.c_str(), &old) == 0)
            ::fchmod(out.fd, old.st_mode & 07777);
        if (!WriteAll(out.fd, bytes) || ::fsync(out.fd) != 0) {
            std::string complaint = Complain(path, std::string("cannot write: ") + std::strerror(errno));
            ::unlink(temporary.c_str());
            return complaint;
        }
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        std::string complaint = Complain(path, std::string("cannot replace it: ") + std::strerror(errno));
        ::unlink(temporary.c_str());
        return complaint;
    }
    ::fsync(folderFd);
    return std::nullopt;
}

} // namespace

std::string Excerpt(std::string_view text, std::size_t max)
{
    std::string out;
    for (const char c : text) {
        if (out.size() >= max) {
            out += "...";
            break;
        }
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(u));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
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
    const ReadOutcome read = ReadWhole(FileFor(application));
    if (!read.bytes)
        return defaultValue;
    IniFile file = Parse(*read.bytes);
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

int SettingsEdit::Count(const std::string& section, const std::string& key) const
{
    int count = 0;
    bool inSection = false;
    for (const IniLine& line : m_file.ini.lines) {
        if (line.kind == LineKind::Section)
            inSection = SameName(line.name, section);
        else if (line.kind == LineKind::Key && inSection && SameName(line.name, key))
            ++count;
    }
    return count;
}

void SettingsEdit::Remove(const std::string& section, const std::string& key)
{
    auto& lines = m_file.ini.lines;
    bool inSection = false;
    std::erase_if(lines, [&](const IniLine& line) {
        if (line.kind == LineKind::Section)
            inSection = SameName(line.name, section);
        return line.kind == LineKind::Key && inSection && SameName(line.name, key);
    });
}

void SettingsEdit::KeepAside(std::string because) { m_file.keepAsideBecause.push_back(std::move(because)); }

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

    const auto guard = std::find_if(
        m_guarded.begin(), m_guarded.end(), [&](const Guarded& g) { return g.application == application; });
    const bool guarded = guard != m_guarded.end();
    std::error_code ec;
    // A guarded file's folder is never made afresh: one that vanished under the game is not a new store.
    if (!guarded)
        std::filesystem::create_directories(m_folder, ec);
    if (ec)
        return fail("cannot create the folder " + m_folder.string() + ": " + ec.message());
    FileDescriptor folder(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0)
        return fail(std::string("cannot open the folder: ") + std::strerror(errno));
    // One writer at a time, across processes too: from the read of the old values to the rename
    // of the new file no other update comes in between, so none is lost.
    while (::flock(folder.fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return fail(std::string("cannot lock the folder: ") + std::strerror(errno));
    }

    if (guarded) {
        struct stat folderNow { };
        struct stat fileNow { };
        if (::fstat(folder.fd, &folderNow) != 0 || Identity { folderNow.st_dev, folderNow.st_ino } != guard->folder)
            return fail("the settings folder was removed or replaced while the game ran");
        if (::lstat(path.c_str(), &fileNow) != 0 || Identity { fileNow.st_dev, fileNow.st_ino } != guard->file)
            return fail("the file was removed or replaced while the game ran");
    }

    const ReadOutcome read = ReadWhole(path);
    if (!read.bytes && read.error != 0)
        return fail(std::string("cannot read it: ") + std::strerror(read.error));
    SettingsEdit::File file { Parse(read.bytes.value_or(std::string())), {}, false, {} };
    SettingsEdit editor(file);
    edit(editor);
    if (file.refused)
        return refuse(file.refusedKey);

    // The file as it was is kept aside when some of it is about to be lost: lines that could not
    // be read, or an old value the caller cannot carry over.
    std::string lost;
    if (file.ini.damaged)
        lost = "some lines could not be read";
    if (read.bytes) {
        for (const std::string& because : file.keepAsideBecause)
            lost += (lost.empty() ? "" : "; ") + because;
    }
    if (!lost.empty()) {
        const auto copy = CopyAside(path, *read.bytes);
        if (!copy)
            return fail(lost + "; no copy could be set aside, so the file is left as it is");
        m_setAside.push_back(Complain(
            path, lost + "; the file was copied to " + copy->string() + " and its readable settings are kept"));
    }
    if (auto failure = ReplaceFile(path, folder.fd, Serialize(file.ini))) {
        m_lastFailure = std::move(*failure);
        return false;
    }
    // Still under the lock: the file now there is the one just written.
    if (struct stat written {}; guarded && ::lstat(path.c_str(), &written) == 0)
        guard->file = Identity { written.st_dev, written.st_ino };
    return true;
}

void SettingsStore::Guard(const std::string& application)
{
    struct stat folder { };
    struct stat file { };
    if (::stat(m_folder.c_str(), &folder) != 0 || ::lstat(FileFor(application).c_str(), &file) != 0)
        return;
    std::erase_if(m_guarded, [&](const Guarded& g) { return g.application == application; });
    m_guarded.push_back(
        Guarded { application, Identity { folder.st_dev, folder.st_ino }, Identity { file.st_dev, file.st_ino } });
}

} // namespace velmora
