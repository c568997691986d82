// The settings store and the single-instance lock, on real files in a scratch folder.

#include "platform/SettingsStore.h"

#include "platform/InstanceLock.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Binary mode hands over CR, LF and NUL bytes as they stand, which the line-end checks depend on.
// A file that cannot be opened gives an empty string, so a test that must tell missing from empty
// asks fs::exists first.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces the content in place: the name keeps the same file, and a missing file is made. The
// parent folder must exist already, since a failed open goes unreported here; tests that plant a
// file before the store's first write create the folder themselves.
void Spit(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Looks at names in this one folder only, not below it, and in no set order. A missing folder
// makes directory_iterator throw, so callers ask once the folder is there.
std::vector<fs::path> FilesIn(const fs::path& dir, const std::string& containing)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().find(containing) != std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

// A folder of its own; the settings folder under it does not exist yet: the first write creates it.
class Scratch {
    test::TempFolder m_folder; // first: the paths below are made from it

public:
    fs::path root = m_folder.Path();
    // Two levels below the scratch root, so a first write has to make the parent as well.
    fs::path folder = root / "config" / "velmora";
};

// Each test runs on a fixture object of its own and so gets a new folder. Test bodies use root and
// folder directly; those that loop over cases build a further Scratch for each case, so no case
// sees files left by another.
class ScratchFolder : public ::testing::Test, protected Scratch { };

using SettingsStoreTest = ScratchFolder;

// Writes and reads go through the same store, first each value right after its write, then all
// nine again at the end, since each later write rewrites the file that holds the earlier values.
TEST_F(SettingsStoreTest, ValuesRoundTripByteForByte)
{
    SettingsStore store(folder);
    EXPECT_EQ(store.Read("Velmora", "Game", "Credits", "0"), "0") << "no file yet: the default";
    // Each of these would change under a reader that trims values, splits at a later '=', or takes
    // a ';' or '[' after the '=' for a comment or a section.
    const std::string values[] = { " 1", "", "  padded  ", "a=b=c", "tab\tinside", ";not a comment", "[not a section]",
        "carriage\rreturn inside", "\xC3\xBC\xC3\xA9 text" };
    int k = 0;
    for (const std::string& value : values) {
        const std::string key = "Key " + std::to_string(k++);
        ASSERT_TRUE(store.Write("Velmora", "Values", key, value)) << value;
        EXPECT_EQ(store.Read("Velmora", "Values", key, "default"), value);
    }
    k = 0;
    for (const std::string& value : values)
        EXPECT_EQ(store.Read("Velmora", "Values", "Key " + std::to_string(k++), "default"), value)
            << "later writes kept it";

    EXPECT_EQ(store.Read("Velmora", "Values", "key 0", "default"), " 1") << "names are compared without regard to case";
    EXPECT_EQ(store.Read("Velmora", "VALUES", " Key 0 ", "default"), " 1") << "and without the blanks around them";
    // Only blanks around a name are dropped. The one inside "Key 0" belongs to it, so "Key0" is a
    // different key.
    EXPECT_EQ(store.Read("Velmora", "Values", "Key0", "default"), "default");
    EXPECT_EQ(store.Read("Velmora", "Values", "Missing", "fallback"), "fallback");
    EXPECT_EQ(store.Read("Other", "Values", "Key 0", "fallback"), "fallback") << "one file per application";
}

// Compares whole files byte for byte, because a rewrite could keep the values right and still move
// keys or lose comments.
TEST_F(SettingsStoreTest, WritesKeepTheFileTidyAndItsComments)
{
    SettingsStore store(folder);
    ASSERT_TRUE(store.Write("Velmora", "Game", "Credits", " 1"));
    ASSERT_TRUE(store.Write("Velmora", "Game", "Bet", "5"));
    ASSERT_TRUE(store.Write("Velmora", "Other", "X", "y"));
    ASSERT_TRUE(store.Write("Velmora", "Game", "Credits", "2"));
    // The second Credits replaces its line where it stood, ahead of Bet, instead of adding a line
    // at the end. One blank line sets off the section that was added.
    EXPECT_EQ(Slurp(store.FileFor("Velmora")), "[Game]\nCredits=2\nBet=5\n\n[Other]\nX=y\n");
    EXPECT_EQ(store.FileFor("Velmora"), folder / "Velmora.ini");

    // Bet has to go right after Lines, the last key of [Game]. Put at the very end of the section,
    // it would land below the second comment, which belongs to [Other].
    Spit(store.FileFor("Velmora"), "; the operator's notes\n[Game]\n  Lines=3\n\n; more notes\n[Other]\nX=y\n");
    ASSERT_TRUE(store.Write("Velmora", "Game", "Bet", "2"));
    EXPECT_EQ(Slurp(store.FileFor("Velmora")),
        "; the operator's notes\n[Game]\n  Lines=3\nBet=2\n\n; more notes\n[Other]\nX=y\n");
    // The blanks before the name are dropped on both sides, in the indented line of the file and
    // in the name asked for.
    EXPECT_EQ(store.Read("Velmora", "Game", "  Lines", ""), "3");
}

// Plants each file as raw bytes and reads one key from it. The section and key are given as the
// caller asks for them, which may differ in case from the file, and "<default>" stands for a key
// that is not found.
TEST_F(SettingsStoreTest, ReadsFilesAsOtherEditorsSaveThem)
{
    struct Case {
        const char* name;
        std::string file;
        const char* section;
        const char* key;
        std::string value;
    };
    const std::string bom = "\xEF\xBB\xBF";
    // The line end is judged for the file as a whole. Where there are LFs, a CR belongs to the
    // line end only directly before an LF: "k=x\r\r\n" gives "x\r", and "k=x\ry\n" gives "x\ry".
    // Where there is no LF, each CR ends a line. A byte-order mark is skipped at the start of the
    // file only; before k on the second line it becomes part of the key's name, so k is not found.
    const Case cases[] = {
        { "CRLF line ends", "[meters]\r\nCredIn=5000\r\nCredOut=20\r\n", "meters", "CredIn", "5000" },
        { "CRLF, second key", "[meters]\r\nCredIn=5000\r\nCredOut=20\r\n", "meters", "CredOut", "20" },
        { "CRLF, last line without its end", "[meters]\r\nCredIn=5000", "meters", "CredIn", "5000" },
        { "CR line ends", "[meters]\rCredIn=5000\rCredOut=20\r", "meters", "CredOut", "20" },
        { "CR line ends, first key", "[meters]\rCredIn=5000\rCredOut=20", "meters", "CredIn", "5000" },
        { "CR line ends after a mark", bom + "[meters]\rCredIn=5000\r", "meters", "CredIn", "5000" },
        { "byte-order mark", bom + "[meters]\nCredIn=5000\n", "meters", "CredIn", "5000" },
        { "byte-order mark and CRLF", bom + "[meters]\r\nCredIn=5000\r\n", "meters", "CredIn", "5000" },
        { "indented section", "  [meters]  \nCredIn=5000\n", "meters", "CredIn", "5000" },
        { "blanks inside the brackets", "[ meters\t]\nCredIn=5000\n", "meters", "CredIn", "5000" },
        { "blanks around the key", "[meters]\n\tCredIn = 5000\n", "meters", "CredIn", " 5000" },
        { "section in other case", "[Meters]\nCredIn=5000\n", "meters", "CredIn", "5000" },
        { "key in other case", "[meters]\ncredin=5000\n", "meters", "CredIn", "5000" },
        { "asked in other case", "[meters]\nCredIn=5000\n", "METERS", "credIN", "5000" },
        { "value keeps its blanks", "[Quorrel]\r\nGamesPlayed= 1 \r\n", "Quorrel", "GamesPlayed", " 1 " },
        { "carriage return inside a value", "[a]\nk=x\ry\n", "a", "k", "x\ry" },
        { "only the line's own CR goes", "[a]\r\nk=x\r\r\n", "a", "k", "x\r" },
        { "a lone CR is a value byte where lines end in LF", "[a]\nk=x\ry\nz=1\n", "a", "z", "1" },
        { "the first of two same sections", "[meters]\nCredIn=1\n[METERS]\nCredIn=2\n", "meters", "CredIn", "1" },
        { "key in a later same section", "[meters]\nCredOut=1\n[Meters]\nCredIn=2\n", "meters", "CredIn", "2" },
        { "a mark later in the file is not skipped", "[a]\n" + bom + "k=1\n", "a", "k", "<default>" },
    };
    SettingsStore store(folder);
    fs::create_directories(folder);
    // One store reads all the files under the same name, so a value remembered from the previous
    // case would show up as a wrong answer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spit(store.FileFor("Velmora"), c.file);
        EXPECT_EQ(store.Read("Velmora", c.section, c.key, "<default>"), c.value);
    }
}

// The file mixes what other editors may leave: a byte-order mark, CR LF line ends, an indented
// header and a blank before '='. Four writes, asking in other letter case, have to find the
// existing sections and keys rather than add second ones.
TEST_F(SettingsStoreTest, RewritingAnotherEditorsFileKeepsOneSectionAndItsForm)
{
    SettingsStore store(folder);
    fs::create_directories(folder);
    Spit(store.FileFor("Velmora"),
        "\xEF\xBB\xBF; counted by hand\r\n [Meters]\r\nCredIn = 5000\r\ncredout=20\r\n\r\n[Other]\r\nX=y\r\n");
    ASSERT_TRUE(store.Write("Velmora", "meters", "CredIn", "5001"));
    ASSERT_TRUE(store.Write("Velmora", "meters", "CredOut", "21"));
    ASSERT_TRUE(store.Write("Velmora", "meters", "CredWon", "7"));
    ASSERT_TRUE(store.Write("Velmora", "other", "Z", "1"));
    // A changed line keeps all that stands before its '=', so "CredIn = 5000" becomes "CredIn
    // =5001": the blank after the '=' was part of the old value and goes with it. credout keeps
    // its spelling, and the new CredWon comes after the last key, ahead of the blank line. Mark,
    // indent and CR LF stay.
    EXPECT_EQ(Slurp(store.FileFor("Velmora")),
        "\xEF\xBB\xBF; counted by hand\r\n [Meters]\r\nCredIn "
        "=5001\r\ncredout=21\r\nCredWon=7\r\n\r\n[Other]\r\nX=y\r\nZ=1\r\n");
    EXPECT_EQ(store.Read("Velmora", "meters", "CredIn", ""), "5001");
    EXPECT_EQ(store.Read("Velmora", "meters", "CredOut", ""), "21");
    EXPECT_TRUE(FilesIn(folder, ".damaged-").empty()) << "nothing in the file was damaged";

    // A key found only in a later section of the same name is written where it was read.
    Spit(store.FileFor("Velmora"), "[meters]\nCredOut=1\n[Meters]\nCredIn=2\n");
    ASSERT_TRUE(store.Write("Velmora", "METERS", "credin", "3"));
    // The key was missing from the first [meters], so adding it there would leave two copies, with
    // the old 2 still in the later section.
    EXPECT_EQ(Slurp(store.FileFor("Velmora")), "[meters]\nCredOut=1\n[Meters]\nCredIn=3\n");
}

// Takes a file with CR line ends through a plain rewrite, which keeps them, and then through a
// value that forces the change to LF.
TEST_F(SettingsStoreTest, CarriageReturnLineEndsAreReadAndKept)
{
    SettingsStore store(folder);
    fs::create_directories(folder);
    // A file saved with CR alone at each line end, as old editors on another desktop save them.
    Spit(store.FileFor("Velmora"), "[machine]\rCredits=991\rPendingWin=10\r\r[meters]\rCredIn=1000\r");
    // Split at LF alone, this file would be a single long line and none of the three keys would be
    // found.
    EXPECT_EQ(store.Read("Velmora", "machine", "Credits", ""), "991");
    EXPECT_EQ(store.Read("Velmora", "machine", "PendingWin", ""), "10");
    EXPECT_EQ(store.Read("Velmora", "meters", "CredIn", ""), "1000");

    ASSERT_TRUE(store.Write("Velmora", "machine", "Credits", "992"));
    EXPECT_EQ(Slurp(store.FileFor("Velmora")), "[machine]\rCredits=992\rPendingWin=10\r\r[meters]\rCredIn=1000\r")
        << "a rewrite keeps the file's line ends";
    EXPECT_TRUE(FilesIn(folder, ".damaged-").empty());

    // A value with a carriage return inside cannot be written between CR line ends: the file
    // changes to LF line ends, and every value reads back as it was.
    ASSERT_TRUE(store.Write("Velmora", "machine", "Note", "x\ry"));
    // With LF ending the lines, the CR in Note is an ordinary value byte. The blank line between
    // the sections is converted along with the rest.
    EXPECT_EQ(
        Slurp(store.FileFor("Velmora")), "[machine]\nCredits=992\nPendingWin=10\nNote=x\ry\n\n[meters]\nCredIn=1000\n");
    EXPECT_EQ(store.Read("Velmora", "machine", "Note", ""), "x\ry");
    EXPECT_EQ(store.Read("Velmora", "machine", "Credits", ""), "992");
    // This write reads a file that holds both LFs and a CR. Taken for a CR file, it would break
    // Note apart into "x" and a stray line "y".
    ASSERT_TRUE(store.Write("Velmora", "machine", "Credits", "993"));
    EXPECT_EQ(store.Read("Velmora", "machine", "Note", ""), "x\ry") << "the LF file stays an LF file";
}

// Reading takes the first copy of a key, but counting and removing work on all copies, across
// sections whose names differ only in case. The edit sees its own changes at once, before the
// transaction is written.
TEST_F(SettingsStoreTest, CountAndRemoveSeeEveryCopyOfAKey)
{
    SettingsStore store(folder);
    fs::create_directories(folder);
    Spit(store.FileFor("Velmora"),
        "[machine]\nCredits=5\nGameInProgress=first\n[other]\nGameInProgress=elsewhere\n[Machine]\n"
        "gameinprogress=second\nCredits=6\n");
    ASSERT_TRUE(store.Transact("Velmora", [](SettingsEdit& edit) {
        EXPECT_EQ(edit.Count("machine", "GameInProgress"), 2) << "two sections of one name are one section";
        EXPECT_EQ(edit.Count("MACHINE", "credits"), 2);
        EXPECT_EQ(edit.Count("machine", "PendingWin"), 0);
        EXPECT_EQ(edit.Count("other", "GameInProgress"), 1);
        EXPECT_EQ(edit.Count("nowhere", "Credits"), 0);
        EXPECT_EQ(edit.Get("machine", "GameInProgress", ""), "first") << "reading takes the first";
        // Taking away only the first copy would bring the second to light: the Get below would
        // then give "second" instead of its default.
        edit.Remove("machine", "GameInProgress");
        EXPECT_EQ(edit.Count("machine", "GameInProgress"), 0);
        EXPECT_EQ(edit.Get("machine", "GameInProgress", "gone"), "gone") << "no second copy comes to light";
    }));
    // Just the two GameInProgress lines of the machine sections go. The one in [other] stays, and
    // so do both machine headers and both Credits lines, as nothing merges the sections.
    EXPECT_EQ(Slurp(store.FileFor("Velmora")),
        "[machine]\nCredits=5\n[other]\nGameInProgress=elsewhere\n[Machine]\nCredits=6\n");
}

// The limit applies to the text as shown, after escaping, and the dots come on top of it.
TEST(SettingsExcerpt, QuotesAShortPieceWithControlBytesShown)
{
    struct Case {
        const char* what;
        std::string text;
        std::size_t max;
        std::string excerpt;
    };
    // Worked through: "\x02" is shown as 4 characters, so a limit of 12 takes 3 of the 10 bytes
    // and then adds dots. The last letter of "ab\xC3\xA9" is 2 bytes long, so the text needs 4; at
    // a limit of 3 the letter is dropped whole, leaving "ab...".
    const Case cases[] = {
        { "short text as it is", "1000", 40, "1000" },
        { "empty", "", 40, "" },
        { "exactly the limit", std::string(40, 'a'), 40, std::string(40, 'a') },
        { "cut with dots", std::string(300'000, '0'), 40, std::string(40, '0') + "..." },
        { "control bytes escaped", "1\r\n2\t3\x01\x7F", 40, "1\\r\\n2\\t3\\x01\\x7F" },
        { "escapes count against the limit", std::string(10, '\x02'), 12, "\\x02\\x02\\x02..." },
        { "a character is not cut in half", "ab\xC3\xA9", 3, "ab..." },
        { "a whole character fits", "ab\xC3\xA9", 4, "ab\xC3\xA9" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Excerpt(c.text, c.max), c.excerpt);
    }
}

// Runs `work` in a child process, killed when it takes more than `seconds`: what it returned, or
// a line saying it did not finish. For what might hang or read for ever.
std::string InChildWithin(unsigned seconds, const std::function<std::string()>& work)
{
    // The pipe is the only way back: the child works on a copy of the parent's memory, so whatever
    // work changes in captured objects is lost with the child.
    int out[2];
    if (::pipe(out) != 0)
        return "no pipe";
    // The child ends by the signal that alarm() raises or by _exit, which skips the destructors
    // and exit handlers that belong to the parent's test run.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        ::alarm(seconds);
        const std::string said = work();
        (void)!::write(out[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(out[1]);
    // Reading goes on until the pipe has no writer left, which is why the parent closed its own
    // write end first; with that open, the loop would wait for ever. Reading also comes before
    // waitpid, since a child with more to say than the pipe holds could not exit until someone
    // read it.
    std::string said;
    char buffer[4096];
    for (ssize_t n = 0; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, std::size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child stopped by the alarm was ended by a signal and did not exit, so whatever part of its
    // answer arrived is dropped for this line.
    if (!WIFEXITED(status))
        return "did not finish within " + std::to_string(seconds) + " s";
    return said;
}

// Puts something other than a regular file at the settings path and expects both a read and a
// write to turn it down, name the path and the reason, and leave it standing.
TEST_F(SettingsStoreTest, WhatIsNotAPlainFileIsRefusedAtOnce)
{
    const fs::path victim = root / "victim";
    Spit(victim, "[machine]\nCredits=5000\n");
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
        const char* said;
    };
    // Opening a pipe that has no writer can block, and /dev/zero has no end. A store that simply
    // opened and read these would hang the whole test run, so the calls below are made in a child
    // with a time limit.
    const Case cases[] = {
        { "a named pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "not a regular file" },
        { "a link to an endless device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
            "symbolic link" },
        { "a link to a file", [&](const fs::path& at) { fs::create_symlink(victim, at); }, "symbolic link" },
        { "a folder", [](const fs::path& at) { fs::create_directories(at); }, "not a regular file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        fs::create_directories(scratch.folder);
        SettingsStore store(scratch.folder);
        c.plant(store.FileFor("Velmora"));
        // LastFailure() is asked inside the child too: the failure is recorded in the child's copy
        // of the store, not in the parent's.
        const std::string outcome = InChildWithin(10, [&] {
            const std::string read = store.Read("Velmora", "machine", "Credits", "<default>");
            const bool written = store.Write("Velmora", "machine", "Credits", "1");
            return "read " + read + "; written " + std::to_string(written) + "; " + store.LastFailure();
        });
        // The read gives its default and the refused write prints as 0, so the expected text
        // begins the same in all cases; only the reason at the end differs.
        EXPECT_NE(outcome.find("read <default>; written 0; settings file " + store.FileFor("Velmora").string()),
            std::string::npos)
            << outcome;
        EXPECT_NE(outcome.find(c.said), std::string::npos) << outcome;
        // symlink_status looks at the link itself, not at its target.
        EXPECT_TRUE(fs::exists(fs::symlink_status(store.FileFor("Velmora")))) << "left where it is, as it is";
        EXPECT_EQ(FilesIn(scratch.folder, ".damaged-").size(), 0u);
    }
    EXPECT_EQ(Slurp(victim), "[machine]\nCredits=5000\n") << "the target of a link is never written";
}

// The limit is on the size of the whole file. An oversized file counts as holding nothing, and the
// next write moves its content to a ".damaged-" copy and starts afresh.
TEST_F(SettingsStoreTest, AFileOverAMebibyteIsSetAsideUnread)
{
    SettingsStore store(folder);
    fs::create_directories(folder);
    constexpr std::size_t kLimit = 1 << 20;
    // [meters] comes after the long value on purpose: a reader that stopped at the limit would
    // miss CredIn, and one that read everything would find 5. The value alone has 1,048,576 bytes,
    // so the text around it takes the file over the limit.
    std::string huge = "[machine]\nCredits=" + std::string(kLimit, '9') + "\n[meters]\nCredIn=5\n";
    Spit(store.FileFor("Velmora"), huge);
    EXPECT_EQ(store.Read("Velmora", "meters", "CredIn", "<default>"), "<default>") << "none of it is read";

    // The edit starts empty, so the file written afterwards holds CredPlayed and nothing else.
    ASSERT_TRUE(store.Transact("Velmora", [](SettingsEdit& edit) {
        EXPECT_EQ(edit.Get("meters", "CredIn", "<default>"), "<default>");
        edit.Set("meters", "CredPlayed", "1");
    }));
    const auto copies = FilesIn(folder, "Velmora.ini.damaged-");
    ASSERT_EQ(copies.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing a mebibyte of nines into the
    // test log.
    EXPECT_TRUE(Slurp(copies[0]) == huge) << "the whole file is kept aside";
    EXPECT_EQ(Slurp(store.FileFor("Velmora")), "[meters]\nCredPlayed=1\n") << "its junk is not written again";
    // The notice has to say why the file was set aside and where the copy is, without carrying the
    // long value along.
    const auto said = store.TakeSetAside();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("1 MiB"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find(copies[0].string()), std::string::npos) << said[0];
    EXPECT_LT(said[0].size(), 500u) << "the message quotes none of the file";

    ASSERT_TRUE(store.Write("Velmora", "meters", "CredPlayed", "2"));
    EXPECT_EQ(FilesIn(folder, ".damaged-").size(), 1u) << "set aside once";

    // A file of the limit itself is still read.
    const std::string value(kLimit - std::string("[a]\nk=\n").size(), 'v');
    Spit(store.FileFor("Velmora"), "[a]\nk=" + value + "\n");
    EXPECT_TRUE(store.Read("Velmora", "a", "k", "") == value);
}

// How a guarded file is taken away or changed under the running game, and what the guard says.
struct Interference {
    const char* what;
    // Runs between the guarded writes and the one that has to be refused. It gets the scratch
    // folder as well as the store, since some cases act on the folder itself.
    std::function<void(const Scratch&, SettingsStore& store)> act;
    // A piece of the text expected in LastFailure(), naming what the guard noticed.
    const char* said;
};

// Each case writes a file, guards it, interferes, and then expects the transaction and the write
// after it to be refused with the disk left as the interference made it.
TEST_F(SettingsStoreTest, AGuardedFileThatVanishesOrIsReplacedIsNotWrittenAgain)
{
    const std::string written = "[machine]\nCredits=973\n";
    const Interference cases[] = {
        { "the file removed", [](const Scratch&, SettingsStore& store) { fs::remove(store.FileFor("Velmora")); },
            "the file was removed or replaced" },
        { "the file replaced by a copy of itself",
            [](const Scratch&, SettingsStore& store) {
                const fs::path file = store.FileFor("Velmora");
                const std::string bytes = Slurp(file);
                Spit(file.string() + ".new", bytes);
                // The name now leads to another file with the very same bytes. Comparing contents
                // would find no change, so the guard has to go by which file it is.
                fs::rename(file.string() + ".new", file);
            },
            "the file was removed or replaced" },
        { "the file replaced through another store",
            [](const Scratch& scratch, SettingsStore&) {
                // This store has no guard and writes the value that is already there, so again
                // only the change of file can give it away.
                SettingsStore other(scratch.folder);
                ASSERT_TRUE(other.Write("Velmora", "machine", "Credits", "973"));
            },
            "the file was removed or replaced" },
        { "the folder removed", [](const Scratch& scratch, SettingsStore&) { fs::remove_all(scratch.folder); },
            "is gone" },
        { "the folder made anew with the same file",
            [](const Scratch& scratch, SettingsStore& store) {
                // Read before remove_all, which takes the file along with its folder. Path and
                // bytes end up as they were; only the folder is a different one.
                const std::string bytes = Slurp(store.FileFor("Velmora"));
                fs::remove_all(scratch.folder);
                fs::create_directories(scratch.folder);
                Spit(store.FileFor("Velmora"), bytes);
            },
            "settings folder" },
        { "the folder moved away and another put in its place",
            [](const Scratch& scratch, SettingsStore&) {
                // The guarded file lives on under "moved", while the folder now at the old path is
                // empty.
                fs::rename(scratch.folder, scratch.root / "moved");
                fs::create_directories(scratch.folder);
            },
            "settings folder" },
        { "the file grown past the limit in place",
            [](const Scratch&, SettingsStore& store) {
                // Appending keeps the same file in the same folder, so the checks on identity pass
                // and only the size, now more than 1,048,576 bytes, can stop the write.
                std::ofstream(store.FileFor("Velmora"), std::ios::app) << std::string((1 << 20) + 1, ';');
            },
            "1 MiB" },
    };
    for (const Interference& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        SettingsStore store(scratch.folder);
        ASSERT_TRUE(store.Write("Velmora", "machine", "Credits", "973"));
        // Called once the file exists, so this guard is on a known file. The test after this one
        // covers a guard set before there is any.
        store.Guard("Velmora");
        // Writes through the store itself keep the guard.
        ASSERT_TRUE(store.Write("Velmora", "meters", "CredIn", "1000"));
        ASSERT_TRUE(store.Transact("Velmora", [](SettingsEdit& edit) { edit.Set("meters", "CredPlayed", "27"); }));
        ASSERT_TRUE(store.Write("Games", "Quorrel", "GamesPlayed", " 1")) << "another application is not guarded";

        c.act(scratch, store);
        const bool folderWas = fs::exists(scratch.folder);
        const std::string fileWas = fs::exists(store.FileFor("Velmora")) ? Slurp(store.FileFor("Velmora")) : "<none>";
        bool edited = false;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(store.Transact("Velmora", [&](SettingsEdit& edit) {
            // Stays false only if the refusal comes before the callback. An edit run on a replaced
            // file would work from values the guarded store never wrote.
            edited = true;
            edit.Set("meters", "CredPlayed", "36");
        }));
        ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(edited) << "nothing is read from what stands there now";
        EXPECT_NE(store.LastFailure().find(c.said), std::string::npos) << store.LastFailure();
        EXPECT_EQ(fs::exists(scratch.folder), folderWas) << "the folder is not made again";
        EXPECT_TRUE((fs::exists(store.FileFor("Velmora")) ? Slurp(store.FileFor("Velmora")) : "<none>") == fileWas)
            << "the file is left as it stands";
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(store.Write("Velmora", "machine", "Credits", "1")) << "the guard holds for every later write";
        ::testing::internal::GetCapturedStderr();

        // The unguarded application is written as before, its folder made again if need be.
        if (fs::is_directory(scratch.folder) || !fs::exists(scratch.folder)) {
            // The guard is kept per application: Games shares the folder with the guarded file,
            // yet its write goes through, even after the folder was removed.
            EXPECT_TRUE(store.Write("Games", "Quorrel", "GamesPlayed", " 2"));
            EXPECT_EQ(store.Read("Games", "Quorrel", "GamesPlayed", ""), " 2");
        }
    }
}

// A guard set while there is no file remembers that there was none. The first write of its own
// store may then create the file, but a file that turns up from elsewhere in between counts as a
// replacement.
TEST_F(SettingsStoreTest, AGuardOnAMissingFileLetsOnlyThisStoreMakeIt)
{
    {
        SettingsStore store(folder);
        store.Guard("Velmora");
        EXPECT_TRUE(fs::is_directory(folder)) << "the guard takes the folder as the first write would";
        ASSERT_TRUE(store.Write("Velmora", "machine", "Credits", "0")) << "a new machine makes its file";
        // The second write has to accept the file that the first one made, so the guard moves on
        // from "no file" to that file.
        ASSERT_TRUE(store.Write("Velmora", "machine", "Credits", "10"));
        EXPECT_EQ(store.Read("Velmora", "machine", "Credits", ""), "10");
    }
    Scratch other;
    SettingsStore store(other.folder);
    store.Guard("Velmora");
    // Not guarded itself, and started after the guard found the folder without a file.
    SettingsStore second(other.folder);
    ASSERT_TRUE(second.Write("Velmora", "machine", "Credits", "500")) << "a second writer makes it first";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store.Write("Velmora", "machine", "Credits", "10"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(store.LastFailure().find("made by another"), std::string::npos) << store.LastFailure();
    // The other writer's value is still there, and the guard stops writes only: reading the file
    // goes on working.
    EXPECT_EQ(store.Read("Velmora", "machine", "Credits", ""), "500");
}

// Tries values and names that would come back as something else, or not at all, and expects the
// file to keep its bytes after all of them.
TEST_F(SettingsStoreTest, RefusesWhatCannotBeReadBack)
{
    SettingsStore store(folder);
    ASSERT_TRUE(store.Write("Velmora", "Game", "Credits", "7"));
    const std::string before = Slurp(store.FileFor("Velmora"));
    EXPECT_FALSE(store.Write("Velmora", "Game", "Credits", "two\nlines"));
    // The length is given because the text has a NUL in it: 3 + 1 + 4 = 8 bytes. Without it the
    // string would end at "nul", which is a fine value.
    EXPECT_FALSE(store.Write("Velmora", "Game", "Credits", std::string("nul\0byte", 8)));
    EXPECT_FALSE(store.Write("Velmora", "Game", "Credits", "ends in a carriage return\r"))
        << "read back, it would lose the carriage return as the end of a CR LF line";
    // Written out, this would be the line "a=b=1", which reads back as key "a" with the value
    // "b=1".
    EXPECT_FALSE(store.Write("Velmora", "Game", "a=b", "1"));
    EXPECT_FALSE(store.Write("Velmora", "Game", "", "1"));
    // A line starting with ';' is a comment, so the key could not be found again.
    EXPECT_FALSE(store.Write("Velmora", "Game", ";comment", "1"));
    EXPECT_FALSE(store.Write("Velmora", "Ga\nme", "Credits", "1"));
    // The application's name becomes the file's name, and "../" would lead out of the settings
    // folder.
    EXPECT_FALSE(store.Write("../Velmora", "Game", "Credits", "1"));
    EXPECT_EQ(Slurp(store.FileFor("Velmora")), before);
    EXPECT_EQ(store.Read("Velmora", "Game", "Credits", ""), "7");
}

// All edits of one callback go to disk in one write, or none do when one of them cannot be stored.
TEST_F(SettingsStoreTest, ATransactionLandsWholeOrNotAtAll)
{
    SettingsStore store(folder);
    ASSERT_TRUE(store.Write("Velmora", "meters", "CredIn", "100"));
    // Values set together are read back together, removals included.
    ASSERT_TRUE(store.Transact("Velmora", [](SettingsEdit& edit) {
        // The edit starts from what the file holds, here the value of the plain write above.
        EXPECT_EQ(edit.Get("meters", "CredIn", "0"), "100");
        edit.Set("meters", "CredIn", "150");
        edit.Set("machine", "Credits", "150");
        edit.Set("machine", "GameInProgress", "stakes");
    }));
    // A transaction of its own, so the removal has to reach the file and not just the edit that
    // set the key.
    ASSERT_TRUE(store.Transact("Velmora", [](SettingsEdit& edit) { edit.Remove("machine", "GameInProgress"); }));
    EXPECT_EQ(store.Read("Velmora", "meters", "CredIn", ""), "150");
    EXPECT_EQ(store.Read("Velmora", "machine", "Credits", ""), "150");
    EXPECT_EQ(store.Read("Velmora", "machine", "GameInProgress", "gone"), "gone");

    // One value the file cannot hold and none of the others is written.
    const std::string before = Slurp(store.FileFor("Velmora"));
    // CredIn is valid and set first. Writing edits as they come would leave 175 in the file before
    // the bad Credits is met.
    EXPECT_FALSE(store.Transact("Velmora", [](SettingsEdit& edit) {
        edit.Set("meters", "CredIn", "175");
        edit.Set("machine", "Credits", "two\nlines");
    }));
    EXPECT_EQ(Slurp(store.FileFor("Velmora")), before);
}

// Control bytes are refused in section, key and value alike, apart from a tab or a CR inside a
// value. Otherwise the store's own file would count as damaged at the next write.
TEST_F(SettingsStoreTest, WritesOnlyWhatReadsBackUndamaged)
{
    struct Case {
        const char* what;
        std::string section;
        std::string key;
        std::string value;
        bool stored;
    };
    // The refused bytes reach from 0x01 up to 0x1F, the last before the blank, and include 0x7F.
    // Bytes above that, such as the two of "\xC3\xBC", are stored.
    const Case cases[] = {
        { "start of heading", "Game", "Credits", "1\x01", false },
        { "escape sequence", "Game", "Credits", "\x1B[0m", false },
        { "backspace", "Game", "Credits", "12\b3", false },
        { "unit separator", "Game", "Credits", "\x1F", false },
        { "delete", "Game", "Credits", "\x7F", false },
        { "control character in the section", "Ga\x01me", "Credits", "1", false },
        { "control character in the key", "Game", "Cred\x02its", "1", false },
        { "tab", "Game", "Credits", "1\t2", true },
        { "carriage return inside", "Game", "Credits", "1\r2", true },
        { "text beyond ASCII", "Game", "Credits", "\xC3\xBC", true },
        { "blanks only", "Game", "Credits", "   ", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        SettingsStore store(scratch.folder);
        ASSERT_TRUE(store.Write("Velmora", "Game", "Bet", "5"));
        EXPECT_EQ(store.Write("Velmora", c.section, c.key, c.value), c.stored);
        // Credits is not in the file before this, so a refused write leaves the default to be
        // read. Asking with the odd section or key itself shows that it was not stored under a
        // changed name either.
        EXPECT_EQ(store.Read("Velmora", c.section, c.key, "<default>"), c.stored ? c.value : "<default>");
        // This write loads the file with the case's value in it and saves it again, which is when
        // a line taken for damage would cause a ".damaged-" copy.
        ASSERT_TRUE(store.Write("Velmora", "Game", "Bet", "6"));
        EXPECT_TRUE(FilesIn(scratch.folder, ".damaged-").empty()) << "what was written reads back undamaged";
        EXPECT_EQ(store.Read("Velmora", "Game", "Bet", ""), "6");
    }
}

// Each path runs into a different obstacle on the way to the settings folder. The message has to
// give that obstacle, not the later error of opening a file in a folder that was never made.
TEST_F(SettingsStoreTest, AFolderThatCannotBeMadeIsReportedWithItsCause)
{
    fs::create_directories(root / "locked");
    // Read and search but no write, so nothing can be created inside.
    fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    Spit(root / "afile", "not a folder");
    // The target does not exist, so the link takes up the name without being a folder.
    fs::create_symlink(root / "nowhere" / "deeper", root / "link");
    struct Case {
        fs::path folder;
        const char* cause;
        // Set where the case relies on permissions, which do not hold root back; such a case is
        // skipped for root.
        bool permissionCheck;
    };
    const Case cases[] = {
        { root / "afile" / "velmora", "Not a directory", false },
        { root / "link" / "velmora", "File exists", false }, // the name is taken by a link to nothing
        { root / "locked" / "config" / "velmora", "Permission denied", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        if (c.permissionCheck && ::geteuid() == 0)
            continue; // permissions do not stop the superuser
        SettingsStore store(c.folder);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(store.Write("Velmora", "Game", "Credits", "1"));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.cause), std::string::npos) << said;
        EXPECT_EQ(said.find("No such file or directory"), std::string::npos) << said;
        EXPECT_NE(said.find(c.folder.string()), std::string::npos) << "the message names the folder: " << said;
    }
    fs::permissions(root / "locked", fs::perms::owner_all);
}

// A write goes through a temporary file beside the settings file. Links already standing at such
// names must be cleared, not written through, or the write would end up in the file they point to.
TEST_F(SettingsStoreTest, ALinkAtTheTemporaryNameIsNotFollowed)
{
    SettingsStore store(folder);
    // This first write also makes the folder that the links are put in.
    ASSERT_TRUE(store.Write("Velmora", "Game", "Credits", "1"));
    const fs::path victim = root / "victim";
    Spit(victim, "keep me\n");
    // The name this process's writes use for their temporary file, and a stale link from an
    // earlier process that no longer runs.
    const fs::path planted[]
        = { folder / (".Velmora.ini.tmp-" + std::to_string(::getpid())), folder / ".Velmora.ini.tmp-999999999" };
    // The first name carries this process's own number, so the next write meets it head on. The
    // second number is above the largest process number Linux gives out, so no running process can
    // own that file.
    for (const fs::path& link : planted)
        fs::create_symlink(victim, link);

    ASSERT_TRUE(store.Write("Velmora", "Game", "Credits", "2"));
    EXPECT_EQ(Slurp(victim), "keep me\n");
    // Opening the link and then renaming it into place would leave the settings file as a link to
    // victim.
    EXPECT_FALSE(fs::is_symlink(store.FileFor("Velmora"))) << "the settings file is a file of its own";
    EXPECT_EQ(Slurp(store.FileFor("Velmora")), "[Game]\nCredits=2\n");
    EXPECT_EQ(FilesIn(folder, ".tmp-").size(), 0u) << "the links are gone, the target stays";
    EXPECT_TRUE(fs::exists(victim));
}

// Lines that cannot be read are skipped on reading and dropped on the next write, but only after
// the whole file has been copied, so nothing of it is lost.
TEST_F(SettingsStoreTest, DamagedFileIsCopiedAsideAndItsReadableKeysSurvive)
{
    SettingsStore store(folder);
    fs::create_directories(folder);
    // The length covers the NULs: 7 for "[Game]\n", 11 for "Credits=50\n", 3 NULs, 7 for
    // "garbage", then 0x01 and the newline make 30. Without it the string would end after 18
    // bytes, at the first NUL.
    const std::string damaged
        = std::string("[Game]\nCredits=50\n\0\0\0garbage\x01\n", 30) + "this line means nothing\n[Other]\nK= v\n";
    Spit(store.FileFor("Velmora"), damaged);

    EXPECT_EQ(store.Read("Velmora", "Game", "Credits", ""), "50");
    EXPECT_EQ(store.Read("Velmora", "Other", "K", ""), " v");
    ASSERT_TRUE(store.Write("Velmora", "Game", "Bet", "5"));

    const auto copies = FilesIn(folder, "Velmora.ini.damaged-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(Slurp(copies[0]), damaged) << "the copy is the whole file as it was";
    const std::string name = copies[0].filename().string();
    // The time in the name cannot be known beforehand, so only the length is compared. It also
    // shows that a first copy has nothing added after the time.
    EXPECT_EQ(name.size(), std::string("Velmora.ini.damaged-YYYYMMDD-HHMMSS").size()) << name;

    EXPECT_EQ(store.Read("Velmora", "Game", "Credits", ""), "50");
    EXPECT_EQ(store.Read("Velmora", "Other", "K", ""), " v");
    EXPECT_EQ(store.Read("Velmora", "Game", "Bet", ""), "5");
    // Both unreadable lines are gone and Bet follows Credits, as it would in a sound file.
    EXPECT_EQ(Slurp(store.FileFor("Velmora")), "[Game]\nCredits=50\nBet=5\n[Other]\nK= v\n");

    ASSERT_TRUE(store.Write("Velmora", "Game", "Bet", "6"));
    EXPECT_EQ(FilesIn(folder, ".damaged-").size(), 1u) << "the rewritten file is sound: no second copy";

    // Damaged again within the same second: the copy gets a name of its own.
    Spit(store.FileFor("Velmora"), damaged);
    ASSERT_TRUE(store.Write("Velmora", "Game", "Bet", "7"));
    // A copy written under the first one's name would replace it and leave the count at 1.
    EXPECT_EQ(FilesIn(folder, ".damaged-").size(), 2u);
}

// Kills a process that writes without pause, thirty times over, and checks after each kill that
// the file is one whole value, old or new. A value is a single letter repeated, so a mix of two
// writes shows as a second letter.
TEST_F(SettingsStoreTest, WriterKilledHalfWayLeavesTheOldOrTheNewFile)
{
    SettingsStore store(folder);
    // Large values, so that a kill often lands in the middle of a write. A write with its two
    // fsyncs takes tens of milliseconds on a disk, so the kills are spread over that much.
    auto valueFor = [](int k) { return std::string(300'000, char('a' + k % 26)); };
    ASSERT_TRUE(store.Write("Velmora", "Big", "Value", valueFor(0)));
    // The fixed seed gives the same delays in each run, though where in a write a kill lands still
    // depends on the machine.
    std::mt19937 random(20240607);
    std::uniform_int_distribution<int> delayUs(0, 90'000);
    int changed = 0;
    std::string previous = valueFor(0);
    for (int round = 0; round < 30; ++round) {
        // The writer reports every finished write through a pipe. In every other round the kill
        // waits for one finished write first, so the new file is seen however slow the machine is.
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(done[0]);
            SettingsStore writer(folder);
            // Only the kill ends this loop. Neighbouring numbers give different letters, so a
            // finished write always changes the value. Round 1, for example, starts at k = 1001,
            // and 1001 % 26 = 13 gives 'n'.
            for (int k = round * 1000 + 1;; ++k) {
                // A write that fails leaves the old value, which the reader also accepts.
                static_cast<void>(writer.Write("Velmora", "Big", "Value", valueFor(k)));
                const char mark = 'w';
                (void)!::write(done[1], &mark, 1);
            }
        }
        ::close(done[1]);
        if (round % 2 == 1) {
            char mark = 0;
            // The parent has closed its own write end, so if the child died early this read
            // returns 0 and fails the test instead of waiting for ever.
            ASSERT_EQ(::read(done[0], &mark, 1), 1);
        }
        ::usleep(useconds_t(delayUs(random)));
        ::kill(child, SIGKILL);
        // Waiting for the child to be gone also means that no write is still under way when the
        // file is read below.
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(done[0]);

        const std::string file = Slurp(store.FileFor("Velmora"));
        // The text around the value is 6 + 7 = 13 bytes, so a whole file has 300,013.
        ASSERT_EQ(file.size(), std::string("[Big]\nValue=\n").size() + 300'000) << "torn file in round " << round;
        const std::string value = store.Read("Velmora", "Big", "Value", "missing");
        ASSERT_EQ(value.size(), 300'000u);
        ASSERT_EQ(value.find_first_not_of(value[0]), std::string::npos) << "mixed file in round " << round;
        ASSERT_EQ(file, "[Big]\nValue=" + value + "\n");
        // Counts the rounds that left a new value. Old files alone would pass all the checks
        // above, even if no write had ever finished.
        changed += value != previous;
        previous = value;
    }
    EXPECT_GT(changed, 0) << "the writer never finished a write: the test proves nothing";
    EXPECT_TRUE(FilesIn(folder, ".damaged-").empty());

    // Temporary files of killed writers are cleared by the next write.
    ASSERT_TRUE(store.Write("Velmora", "Big", "Value", "done"));
    EXPECT_TRUE(FilesIn(folder, ".tmp-").empty());
    EXPECT_EQ(store.Read("Velmora", "Big", "Value", ""), "done");
}

// XDG_CONFIG_HOME decides when it holds a path; unset or empty, it gives way to .config under
// HOME. The variables belong to the whole test process, so they are put back at the end.
TEST_F(SettingsStoreTest, DefaultFolderFollowsTheEnvironment)
{
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied at once, because setenv may make the pointers from getenv invalid. After that the
    // pointers serve only to tell a variable that was unset from one that was empty.
    const std::string savedConfig = oldConfig ? oldConfig : "";
    const std::string savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(SettingsStore::DefaultFolder(), fs::path("/somewhere/config/velmora"));
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsStore::DefaultFolder(), fs::path("/home/player/.config/velmora"));
    ::setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(SettingsStore::DefaultFolder(), fs::path("/home/player/.config/velmora"));

    if (oldConfig)
        ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

using InstanceLockTest = ScratchFolder;

// Whether another process can take the lock in `folder`.
bool OtherProcessAcquires(const fs::path& folder)
{
    // Asks from a real second process, since a lock may behave differently within the process that
    // holds it. A lock the child does get ends with the child, so asking leaves nothing held.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(InstanceLock::Acquire(folder) ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal counts as not having got the lock.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Follows one lock from taking it, through a move to another owner, to its release, and asks at
// each stage whether someone else can get in.
TEST_F(InstanceLockTest, SecondInstanceIsRefusedWhileTheFirstHoldsTheLock)
{
    const fs::path runtime = root / "run" / "user";
    auto first = InstanceLock::Acquire(runtime);
    ASSERT_TRUE(first) << "the folder is created when missing";
    EXPECT_TRUE(fs::exists(runtime / "velmora.lock"));
    EXPECT_FALSE(OtherProcessAcquires(runtime));
    // Locks that belong to a process, such as fcntl record locks, would let this second call
    // through.
    EXPECT_FALSE(InstanceLock::Acquire(runtime)) << "a second open in the same process is refused too";

    std::optional<InstanceLock> moved(std::move(*first));
    // Destroys the object that was moved from, which must not release the lock it has handed on.
    first.reset();
    EXPECT_FALSE(OtherProcessAcquires(runtime)) << "a moved lock is still held";
    moved.reset();
    EXPECT_TRUE(OtherProcessAcquires(runtime));
}

// Something else stands at the lock file's name before the lock is taken. Acquire has to put a
// regular file of its own there, without writing to, or creating, what a link points to.
TEST_F(InstanceLockTest, ALinkOrPipePlantedAtTheLockIsReplacedNeverFollowed)
{
    const fs::path victim = root / "victim";
    const fs::path nowhere = root / "nowhere";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
    };
    const Case cases[] = {
        { "a link to a file", [&](const fs::path& at) { fs::create_symlink(victim, at); } },
        { "a link to nothing", [&](const fs::path& at) { fs::create_symlink(nowhere, at); } },
        { "a named pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        // Written anew for each case, since it lies in the fixture's folder and not in the case's
        // own.
        Spit(victim, "keep me\n");
        fs::create_directories(scratch.folder);
        const fs::path lockFile = scratch.folder / "velmora.lock";
        c.plant(lockFile);
        // Opening a pipe may block, hence the time limit. The lock lives until the lambda returns,
        // so the further process is asked while the child still holds it.
        const std::string outcome = InChildWithin(10, [&] {
            auto lock = InstanceLock::Acquire(scratch.folder);
            return std::string(lock ? "held" : "refused")
                + (OtherProcessAcquires(scratch.folder) ? ", and another copy got it too" : "");
        });
        EXPECT_EQ(outcome, "held");
        EXPECT_EQ(Slurp(victim), "keep me\n") << "the target is not truncated nor written";
        // Opening a link to nothing with leave to create would make the file at its target.
        EXPECT_FALSE(fs::exists(nowhere)) << "no file is made where a link points";
        // symlink_status does not follow links, so a link to a regular file would fail here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lockFile))) << "a lock file of its own stands there";
        EXPECT_TRUE(OtherProcessAcquires(scratch.folder)) << "released with its holder";
    }
}

// Sets an environment variable (or unsets it, given nothing) until the end of the scope.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before Set runs, because setenv may make the pointer invalid.
        if (const char* old = std::getenv(name))
            m_old = old;
        Set(value);
    }
    // Objects for the same variable may be nested: they are destroyed in reverse order, so each
    // puts back the value the one before it had set.
    ~EnvironmentVariable() { Set(m_old ? m_old->c_str() : nullptr); }
    // A copy would put the old value back a second time, at the end of its own scope.
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    void Set(const char* value)
    {
        if (value)
            ::setenv(m_name, value, 1);
        else
            ::unsetenv(m_name);
    }
    // Only the pointer is kept, so the name has to outlive the object; the tests pass literals.
    const char* m_name;
    // Empty when the variable was not set, which is not the same as being set to "".
    std::optional<std::string> m_old;
};

// The settings folder holds the meters, so it is what two copies must not share. The first copy
// takes the lock with one runtime folder, then others try with a different one, with none and with
// the same one.
TEST_F(InstanceLockTest, ACopyWithAnotherRuntimeFolderIsRefusedOnTheSameSettings)
{
    const std::string config = (root / "config").string();
    const std::string runtime = (root / "run1").string();
    EnvironmentVariable configHome("XDG_CONFIG_HOME", config.c_str());
    EnvironmentVariable runtimeDir("XDG_RUNTIME_DIR", runtime.c_str());
    auto first = InstanceLock::Acquire(InstanceLock::DefaultFolder());
    ASSERT_TRUE(first);
    EXPECT_TRUE(fs::exists(root / "config" / "velmora" / "velmora.lock")) << "held on the settings folder";

    const std::string otherRuntime = (root / "run2").string();
    const char* runtimes[] = { otherRuntime.c_str(), nullptr, runtime.c_str() };
    for (const char* other : runtimes) {
        SCOPED_TRACE(other ? other : "(no runtime folder)");
        // The child has its own environment, so changing XDG_RUNTIME_DIR there leaves the parent's
        // as it was. It exits with 1 when it is refused.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (other)
                ::setenv("XDG_RUNTIME_DIR", other, 1);
            else
                ::unsetenv("XDG_RUNTIME_DIR");
            ::_exit(InstanceLock::Acquire(InstanceLock::DefaultFolder()) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // Without this, a child that crashed could be mistaken for one that was refused.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << "a second copy got the lock";
    }

    // Another settings folder is another machine's set of meters: that copy may run.
    const std::string elsewhere = (root / "elsewhere").string();
    EnvironmentVariable otherConfig("XDG_CONFIG_HOME", elsewhere.c_str());
    // The first lock is still held and XDG_RUNTIME_DIR still names its folder, so sharing a
    // runtime folder alone must not refuse a copy.
    EXPECT_TRUE(OtherProcessAcquires(InstanceLock::DefaultFolder()));
}

} // namespace
} // namespace velmora
