// The audit of a settings folder that a machine wrote: what it finds in a folder played in order,
// what it names when a figure has been changed by hand, that it reads without writing, and the
// folders it cannot read.

#include "game/MachineAudit.h"

#include "AuditCommand.h"
#include "ExactReturnFigures.h"
#include "game/AccountedMachine.h"
#include "game/CreditMeters.h"
#include "game/PersistentSettings.h"
#include "operator/ExactReturnTable.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

#include <sys/stat.h>

namespace velmora::test {
namespace {

using math::Command;
using math::CommandOptions;
using math::RunAudit;
using ::testing::HasSubstr;

// Plays a machine, audits the folder that the play leaves and compares the result with a tally
// kept beside the machine. The tests that change a figure share one path: read the whole settings
// text, replace one part by a regular expression, write it back and audit again. Others write a
// small folder by hand, or compare the exact return counted now with the one compiled in. AuditOf
// serves the tests that expect a readable folder, while RunAudit is called where the exit status
// and the printed report matter.
std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

// Replaces the whole file. The stream closes on return, so an audit started afterwards reads the
// complete text.
void WriteWhole(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

// The text with the first match of `pattern` replaced; fails the test when nothing matches.
std::string Replaced(const std::string& text, const std::string& pattern, const std::string& with)
{
    const std::regex expression(pattern);
    // A pattern without a match fails the test but does not stop it; the text then comes back
    // unchanged.
    EXPECT_TRUE(std::regex_search(text, expression)) << "no " << pattern << " in\n" << text;
    return std::regex_replace(text, expression, with, std::regex_constants::format_first_only);
}

// Joined into one text, the disagreements can be searched with a single HasSubstr and shown whole
// when a check fails.
std::string AllOf(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& text : texts)
        all += text + "\n";
    return all;
}

// A machine played as a player and an operator would: credits put in, games at several line
// counts and bets, wins gambled (won and lost) and taken, with a tally of its own of every game's
// win scored with the pure scoring functions, and of every gamble.
struct PlayedMachine {
    // The fixed default seed makes every run play the same games. The largest stake is 9 lines at
    // 2, so 40 games cost at most 720 of the 5000 credits put in.
    explicit PlayedMachine(int games = 40, std::uint64_t seed = 7) : machine(seed)
    {
        machine.AddCredits(5000);
        const int lines[] = { 9, 3, 1, 5, 9, 7 };
        for (int game = 0; game < games; ++game) {
            machine.Lines(lines[game % 6]);
            const int bet = game % 4 == 0 ? 2 : 1;
            // A refused bet ends the session before anything is tallied, so the tally holds only
            // games that were really started.
            if (!machine.Bet(bet))
                break;
            ++played;
            staked += std::int64_t(machine.S().linesPlayed) * bet;
            // Scored from the landing stops while the game is still running, not read back from
            // the machine's meters. That keeps the tally independent of the figures the audit will
            // read.
            baseWon
                += MoneyAccount::SpinWin(machine.LandingStops(), machine.View().rowOrder, machine.S().linesPlayed, bet);
            machine.EndGame();
            machine.CountUp();
            // Empty when the game left nothing to gamble; only a gamble that was opened is
            // tallied.
            if (const auto stake = machine.Gamble()) {
                gambled += *stake;
                // Gambles alternate, the first won and the second lost. A right colour doubles the
                // stake and a right suit then multiplies it by four, so a stake of 10 goes to 20
                // and then 80.
                const bool right = gambles++ % 2 == 0;
                machine.Card(machine.ChoiceFor(CardChoice::Kind::Colour, right));
                if (right)
                    machine.Card(machine.ChoiceFor(CardChoice::Kind::Suit, true));
                // A gamble that ends with nothing adds 0 to the returns, while its stake stays in
                // gambled.
                returned += machine.EndGamble().value_or(0);
                machine.CountUp();
            }
        }
    }
    std::filesystem::path Folder() { return machine.rig.store.Folder(); }
    std::filesystem::path File() { return Folder() / "Velmora.ini"; }

    AccountedMachine machine;
    std::int64_t played = 0, staked = 0, baseWon = 0, gambled = 0, returned = 0;
    int gambles = 0;
};

// An unreadable folder fails the test and gives an empty audit, so the caller can go on without
// touching an empty optional.
MachineAudit AuditOf(const std::filesystem::path& folder)
{
    FolderAudit audit = AuditSettingsFolder(folder);
    EXPECT_TRUE(audit.audit.has_value()) << audit.unreadable;
    return audit.audit ? *audit.audit : MachineAudit {};
}

TEST(MachineAudit, AFolderPlayedInOrderIsConsistentAndItsTotalsAreThoseOfAnAccountKeptApart)
{
    PlayedMachine played;
    // The machine's own account must hold first, or a disagreement below would say nothing about
    // the audit.
    ASSERT_EQ(played.machine.Check(), "");
    // Three gambles are the least that pass here: won, lost, won.
    ASSERT_GT(played.gambles, 2) << "the session should gamble a few wins";

    const MachineAudit audit = AuditOf(played.Folder());
    EXPECT_TRUE(audit.Consistent()) << AllOf(audit.disagreements);
    // The journal keeps 10 entries of the 40 games, yet the totals below cover all 40, so they
    // cannot come from the journal alone.
    EXPECT_EQ(audit.journal.size(), 10U);
    for (const AuditedGame& game : audit.journal)
        EXPECT_TRUE(game.game.has_value() && game.disagreements.empty()) << game.text;
    EXPECT_EQ(audit.forReturn.games, played.played);
    EXPECT_EQ(audit.forReturn.played, played.staked);
    EXPECT_EQ(audit.forReturn.baseWon, played.baseWon);
    EXPECT_EQ(audit.forReturn.gambled, played.gambled);
    EXPECT_EQ(audit.forReturn.gambleReturned, played.returned);
    EXPECT_TRUE(audit.meters.gambleMetersKept);
}

TEST(MachineAudit, AnOpenGambleAndAPendingWinAreHeldAgainstTheJournal)
{
    // A machine left with a win pending, then with that win in an open gamble: both agree with
    // the journal, and the open gamble's stake is not yet counted as gambled.
    PlayedMachine played(60);
    // Games played through this reference are not added to the tallies in played, which are filled
    // only by its constructor. The expectations below rely on that.
    AccountedMachine& m = played.machine;
    std::int64_t stake = 0;
    // Stops at the first win that can be gambled. The bound of 200 keeps a run without such a win
    // from looping forever, and the check after the loop then fails the test.
    for (int game = 0; game < 200 && stake == 0; ++game) {
        m.Lines(9);
        ASSERT_TRUE(m.Bet(1));
        m.EndGame();
        m.CountUp();
        if (m.S().pendingWin > 0 && m.S().doubleUpOffer > 0) {
            // Audited before Gamble is called, while the win is still pending.
            const MachineAudit pending = AuditOf(played.Folder());
            EXPECT_TRUE(pending.Consistent()) << AllOf(pending.disagreements);
            EXPECT_EQ(pending.money.pendingWin, m.S().pendingWin);
            stake = m.Gamble().value_or(0);
        }
    }
    ASSERT_GT(stake, 0);
    m.Card(m.ChoiceFor(CardChoice::Kind::Colour, true));
    const MachineAudit open = AuditOf(played.Folder());
    EXPECT_TRUE(open.Consistent()) << AllOf(open.disagreements);
    // One right colour has doubled the amount held: a stake of 6 stands as 12 here.
    EXPECT_EQ(open.money.gambled, 2 * stake);
    EXPECT_EQ(open.forReturn.gambled, played.gambled);
    // The meter already includes the open stake, while the figures for the return leave it out
    // until the gamble ends. With a stake of 6 the two differ by 6.
    EXPECT_EQ(open.meters.gambled, played.gambled + stake);

    // The same open gamble recorded as holding another amount is named.
    const std::string text = ReadWhole(played.File());
    // The open gamble holds twice the stake, so four times is wrong. The line break in the pattern
    // ties the match to the start of a line, so a longer key ending in Gambled is not hit; the
    // replacement puts the break back.
    WriteWhole(played.File(), Replaced(text, "\\nGambled=[0-9]+", "\nGambled=" + std::to_string(4 * stake)));
    const MachineAudit changed = AuditOf(played.Folder());
    EXPECT_THAT(AllOf(changed.disagreements), HasSubstr("the open gamble is recorded as holding"));
}

// One change to the settings text and the words it must bring into the audit's disagreements.
struct HandEdit {
    const char* name;
    const char* pattern; // replaced in Velmora.ini (first match)
    // Can refer to groups of the pattern. Where a digit follows, the group is written with two
    // digits: $011000 is group 1 and then 1000, whereas $11000 would be read as group 11 and then
    // 000.
    const char* with;
    const char* named; // what the audit must say
};

TEST(MachineAudit, AFigureChangedByHandIsNamed)
{
    PlayedMachine played;
    const std::string original = ReadWhole(played.File());
    // The blank before win= keeps linewins= from matching, and [^\n]* holds a match inside one
    // game's line. For the games counter, [^\[]* cannot cross into the next section, so only the
    // counter under [machine] is changed. In the unreadable game the first stop becomes "25,", so
    // stops=7,11 turns into stops=25,,11 with an empty entry.
    const HandEdit edits[] = {
        { "a meter raised", "CredIn=([0-9]+)", "CredIn=9$1", "the money does not balance" },
        { "a meter that is not a number", "CredWon=([0-9]+)", "CredWon=$1x", "CredWon (\"" },
        { "a meter below 0", "CredOut=([0-9]+)", "CredOut=-5", "CredOut is -5, below 0" },
        { "the credits changed", "Credits=([0-9]+)", "Credits=1$1", "the money does not balance" },
        { "a journal game's win raised", "(Game2=[^\\n]* win=)([0-9]+)", "$011000",
            "Game2 of the journal: the win is recorded as 1000" },
        { "a journal game's line win changed", "(Game4=[^\\n]* linewins=)([0-9]+)", "$0177",
            "Game4 of the journal: line 1's win is recorded as 77" },
        { "a journal game that cannot be read", "(Game3=[^\\n]* stops=)([0-9]+)", "$0125,",
            "Game3 of the journal: its record (" },
        { "a journal game's stake changed", "(Game5=[^\\n]* stake=)([0-9]+)", "$01500",
            "Game5 of the journal: the stake 500" },
        { "a journal game removed", "Game6=[^\\n]*\\n", "", "Game7 of the journal: the journal has no Game6" },
        { "a journal game twice", "(Game1=[^\\n]*\\n)", "$1$1", "Game1 of the journal: it stands 2 times" },
        { "a pending win made up", "PendingWin=[0-9]+", "PendingWin=12345",
            "the pending win of 12345 credits is not what the journal's newest game came to" },
        { "an unreadable line", "\\[meters\\]", "[meters]\nCred\x01In", "a line of Velmora.ini cannot be read" },
        { "the games counter lowered", "(\\[machine\\][^\\[]*GamesPlayed=)[0-9]+", "$013",
            "the journal holds 10 games, more than the games counter's 3" },
    };
    for (const HandEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        // Each edit starts again from the original text, so no earlier change can cause the
        // disagreement looked for.
        WriteWhole(played.File(), Replaced(original, edit.pattern, edit.with));
        const MachineAudit audit = AuditOf(played.Folder());
        EXPECT_FALSE(audit.Consistent());
        EXPECT_THAT(AllOf(audit.disagreements), HasSubstr(edit.named));
    }
    // With the original text back the audit agrees again, which ties every disagreement above to
    // its edit.
    WriteWhole(played.File(), original);
    EXPECT_TRUE(AuditOf(played.Folder()).Consistent());
}

TEST(MachineAudit, AGambleResultChangedByHandIsNamed)
{
    PlayedMachine played;
    std::string text = ReadWhole(played.File());
    // Finds a journal game with a number as its result; a game that was not gambled has a dash
    // there and is skipped.
    const std::regex gambledGame("(Game[0-9]+)=[^\\n]* result=([0-9]+)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, gambledGame)) << text;
    const std::string game = match[1];
    const std::string result = match[2];
    // Adds a 0 behind the recorded result, so 80 would become 800. Naming the game found above in
    // the pattern keeps other games' lines out.
    text = Replaced(text, "(" + game + "=[^\\n]* result=)[0-9]+", "$01" + result + "0");
    WriteWhole(played.File(), text);
    EXPECT_THAT(AllOf(AuditOf(played.Folder()).disagreements),
        HasSubstr(game + " of the journal: the gamble is recorded as ending with " + result + "0"));
}

// Every file of the folder with its bytes and its time of change.
std::map<std::string, std::pair<std::string, std::int64_t>> Snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::pair<std::string, std::int64_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // lstat describes a link itself and not its target.
        struct stat status { };
        EXPECT_EQ(::lstat(entry.path().c_str(), &status), 0);
        // Seconds and nanoseconds are joined into one 64-bit count, so rewriting a file with the
        // same bytes still shows. Keying by name also reveals a file that was added or removed,
        // such as a copy set aside.
        files[entry.path().filename().string()]
            = { ReadWhole(entry.path()), std::int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec };
    }
    return files;
}

TEST(MachineAudit, ADamagedFolderIsLeftByteForByteAsItWas)
{
    PlayedMachine played(12);
    std::string text = ReadWhole(played.File());
    text = Replaced(text, "CredPlayed=([0-9]+)", "CredPlayed=$1 and a note");
    // An unreadable line and a second [meters] section that repeats CredIn, on top of the meter
    // with words behind its number.
    text += "\x02 junk\n[meters]\nCredIn=4\n";
    WriteWhole(played.File(), text);
    WriteWhole(played.Folder() / "Games.ini", "[Quorrel]\nGamesPlayed=twelve\n");
    // Taken after the damage is written and before the first audit, so any difference at the end
    // comes from the audits.
    const auto before = Snapshot(played.Folder());

    const MachineAudit audit = AuditOf(played.Folder());
    EXPECT_FALSE(audit.Consistent());
    CommandOptions options;
    options.command = Command::Audit;
    options.auditFolder = played.Folder().string();
    options.json = true;
    testing::internal::CaptureStdout();
    // Status 1 means that the folder was read and disagrees. The captured report is dropped
    // because only the status and the files matter here.
    EXPECT_EQ(RunAudit(options), 1);
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(Snapshot(played.Folder()), before);
}

TEST(MachineAudit, AFolderThatCannotBeReadIsSaidSo)
{
    TempFolder scratch;
    const std::filesystem::path folder = scratch.Path() / "velmora";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* said;
    };
    // Each case builds its folder from nothing, and the first builds none at all.
    const Case cases[] = {
        { "no folder", [] {}, "does not exist" },
        { "a file where the folder should be", [&] { WriteWhole(folder, "x"); }, "is not a folder" },
        { "a folder without the meters' file",
            [&] {
                std::filesystem::create_directory(folder);
                // With Games.ini present, the folder is neither missing nor empty; just the
                // meters' file is absent.
                WriteWhole(folder / "Games.ini", "[Quorrel]\nGamesPlayed= 4\n");
            },
            "there is no" },
        { "the meters' file is a folder", [&] { std::filesystem::create_directories(folder / "Velmora.ini"); },
            "not a regular file" },
        { "the meters' file is a link",
            [&] {
                std::filesystem::create_directory(folder);
                // The link's target is an ordinary file with a readable meter, so the refusal is
                // due to the link and not to what it leads to.
                WriteWhole(scratch.Path() / "elsewhere.ini", "[meters]\nCredIn=5\n");
                std::filesystem::create_symlink(scratch.Path() / "elsewhere.ini", folder / "Velmora.ini");
            },
            "symbolic link" },
        { "the meters' file is too large to be a settings file",
            [&] {
                std::filesystem::create_directory(folder);
                // The filler alone is 10 bytes above the limit, so the file is too large whatever
                // the other lines add.
                WriteWhole(folder / "Velmora.ini", "[meters]\n" + std::string(kMaxFileBytes + 10, ';') + "\n");
            },
            "more than a settings file may hold" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, which may be a file, a folder or a link, so that
        // make can create the path anew.
        std::filesystem::remove_all(folder);
        c.make();
        const FolderAudit audit = AuditSettingsFolder(folder);
        EXPECT_FALSE(audit.audit.has_value());
        EXPECT_THAT(audit.unreadable, HasSubstr(c.said));
        CommandOptions options;
        options.command = Command::Audit;
        options.auditFolder = folder.string();
        // Status 2 keeps a folder that cannot be read apart from one that was read and disagrees,
        // which gives 1.
        EXPECT_EQ(RunAudit(options), 2);
    }
}

TEST(MachineAudit, AnOlderFileIsReadAndOnlyThePlayedLinesAreAudited)
{
    // Before the double-up had meters of its own, and with the journal holding all nine lines'
    // wins: a 3-line game whose eighth line would have paid 2 won nothing, and says so.
    TempFolder scratch;
    // The money balances: 100 put in less 3 played leaves the 97 credits. The section has no
    // meters for gambles, which is what marks the file as older.
    WriteWhole(scratch.Path() / "Velmora.ini",
        "[meters]\nCredIn=100\nCredOut=0\nCredPlayed=3\nCredWon=0\n"
        "[machine]\nCredits=97\nPendingWin=0\nGambled=0\nGamesPlayed=1\n"
        "[last games]\nGame1=time=1 type=credits free=0 lines=3 bet=1 stake=3 stops=7,11,5,18,25 order=3 "
        "linewins=0,0,0,0,0,0,0,2,0 scatter=0 win=0 cards=- result=- recovered=0\n");
    WriteWhole(scratch.Path() / "Games.ini", "[Quorrel]\nGamesPlayed= 1\n");
    const MachineAudit audit = AuditOf(scratch.Path());
    ASSERT_EQ(audit.journal.size(), 1U);
    ASSERT_TRUE(audit.journal[0].game.has_value());
    // Index 7 is the eighth line, beyond the 3 played, so the 2 in the file is read as 0. Counted,
    // it would contradict win=0.
    EXPECT_EQ(audit.journal[0].game->lineWins[7], 0);
    EXPECT_TRUE(audit.Consistent()) << AllOf(audit.disagreements) << audit.journal[0].text;
    EXPECT_FALSE(audit.meters.gambleMetersKept);
    // The missing meters are reported as a note, not as a disagreement, so the folder still counts
    // as consistent.
    EXPECT_THAT(AllOf(audit.notes), HasSubstr("from before the double-up had meters of its own"));
}

TEST(MachineAudit, TheMenusExactReturnIsTheOneTheTablesGiveNow)
{
    // The header is written at build time; the audit counts again at run time. The two must be
    // one and the same figure, or the build's header is stale.
    std::string error;
    const ExactReturn now = math::ExactReturnOfGame(2, error);
    ASSERT_EQ(error, "");
    // Compared for exact equality, without a tolerance: even a difference in the last digit means
    // the two were not counted from the same tables.
    EXPECT_EQ(kGameExactReturn.rtp, now.rtp);
    EXPECT_EQ(kGameExactReturn.sdPerStake, now.sdPerStake);
    EXPECT_EQ(kGameExactReturn.rootMeanSquarePerStake, now.rootMeanSquarePerStake);
    // Two results left at zero would pass the comparisons above; a spread above 0 rules that out.
    EXPECT_GT(now.sdPerStake, 0.0);
}

TEST(MachineAudit, ASoundMachinesReturnsKeepToTheirLimits)
{
    // Thousands of games at 1 line (the line count the limits are taken at), every win gambled on
    // one card of a colour: the figures the audit works out from the meters lie within a few
    // standard errors of the exact returns, for this seed as for any.
    AccountedMachine m(11);
    // Far more than the 4000 credits that the games can cost, so no bet is refused for lack of
    // credits.
    m.AddCredits(1'000'000);
    m.Lines(1);
    constexpr int kGames = 4000;
    for (int game = 0; game < kGames; ++game) {
        ASSERT_TRUE(m.Bet(1));
        m.EndGame();
        if (m.Gamble()) {
            // The same colour every time, not one from ChoiceFor, which would decide the outcome;
            // here winning is left to the cards drawn.
            m.Card(CardChoice { CardChoice::Kind::Colour, 1 });
            m.EndGamble();
        }
        m.CountUp();
    }
    ASSERT_EQ(m.Check(), "");
    std::string error;
    const ExactReturn exact = math::ExactReturnOfGame(2, error);
    ASSERT_EQ(error, "");
    const MachineAudit audit = AuditOf(m.rig.store.Folder());
    ASSERT_TRUE(audit.Consistent()) << AllOf(audit.disagreements);
    const RealisedReturns returns = RealisedReturnsOf(audit.forReturn, exact);
    // The z values below mean something only when the figure was measured, so the test stops here
    // otherwise.
    ASSERT_TRUE(returns.baseGame.measured);
    ASSERT_TRUE(returns.doubleUp.measured);
    EXPECT_EQ(returns.baseGame.count, kGames);
    // z is the distance from the exact return in standard errors, and its absolute value bounds a
    // return that is too high as well as one too low.
    EXPECT_LT(std::abs(returns.baseGame.z), 4.0) << returns.baseGame.realised;
    EXPECT_LT(std::abs(returns.doubleUp.z), 4.0) << returns.doubleUp.realised;
    // The double-up's count is the number of games, not of gambles, which only winning games
    // bring.
    EXPECT_EQ(returns.doubleUp.count, kGames);
}

TEST(MachineAudit, TheReportEndsWithTheVerdictAndNamesTheCause)
{
    PlayedMachine played(15);
    CommandOptions options;
    options.command = Command::Audit;
    options.auditFolder = played.Folder().string();
    struct Run {
        bool json;
        int status;
        const char* says;
    };
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunAudit(options), 0);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Verdict: consistent"));

    const std::string original = ReadWhole(played.File());
    // Puts a 1 before the amount, so 5000 becomes 15000. One changed meter must give exactly one
    // disagreement.
    WriteWhole(played.File(), Replaced(original, "CredIn=([0-9]+)", "CredIn=1$1"));
    // Both forms of the report must give the same exit status and carry the same closing verdict;
    // only the wording looked for in between differs.
    for (const Run run : { Run { false, 1, "the money does not balance" }, Run { true, 1, "\"consistent\": false" } }) {
        options.json = run.json;
        testing::internal::CaptureStdout();
        EXPECT_EQ(RunAudit(options), run.status);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_THAT(out, HasSubstr(run.says));
        EXPECT_THAT(out, HasSubstr("NOT consistent: 1 disagreement"));
    }
}

} // namespace
} // namespace velmora::test
