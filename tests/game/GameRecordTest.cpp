// The one-line texts the machine keeps in Velmora.ini: the game in progress ([machine]
// GameInProgress) and the journal entries ([last games] Game1..Game10). The lines below are as the
// game writes them; a game that finds them in its file after an update must read them back to the
// same record, and write the same record back to the same bytes. Texts that are not a whole,
// valid record are refused rather than read in part.

#include "game/GameRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace velmora {
namespace {

// The arguments follow the order of the words in the text, from time to counted. The stake is not
// worked out here, so a caller must pass one that fits the rest: 9 lines at 2 goes with 18, while
// a free game goes with 0.
GameInProgress InProgress(std::int64_t time, bool percent, bool free, int lines, int bet, std::int64_t stake,
    std::array<int, kReelCount> starts, int order, std::int64_t counted)
{
    GameInProgress game;
    game.time = time;
    game.gameType = percent ? GameType::Percent : GameType::Credits;
    game.freeGame = free;
    game.linesPlayed = lines;
    game.betPerLine = bet;
    game.stake = stake;
    game.startStops = starts;
    game.rowOrder = order;
    game.gamesCountAfter = counted;
    return game;
}

// One record and its exact text. The test uses the pair in both directions, so every field set in
// the record must also appear in the text.
struct InProgressCase {
    const char* name;
    GameInProgress game;
    const char* text;
};

// Writing and reading are each compared with a fixed text rather than only with each other. A
// change made alike to both functions would still round-trip, but it would fail here, and it would
// leave lines already stored in a file unreadable.
TEST(GameRecordText, AGameInProgressIsWrittenAndReadAsTheGameKeepsIt)
{
    // The cases between them cover both game types, a free and a paid game, the ends of the start
    // range (1 and 25) and of the row order (1 and 6). The count of 9000000000 does not fit in 32
    // bits, so it fails if any step narrows the figure.
    const InProgressCase cases[] = {
        { "a credits game, 9 lines at 2", InProgress(1714586649, false, false, 9, 2, 18, { 1, 12, 25, 7, 19 }, 3, 41),
            "time=1714586649 type=credits free=0 lines=9 bet=2 stake=18 starts=1,12,25,7,19 order=3 counted=41" },
        { "a free percent game takes no stake", InProgress(5, true, true, 1, 20, 0, { 25, 25, 25, 25, 25 }, 6, 1),
            "time=5 type=percent free=1 lines=1 bet=20 stake=0 starts=25,25,25,25,25 order=6 counted=1" },
        { "the largest stake and count", InProgress(0, false, false, 7, 10, 70, { 2, 3, 4, 5, 6 }, 1, 9000000000),
            "time=0 type=credits free=0 lines=7 bet=10 stake=70 starts=2,3,4,5,6 order=1 counted=9000000000" },
    };
    for (const InProgressCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatGameInProgress(c.game), c.text);
        const auto read = ParseGameInProgress(c.text);
        // This must be an ASSERT, because the next line dereferences the optional, which is
        // undefined when it is empty. A failure leaves the whole test, so the remaining cases are
        // not run.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.game);
    }
}

TEST(GameRecordText, ARecalledGameIsWrittenAndReadAsTheGameKeepsIt)
{
    // Starts 1 on every reel stop 19, 2, 10, 18, 1 (each start moved on by its reel's spin length).
    const GameInProgress played = InProgress(1714586649, false, false, 9, 1, 9, { 1, 1, 1, 1, 1 }, 2, 7);
    // RecallOf turns the starts into the stops where the reels came to rest, which is what a
    // journal entry stores. The last reel goes from 1 to 1, so its spin is a whole number of turns
    // of the strip.
    RecalledGame plain = RecallOf(played, GameEnding::Played);
    // The parentheses around the array keep the preprocessor from splitting the macro's arguments
    // at the comma inside the template brackets.
    EXPECT_EQ(plain.stopStops, (std::array<int, kReelCount> { 19, 2, 10, 18, 1 }));
    // The line wins are whatever the pay table makes of that window; the text carries them as they are.
    plain.lineWins = { 0, 5, 0, 0, 0, 0, 0, 2, 0 };
    // The scatter pay and the win are set by hand after RecallOf, like the line wins, and are
    // expected back exactly as set.
    plain.scatterPay = 2;
    plain.win = 7;

    RecalledGame gambled = plain;
    // The first member picks the letter, S for true and C for false; the other two are written on
    // either side of the colon. So { true, 3, 3 } becomes S3:3, and the cards are joined by commas
    // in the order they were drawn.
    gambled.cards = { { false, 1, 2 }, { true, 3, 3 }, { false, 0, 2 } };
    // A result of 0 is a lost gamble and is written as result=0. It must stay distinct from a
    // result that was never set, which is written as a dash, as in the plain record.
    gambled.gambleResult = 0;
    gambled.recovered = true;

    // This is copied from the plain record, not the gambled one, so it starts with no cards and no
    // recovered mark. The stake has to be cleared by hand because the copy brings the paid game's
    // 9 along. The result of 28 is the win of 7 times four.
    RecalledGame taken = plain;
    taken.gameType = GameType::Percent;
    taken.freeGame = true;
    taken.stake = 0;
    taken.cards = { { true, 0, 0 } };
    taken.gambleResult = 28;

    struct Case {
        const char* name;
        RecalledGame game;
        const char* text;
    };
    const Case cases[] = {
        { "no gamble", plain,
            "time=1714586649 type=credits free=0 lines=9 bet=1 stake=9 stops=19,2,10,18,1 order=2 "
            "linewins=0,5,0,0,0,0,0,2,0 scatter=2 win=7 cards=- result=- recovered=0" },
        { "a gamble lost on the third card, completed at a start", gambled,
            "time=1714586649 type=credits free=0 lines=9 bet=1 stake=9 stops=19,2,10,18,1 order=2 "
            "linewins=0,5,0,0,0,0,0,2,0 scatter=2 win=7 cards=C1:2,S3:3,C0:2 result=0 recovered=1" },
        { "a free percent game won on a suit", taken,
            "time=1714586649 type=percent free=1 lines=9 bet=1 stake=0 stops=19,2,10,18,1 order=2 "
            "linewins=0,5,0,0,0,0,0,2,0 scatter=2 win=7 cards=S0:0 result=28 recovered=0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatRecalledGame(c.game), c.text);
        const auto read = ParseRecalledGame(c.text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.game);
    }
}

// Every figure is written in plain decimal digits, whatever its size: the edges of each number of
// digits, the 64-bit limits and figures below 0 (which a reader then refuses where they cannot be).
TEST(GameRecordText, FiguresOfEverySizeAreWrittenInPlainDigits)
{
    // The smallest 64-bit value has no positive counterpart in the type, so a writer that simply
    // negates a figure before taking its digits would overflow on it.
    std::vector<std::int64_t> figures { 0, std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::min(), -1, -99, -100 };
    // The bound keeps the multiplications inside 64 bits. The last power used is 10^17, where 10 *
    // power - 1 has 18 digits; the step to 10^18 still fits and then ends the loop. Figures of 19
    // digits are covered by the limits above.
    for (std::int64_t power = 1; power <= std::numeric_limits<std::int64_t>::max() / 10; power *= 10) {
        // For a power of 100 these are 99, 100, 101 and 999, which are the last figure of two
        // digits and both ends of three digits. Some figures repeat for small powers, which does
        // no harm.
        for (const std::int64_t near : { power - 1, power, power + 1, 10 * power - 1 })
            figures.push_back(near);
    }
    for (const std::int64_t figure : figures) {
        SCOPED_TRACE(figure);
        const std::string digits = std::to_string(figure);
        RecalledGame recalled;
        recalled.time = figure;
        recalled.stake = figure;
        recalled.win = figure;
        recalled.gambleResult = figure;
        const std::string journal = FormatRecalledGame(recalled);
        // The blank after each figure makes the match cover all of its digits: without it, win=1
        // would also be found in win=10. The time has no blank in front because it opens the line.
        for (const std::string& word :
            { "time=" + digits + " ", " stake=" + digits + " ", " win=" + digits + " ", " result=" + digits + " " })
            EXPECT_NE(journal.find(word), std::string::npos) << journal;
        // The time is the first word and the count the last, so checking the start and the end of
        // the text pins both figures without a search.
        GameInProgress game;
        game.time = figure;
        game.gamesCountAfter = figure;
        const std::string started = FormatGameInProgress(game);
        EXPECT_TRUE(started.starts_with("time=" + digits + " ") && started.ends_with(" counted=" + digits)) << started;
    }
    // Cards however made (a long gamble, figures no drawn card has) are written whole.
    RecalledGame gambled;
    std::string cards;
    // The alternation by 2 and by 3 gives both letters with both extreme figures. Each card takes
    // 23 characters, so the list is 50 * 23 + 49 = 1199 characters long and would show up any cut
    // at a short fixed length.
    for (int n = 0; n < 50; ++n) {
        const int figure = n % 2 == 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
        // The complement turns the smallest int into the largest and back, so the second figure is
        // the opposite extreme. Negating the smallest int would overflow instead.
        gambled.cards.push_back(GambleCard { n % 3 == 0, figure, ~figure });
        cards += (n > 0 ? "," : "") + std::string(n % 3 == 0 ? "S" : "C") + std::to_string(figure) + ":"
            + std::to_string(~figure);
    }
    EXPECT_NE(FormatRecalledGame(gambled).find(" cards=" + cards + " result="), std::string::npos);
}

TEST(GameRecordText, AJournalEntryHoldsOnlyThePlayedLinesAndOlderEntriesStillRead)
{
    // Reels whose window pays on a line above the third: played on 3 lines, that line won nothing.
    GameInProgress game = InProgress(1, false, false, 3, 1, 3, { 1, 1, 1, 1, 1 }, 1, 1);
    SpinScore score;
    bool found = false;
    // Both loops test found, so they stop before the starts are overwritten. After a hit, game and
    // score still belong to the same window, and the checks below depend on that. At most 25 * 25
    // = 625 windows are tried.
    for (int first = 1; first <= kStopsPerReel && !found; ++first) {
        for (int second = 1; second <= kStopsPerReel && !found; ++second) {
            game.startStops = { first, second, 1, 1, 1 };
            // The score is taken from the window alone, without the number of lines played, so it
            // holds wins on unplayed lines too. That makes it the reference for what RecallOf has
            // to leave out.
            score = ScoreWindow(WindowFromStops(game.StopStops(), game.rowOrder));
            found = std::any_of(score.lineWins.begin() + 3, score.lineWins.end(), [](int win) { return win > 0; });
        }
    }
    // Without a win on an unplayed line the comparison below would hold even if RecallOf kept all
    // nine wins, so the test would prove nothing.
    ASSERT_TRUE(found);
    const RecalledGame recalled = RecallOf(game, GameEnding::Played);
    for (std::size_t line = 0; line < kLineCount; ++line)
        EXPECT_EQ(recalled.lineWins[line], line < 3 ? score.lineWins[line] : 0) << "line " << line + 1;
    const std::string text = FormatRecalledGame(recalled);
    // The closing blank matters: it shows that the list ends after the third win instead of
    // carrying on with a comma.
    const std::string played = "linewins=" + std::to_string(score.lineWins[0]) + "," + std::to_string(score.lineWins[1])
        + "," + std::to_string(score.lineWins[2]) + " ";
    EXPECT_NE(text.find(played), std::string::npos) << text;
    ASSERT_EQ(ParseRecalledGame(text), recalled);

    // An entry written before, with all nine lines' wins: the unplayed ones are not read, and
    // the entry is written back with the played lines only.
    const std::string head = "time=1 type=credits free=0 lines=3 bet=1 stake=3 stops=7,11,5,18,25 order=3 ";
    const std::string tail = " scatter=0 win=0 cards=- result=- recovered=0";
    const auto older = ParseRecalledGame(head + "linewins=0,0,0,0,0,0,0,2,0" + tail);
    ASSERT_TRUE(older.has_value());
    EXPECT_EQ(older->lineWins, (std::array<int, kLineCount> {}));
    EXPECT_EQ(FormatRecalledGame(*older), head + "linewins=0,0,0" + tail);
    // With 3 lines played, a list of three wins or of all nine is read. Two, four and ten wins are
    // refused, so the length is held to those two and not merely to a range.
    for (const char* wins : { "0,0", "0,0,0,0", "0,0,0,0,0,0,0,0,0,0" })
        EXPECT_FALSE(ParseRecalledGame(head + "linewins=" + wins + tail).has_value()) << wins;
}

TEST(GameRecordText, TheWordsMayComeInAnyOrderAndWithExtraBlanks)
{
    // The words are in the reverse of the written order, with blanks before, between and after
    // them. Only reading is this lenient; the writer's order is fixed by the tests above.
    const auto game = ParseGameInProgress(
        "  counted=41 order=3 starts=1,12,25,7,19  stake=18 bet=2 lines=9 free=0 type=credits time=1714586649 ");
    ASSERT_TRUE(game.has_value());
    EXPECT_EQ(*game, InProgress(1714586649, false, false, 9, 2, 18, { 1, 12, 25, 7, 19 }, 3, 41));
}

// The text is a complete line for a game in progress, but for a journal entry it is only the part
// that follows a shared head.
struct DamagedCase {
    const char* name;
    const char* text;
};

TEST(GameRecordText, AGameInProgressThatIsNotWholeAndValidIsRefused)
{
    const std::string good = "time=1 type=credits free=0 lines=9 bet=2 stake=18 starts=1,12,25,7,19 order=3 counted=4";
    // The unchanged line must be accepted first. Otherwise the refusals below could all come from
    // a fault in the common text and say nothing about the damage each case names.
    ASSERT_TRUE(ParseGameInProgress(good).has_value());
    // In the case with a key twice, the second time stands in for the missing count, so the line
    // still has nine words and counting them would not catch it. The start of 26 and the row order
    // of 7 lie one past values accepted above, 25 and 6. The oversized stake has 20 digits, while
    // the 64-bit maximum has 19.
    const DamagedCase cases[] = {
        { "empty", "" },
        { "cut short", "time=1 type=credits free=0 lines=9" },
        { "no count", "time=1 type=credits free=0 lines=9 bet=2 stake=18 starts=1,12,25,7,19 order=3" },
        { "a word without =", "time=1 type=credits free=0 lines=9 bet=2 stake=18 starts=1,12,25,7,19 order=3 counted" },
        { "a key twice", "time=1 time=1 type=credits free=0 lines=9 bet=2 stake=18 starts=1,12,25,7,19 order=3" },
        { "an unknown key",
            "time=1 type=credits free=0 lines=9 bet=2 stake=18 starts=1,12,25,7,19 order=3 counted=4 extra=1" },
        { "journal stops instead of starts",
            "time=1 type=credits free=0 lines=9 bet=2 stake=18 stops=1,12,25,7,19 order=3 counted=4" },
        { "an unknown type", "time=1 type=coins free=0 lines=9 bet=2 stake=18 starts=1,12,25,7,19 order=3 counted=4" },
        { "free neither 0 nor 1",
            "time=1 type=credits free=2 lines=9 bet=2 stake=18 starts=1,12,25,7,19 order=3 counted=4" },
        { "lines not offered",
            "time=1 type=credits free=0 lines=4 bet=2 stake=18 starts=1,12,25,7,19 order=3 counted=4" },
        { "a bet not offered",
            "time=1 type=credits free=0 lines=9 bet=3 stake=18 starts=1,12,25,7,19 order=3 counted=4" },
        { "a negative stake",
            "time=1 type=credits free=0 lines=9 bet=2 stake=-18 starts=1,12,25,7,19 order=3 counted=4" },
        { "four starts", "time=1 type=credits free=0 lines=9 bet=2 stake=18 starts=1,12,25,7 order=3 counted=4" },
        { "six starts", "time=1 type=credits free=0 lines=9 bet=2 stake=18 starts=1,12,25,7,19,2 order=3 counted=4" },
        { "a start of 0", "time=1 type=credits free=0 lines=9 bet=2 stake=18 starts=0,12,25,7,19 order=3 counted=4" },
        { "a start past the strip",
            "time=1 type=credits free=0 lines=9 bet=2 stake=18 starts=1,12,26,7,19 order=3 counted=4" },
        { "a row order of 0",
            "time=1 type=credits free=0 lines=9 bet=2 stake=18 starts=1,12,25,7,19 order=0 counted=4" },
        { "a row order past the last",
            "time=1 type=credits free=0 lines=9 bet=2 stake=18 starts=1,12,25,7,19 order=7 counted=4" },
        { "a negative count",
            "time=1 type=credits free=0 lines=9 bet=2 stake=18 starts=1,12,25,7,19 order=3 counted=-1" },
        { "a number with a tail",
            "time=1x type=credits free=0 lines=9 bet=2 stake=18 starts=1,12,25,7,19 order=3 counted=4" },
        { "an empty number", "time= type=credits free=0 lines=9 bet=2 stake=18 starts=1,12,25,7,19 order=3 counted=4" },
        { "a number past 64 bits",
            "time=1 type=credits free=0 lines=9 bet=2 stake=99999999999999999999 starts=1,12,25,7,19 order=3 "
            "counted=4" },
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ParseGameInProgress(c.text).has_value()) << c.text;
    }
}

TEST(GameRecordText, AJournalEntryThatIsNotWholeAndValidIsRefused)
{
    // The head is valid and shared by every case in the table, so the damage always lies in the
    // part that each case adds.
    const std::string head = "time=1 type=credits free=0 lines=9 bet=1 stake=9 ";
    const std::string good = head
        + "stops=19,2,10,18,1 order=2 linewins=0,5,0,0,0,0,0,2,0 scatter=2 win=7 cards=C1:2 result=0 recovered=0";
    ASSERT_TRUE(ParseRecalledGame(good).has_value());
    // The card cases sit just past accepted values: C1:2 and S3:3 are read in these tests, while
    // C2:2 and S1:4 are not. A comma with nothing after it makes the whole entry invalid rather
    // than being skipped. Eight line wins match neither the lines played nor the full nine, which
    // are the same number here.
    const DamagedCase cases[] = {
        { "no recovered mark",
            "stops=19,2,10,18,1 order=2 linewins=0,5,0,0,0,0,0,2,0 scatter=2 win=7 cards=- result=-" },
        { "starts instead of stops",
            "starts=19,2,10,18,1 order=2 linewins=0,5,0,0,0,0,0,2,0 scatter=2 win=7 cards=- result=- recovered=0" },
        { "a stop past the strip",
            "stops=19,2,10,18,26 order=2 linewins=0,5,0,0,0,0,0,2,0 scatter=2 win=7 cards=- result=- recovered=0" },
        { "eight line wins",
            "stops=19,2,10,18,1 order=2 linewins=0,5,0,0,0,0,0,2 scatter=2 win=7 cards=- result=- recovered=0" },
        { "a negative win",
            "stops=19,2,10,18,1 order=2 linewins=0,5,0,0,0,0,0,2,0 scatter=2 win=-7 cards=- result=- recovered=0" },
        { "recovered neither 0 nor 1",
            "stops=19,2,10,18,1 order=2 linewins=0,5,0,0,0,0,0,2,0 scatter=2 win=7 cards=- result=- recovered=2" },
        { "a card of neither kind",
            "stops=19,2,10,18,1 order=2 linewins=0,5,0,0,0,0,0,2,0 scatter=2 win=7 cards=X1:2 result=0 recovered=0" },
        { "a colour past red",
            "stops=19,2,10,18,1 order=2 linewins=0,5,0,0,0,0,0,2,0 scatter=2 win=7 cards=C2:2 result=0 recovered=0" },
        { "a suit drawn past the last",
            "stops=19,2,10,18,1 order=2 linewins=0,5,0,0,0,0,0,2,0 scatter=2 win=7 cards=S1:4 result=0 recovered=0" },
        { "an empty card",
            "stops=19,2,10,18,1 order=2 linewins=0,5,0,0,0,0,0,2,0 scatter=2 win=7 cards=C1:2, result=0 recovered=0" },
        { "a negative result",
            "stops=19,2,10,18,1 order=2 linewins=0,5,0,0,0,0,0,2,0 scatter=2 win=7 cards=C1:2 result=-14 recovered=0" },
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ParseRecalledGame(head + c.text).has_value()) << head + c.text;
    }
    // The shared fields are checked in a journal entry as in a game in progress.
    EXPECT_FALSE(ParseRecalledGame("time=1 type=credits free=0 lines=9 bet=3 stake=9 stops=19,2,10,18,1 order=2 "
                                   "linewins=0,5,0,0,0,0,0,2,0 scatter=2 win=7 cards=- result=- recovered=0")
                     .has_value());
    // The bet is back to 1 here, so the row order is the only value out of range: 6 is accepted
    // above, and 9 lies beyond it.
    EXPECT_FALSE(ParseRecalledGame("time=1 type=credits free=0 lines=9 bet=1 stake=9 stops=19,2,10,18,1 order=9 "
                                   "linewins=0,5,0,0,0,0,0,2,0 scatter=2 win=7 cards=- result=- recovered=0")
                     .has_value());
}

} // namespace
} // namespace velmora
