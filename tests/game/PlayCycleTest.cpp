// The play cycle on the real main window in virtual time: banking the pending win, the start
// conditions, the stake and the meters, the games counter, the end of the game, the count-up
// and the return percentage, quitting, and the phases in which clicks are refused. The free games,
// the score card and autoplay are in SideFeaturesTest.cpp.

#include "app/GameWindowRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

using testing::Credits;
using testing::FindSeed;
using testing::GameWindowRig;
using testing::PredictedGame;
using testing::PredictFirstGame;


// ---- Game start ---------------------------------------------------------------------------

struct StartCase {
    const char* name;
    std::int64_t pending; // lblWonValue before the start
    std::int64_t credits; // the player's credits before the start
    int linesIndex;       // lines button 1..5
    int betIndex;         // bet button 1..5
    // True when the credits, with the pending win already added, cover lines times bet.
    bool starts;
    std::int64_t creditsAfter;
    // Equals the pending win even in refused starts, since banking comes before the credit check.
    std::int64_t wonMeter;
    // The stake taken, or 0 when the start is refused.
    std::int64_t playedMeter;
};

class PlayGameStart : public ::testing::TestWithParam<StartCase> { };

// Runs one start per case and checks the state, the figures on the window, the stored meters and
// the games counter together, so that a start that updates only some of them fails.
TEST_P(PlayGameStart, BanksThePendingWinBeforeTakingTheStake)
{
    const StartCase c = GetParam();
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    f.LinesButton(c.linesIndex).PerformClick();
    rig.S().credits = c.credits;
    rig.S().lastWin = c.pending;
    // The state was written directly, behind the window's back, so the figures must be told to
    // refresh.
    f.FiguresChanged();

    // A bet click both chooses the bet and tries to start the game, so no separate play click
    // follows.
    f.BetButton(c.betIndex).PerformClick();

    EXPECT_EQ(rig.S().credits, c.creditsAfter);
    EXPECT_EQ(f.creditsFigure.Caption(), FormatFigure(c.creditsAfter));
    EXPECT_EQ(rig.S().lastWin, 0);
    EXPECT_EQ(rig.Meter(CreditMeters::kCredWon), c.wonMeter);
    EXPECT_EQ(rig.Meter(CreditMeters::kCredPlayed), c.playedMeter);
    EXPECT_EQ(ReadGamesPlayed(rig.store), c.starts ? 1 : 0);
    EXPECT_EQ(rig.S().GameIdle(), !c.starts);
    EXPECT_EQ(f.Spinning(), c.starts);
    const bool menuOpen = f.Menu() && f.Menu()->Visible();
    EXPECT_EQ(menuOpen, !c.starts) << "the menu opens when the credits do not cover the stake";
    if (c.starts) {
        EXPECT_EQ(f.stakeFigure.Caption(), FormatFigure(std::int64_t(rig.S().Stake())));
        EXPECT_FALSE(f.winFigure.Visible());
        EXPECT_EQ(f.playButton.Caption(), "Playing...");
        EXPECT_GE(rig.S().rowOrder, 1);
        EXPECT_LE(rig.S().rowOrder, 6);
        EXPECT_EQ(rig.S().machineCredit, 5000) << "the machine credit is topped up at the first start";
    }
}

// In the first case 0 + 25 pays the stake of 9 and leaves 16. The largest stake is nine lines at
// 20, so 500 becomes 320. In the last case 3 + 5 = 8 is still one short of 9, yet the win stays
// banked.
INSTANTIATE_TEST_SUITE_P(Cases, PlayGameStart,
    ::testing::Values(StartCase { "PendingWinPaysTheStake", 25, 0, 5, 1, true, 16, 25, 9 },
        StartCase { "CreditsExactlyTheStake", 0, 9, 5, 1, true, 0, 0, 9 },
        StartCase { "LargestStake", 0, 500, 5, 5, true, 320, 0, 180 },
        StartCase { "OneShort", 0, 8, 5, 1, false, 8, 0, 0 }, StartCase { "NothingAtAll", 0, 0, 1, 1, false, 0, 0, 0 },
        StartCase { "PendingWinBankedEvenWhenShort", 5, 3, 5, 1, false, 8, 5, 0 }),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(PlayGame, APercentTypeGameAddsItsStakeToThePlayedTotal)
{
    // In the Percent game type `playedTotal` totals what the player has staked: a paid game adds its
    // stake (nine lines at 2 here), a free game adds nothing; the pending win is not banked and
    // the credit meters record nothing.
    struct Case {
        const char* name;
        // Only a count above zero makes the game free; both -1 and 0 lead to a paid game in the
        // cases below.
        int freeGamesToGo;
        std::int64_t playedAfter;
    };
    const Case cases[] = {
        { "paid game", -1, 30 + 18 },
        { "paid game that ends a series", 0, 30 + 18 },
        { "free game", 3, 30 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameWindowRig rig;
        GameWindow& f = *rig.window;
        f.GetMachine().SetGameType(true);
        f.LinesButton(5).PerformClick();
        rig.S().playedTotal = 30;
        // With 24 returned, the paid games give 24 / 48 = 50 percent and the free game gives 24 /
        // 30 = 80 percent.
        rig.S().returnedTotal = 24;
        rig.S().lastWin = 6;
        rig.S().freeGamesToGo = c.freeGamesToGo;
        f.FiguresChanged();

        f.BetButton(2).PerformClick();

        ASSERT_EQ(ReadGamesPlayed(rig.store), 1) << "the game started";
        EXPECT_EQ(rig.S().Stake(), 18);
        EXPECT_EQ(rig.S().playedTotal, c.playedAfter);
        // In this game type the credits figure shows the played total, not the player's credits.
        EXPECT_EQ(f.creditsFigure.Caption(), FormatFigure(c.playedAfter));
        // The comparison is exact, so the expected value has to divide first and multiply
        // afterwards, just as written; another order could differ in the last bit.
        EXPECT_EQ(rig.S().percent, 24.0 / double(c.playedAfter) * 100);
        EXPECT_EQ(rig.S().credits, 0) << "the Percent type stakes no credits";
        EXPECT_EQ(rig.S().lastWin, 6);
        EXPECT_EQ(rig.Meter(CreditMeters::kCredPlayed), 0);
        EXPECT_EQ(rig.Meter(CreditMeters::kCredWon), 0);
        rig.Settle();
    }
}

TEST(PlayGame, AutoplayAtZeroCreditsOpensTheMenuAndSwitchesItselfOff)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    // The rig starts with no credits and no pending win, so the start that autoplay asks for
    // cannot be paid.
    f.autoplayButton.PerformClick();
    EXPECT_FALSE(rig.S().autoplayOn);
    EXPECT_TRUE(f.autoplayButton.GetPicture().SameAs(f.Pictures().autoPlay));
    ASSERT_NE(f.Menu(), nullptr);
    EXPECT_TRUE(f.Menu()->Visible());
    // Waiting half a second of virtual time shows that no start follows later from a timer that
    // was left running.
    rig.RunFor(500);
    EXPECT_EQ(ReadGamesPlayed(rig.store), 0);
}

TEST(PlayGame, RefusedWhileSpinningBanksButStartsNothing)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    rig.S().credits = 100;
    f.BetButton(1).PerformClick();
    ASSERT_TRUE(f.Spinning() || !rig.S().GameIdle());

    // The checks below sit in a callback that waits for the spin. Without this flag the test would
    // pass even if the callback never ran.
    bool probed = false;
    rig.probe.When([&] { return f.Spinning(); },
        [&] {
            probed = true;
            rig.S().lastWin = 7;
            const std::int64_t before = rig.S().credits;
            // Calling PlayGame directly goes past the buttons. The pending 7 is banked, but the
            // games counter must stay at 1.
            f.GetMachine().PlayGame();
            EXPECT_EQ(rig.S().credits, before + 7);
            EXPECT_EQ(rig.S().lastWin, 0);
            EXPECT_EQ(ReadGamesPlayed(rig.store), 1);
            // A bet click at this moment changes neither the bet nor the pictures.
            f.BetButton(3).PerformClick();
            EXPECT_EQ(rig.S().betPerLine, 1);
            // Pictures are indexed from 0, so button 3 must still show the unselected picture at
            // index 2.
            EXPECT_TRUE(f.BetButton(3).GetPicture().SameAs(f.Pictures().bet[2]));
            f.LinesButton(5).PerformClick();
            EXPECT_EQ(rig.S().linesPlayed, 1);
            f.menuButton.PerformClick();
            EXPECT_FALSE(f.Menu() && f.Menu()->Visible()) << "the menu is refused during a game";
        });
    rig.Settle();
    EXPECT_TRUE(probed);
    EXPECT_EQ(rig.Meter(CreditMeters::kCredWon), 7) << "only the banked pending win";
    EXPECT_EQ(ReadGamesPlayed(rig.store), 1);
}

TEST(PlayGame, BankingAWinOntoCreditsAtTheLimitHoldsThemThere)
{
    // Credits put on up to the 64-bit limit through the menu: the banked win cannot push them
    // past it, and the stake is then taken from what is held.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    // Only 5 of the 10 fit below the limit. The credits are held at the limit and the stake of 1
    // is taken from there, while the won meter records the full 10.
    rig.S().credits = kMax - 5;
    rig.S().lastWin = 10;
    f.BetButton(1).PerformClick();

    EXPECT_EQ(ReadGamesPlayed(rig.store), 1) << "the game started";
    EXPECT_EQ(rig.S().credits, kMax - 1);
    EXPECT_EQ(f.creditsFigure.Caption(), "9223372036854775806");
    EXPECT_EQ(rig.S().lastWin, 0);
    EXPECT_EQ(rig.Meter(CreditMeters::kCredWon), 10);
    EXPECT_EQ(rig.Meter(CreditMeters::kCredPlayed), 1);
    rig.Settle();
}

TEST(PlayGame, RefusedWhileCountingUpBanksButStartsNothing)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    rig.S().credits = 100;
    rig.S().lastWin = 50;
    // Starts a count-up without a game, so the window is idle by GameIdle and yet PlayGame must
    // refuse to start.
    f.GetMachine().CountUpWins(50);
    rig.S().doubleUpOffer = 50;
    f.doubleUpButton.SetVisible(true);
    ASSERT_TRUE(rig.S().GameIdle());

    // Banks 50 onto 100. This clears lastWin, so the bet click further down cannot bank the same
    // win again.
    f.GetMachine().PlayGame();
    EXPECT_EQ(rig.S().credits, 150);
    EXPECT_EQ(rig.S().lastWin, 0);
    EXPECT_EQ(ReadGamesPlayed(rig.store), 0);
    EXPECT_FALSE(f.Spinning());
    EXPECT_FALSE(f.doubleUpButton.Visible()) << "a banked win is no longer offered for the double-up";
    EXPECT_EQ(rig.S().doubleUpOffer, 0);

    // During the count-up the lines may change and the menu opens.
    f.LinesButton(5).PerformClick();
    EXPECT_EQ(rig.S().linesPlayed, 9);
    f.menuButton.PerformClick();
    ASSERT_NE(f.Menu(), nullptr);
    EXPECT_TRUE(f.Menu()->Visible());
    // A bet click is not refused: the rest of the count-up is added at once and the game starts.
    f.BetButton(2).PerformClick();
    // The count-up had not ticked yet, so all of its 50 are added here. The new stake is nine
    // lines at 2, which takes 150 down to 132.
    EXPECT_EQ(rig.S().returnedTotal, 50);
    EXPECT_EQ(rig.S().countUpRemaining, 0);
    EXPECT_EQ(rig.S().betPerLine, 2);
    EXPECT_TRUE(f.BetButton(2).GetPicture().SameAs(f.Pictures().betSelected[1]));
    EXPECT_EQ(ReadGamesPlayed(rig.store), 1);
    EXPECT_EQ(rig.S().credits, 150 - 18);
    rig.Settle();
}

TEST(PlayGame, DrawsFiveStartStopsThenTheRowOrderFromTheOneGenerator)
{
    const std::uint64_t seed = 12345;
    // The prediction makes the same draws from the same seed. An extra draw, or a changed order of
    // draws, in the game would shift the results and fail this test.
    const PredictedGame predicted = PredictFirstGame(seed);
    GameWindowRig rig(seed);
    rig.S().credits = 10;
    // Zero means that no row order has been drawn; after a start it lies between 1 and 6.
    EXPECT_EQ(rig.S().rowOrder, 0);
    ASSERT_TRUE(rig.PlayWholeGame(1));
    EXPECT_EQ(rig.S().rowOrder, predicted.rowOrder);
    for (int reel = 1; reel <= 5; ++reel)
        EXPECT_EQ(rig.window->Spin().Reels()[std::size_t(reel - 1)].CurrentSymbol(),
            predicted.currentSymbols[std::size_t(reel - 1)])
            << "reel " << reel;
}

// ---- Games counter ------------------------------------------------------------------------

TEST(GamesCounter, StartsAtOneAndReadsAValueWithoutItsBlank)
{
    GameWindowRig rig;
    rig.S().credits = 10;
    ASSERT_TRUE(rig.PlayWholeGame(1));
    EXPECT_EQ(rig.store.Read(kGamesApplication, kGamesSection, kGamesKey, "?"), " 1");

    rig.store.Write(kGamesApplication, kGamesSection, kGamesKey, "41");
    // Credits and pending win are set again so that the second start does not depend on what the
    // first game paid.
    rig.S().credits = 10;
    rig.S().lastWin = 0;
    ASSERT_TRUE(rig.PlayWholeGame(1));
    EXPECT_EQ(rig.store.Read(kGamesApplication, kGamesSection, kGamesKey, "?"), " 42");
}

// ---- End of game and count-up ---------------------------------------------------------------

TEST(EndOfGame, AWinIsShownSoundedCountedAndOfferedForTheDoubleUp)
{
    // Searches for a seed whose first game pays at least 20 on nine lines at 1 with fewer than
    // three scatters. The expected win comes from the same prediction, so no seed or amount is
    // fixed in the test.
    const std::uint64_t seed
        = FindSeed([](const PredictedGame& g) { return Credits(g, 9, 1) >= 20 && g.score.scatterCount < 3; });
    const std::int64_t win = Credits(PredictFirstGame(seed), 9, 1);
    GameWindowRig rig(seed);
    GameWindow& f = *rig.window;
    rig.S().credits = 100;
    f.LinesButton(5).PerformClick();
    f.BetButton(1).PerformClick();

    // Just after the end-of-game step: the window is idle, the win shows and counts up.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.S().GameIdle() && !f.Spinning(); }));
    EXPECT_EQ(rig.S().doubleUpOffer, win);
    // Checked before the first tick has taken anything off, so the whole win is still to be
    // counted.
    EXPECT_EQ(rig.S().countUpRemaining, win);
    EXPECT_EQ(f.winFigure.Caption(), std::to_string(win));
    EXPECT_TRUE(f.winFigure.Visible());
    EXPECT_TRUE(f.doubleUpButton.Visible());
    EXPECT_EQ(f.playButton.Caption(), "Idle");
    ASSERT_FALSE(rig.host.Sounds().empty());
    EXPECT_EQ(rig.host.Sounds().back().fileName, "QL-Win.wav");
    EXPECT_EQ(rig.host.Sounds().back().missing, MissingSound::Silent);
    const SpinScore score = PredictFirstGame(seed).score;
    for (int line = 1; line <= 9; ++line) {
        const std::size_t at = std::size_t(line - 1);
        // A line is drawn only if it won and its win is not dominated by the scatter score.
        EXPECT_EQ(f.Spin().GetWinLines().Drawn(line), score.lineWins[at] != 0 && !score.scatterDominated[at])
            << "line " << line;
    }

    // Runs the count-up to its end. The win goes to the returned total and the machine credit,
    // while the player's credits stay at 100 - 9 = 91.
    rig.Settle();
    EXPECT_EQ(rig.S().returnedTotal, win);
    EXPECT_EQ(rig.S().machineCredit, 5000 + win);
    EXPECT_EQ(rig.S().credits, 91) << "the win stays pending until the next start";
    EXPECT_EQ(rig.S().lastWin, win);
}

TEST(EndOfGame, NoWinNoSoundNoCountUp)
{
    const std::uint64_t seed = FindSeed([](const PredictedGame& g) { return Credits(g, 1, 1) == 0; });
    GameWindowRig rig(seed);
    GameWindow& f = *rig.window;
    rig.S().credits = 10;
    ASSERT_TRUE(rig.PlayWholeGame(1));
    EXPECT_FALSE(f.winFigure.Visible());
    EXPECT_FALSE(f.doubleUpButton.Visible());
    EXPECT_EQ(rig.S().countUpRemaining, 0);
    // Goes through all sounds, because a win sound could be followed by another one and would be
    // missed by looking at the last alone.
    for (const auto& sound : rig.host.Sounds())
        EXPECT_NE(sound.fileName, "QL-Win.wav");
}

struct CountUpCase {
    std::int64_t win;
    // Expected growth of the machine credit at each tick, in order; the entries add up to the win.
    std::vector<std::int64_t> steps;
};

class CountUpSteps : public ::testing::TestWithParam<CountUpCase> { };

// Calls the timer step by hand instead of letting virtual time run, so each tick can be measured
// alone. The limit of 100 ticks ends the loop if the remainder never reaches zero.
TEST_P(CountUpSteps, TenthsAndOneLastPartialStep)
{
    const CountUpCase c = GetParam();
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    f.GetMachine().CountUpWins(c.win);
    EXPECT_TRUE(f.countUpTimer.Enabled());
    std::vector<std::int64_t> steps;
    for (int tick = 0; tick < 100 && rig.S().countUpRemaining > 0; ++tick) {
        const std::int64_t before = rig.S().machineCredit;
        f.GetMachine().TimerDue(MachineTimer::CountUp);
        steps.push_back(rig.S().machineCredit - before);
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(rig.S().returnedTotal, c.win);
    EXPECT_TRUE(f.countUpTimer.Enabled()) << "the timer stops one tick after the last credit";
    // One more tick, with nothing left to add, is what switches the timer off.
    f.GetMachine().TimerDue(MachineTimer::CountUp);
    EXPECT_FALSE(f.countUpTimer.Enabled());
}

// Builds a list of equal steps; a last of 0 means that the win divides evenly and no partial step
// follows.
std::vector<std::int64_t> Repeat(std::int64_t step, int times, std::int64_t last = 0)
{
    std::vector<std::int64_t> steps(std::size_t(times), step);
    if (last)
        steps.push_back(last);
    return steps;
}

// The step is a tenth of the win with halves going to the even number, but at least 1. So 25 goes
// up by 2 twelve times and then by 1, 35 goes by 4 eight times and then by 3, and 5 goes by 1.
INSTANTIATE_TEST_SUITE_P(Wins, CountUpSteps,
    ::testing::Values(CountUpCase { 100, Repeat(10, 10) }, CountUpCase { 25, Repeat(2, 12, 1) },
        CountUpCase { 35, Repeat(4, 8, 3) }, CountUpCase { 2, Repeat(1, 2) }, CountUpCase { 15, Repeat(2, 7, 1) },
        CountUpCase { 5, Repeat(1, 5) }),
    [](const auto& testCase) { return "Win" + std::to_string(testCase.param.win); });

TEST(CountUp, RunsOnTheHundredMillisecondTimer)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    const Nanoseconds start = rig.Now();
    f.GetMachine().CountUpWins(100);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.S().countUpRemaining == 0; }));
    // Ten steps of 10 at 100 ms each take 1000 ms, the first step coming one full interval after
    // the start. The upper bound leaves room for less than one extra tick.
    EXPECT_GE(rig.Now() - start, GameWindowRig::Ms(1000));
    EXPECT_LT(rig.Now() - start, GameWindowRig::Ms(1100));
    ASSERT_TRUE(rig.RunUntil([&] { return !f.countUpTimer.Enabled(); }));
    EXPECT_EQ(rig.S().returnedTotal, 100);
}

TEST(CountUp, ZeroStopsOneTickLaterAndRefreshesThePercentage)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    f.GetMachine().SetGameType(true);
    rig.S().playedTotal = 30;
    rig.S().returnedTotal = 27;
    f.FiguresChanged();
    f.GetMachine().CountUpWins(0);
    // A tenth of nothing would be 0, but the step never goes below 1.
    EXPECT_EQ(rig.S().countUpStep, 1);
    f.GetMachine().TimerDue(MachineTimer::CountUp);
    EXPECT_FALSE(f.countUpTimer.Enabled());
    EXPECT_EQ(rig.S().returnedTotal, 27);
    // The tick that stops the timer also works out 27 / 30 as 90 percent.
    EXPECT_EQ(f.percentFigure.Caption(), "90");
}

TEST(CountUp, ASecondCountUpFirstAddsWhatTheFirstHadNotYet)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    f.GetMachine().CountUpWins(100);
    for (int tick = 0; tick < 3; ++tick)
        f.GetMachine().TimerDue(MachineTimer::CountUp);
    EXPECT_EQ(rig.S().returnedTotal, 30);
    // Three ticks have added 30 of the 100. The second call must add the other 70 before it sets
    // its own remainder, or they would be lost.
    f.GetMachine().CountUpWins(80);
    EXPECT_EQ(rig.S().returnedTotal, 100) << "the rest of the first count-up is added at once";
    EXPECT_EQ(rig.S().countUpRemaining, 80);
    EXPECT_EQ(rig.S().countUpStep, 8);
    while (rig.S().countUpRemaining > 0)
        f.GetMachine().TimerDue(MachineTimer::CountUp);
    EXPECT_EQ(rig.S().returnedTotal, 180);
    // No game was started here, so there is no top-up to 5000 and the machine credit holds just
    // the two wins.
    EXPECT_EQ(rig.S().machineCredit, 180);
}

struct PercentCase {
    bool percentType;
    std::int64_t playedTotal;
    std::int64_t returnedTotal;
    const char* shown;
};

class ShowPercentCases : public ::testing::TestWithParam<PercentCase> { };

TEST_P(ShowPercentCases, ShowsTheReturnOrLeavesItAlone)
{
    const PercentCase c = GetParam();
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    f.GetMachine().SetGameType(c.percentType);
    // A marker value: a caption of 12 afterwards proves that UpdatePercent left the old percentage
    // alone.
    rig.S().percent = 12;
    rig.S().playedTotal = c.playedTotal;
    rig.S().returnedTotal = c.returnedTotal;
    f.GetMachine().UpdatePercent();
    f.FiguresChanged();
    EXPECT_EQ(f.percentFigure.Caption(), c.shown);
    EXPECT_TRUE(std::isfinite(rig.S().percent));
}

// The percentage changes only in the Percent game type with both totals above zero: 27 of 30 gives
// 90 and 1 of 3 gives 33.33. With either total at 0, or in the other game type, the 12 stays.
INSTANTIATE_TEST_SUITE_P(Cases, ShowPercentCases,
    ::testing::Values(PercentCase { true, 30, 27, "90" }, PercentCase { true, 0, 25, "12" },
        PercentCase { true, 40, 0, "12" }, PercentCase { true, 3, 1, "33.33" },
        PercentCase { false, 30, 27, "12" }),
    [](const auto& testCase) {
        // The game type has to be part of the name, because two cases share the totals 30 and 27
        // and test names must be unique.
        return std::string(testCase.param.percentType ? "Percent" : "Credits") + "Played"
            + std::to_string(testCase.param.playedTotal) + "Returned" + std::to_string(testCase.param.returnedTotal);
    });

TEST(CountUp, APercentTypeWinWithNothingPlayedShowsNoBrokenPercentage)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    f.GetMachine().SetGameType(true);
    f.GetMachine().CountUpWins(20);
    // Ten steps of 2 and the stopping tick need a little over a second, so the count-up has ended
    // well before this.
    rig.RunFor(3000);
    EXPECT_EQ(rig.S().returnedTotal, 20);
    EXPECT_EQ(f.percentFigure.Caption(), "0");
}

// ---- Quit ---------------------------------------------------------------------------------

TEST(Quit, RefusedWhileSpinningAndDuringTheEndOfGameDelay)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    rig.S().credits = 10;
    f.BetButton(1).PerformClick();
    int refusals = 0;
    rig.probe.When([&] { return f.Spinning(); },
        [&] {
            f.quitButton.PerformClick();
            // Adds 1 only if the window is still loaded and running after the click, so a quit
            // that got through leaves the sum short of 2.
            refusals += f.Loaded() && f.Running();
        });
    // The spin has ended by now but the game has not: the end-of-game timer is still running, and
    // quitting must be refused here too.
    rig.probe.When([&] { return f.endOfGameTimer.Enabled(); },
        [&] {
            f.quitButton.PerformClick();
            refusals += f.Loaded() && f.Running();
        });
    rig.Settle();
    EXPECT_EQ(refusals, 2);
    // Both callbacks must have fired; one still waiting would mean that its phase never came.
    EXPECT_EQ(rig.probe.Pending(), 0);
    EXPECT_TRUE(f.Loaded());
}

TEST(Quit, AllowedWhileAWinIsCountedUpAndUnloadsEveryWindow)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    // Gives the quit a second window to unload, since the menu does not exist until it is first
    // opened.
    f.menuButton.PerformClick(); // the menu is loaded, and shown
    ASSERT_NE(f.Menu(), nullptr);
    f.GetMachine().CountUpWins(40);
    f.quitButton.PerformClick();
    EXPECT_FALSE(f.Running());
    EXPECT_FALSE(f.Loaded());
    // The menu object stays reachable after the quit; only its loaded state is gone.
    EXPECT_FALSE(f.Menu()->Loaded());
}

TEST(Quit, TheWindowSystemClosingTheWindowStopsASpinAtOnce)
{
    GameWindowRig rig;
    GameWindow& f = *rig.window;
    rig.S().credits = 10;
    f.BetButton(1).PerformClick();
    Nanoseconds closedAt = 0;
    rig.probe.At(rig.Now() + GameWindowRig::Ms(300), [&] {
        closedAt = rig.Now();
        // Sends the close through the event loop and not through the quit button, which would be
        // refused during a spin.
        rig.loop.Dispatch(InputEvent { InputKind::Quit, 0, 0 });
    });
    rig.RunFor(400);
    EXPECT_FALSE(f.Loaded());
    EXPECT_FALSE(f.Running());
    // The run of 400 ms should end about 100 ms after the close at 300 ms. A spin that went on
    // regardless would hold it up past this bound.
    EXPECT_LT(rig.Now() - closedAt, GameWindowRig::Ms(150)) << "the spin loop ended with the window";
}

} // namespace
} // namespace velmora
