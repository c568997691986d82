// What a start takes back from a settings file it did not write as it stands: damaged, out-of-range,
// duplicated or hand-edited figures, a file that no longer balances, a games counter left behind,
// and a file or folder taken away under a running machine. The file is evidence: a start takes back
// only what the rest of the file agrees with, says what it did not take, keeps the file as it was
// aside, and from then on the file balances again. Every case is checked against what the file as
// the game wrote it justified (its credits and the win the journal's newest game shows).

#include "game/StoreFiles.h"
#include "platform/MemorySettingsStore.h"
#include "support/MachineRig.h"
#include "support/StoredMeters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

namespace velmora::test {
namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The line "key=..." of the file (the first one), whole.
std::string LineOf(const std::string& text, const std::string& key)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (text.compare(at, key.size() + 1, key + "=") == 0)
            return text.substr(at, end - at);
        at = end + 1;
    }
    return {};
}

std::string Replaced(std::string text, const std::string& key, const std::string& value)
{
    const std::string line = LineOf(text, key);
    EXPECT_FALSE(line.empty()) << key;
    // The line where it starts a line: "Gambled=0" also ends "CredGambled=0".
    const std::size_t at = text.starts_with(line) ? 0 : text.find("\n" + line) + 1;
    return text.replace(at, line.size(), key + "=" + value);
}

std::uint64_t WinningSeed()
{
    return SeedWhoseFirstGame(
        [](const DrawnGame& g) { return SpinCredits(g.score, 9, 1) > 0 && g.score.scatterCount < 3; });
}

std::size_t CopiesAside(const std::filesystem::path& folder)
{
    std::size_t copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        copies += entry.path().filename().string().find(".damaged-") != std::string::npos ? 1 : 0;
    return copies;
}

std::string Joined(const std::vector<std::string>& notes)
{
    std::string text;
    for (const std::string& note : notes)
        text += note + "\n";
    return text;
}

// A machine that took 1000 credits and played one winning game at 9 lines x 1: Credits 991, the
// win pending and the newest game of the journal.
struct PlayedFile {
    PlayedFile() : rig(WinningSeed())
    {
        rig.AddCredits(1000);
        EXPECT_TRUE(rig.machine.ChooseLines(9));
        EXPECT_TRUE(rig.PlayWholeGame(1));
        win = MachineStateAccess::LastGameWin(rig.machine);
        EXPECT_GT(win, 0);
        file = rig.store.FileFor(kMeterApplication);
        written = ReadText(file);
    }
    MachineRig rig;
    std::int64_t win = 0;
    std::filesystem::path file;
    std::string written;
};

struct EditCase {
    const char* name;
    std::function<std::string(const std::string& file, std::int64_t win)> edit;
    std::int64_t credits; // taken back
    bool pendingTaken;    // the game's win is pending again
    bool said;            // the start says what it did not take
};

class AStartFromAnEditedFile : public ::testing::TestWithParam<EditCase> { };

TEST_P(AStartFromAnEditedFile, TakesBackOnlyWhatTheFileSupportsAndBalancesFromThen)
{
    const EditCase c = GetParam();
    PlayedFile played;
    WriteText(played.file, c.edit(played.written, played.win));

    NextRun next(played.rig);
    const GameState& s = next.machine.State();
    const std::string notes = Joined(next.machine.StartNotices());
    EXPECT_EQ(s.credits, c.credits) << notes;
    EXPECT_EQ(s.pendingWin, c.pendingTaken ? played.win : 0) << notes;
    EXPECT_LE(s.credits + s.pendingWin, 991 + played.win) << "no credit the file as written did not justify";
    EXPECT_EQ(next.machine.StartLeftMoneyAside(), c.said) << notes;
    EXPECT_EQ(CopiesAside(played.file.parent_path()) > 0, c.said) << "the file as it was is kept for the operator";
    EXPECT_FALSE(next.machine.SaveFailed());

    // From here the file balances: credits put on and a game played come back whole at the next
    // start, which has nothing more to say.
    next.machine.AddCredits(1000);
    const std::int64_t creditsBefore = next.machine.State().credits;
    const std::int64_t pendingBefore = next.machine.State().pendingWin;
    NextRun again(played.rig);
    EXPECT_EQ(again.machine.State().credits, creditsBefore);
    EXPECT_EQ(again.machine.State().pendingWin, pendingBefore);
    EXPECT_TRUE(again.machine.StartNotices().empty()) << Joined(again.machine.StartNotices());
}

INSTANTIATE_TEST_SUITE_P(Edits, AStartFromAnEditedFile,
    ::testing::Values(EditCase { "AsWritten", [](const std::string& f, std::int64_t) { return f; }, 991, true, false },
        EditCase { "CredInWithExtraZeros",
            [](const std::string& f, std::int64_t) { return Replaced(f, "CredIn", "1000000000000000000000000"); }, 991,
            true, true },
        EditCase { "CredOutNotANumber",
            [](const std::string& f, std::int64_t) { return Replaced(f, "CredOut", "1000x"); }, 991, true, true },
        EditCase { "CredOutAtTheSixtyFourBitMinimum",
            [](const std::string& f, std::int64_t) { return Replaced(f, "CredOut", "-9223372036854775808"); }, 991,
            true, true },
        EditCase { "CredInRaised", [](const std::string& f, std::int64_t) { return Replaced(f, "CredIn", "2000"); },
            991, true, true },
        EditCase { "CreditsRaised", [](const std::string& f, std::int64_t) { return Replaced(f, "Credits", "5991"); },
            991, true, true },
        EditCase { "MetersZeroedByTheOperator",
            [](const std::string& f, std::int64_t) {
                std::string zeroed = f;
                for (const char* key : { "CredIn", "CredOut", "CredPlayed", "CredWon" })
                    zeroed = Replaced(zeroed, key, "0");
                return zeroed;
            },
            0, true, true },
        EditCase { "ASecondMachineSection",
            [](const std::string& f, std::int64_t) { return f + "\n[machine]\nCredits=5000\n"; }, 991, true, true },
        EditCase { "PendingWinRaised",
            [](const std::string& f, std::int64_t) { return Replaced(f, "PendingWin", "5000"); }, 991, false, true },
        EditCase { "AGambleThatNoCardSettled",
            [](const std::string& f, std::int64_t) {
                return Replaced(Replaced(f, "PendingWin", "0"), "Gambled", "777");
            },
            991, false, true },
        EditCase { "MachineRecordTakenOut",
            [](const std::string& f, std::int64_t) {
                std::string cut = f;
                const std::size_t from = cut.find("[machine]");
                const std::size_t to = cut.find("\n[", from + 1);
                return cut.erase(from, to == std::string::npos ? std::string::npos : to + 1 - from);
            },
            991, false, true },
        EditCase { "MeterSectionWithoutItsBracket",
            [](const std::string& f, std::int64_t) {
                std::string broken = f;
                return broken.replace(broken.find("[meters]"), 8, "[meters");
            },
            991, true, true }),
    [](const auto& edit) { return std::string(edit.param.name); });

// A game in progress (its stake taken, the reels spinning) when the program ended.
struct FileWithAGameInProgress {
    FileWithAGameInProgress() : rig(WinningSeed())
    {
        rig.AddCredits(1000);
        EXPECT_TRUE(rig.machine.ChooseLines(9));
        EXPECT_TRUE(rig.machine.PlayAtBet(1));
        file = rig.store.FileFor(kMeterApplication);
        written = ReadText(file);
        game = LineOf(written, kGameInProgressKey);
        EXPECT_FALSE(game.empty());
    }
    MachineRig rig;
    std::filesystem::path file;
    std::string written;
    std::string game;
};

TEST(AStartWithAGameInProgress, CompletesItOnceOnlyWhenTheRestOfTheFileAgrees)
{
    const std::int64_t win = SpinCredits(FirstGameOfSeed(WinningSeed()).score, 9, 1);
    struct Case {
        const char* name;
        std::function<std::string(const FileWithAGameInProgress&)> edit;
        bool completed;
    };
    // The file with its game's record changed from `from` to `to` (each pair in turn).
    const auto withGame
        = [](const FileWithAGameInProgress& f, std::vector<std::pair<std::string, std::string>> changes) {
              std::string text = f.written;
              std::string game = f.game;
              for (const auto& [from, to] : changes)
                  game.replace(game.find(from), from.size(), to);
              return text.replace(text.find(f.game), f.game.size(), game);
          };
    const Case cases[] = {
        { "as written", [](const FileWithAGameInProgress& f) { return f.written; }, true },
        { "its line twice",
            [](const FileWithAGameInProgress& f) {
                std::string text = f.written;
                return text.insert(text.find(f.game), f.game + "\n");
            },
            false },
        { "a stake of nothing for a paid game",
            [&](const FileWithAGameInProgress& f) {
                return withGame(f, { { "stake=9", "stake=0" } });
            },
            false },
        { "a free game no series brought",
            [&](const FileWithAGameInProgress& f) {
                return withGame(f, { { "stake=9", "stake=0" }, { "free=0", "free=1" } });
            },
            false },
        { "a stake of another wager",
            [&](const FileWithAGameInProgress& f) {
                return withGame(f, { { "bet=1", "bet=20" } });
            },
            false },
        { "counted as another game",
            [&](const FileWithAGameInProgress& f) {
                return withGame(f, { { "counted=1", "counted=7" } });
            },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileWithAGameInProgress f;
        WriteText(f.file, c.edit(f));
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            NextRun next(f.rig);
            EXPECT_EQ(next.machine.State().credits, 991);
            EXPECT_EQ(next.machine.State().pendingWin, c.completed ? win : 0) << Joined(next.machine.StartNotices());
            const std::vector<RecalledGame> games = next.machine.LastGames();
            EXPECT_EQ(games.size(), c.completed ? 1u : 0u) << "completed once, at the first start only";
            EXPECT_EQ(next.machine.StartLeftMoneyAside(), !c.completed && start == 1);
        }
    }
}

TEST(CreditsNearTheLimit, AreTakenBackAndAnAddTheyCannotHoldIsRefusedWhole)
{
    // A balanced file 807 credits below the 64-bit limit: everything comes back; an add of 808 or
    // more would be held at the limit and meter credits that are not on the machine.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max();
    MachineRig rig(1);
    std::filesystem::create_directories(rig.store.Folder());
    const std::string held = std::to_string(kLimit - 807);
    WriteText(rig.store.FileFor(kMeterApplication),
        "[meters]\nCredIn=" + held + "\nCredOut=0\nCredPlayed=0\nCredWon=0\n[machine]\nCredits=" + held
            + "\nPendingWin=0\nGambled=0\nGamesPlayed=0\n");
    NextRun next(rig);
    ASSERT_EQ(next.machine.State().credits, kLimit - 807) << Joined(next.machine.StartNotices());
    const std::string before = ReadText(rig.store.FileFor(kMeterApplication));
    for (const std::int64_t tooMany : { std::int64_t(808), std::int64_t(1000), kLimit }) {
        EXPECT_FALSE(next.machine.AddCredits(tooMany)) << tooMany;
        EXPECT_EQ(next.machine.State().credits, kLimit - 807);
    }
    EXPECT_EQ(ReadText(rig.store.FileFor(kMeterApplication)), before) << "a refused add writes nothing";
    EXPECT_TRUE(next.machine.AddCredits(807));
    EXPECT_EQ(ReadMeter(rig.store, CreditMeters::kCredIn), kLimit);

    NextRun again(rig);
    EXPECT_EQ(again.machine.State().credits, kLimit);
    EXPECT_TRUE(again.machine.StartNotices().empty()) << Joined(again.machine.StartNotices());
}

// The record does not look at what a step leaves alone (meters that do not move, money figures that
// stay, the games counter) while the settings are what its own last step left; changed in between
// by anything else (another transaction of the same store, or another writer), everything is read
// again: after the next step every meter stands as written, the money is the step's and the count
// goes on from the file, the same on the in-memory store, which numbers its versions, as on the
// file store, which cannot.
TEST(TheRecord, ReadsAndWritesEverythingAgainOnceAnythingElseChangedItsSettings)
{
    const std::string meters = std::string("[") + kMeterSection + "]";
    struct Change {
        const char* name;
        std::function<void(SettingsStore&, const std::function<void(const char*, const std::string&)>& replace)> made;
    };
    const Change changes[] = {
        { "nothing", [](SettingsStore&, const auto&) {} },
        { "another transaction of the same store",
            [](SettingsStore& store, const auto&) {
                ASSERT_TRUE(store.Transact(kMeterApplication, [](SettingsEdit& edit) {
                    edit.Remove(kMeterSection, CreditMeters::kCredOut);
                    edit.Set(kMeterSection, CreditMeters::kCredWon, "07");
                    edit.Set(kMachineSection, kPendingWinKey, "7");
                    edit.Set(kMachineSection, kGamesCountedKey, "50");
                }));
            } },
        { "another writer",
            [&](SettingsStore&, const auto& replace) {
                replace(kMeterApplication,
                    meters + "\nCredIn= 100\nCredOut=0\nCredPlayed=0\nCredWon=0\nCredGambleReturned=0\n\n"
                        + "[machine]\nCredits=100\nPendingWin=0\nGambled=3\nGamesPlayed=20\n");
                // Not a clean count: read as 300, and the file kept aside before it is written.
                replace(kGamesApplication, std::string("[") + kGamesSection + "]\n" + kGamesKey + "= 300 games\n");
            } },
    };
    const auto steps = [](SettingsStore& store, const Change& change, const auto& replace) {
        MachineRecord record(store);
        (void)record.Recover();
        const GameInProgress game { { 0, GameType::Credits, false, 1, 10, 10, 1 }, { 1, 1, 1, 1, 1 }, 0 };
        MoneyStep in;
        in.meters.in = 100;
        in.money.credits = 100;
        in.gameStarted = game; // counted as game 1, in both files
        ASSERT_TRUE(record.Write(in));
        change.made(store, replace);
        MoneyStep played;
        played.meters.played = 10;
        played.money.credits = 90;
        played.gameStarted = game;
        ASSERT_TRUE(record.Write(played));
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        MemorySettingsStore memory;
        steps(memory, change,
            [&](const char* application, const std::string& text) { memory.Replace(application, text); });
        TempFolder folder;
        FileSettingsStore files(folder.Path());
        steps(files, change,
            [&](const char* application, const std::string& text) { WriteText(files.FileFor(application), text); });

        const std::string text = memory.Text(kMeterApplication).value_or("");
        EXPECT_EQ(text, ReadText(files.FileFor(kMeterApplication)));
        const bool wonWas07 = std::string(change.name) == "another transaction of the same store";
        const std::pair<const char*, const char*> expected[]
            = { { CreditMeters::kCredIn, "100" }, { CreditMeters::kCredOut, "0" }, { CreditMeters::kCredPlayed, "10" },
                  { CreditMeters::kCredWon, wonWas07 ? "7" : "0" }, { CreditMeters::kCredGambled, "0" },
                  { CreditMeters::kCredGambleReturned, "0" } };
        for (const auto& [key, value] : expected)
            EXPECT_EQ(LineOf(text, key), std::string(key) + "=" + value) << text;
        // The count goes on from the higher of the record's and the counter's own file.
        const std::string counted = wonWas07 ? "51" : std::string(change.name) == "another writer" ? "301" : "2";
        for (const std::string& line :
            std::vector<std::string> { "Credits=90", "PendingWin=0", "Gambled=0", "GamesPlayed=" + counted })
            EXPECT_EQ(LineOf(text, line.substr(0, line.find('='))), line) << text;
        const std::string games = memory.Text(kGamesApplication).value_or("");
        EXPECT_EQ(games, ReadText(files.FileFor(kGamesApplication)));
        EXPECT_EQ(LineOf(games, kGamesKey), std::string(kGamesKey) + "= " + counted);
        const std::size_t keptAside = std::string(change.name) == "another writer" ? 1 : 0;
        EXPECT_EQ(memory.CopiesSetAside().size(), keptAside);
        EXPECT_EQ(DamagedCopies(files, kGamesApplication).size(), keptAside);
    }
}

TEST(TheGamesCounter, MovesWithTheStakeAndItsOwnFileFollows)
{
    // The program ended after the game's start was written and before the counter's own file was:
    // the next start sets the file from the record, and a game in progress is not counted twice.
    FileWithAGameInProgress f;
    const auto gamesFile = f.rig.store.FileFor(kGamesApplication);
    ASSERT_EQ(f.rig.GamesPlayed(), 1);
    std::filesystem::remove(gamesFile);
    {
        NextRun next(f.rig);
        EXPECT_EQ(f.rig.GamesPlayed(), 1);
        next.machine.PlayAtBet(1);
        EXPECT_EQ(f.rig.GamesPlayed(), 2);
        // The counter's file taken away while the game runs: the count goes on from the record.
        std::filesystem::remove(gamesFile);
        next.view.reelsSpinning = false;
        next.machine.ReelsStopped();
        next.machine.TimerDue(MachineTimer::EndOfGame);
        next.machine.PlayAtBet(1);
        EXPECT_EQ(f.rig.GamesPlayed(), 3);
    }

    // At the 64-bit limit the counter holds there, and a game started there is still completed.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    MachineRig rig(WinningSeed());
    rig.AddCredits(100);
    ASSERT_TRUE(rig.store.Write(kGamesApplication, kGamesSection, kGamesKey, " " + std::to_string(kMax - 1)));
    ASSERT_TRUE(rig.PlayWholeGame(1));
    ASSERT_TRUE(rig.machine.PlayAtBet(1));
    EXPECT_EQ(rig.GamesPlayed(), kMax);
    NextRun next(rig);
    ASSERT_TRUE(next.machine.LastGames().size() == 2u && next.machine.LastGames()[0].recovered)
        << Joined(next.machine.StartNotices());
    EXPECT_EQ(rig.GamesPlayed(), kMax);
}

TEST(TheGamesCounter, ReadsItsOwnFileAsACountAndKeepsWhatIsNotANumberAside)
{
    struct Case {
        const char* stored;
        const char* written;   // after one game
        const char* keptAside; // nullptr: nothing is copied aside
    };
    const Case cases[] = {
        { " 41.5", " 43", nullptr },
        { " 42.5", " 43", nullptr },
        { " 2147483647", " 2147483648", nullptr },
        { "lots of games", " 1", "lots of games" },
        { " 7 (reset by hand)", " 8", "(reset by hand)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
        MachineRig rig;
        rig.AddCredits(10);
        ASSERT_TRUE(rig.store.Write(kGamesApplication, kGamesSection, kGamesKey, c.stored));
        ASSERT_TRUE(rig.PlayWholeGame(1));
        EXPECT_EQ(rig.store.Read(kGamesApplication, kGamesSection, kGamesKey, "?"), c.written);
        const auto copies = DamagedCopies(rig.store, kGamesApplication);
        if (!c.keptAside) {
            EXPECT_TRUE(copies.empty());
            continue;
        }
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_NE(ReadText(copies[0]).find(c.keptAside), std::string::npos);
        // The counter is clean again: the next game needs no further copy.
        ASSERT_TRUE(rig.PlayWholeGame(1));
        EXPECT_EQ(DamagedCopies(rig.store, kGamesApplication).size(), 1u);
    }

    // Each damage is kept in its own copy; a later one never replaces an earlier one.
    MachineRig rig;
    rig.AddCredits(10);
    const char* damaged[] = { "first damage", "second damage", "third damage" };
    for (const char* text : damaged) {
        ASSERT_TRUE(rig.store.Write(kGamesApplication, kGamesSection, kGamesKey, text));
        ASSERT_TRUE(rig.PlayWholeGame(1));
    }
    EXPECT_EQ(rig.GamesPlayed(), 3) << "the machine's record goes on counting";
    const auto copies = DamagedCopies(rig.store, kGamesApplication);
    ASSERT_EQ(copies.size(), 3u);
    for (const char* text : damaged) {
        int holding = 0;
        for (const auto& copy : copies)
            holding += ReadText(copy).find(text) != std::string::npos;
        EXPECT_EQ(holding, 1) << text;
    }
}

TEST(ARunningMachine, StopsWhenItsFileOrFolderIsTakenAwayAndRecreatesNothing)
{
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& file)> takeAway;
    };
    const Case cases[] = {
        { "the file removed", [](const std::filesystem::path& file) { std::filesystem::remove(file); } },
        { "the folder removed",
            [](const std::filesystem::path& file) { std::filesystem::remove_all(file.parent_path()); } },
        { "the file replaced by another copy's",
            [](const std::filesystem::path& file) {
                const std::string text = ReadText(file);
                std::filesystem::remove(file);
                WriteText(file, Replaced(text, "CredIn", "0"));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayedFile played;
        NextRun next(played.rig);
        ASSERT_EQ(next.machine.State().credits, 991);
        const bool folderWasThere = std::filesystem::exists(played.file.parent_path());
        ASSERT_TRUE(folderWasThere);
        c.takeAway(played.file);
        const bool fileThereBefore = std::filesystem::exists(played.file);

        next.machine.PlayAtBet(1);

        EXPECT_TRUE(next.machine.SaveFailed());
        EXPECT_EQ(next.view.moneyNotSaved.size(), 1u);
        EXPECT_EQ(next.view.spins, 0) << "no game starts on a file that is not the machine's";
        EXPECT_EQ(std::filesystem::exists(played.file), fileThereBefore) << "nothing is written in its place";
        EXPECT_EQ(next.machine.State().credits + next.machine.State().pendingWin, 991 + played.win)
            << "the money stays shown as it was";
    }
}

} // namespace
} // namespace velmora::test
