// The main window's side features in virtual time, through the host's input: the free-games
// screens and their timer, the score card and when it may open, the autoplay button and the poll
// that starts its games, and the double-up button, its gamble window and the menu beside a game.
// The rules and the money behind them are the machine's and are tested on it
// (tests/game/Machine*Test.cpp); here each watcher that looks for something that must not happen
// also counts its looks, so that it is known to have looked.

#include "app/GameWindowRig.h"
#include "doubleup/DoubleUpWindow.h"
#include "operator/ScoreCardWindow.h"
#include "platform/OptionButton.h"
#include "platform/SeededRandom.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace velmora {
namespace {

using test::AddHundredCredits;
using test::Click;
using test::Credits;
using test::FindSeed;
using test::GameWindowRig;
using test::PredictedGame;
using test::PredictFirstGame;

// Runs `look` on every millisecond tick from now on, inside nested loops too (the spin, a modal
// window); it never ends.
void Watch(GameWindowRig& rig, std::function<void()> look)
{
    rig.probe.When(
        [look = std::move(look)] {
            look();
            return false;
        },
        [] {});
}

// A first game (1 line at 1 credit) that wins at least `least` credits without arming a series.
std::uint64_t WinningSeed(std::int64_t least)
{
    return FindSeed([least](const PredictedGame& g) { return Credits(g, 1, 1) >= least && g.score.scatterCount < 3; });
}

// ---- Free games ---------------------------------------------------------------------------

TEST(GameWindowFreeGames, InformationLineTexts)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    struct Case {
        int toGo;
        std::int64_t won;
        const char* text;
    };
    for (const Case& c : { Case { 3, 25, "3 free games to go - 25 won in free games" },
             Case { 1, 0, "1 free game to go" }, Case { 0, 40, " - 40 won in free games" }, Case { 0, 0, "" } }) {
        rig.S().freeGamesToGo = c.toGo;
        rig.S().freeGamesWon = c.won;
        f.FreeGamesInfoChanged();
        EXPECT_EQ(f.freeGamesInfo.Caption(), c.text);
    }
    rig.S().freeGamesToGo = kNoFreeGamesSeries;
    f.freeGamesInfo.SetCaption("unchanged");
    rig.S().freeGamesWon = 0;
    f.FreeGamesInfoChanged();
    EXPECT_EQ(f.freeGamesInfo.Caption(), "unchanged");

    rig.S().freeGamesToGo = 0;
    rig.S().freeGamesWon = 40;
    f.ShowFreeGames(FreeGamesScreen::SeriesEnded);
    EXPECT_EQ(f.freeGamesInfo.Caption(), "40 won in free games");
}

std::uint64_t TriggeringSeed()
{
    return FindSeed([](const PredictedGame& g) { return g.score.scatterCount >= 3; });
}

TEST(GameWindowFreeGames, ATriggerThatAwardsNoneKeepsTheWagerRowsAndShowsAnEmptyLine)
{
    GameWindowRig rig(TriggeringSeed());
    GameWindow& f = *rig.window;
    AddHundredCredits(rig);
    // As in any game after the first of a run, no series stood at the previous end of game.
    rig.S().freeGamesToGoBefore = kNoFreeGamesSeries;
    Click(rig, f.BetButton(1));
    rig.Settle();
    ASSERT_TRUE(ScattersWin(MachineStateAccess::LastScore(f.GetMachine()).scatterCount));
    ASSERT_EQ(rig.S().freeGamesToGo, 0);
    EXPECT_TRUE(f.BetButton(1).Visible());
    EXPECT_FALSE(f.playFreeGamesButton.Visible());
    EXPECT_TRUE(f.freeGamesInfo.Visible());
    EXPECT_EQ(f.freeGamesInfo.Caption(), "");
    EXPECT_FALSE(f.doubleUpButton.Visible()) << "no double-up for the game that triggers a series";

    Click(rig, f.BetButton(1));
    EXPECT_TRUE(f.Spinning());
    EXPECT_FALSE(f.freeGamesInfo.Visible());
    rig.Settle();
}

TEST(GameWindowFreeGames, ASeriesWaitsForItsButtonThenPlaysEachGameAfterTheTimer)
{
    constexpr int kAwarded = 3;
    GameWindowRig rig(TriggeringSeed(), 800, 600, {}, { .freeGamesAwarded = kAwarded });
    GameWindow& f = *rig.window;
    AddHundredCredits(rig);
    Click(rig, f.BetButton(1));
    rig.Settle();
    ASSERT_EQ(rig.S().freeGamesToGo, kAwarded);

    // The wager rows make way for the free-games button and the information line.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(f.BetButton(i).Visible());
        EXPECT_FALSE(f.LinesButton(i).Visible());
    }
    EXPECT_TRUE(f.playFreeGamesButton.Visible());
    EXPECT_EQ(f.playFreeGamesButton.Caption(), "Click Here To Play Free Games");
    EXPECT_TRUE(f.freeGamesInfo.Visible());
    EXPECT_EQ(f.freeGamesInfo.Caption(), "3 free games to go");
    EXPECT_FALSE(f.doubleUpButton.Visible());

    struct Start {
        Nanoseconds at;
        int toGo;
        std::string info;
        std::string stake;
        std::int64_t wonBefore;
    };
    std::vector<Start> starts;
    std::vector<Nanoseconds> timerStarts;
    int looks = 0;
    bool wasSpinning = false;
    bool timerWasOn = false;
    Watch(rig, [&] {
        ++looks;
        const bool spinning = f.Spinning();
        if (spinning && !wasSpinning)
            starts.push_back({ rig.Now(), rig.S().freeGamesToGo, f.freeGamesInfo.Caption(), f.stakeFigure.Caption(),
                rig.S().freeGamesWon });
        wasSpinning = spinning;
        const bool timerOn = f.freeGamesTimer.Enabled();
        if (timerOn && !timerWasOn)
            timerStarts.push_back(rig.Now());
        timerWasOn = timerOn;
    });

    rig.RunFor(2000);
    EXPECT_GE(looks, 1900) << "the watcher looked while the series waited";
    EXPECT_TRUE(starts.empty()) << "no free game before the button is pressed";
    EXPECT_EQ(ReadGamesPlayed(rig.store), 1);

    Click(rig, f.playFreeGamesButton);
    EXPECT_FALSE(f.playFreeGamesButton.Visible());
    ASSERT_TRUE(rig.RunUntil([&] { return rig.S().freeGamesToGo == 0 && rig.Settled(); }, 60'000));
    rig.Settle();

    ASSERT_EQ(starts.size(), std::size_t(kAwarded));
    ASSERT_EQ(timerStarts.size(), std::size_t(kAwarded));
    for (int game = 0; game < kAwarded; ++game) {
        SCOPED_TRACE(game);
        const Start& start = starts[std::size_t(game)];
        EXPECT_NEAR(double(start.at - timerStarts[std::size_t(game)]), 800.0 * kMillisecond, 2.0 * kMillisecond);
        EXPECT_EQ(start.toGo, kAwarded - 1 - game);
        std::string info = start.toGo > 1 ? std::to_string(start.toGo) + " free games to go"
            : start.toGo == 1             ? "1 free game to go"
                                          : "";
        if (start.wonBefore > 0)
            info += " - " + std::to_string(start.wonBefore) + " won in free games";
        EXPECT_EQ(start.info, info);
        EXPECT_EQ(start.stake, "1");
    }
    EXPECT_EQ(ReadGamesPlayed(rig.store), 1 + kAwarded);

    // The wager rows are back; the line keeps the series total until the next paid game.
    const std::int64_t won = rig.S().freeGamesWon;
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(f.BetButton(i).Visible());
    EXPECT_FALSE(f.playFreeGamesButton.Visible());
    EXPECT_TRUE(f.freeGamesInfo.Visible());
    EXPECT_EQ(f.freeGamesInfo.Caption(), won > 0 ? std::to_string(won) + " won in free games" : "");

    Click(rig, f.BetButton(1));
    ASSERT_TRUE(f.Spinning());
    EXPECT_FALSE(f.freeGamesInfo.Visible());
    EXPECT_EQ(rig.S().freeGamesToGo, kNoFreeGamesSeries);
    rig.Settle();
}

// ---- Score card --------------------------------------------------------------------------

TEST(GameWindowScoreCard, OpensModalOnlyWhenNoGameIsInProgress)
{
    GameWindowRig rig(WinningSeed(2));
    GameWindow& f = *rig.window;
    AddHundredCredits(rig);
    bool cardSeen = false;
    bool modal = false;
    int looks = 0;
    Watch(rig, [&] {
        ++looks;
        for (Window* window : rig.loop.Windows()) {
            if (window->Caption() == "Scorecard" && window->Visible()) {
                cardSeen = true;
                modal = modal || dynamic_cast<ScoreCardWindow*>(rig.loop.ActiveModal()) != nullptr;
            }
        }
    });
    const auto scoreCardOpensNow = [&] {
        cardSeen = false;
        const int looksBefore = looks;
        // The exit button, in case the card opens; a click that finds no card hits nothing.
        rig.host.Click(rig.Now() + GameWindowRig::Ms(300), 705, 560);
        Click(rig, f.scoreCardButton);
        rig.RunFor(400);
        EXPECT_GE(looks - looksBefore, 300) << "the watcher looked";
        return cardSeen;
    };

    EXPECT_TRUE(scoreCardOpensNow()) << "idle";
    EXPECT_TRUE(modal);
    EXPECT_EQ(rig.loop.ActiveModal(), nullptr) << "its exit button closed it";
    Click(rig, f.BetButton(1));
    ASSERT_TRUE(f.Spinning());
    EXPECT_FALSE(scoreCardOpensNow()) << "during the spin";
    ASSERT_TRUE(rig.RunUntil([&] { return !f.Spinning(); }));
    ASSERT_FALSE(rig.S().GameIdle());
    EXPECT_FALSE(scoreCardOpensNow()) << "during the end-of-game delay";
    // A win being counted up does not hold the card back.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.S().GameIdle(); }));
    ASSERT_GT(rig.S().countUpRemaining, 0);
    EXPECT_TRUE(scoreCardOpensNow()) << "while a win is counted up";
}

// ---- Autoplay -------------------------------------------------------------------------------

TEST(GameWindowAutoplay, TheButtonSwitchesItOnAndOffAndShowsWhich)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    AddHundredCredits(rig);
    Click(rig, f.autoplayButton);
    EXPECT_TRUE(rig.S().autoplayOn);
    EXPECT_TRUE(f.autoplayButton.GetPicture().SameAs(f.Pictures().autoPlayStop));
    EXPECT_TRUE(f.Spinning());
    Click(rig, f.autoplayButton);
    EXPECT_FALSE(rig.S().autoplayOn);
    EXPECT_TRUE(f.autoplayButton.GetPicture().SameAs(f.Pictures().autoPlay));
    rig.Settle();
    rig.RunFor(2000);
    EXPECT_EQ(ReadGamesPlayed(rig.store), 1);
}

TEST(GameWindowAutoplay, ThePollStartsEachGameOnceTheLastWinIsCountedUpUntilTheCreditsRunOut)
{
    // The first game wins, so that the watcher sees a count-up.
    GameWindowRig rig(
        FindSeed([](const PredictedGame& g) { return Credits(g, 9, 1) > 0 && g.score.scatterCount < 3; }));
    GameWindow& f = *rig.window;
    AddHundredCredits(rig);
    // For each start: how long the game had been over and counted up, and whether a win was still
    // being counted or the end-of-game step still to come.
    struct Start {
        Nanoseconds sinceSettled;
        bool duringCountUp;
        bool beforeEndOfGame;
    };
    std::vector<Start> starts;
    int looksDuringSpins = 0;
    int looksDuringCountUps = 0;
    Nanoseconds lastUnsettled = rig.Now();
    bool wasSpinning = false;
    Watch(rig, [&] {
        const bool spinning = f.Spinning();
        if (spinning && !wasSpinning)
            starts.push_back({ rig.Now() - lastUnsettled, rig.S().countUpRemaining > 0, f.endOfGameTimer.Enabled() });
        wasSpinning = spinning;
        looksDuringSpins += spinning;
        looksDuringCountUps += rig.S().countUpRemaining > 0;
        if (!rig.Settled())
            lastUnsettled = rig.Now();
    });
    Click(rig, f.LinesButton(5));
    Click(rig, f.BetButton(3)); // 9 lines at 5: a game at 45
    Click(rig, f.autoplayButton);
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.S().autoplayOn; }, 600'000));

    ASSERT_GE(starts.size(), 2u);
    for (std::size_t i = 1; i < starts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(starts[i].duringCountUp);
        EXPECT_FALSE(starts[i].beforeEndOfGame);
        // The 50 ms poll starts the next game once the previous one is over and counted up.
        EXPECT_LE(starts[i].sinceSettled, 52 * kMillisecond);
    }
    EXPECT_GT(looksDuringSpins, 0) << "the watcher looked inside the spins";
    EXPECT_GT(looksDuringCountUps, 0) << "and during count-ups";
    EXPECT_FALSE(f.Spinning());
    EXPECT_LT(rig.S().credits, 45);
    ASSERT_NE(f.Menu(), nullptr);
    EXPECT_TRUE(f.Menu()->Visible());
    EXPECT_TRUE(f.autoplayButton.GetPicture().SameAs(f.Pictures().autoPlay));
}

TEST(GameWindowAutoplay, NothingStartsWhileTheDoubleUpWindowIsOpen)
{
    GameWindowRig rig(WinningSeed(10));
    GameWindow& f = *rig.window;
    AddHundredCredits(rig);
    Click(rig, f.autoplayButton);
    ASSERT_TRUE(rig.RunUntil([&] { return f.doubleUpButton.Visible(); }, 5000));
    ASSERT_GT(rig.S().countUpRemaining, 0);
    const std::int64_t win = rig.S().pendingWin;

    Click(rig, f.doubleUpButton);
    DoubleUpWindow* gamble = f.DoubleUp();
    ASSERT_TRUE(gamble && gamble->Visible());
    EXPECT_EQ(gamble->gambleAmountLabel.Caption(), std::to_string(win));
    EXPECT_FALSE(f.doubleUpButton.Visible());

    const std::int64_t credits = rig.S().credits;
    bool started = false;
    int looks = 0;
    Watch(rig, [&] {
        ++looks;
        started = started || f.Spinning() || !rig.S().GameIdle();
    });
    rig.RunFor(4000);
    EXPECT_GE(looks, 3900) << "the watcher looked every millisecond of the 4 s";
    EXPECT_FALSE(started) << "a game started while the win was being gambled";
    EXPECT_EQ(rig.S().credits, credits);
    EXPECT_EQ(ReadGamesPlayed(rig.store), 1);
    EXPECT_EQ(rig.S().countUpRemaining, 0);
    EXPECT_TRUE(gamble->Visible());

    // Taken back, the amount is counted up and the next autoplay game banks it.
    Click(rig, gamble->takeWinButton);
    ASSERT_TRUE(rig.RunUntil([&] { return f.Spinning(); }, 5000));
    EXPECT_EQ(rig.S().credits, credits + win - 1);
    EXPECT_EQ(ReadGamesPlayed(rig.store), 2);
    Click(rig, f.autoplayButton);
    rig.Settle();
}

// ---- The double-up --------------------------------------------------------------------------

// The suit of the next card the machine will draw, from a copy of the game's generator.
int NextSuit(const SeededRandom& random)
{
    SeededRandom copy = random;
    return DrawCardSuit(copy);
}

enum class Outcome { Take, Lose, WinColour };

struct GambleCase {
    const char* name;
    Outcome outcome;
    int timesTheWin;

    friend void PrintTo(const GambleCase& c, std::ostream* os) { *os << c.name; }
};

class GameWindowDoubleUp : public ::testing::TestWithParam<GambleCase> { };

TEST_P(GameWindowDoubleUp, TheButtonOpensTheGambleAndItsAmountComesBackAsThePendingWin)
{
    const GambleCase c = GetParam();
    const std::uint64_t seed = WinningSeed(2);
    const std::int64_t win = Credits(PredictFirstGame(seed), 1, 1);
    GameWindowRig rig(seed);
    GameWindow& f = *rig.window;
    AddHundredCredits(rig);
    Click(rig, f.BetButton(1));
    rig.Settle();
    ASSERT_TRUE(f.doubleUpButton.Visible());

    Click(rig, f.doubleUpButton);
    DoubleUpWindow* gamble = f.DoubleUp();
    ASSERT_NE(gamble, nullptr);
    EXPECT_TRUE(gamble->Visible());
    EXPECT_EQ(gamble->gambleAmountLabel.Caption(), std::to_string(win));
    EXPECT_FALSE(f.doubleUpButton.Visible());

    const std::int64_t back = win * c.timesTheWin;
    if (c.outcome == Outcome::Take) {
        Click(rig, gamble->takeWinButton);
    } else {
        const int colour = ColourOf(NextSuit(rig.random));
        const bool right = c.outcome == Outcome::WinColour;
        Click(rig, right == (colour == kRed) ? gamble->redButton : gamble->blackButton);
        EXPECT_EQ(gamble->gambleAmountLabel.Caption(), std::to_string(back));
        if (right) {
            rig.RunFor(2100);
            Click(rig, gamble->takeWinButton);
        } else {
            ASSERT_TRUE(rig.RunUntil([&] { return !gamble->Visible(); }, 2100));
        }
    }
    EXPECT_FALSE(gamble->Visible());
    rig.Settle();
    EXPECT_EQ(rig.S().pendingWin, back);
    EXPECT_EQ(f.winFigure.Caption(), std::to_string(back));

    // The next start banks it and takes the stake.
    Click(rig, f.BetButton(1));
    ASSERT_TRUE(f.Spinning());
    EXPECT_EQ(f.creditsFigure.Caption(), std::to_string(99 + back - 1));
    rig.Settle();
}

INSTANTIATE_TEST_SUITE_P(Outcomes, GameWindowDoubleUp,
    ::testing::Values(GambleCase { "TakenAtOnce", Outcome::Take, 1 }, GambleCase { "Lost", Outcome::Lose, 0 },
        GambleCase { "WonOnAColour", Outcome::WinColour, 2 }),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(GameWindowDoubleUpOffer, ABankedWinsButtonGoesAndAClickWhereItWasGamblesNothing)
{
    GameWindowRig rig(WinningSeed(2));
    GameWindow& f = *rig.window;
    AddHundredCredits(rig);
    Click(rig, f.BetButton(1));
    rig.Settle();
    ASSERT_TRUE(f.doubleUpButton.Visible());
    const std::int64_t win = rig.S().pendingWin;

    // 9 lines at 20 credits: more than the credits and the pending win; the win is banked.
    Click(rig, f.LinesButton(5));
    Click(rig, f.BetButton(5));
    EXPECT_FALSE(f.Spinning());
    EXPECT_FALSE(f.doubleUpButton.Visible()) << "the banked win is no longer offered";
    ASSERT_TRUE(f.Menu() && f.Menu()->Visible());
    Click(rig, f.Menu()->ExitButton());

    Click(rig, f.doubleUpButton);
    EXPECT_FALSE(f.DoubleUp() && f.DoubleUp()->Visible());
    rig.Settle();
    EXPECT_EQ(rig.S().credits, 99 + win);
    EXPECT_EQ(f.creditsFigure.Caption(), std::to_string(99 + win));
    EXPECT_EQ(rig.Meter(CreditMeters::kCredWon), win);
}

TEST(GameWindowDoubleUpOffer, TheMenuOpenedBeforeAGameTakesOutTheCreditsWhileTheReelsSpin)
{
    const std::uint64_t seed = WinningSeed(2);
    const std::int64_t win = Credits(PredictFirstGame(seed), 1, 1);
    GameWindowRig rig(seed);
    GameWindow& f = *rig.window;
    AddHundredCredits(rig);
    Click(rig, f.menuButton); // opened before the game: the menu button is refused during one
    Click(rig, f.BetButton(1));
    ASSERT_TRUE(f.Spinning());

    bool tookOut = false;
    rig.probe.At(rig.Now() + GameWindowRig::Ms(300), [&] {
        ASSERT_TRUE(f.Spinning());
        rig.host.ScriptAnswer(MessageBoxResult::Yes);
        Click(rig, f.Menu()->TakeOutButton());
        ASSERT_EQ(rig.host.MessageBoxes().size(), 1u);
        EXPECT_EQ(rig.host.MessageBoxes().back().request.text, "taking out Credits to the amount of 99");
        EXPECT_EQ(rig.Meter(CreditMeters::kCredOut), 99);
        EXPECT_EQ(f.creditsFigure.Caption(), "0");
        EXPECT_FALSE(rig.S().GameIdle()) << "the game goes on";
        tookOut = true;
    });
    ASSERT_TRUE(rig.RunUntil([&] { return rig.S().GameIdle() && !f.Spinning() && !f.endOfGameTimer.Enabled(); }));
    ASSERT_TRUE(tookOut);
    EXPECT_EQ(rig.S().pendingWin, win) << "the game's win is the next pending win";
    EXPECT_TRUE(f.doubleUpButton.Visible()) << "and is offered for the double-up";
    rig.Settle();
}

} // namespace
} // namespace velmora
