// The "Last Games" window opened from the operator menu: the journal newest first, the arrows,
// the figures of each game against its record, a damaged entry left out, no games at all, and a
// game played while the window is open.

#include "operator/LastGamesText.h"
#include "operator/LastGamesWindow.h"
#include "operator/OperatorMenu.h"
#include "operator/OperatorTestSupport.h"
#include "platform/EventLoop.h"
#include "platform/HeadlessHost.h"
#include "platform/SeededRandom.h"
#include "reelview/ReelBox.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Local time is UTC while a test runs, so a record's time reads the same on every machine.
class UtcTime {
public:
    // Swaps the time zone of the whole process, so the earlier value is kept for the destructor to
    // put back; otherwise tests that run later in the same program would inherit UTC.
    UtcTime()
    {
        // The value is copied into a string because the pointer from getenv may no longer be valid
        // once setenv changes the variable.
        if (const char* tz = std::getenv("TZ"))
            m_saved = tz;
        setenv("TZ", "UTC", 1);
        // setenv changes only the environment; tzset makes the C library's time conversion take up
        // the new zone.
        tzset();
    }
    ~UtcTime()
    {
        // A TZ that was unset is removed again rather than set to an empty string, since the two
        // are different settings to the C library.
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        // Called after either branch, so that the restored zone takes effect as well as the
        // restored variable.
        tzset();
    }

private:
    // Empty when TZ was not set on construction, which the destructor must be able to tell apart
    // from a TZ set to an empty string.
    std::optional<std::string> m_saved;
};

// A game as the machine records it: scored from where its reels stop.
RecalledGame RecordedGame(std::int64_t time, std::array<int, kReelCount> startStops, int rowOrder, int lines = 9,
    int bet = 1, bool recovered = false)
{
    // Only the inputs of a game are filled in here; RecallOf derives the wins from them, so a
    // record from this helper agrees with its own reels until a test alters it.
    GameInProgress game;
    game.time = time;
    game.linesPlayed = lines;
    game.betPerLine = bet;
    // Widened before multiplying so that the product is computed in 64 bits. Nine lines at 5 give
    // a stake of 45.
    game.stake = std::int64_t(lines) * bet;
    game.startStops = startStops;
    game.rowOrder = rowOrder;
    return RecallOf(game, recovered ? GameEnding::CompletedAtStart : GameEnding::Played);
}

// The first game of a fixed sequence of draws whose window satisfies `want`.
RecalledGame FindRecordedGame(const std::function<bool(const RecalledGame&)>& want, int lines, int bet)
{
    // The fixed seed makes each run try the same draws in the same order, so a given condition
    // finds the same game every time.
    SeededRandom random(7);
    // The bound turns a condition that no game meets into a test failure instead of an endless
    // loop.
    for (int tries = 0; tries < 1'000'000; ++tries) {
        std::array<int, kReelCount> starts {};
        for (int& start : starts)
            start = random.Choose(kStopsPerReel);
        // The start stops are drawn before the row order. Changing the order or number of draws
        // changes which game is found for the same seed.
        const RecalledGame game = RecordedGame(1714586649, starts, random.Choose(kRowOrderCount), lines, bet);
        if (want(game))
            return game;
    }
    // There is no record to return at this point, and GoogleTest reports the exception as a
    // failure of the calling test.
    throw std::runtime_error("no such game in a million draws");
}

// "Line 3: 20" entries of a caption, as line -> credits.
std::map<int, std::int64_t> LineEntries(const std::string& caption)
{
    // Keyed by line number, so the order of entries in the caption does not matter, and a line
    // listed twice keeps its later amount.
    std::map<int, std::int64_t> entries;
    const std::string word = "Line ";
    // After a match, accepted or not, the search resumes one character further on, so the continue
    // below cannot loop on the same spot.
    for (std::size_t at = caption.find(word); at != std::string::npos; at = caption.find(word, at + 1)) {
        const std::size_t digit = at + word.size();
        if (digit + 3 >= caption.size() || !std::isdigit(static_cast<unsigned char>(caption[digit]))
            || caption.compare(digit + 1, 2, ": ") != 0
            || !std::isdigit(static_cast<unsigned char>(caption[digit + 3])))
            continue;
        std::size_t end = digit + 3;
        while (end < caption.size() && std::isdigit(static_cast<unsigned char>(caption[end])))
            ++end;
        entries[caption[digit] - '0'] = std::stoll(caption.substr(digit + 3, end - digit - 3));
    }
    return entries;
}

// The menu, store, host and machine come from the second base class, so each test starts with its
// own set of them and nothing in the journal until it writes some.
class LastGamesTest : public ::testing::Test, protected test::MenuOnHost {
protected:
    // Writes the journal directly: `games` newest first; a text entry stands for a damaged one.
    void WriteJournal(const std::vector<std::string>& entries)
    {
        // All entries go in with one transaction, and keys count from 1, so entries[0] becomes the
        // newest game. The ASSERT leaves only this helper when it fails; the calling test carries
        // on.
        ASSERT_TRUE(m_store.Transact(kMeterApplication, [&](SettingsEdit& edit) {
            for (std::size_t n = 0; n < entries.size(); ++n)
                edit.Set(kLastGamesSection, LastGameKey(int(n) + 1), entries[n]);
        }));
    }

    // Ten games a minute apart, the newest first.
    std::vector<RecalledGame> WriteTenGames()
    {
        // The returned list has the order of the journal, so games[n] is the game the window
        // should show at index n.
        std::vector<RecalledGame> games;
        std::vector<std::string> texts;
        for (int n = 0; n < kGamesRecalled; ++n) {
            // The first stop, n + 1, and the time differ from game to game, so no two records are
            // equal and a game shown in the wrong place is noticed. Row orders start at 1 and wrap
            // round after kRowOrderCount.
            games.push_back(RecordedGame(1714586649 - 60 * n, { n + 1, 3, 5, 7, 9 }, 1 + n % kRowOrderCount));
            texts.push_back(FormatRecalledGame(games.back()));
        }
        // Must come before the window is opened in tests that expect these games in it from the
        // start.
        WriteJournal(texts);
        return games;
    }

    // Goes through a real click on the menu button instead of making a window directly. Opening
    // again after a close gives the same window object, so references from an earlier call can
    // still be used.
    LastGamesWindow& OpenThroughTheMenu()
    {
        ClickOnScreen(m_menu->LastGamesButton());
        LastGamesWindow* window = m_menu->LastGames();
        // An ASSERT cannot be used in a function that returns a value, and a reference needs an
        // object behind it, so a missing window is thrown as an exception.
        if (window == nullptr)
            throw std::runtime_error("the Last Games button opened nothing");
        return *window;
    }

    // Made after the base classes and destroyed before them, so UTC covers the test body and the
    // records it formats, but not the construction of the menu.
    UtcTime m_utc;
};

TEST_F(LastGamesTest, TheMenuButtonOpensTheWindowOverTheMenuInsideTheGameArea)
{
    const std::vector<RecalledGame> games = WriteTenGames();
    EXPECT_EQ(m_menu->LastGamesButton().Caption(), "Last Games");
    // Checked before the first click, since the pointer stays set once the window has been made.
    EXPECT_EQ(m_menu->LastGames(), nullptr) << "the window is made on the first opening";

    LastGamesWindow& window = OpenThroughTheMenu();
    EXPECT_TRUE(window.Visible());
    EXPECT_EQ(window.Caption(), "Last Games");
    EXPECT_EQ(window.ClientWidth(), LastGamesWindow::kClientWidth);
    EXPECT_EQ(window.ClientHeight(), LastGamesWindow::kClientHeight);
    EXPECT_GE(window.Left(), 0);
    EXPECT_GE(window.Top(), 0);
    // The window has to fit an area of 800 by 600, counting its frame: the outer Width and Height
    // are used here, not the client size.
    EXPECT_LE(window.Left() + window.Width(), 800);
    EXPECT_LE(window.Top() + window.Height(), 600);
    EXPECT_EQ(window.Games(), games);
    EXPECT_EQ(window.Shown(), 0);
    EXPECT_EQ(window.positionLabel.Caption(), "Game 1 of 10");

    // Every control lies inside the client area and can be reached with the mouse.
    const Rect client = window.ClientRect();
    // A new control on the window has to be added to this list by hand to be checked. The label
    // for an empty journal is not in it.
    for (Control* control : std::vector<Control*> { &window.reelBox, &window.timeLabel, &window.typeLabel,
             &window.wagerLabel, &window.totalLabel, &window.noteLabel, &window.lineWinsLabel,
             &window.moreLineWinsLabel, &window.scatterLabel, &window.gambleLabel, &window.choseHeading,
             &window.drewHeading, &window.cardNumbersLabel, &window.cardChoicesLabel, &window.cardSuitsLabel,
             &window.cardOutcomesLabel, &window.gambleEndLabel, &window.positionLabel, &window.newerButton,
             &window.olderButton, &window.closeButton }) {
        // The right and bottom edges are tested at their last pixel, hence the - 1: a control at x
        // = 10 that is 5 wide ends at 14, not 15.
        const Rect r = control->ScreenRect();
        EXPECT_TRUE(client.Contains(r.x, r.y) && client.Contains(r.x + r.w - 1, r.y + r.h - 1))
            << "control at " << control->Left() << ", " << control->Top() << " leaves the client area";
    }

    // Closed, it leaves the menu as it was; opened again it starts from the newest game.
    ClickOnScreen(window.olderButton);
    // Closed while the second game is on view, so that finding index 0 after the next opening
    // shows the position was reset and not merely left alone.
    ClickOnScreen(window.closeButton);
    EXPECT_FALSE(window.Visible());
    EXPECT_TRUE(m_menu->Visible());
    ClickOnScreen(m_menu->LastGamesButton());
    EXPECT_EQ(m_menu->LastGames(), &window);
    EXPECT_EQ(window.Shown(), 0);
}

TEST_F(LastGamesTest, TheArrowsStepThroughTheGamesNewestFirstAndStopAtTheEnds)
{
    const std::vector<RecalledGame> games = WriteTenGames();
    enum Press { Newer, Older };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        int shown;
    };
    // Nine steps lead from index 0 to index 9, the last of ten games.
    const std::vector<Press> nineOlder(9, Older);
    // Three presses more than there are games to step to; these must leave the index at 9 rather
    // than wrap round or run past the list.
    std::vector<Press> pastTheOldest(12, Older);
    std::vector<Press> backFromTheOldest = nineOlder;
    backFromTheOldest.push_back(Newer);
    const Case cases[] = {
        { "opened", {}, 0 },
        { "newer at the newest", { Newer, Newer }, 0 },
        { "one older", { Older }, 1 },
        { "older and newer", { Older, Older, Older, Newer }, 2 },
        { "to the oldest", nineOlder, 9 },
        { "past the oldest", pastTheOldest, 9 },
        { "back from the oldest", backFromTheOldest, 8 },
    };
    // Every case opens the window afresh and closes it at the end. Without that close, the next
    // case would start from the game the last one stopped at.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LastGamesWindow& window = OpenThroughTheMenu();
        for (Press press : c.presses)
            ClickOnScreen(press == Newer ? window.newerButton : window.olderButton);
        ASSERT_EQ(window.Shown(), c.shown);
        // Shown() counts from 0 and the caption from 1, so index 9 reads "Game 10 of 10".
        EXPECT_EQ(window.positionLabel.Caption(), "Game " + std::to_string(c.shown + 1) + " of 10");
        EXPECT_EQ(window.timeLabel.Caption(), FormatGameTime(games[std::size_t(c.shown)].time));
        // Each arrow is disabled exactly at its own end of the list, so both are enabled from
        // index 1 to 8.
        EXPECT_EQ(window.newerButton.Enabled(), c.shown > 0);
        EXPECT_EQ(window.olderButton.Enabled(), c.shown < 9);
        ClickOnScreen(window.closeButton);
    }
}

TEST_F(LastGamesTest, TheArrowKeysStepLikeTheButtonsAndEscapeClosesTheWindowBeforeTheMenu)
{
    WriteTenGames();
    LastGamesWindow& window = OpenThroughTheMenu();
    // Keys go in through the host and the event loop, not by a call on the window, so the test
    // also covers which window receives them.
    auto press = [&](Key key) {
        m_host.PressKey(m_host.Now(), key);
        m_loop.DoEvents();
        m_loop.DoEvents();
    };
    struct Case {
        Key key;
        int presses;
        int shown; // after the presses
    };
    // The cases share one open window, and each starts where the one before it ended: 0, 0, 3, 2,
    // 9, 0. In the fourth, nine presses from index 2 need only seven to reach 9; the other two
    // must do nothing. Reordering the rows changes the expected values.
    const Case cases[] = {
        { Key::Left, 1, 0 },  // nothing newer than the newest
        { Key::Right, 3, 3 }, // older, one a press
        { Key::Left, 1, 2 },
        { Key::Right, 9, 9 }, // and no further than the oldest
        { Key::Left, 9, 0 },
    };
    for (const Case& c : cases) {
        for (int n = 0; n < c.presses; ++n)
            press(c.key);
        // Stops at the first mismatch, because every later case builds on this position.
        ASSERT_EQ(window.Shown(), c.shown) << "after " << c.presses << (c.key == Key::Left ? " left" : " right");
        EXPECT_EQ(window.positionLabel.Caption(), "Game " + std::to_string(c.shown + 1) + " of 10");
    }

    press(Key::Right);
    press(Key::Escape);
    EXPECT_FALSE(window.Visible());
    EXPECT_TRUE(m_menu->Visible()) << "the first Escape closes the window in front only";
    press(Key::Escape);
    EXPECT_FALSE(m_menu->Visible());
}

TEST_F(LastGamesTest, TheFiguresShownAreThoseOfTheRecord)
{
    // Nine lines at 5: a win on several lines with the scatters paying as well.
    RecalledGame game = FindRecordedGame(
        [](const RecalledGame& g) {
            // A line's recorded win includes the scatter pay, so a line won on its own symbols
            // only if its win is larger. With a scatter pay of 4, a line at 4 has just the
            // scatters and a line at 14 has 10 of its own.
            int lines = 0;
            for (int win : g.lineWins)
                lines += win > g.scatterPay ? 1 : 0;
            return g.scatterPay > 0 && lines >= 2;
        },
        9, 5);
    // The fields are: whether a suit was chosen rather than a colour, the choice, and the suit
    // drawn. Colours are 0 black and 1 red; suits are 0 spades, 1 clubs, 2 hearts and 3 diamonds.
    game.cards = { { false, 1, 2 }, { true, 0, 1 } }; // red and drew hearts; spades and drew clubs
    // The double-up result is held apart from the win, so the total expected below is still
    // game.win although the gamble ended with nothing.
    game.gambleResult = 0;
    game.recovered = true;
    WriteJournal({ FormatRecalledGame(game) });

    LastGamesWindow& window = OpenThroughTheMenu();
    EXPECT_EQ(window.positionLabel.Caption(), "Game 1 of 1");
    EXPECT_EQ(window.timeLabel.Caption(), "2024-05-01 18:04:09");
    EXPECT_EQ(window.typeLabel.Caption(), "Credits game");
    EXPECT_EQ(window.wagerLabel.Caption(), "9 lines x 5 = 45");
    EXPECT_EQ(window.totalLabel.Caption(), "Total win: " + std::to_string(game.win));
    // The record holds wins per credit bet, while the window shows credits, hence the factor 5 for
    // the bet per line.
    std::map<int, std::int64_t> expected;
    std::int64_t sum = 0;
    for (int line = 1; line <= 9; ++line) {
        if (game.lineWins[std::size_t(line - 1)] != 0)
            expected[line] = std::int64_t(game.lineWins[std::size_t(line - 1)]) * 5;
        sum += std::int64_t(game.lineWins[std::size_t(line - 1)]) * 5;
    }
    // The wins are spread over two labels; joining them with a line break lets one parse cover
    // both without running two entries together.
    EXPECT_EQ(LineEntries(window.lineWinsLabel.Caption() + "\n" + window.moreLineWinsLabel.Caption()), expected);
    EXPECT_EQ(sum, game.win) << "the lines shown add up to the total";
    // Also guards the next check: with nine entries there are enough to fill the first label and
    // spill into the second.
    ASSERT_EQ(expected.size(), 9U) << "the scatters pay on every line";
    // The first label takes exactly kLineWinRows entries, and the rest belong to the second.
    EXPECT_EQ(LineEntries(window.lineWinsLabel.Caption()).size(), std::size_t(LastGamesWindow::kLineWinRows));
    EXPECT_EQ(window.scatterLabel.Caption(), "Scatters pay " + std::to_string(game.scatterPay * 5) + " on each line");
    // The double-up as a table, a row per card.
    EXPECT_EQ(window.gambleLabel.Caption(), "Double-up");
    EXPECT_TRUE(window.choseHeading.Visible());
    EXPECT_EQ(window.cardNumbersLabel.Caption(), "Card 1\nCard 2");
    EXPECT_EQ(window.cardChoicesLabel.Caption(), "red\nspades");
    EXPECT_EQ(window.cardSuitsLabel.Caption(), "hearts\nclubs");
    EXPECT_EQ(window.cardOutcomesLabel.Caption(), "won\nlost");
    EXPECT_EQ(window.gambleEndLabel.Caption(), "Lost: ended with 0");
    EXPECT_EQ(window.noteLabel.Caption(), "Completed after a restart");
    EXPECT_TRUE(window.noteLabel.Visible());
    EXPECT_FALSE(window.noGamesLabel.Visible());
}

TEST(LastGamesText, DescribesWhatTheRecordHolds)
{
    // This test does not use the fixture, so it needs its own UTC setting for the 1970 time
    // expected below.
    UtcTime utc;
    // Three lines at 2 with time 0 is the common base; it has neither cards nor a double-up
    // result, and each case changes only what it is about.
    const RecalledGame plain = RecordedGame(0, { 1, 1, 1, 1, 1 }, 1, 3, 2);
    struct Case {
        const char* name;
        std::function<void(RecalledGame&)> change;
        std::function<void(const RecalledGameText&)> check;
    };
    const Case cases[] = {
        { "one line, percent, free",
            [](RecalledGame& g) {
                g.linesPlayed = 1;
                g.gameType = GameType::Percent;
                g.freeGame = true;
                // The wager text shows the recorded stake, not the product of lines and bet, which
                // is why a free game reads "1 line x 2 = 0".
                g.stake = 0;
            },
            [](const RecalledGameText& t) {
                EXPECT_EQ(t.type, "Percent game, free game");
                EXPECT_EQ(t.wager, "1 line x 2 = 0");
                EXPECT_EQ(t.time, "1970-01-01 00:00:00");
            } },
        { "no line won",
            [](RecalledGame& g) {
                g.lineWins = {};
                g.scatterPay = 0;
                g.win = 0;
            },
            [](const RecalledGameText& t) {
                EXPECT_EQ(t.lineWins, "No line won");
                EXPECT_EQ(t.scatter, "");
                EXPECT_EQ(t.total, "Total win: 0");
            } },
        { "an unplayed line's win is not shown",
            [](RecalledGame& g) {
                g.lineWins = {};
                g.lineWins[3] = 50;
                g.scatterPay = 0;
                g.win = 0;
            },
            [](const RecalledGameText& t) { EXPECT_EQ(t.lineWins, "No line won"); } },
        { "no double-up", [](RecalledGame&) {},
            [](const RecalledGameText& t) {
                EXPECT_EQ(t.gamble, "No double-up");
                EXPECT_TRUE(t.cards.empty());
                EXPECT_EQ(t.gambleEnd, "");
            } },
        { "collected without a card", [](RecalledGame& g) { g.gambleResult = 12; },
            [](const RecalledGameText& t) {
                // A result without cards still counts as a double-up; "No double-up" needs both to
                // be absent.
                EXPECT_EQ(t.gamble, "Double-up");
                EXPECT_TRUE(t.cards.empty());
                EXPECT_EQ(t.gambleEnd, "Ended with 12");
            } },
        { "a card and no end",
            [](RecalledGame& g) {
                // The result is left unset, which is different from a result of 0: unset reads as
                // "Not finished", 0 as lost.
                g.cards = { { false, 0, 0 } };
            },
            [](const RecalledGameText& t) {
                EXPECT_EQ(t.cards, (std::vector<GambleCardText> { { "Card 1", "black", "spades", "won" } }));
                EXPECT_EQ(t.gambleEnd, "Not finished");
            } },
        { "won on a suit",
            [](RecalledGame& g) {
                g.cards = { { true, 3, 3 } };
                g.gambleResult = 40;
            },
            [](const RecalledGameText& t) {
                EXPECT_EQ(t.cards, (std::vector<GambleCardText> { { "Card 1", "diamonds", "diamonds", "won" } }));
                EXPECT_EQ(t.gambleEnd, "Ended with 40");
            } },
        { "five cards, lost on the last",
            [](RecalledGame& g) {
                // Covers suit and colour choices. A colour wins on either of its suits: card 4 is
                // black and draws clubs, suit 1. Card 5 chooses clubs and draws hearts, so it
                // loses although the four before it won.
                g.cards = { { true, 3, 3 }, { false, 1, 2 }, { true, 0, 0 }, { false, 0, 1 }, { true, 1, 2 } };
                g.gambleResult = 0;
            },
            [](const RecalledGameText& t) {
                EXPECT_EQ(t.cards,
                    (std::vector<GambleCardText> { { "Card 1", "diamonds", "diamonds", "won" },
                        { "Card 2", "red", "hearts", "won" }, { "Card 3", "spades", "spades", "won" },
                        { "Card 4", "black", "clubs", "won" }, { "Card 5", "clubs", "hearts", "lost" } }));
                EXPECT_EQ(t.gambleEnd, "Lost: ended with 0");
            } },
        { "recovered", [](RecalledGame& g) { g.recovered = true; },
            [](const RecalledGameText& t) { EXPECT_EQ(t.note, "Completed after a restart"); } },
        { "wins that the reels do not pay", [](RecalledGame& g) { g.win += 100; },
            [](const RecalledGameText& t) { EXPECT_EQ(t.note, "The recorded wins are not what these reels pay"); } },
        { "a record as the machine writes it", [](RecalledGame&) {},
            [](const RecalledGameText& t) { EXPECT_EQ(t.note, ""); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one case's change from leaking into the next.
        RecalledGame game = plain;
        c.change(game);
        c.check(DescribeRecalledGame(game));
    }
    // A time with no calendar date reads as its number.
    EXPECT_EQ(FormatGameTime(std::numeric_limits<std::int64_t>::max()),
        std::to_string(std::numeric_limits<std::int64_t>::max()));
}

TEST_F(LastGamesTest, ADamagedEntryIsLeftOutAndTheOthersShown)
{
    const RecalledGame newest = RecordedGame(1714586649, { 1, 2, 3, 4, 5 }, 2);
    const RecalledGame oldest = RecordedGame(1714586000, { 6, 7, 8, 9, 10 }, 3);
    // The middle entry has two stops where a game has five, and lacks further fields. Placing it
    // between two good ones shows that reading goes on past it.
    WriteJournal({ FormatRecalledGame(newest), "time=12 type=credits stops=1,2", FormatRecalledGame(oldest) });

    LastGamesWindow& window = OpenThroughTheMenu();
    // The count and the positions cover readable games only, so one step older goes from the first
    // journal entry straight to the third.
    EXPECT_EQ(window.positionLabel.Caption(), "Game 1 of 2");
    ClickOnScreen(window.olderButton);
    EXPECT_EQ(window.positionLabel.Caption(), "Game 2 of 2");
    EXPECT_EQ(window.timeLabel.Caption(), FormatGameTime(oldest.time));
    EXPECT_FALSE(window.olderButton.Enabled());
}

TEST_F(LastGamesTest, WithNoGamesRecordedTheWindowSaysSo)
{
    // Nothing was written to the journal, so the window opens on an empty list.
    LastGamesWindow& window = OpenThroughTheMenu();
    EXPECT_TRUE(window.noGamesLabel.ShownOnScreen());
    EXPECT_EQ(window.noGamesLabel.Caption(), "No games have been recorded yet");
    EXPECT_FALSE(window.newerButton.Enabled());
    EXPECT_FALSE(window.olderButton.Enabled());
    // ShownOnScreen is asked, not the caption, because the figures must be out of sight whatever
    // text they hold.
    for (Label* figure : { &window.timeLabel, &window.wagerLabel, &window.totalLabel, &window.positionLabel })
        EXPECT_FALSE(figure->ShownOnScreen());
    // The reel window is empty: nothing but the back colour.
    for (Pixel pixel : window.reelBox.Canvas().Pixels())
        ASSERT_EQ(pixel, kReelBoxBackColour);
    // Pressing an arrow with no games must leave the index at 0.
    ClickOnScreen(window.olderButton);
    EXPECT_EQ(window.Shown(), 0);
}

TEST_F(LastGamesTest, AGamePlayedWhileTheWindowIsOpenJoinsTheListAndTheGameOnViewStays)
{
    const std::vector<RecalledGame> games = WriteTenGames();
    LastGamesWindow& window = OpenThroughTheMenu();
    // Moves off the newest game first, so that following the game on view can be told apart from
    // staying at the same index.
    ClickOnScreen(window.olderButton);
    ASSERT_EQ(window.Shown(), 1);

    // The machine plays a game (autoplay runs on while the operator looks).
    m_client.machine.AddCredits(100);
    // Needs the credits added just before to cover the stake. The two calls after it then report
    // the reels stopped and the end-of-game timer due, in the order the machine goes through them.
    ASSERT_TRUE(m_client.machine.PlayAtBet(1));
    m_client.machine.ReelsStopped();
    m_client.machine.TimerDue(MachineTimer::EndOfGame);
    // The condition is never true, so the loop runs for the full 300 ms of host time, in which the
    // open window has to take in the new game.
    m_loop.RunUntil([] { return false; }, m_host.Now() + 300 * kMillisecond);

    // The list was already full, so the new game pushes out the oldest and the size stays at 10.
    // The ASSERT also protects the indexing below.
    ASSERT_EQ(window.Games().size(), 10U);
    EXPECT_EQ(window.Games()[0], m_client.machine.LastGames()[0]);
    EXPECT_EQ(window.Shown(), 2) << "the game on view moved one place older";
    // The old index 1 is now index 2, and the position caption counts from 1, so the same game
    // goes from "Game 2 of 10" to "Game 3 of 10" while its time stays the same.
    EXPECT_EQ(window.Games()[2], games[1]);
    EXPECT_EQ(window.positionLabel.Caption(), "Game 3 of 10");
    EXPECT_EQ(window.timeLabel.Caption(), FormatGameTime(games[1].time));
}

} // namespace
} // namespace velmora
