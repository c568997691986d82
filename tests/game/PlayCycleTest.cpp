// The play cycle on the real main window in virtual time: banking the pending win, the start
// conditions, the stake and the meters, the games counter, the end of the game, the count-up
// and the return percentage, quitting, and the phases in which clicks are refused. The free games,
// the score card and autoplay are in SideFeaturesTest.cpp.

#include "app/Form1Rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

using testing::Credits;
using testing::FindSeed;
using testing::Form1Rig;
using testing::PredictedGame;
using testing::PredictFirstGame;


// ---- Game start ---------------------------------------------------------------------------

struct StartCase {
    const char* name;
    std::int64_t pending; // lblWonValue before the start
    std::int64_t credits; // the player's credits before the start
    int linesIndex;       // lines button 1..5
    int betIndex;         // bet button 1..5
    bool starts;
    std::int64_t creditsAfter;
    std::int64_t wonMeter;
    std::int64_t playedMeter;
};

class PlayGameStart : public ::testing::TestWithParam<StartCase> { };

TEST_P(PlayGameStart, BanksThePendingWinBeforeTakingTheStake)
{
    const StartCase c = GetParam();
    Form1Rig rig;
    Form1& f = *rig.form;
    f.cmdPlayLines(c.linesIndex).PerformClick();
    rig.S().credits = c.credits;
    rig.S().lastWin = c.pending;
    f.RefreshFigures();

    f.cmdBet(c.betIndex).PerformClick();

    EXPECT_EQ(rig.S().credits, c.creditsAfter);
    EXPECT_EQ(f.played.Caption(), FormatFigure(c.creditsAfter));
    EXPECT_EQ(rig.S().lastWin, 0);
    EXPECT_EQ(rig.Meter(CreditMeters::kCredWon), c.wonMeter);
    EXPECT_EQ(rig.Meter(CreditMeters::kCredPlayed), c.playedMeter);
    EXPECT_EQ(ReadGamesPlayed(rig.store), c.starts ? 1 : 0);
    EXPECT_EQ(f.State().GameIdle, !c.starts);
    EXPECT_EQ(f.Spinning(), c.starts);
    const bool menuOpen = f.Menu() && f.Menu()->Visible();
    EXPECT_EQ(menuOpen, !c.starts) << "the menu opens when the credits do not cover the stake";
    if (c.starts) {
        EXPECT_EQ(f.lblBetValue.Caption(), FormatFigure(std::int64_t(rig.S().Stake())));
        EXPECT_FALSE(f.lblWonValue.Visible());
        EXPECT_EQ(f.Command1.Caption(), "Playing...");
        EXPECT_GE(rig.S().RowOrder, 1);
        EXPECT_LE(rig.S().RowOrder, 6);
        EXPECT_EQ(rig.S().machineCredit, 5000) << "the machine credit is topped up at the first start";
    }
}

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
        Form1Rig rig;
        Form1& f = *rig.form;
        f.SetGameType(true);
        f.cmdPlayLines(5).PerformClick();
        rig.S().playedTotal = 30;
        rig.S().returnedTotal = 24;
        rig.S().lastWin = 6;
        rig.S().FreeGamesToGo = c.freeGamesToGo;
        f.RefreshFigures();

        f.cmdBet(2).PerformClick();

        ASSERT_EQ(ReadGamesPlayed(rig.store), 1) << "the game started";
        EXPECT_EQ(rig.S().Stake(), 18);
        EXPECT_EQ(rig.S().playedTotal, c.playedAfter);
        EXPECT_EQ(f.played.Caption(), FormatFigure(c.playedAfter));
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
    Form1Rig rig;
    Form1& f = *rig.form;
    f.AutoPlay.PerformClick();
    EXPECT_FALSE(rig.S().AutoPlayOn);
    EXPECT_TRUE(f.AutoPlay.GetPicture().SameAs(f.Pictures().autoPlay));
    ASSERT_NE(f.Menu(), nullptr);
    EXPECT_TRUE(f.Menu()->Visible());
    rig.RunFor(500);
    EXPECT_EQ(ReadGamesPlayed(rig.store), 0);
}

TEST(PlayGame, RefusedWhileSpinningBanksButStartsNothing)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    rig.S().credits = 100;
    f.cmdBet(1).PerformClick();
    ASSERT_TRUE(f.Spinning() || !rig.S().GameIdle);

    bool probed = false;
    rig.probe.When([&] { return f.Spinning(); },
        [&] {
            probed = true;
            rig.S().lastWin = 7;
            const std::int64_t before = rig.S().credits;
            f.PlayGame();
            EXPECT_EQ(rig.S().credits, before + 7);
            EXPECT_EQ(rig.S().lastWin, 0);
            EXPECT_EQ(ReadGamesPlayed(rig.store), 1);
            // A bet click at this moment changes neither the bet nor the pictures.
            f.cmdBet(3).PerformClick();
            EXPECT_EQ(rig.S().BetPerLine, 1);
            EXPECT_TRUE(f.cmdBet(3).GetPicture().SameAs(f.Pictures().bet[2]));
            f.cmdPlayLines(5).PerformClick();
            EXPECT_EQ(rig.S().LinesPlayed, 1);
            f.Command2.PerformClick();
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
    Form1Rig rig;
    Form1& f = *rig.form;
    rig.S().credits = kMax - 5;
    rig.S().lastWin = 10;
    f.cmdBet(1).PerformClick();

    EXPECT_EQ(ReadGamesPlayed(rig.store), 1) << "the game started";
    EXPECT_EQ(rig.S().credits, kMax - 1);
    EXPECT_EQ(f.played.Caption(), "9223372036854775806");
    EXPECT_EQ(rig.S().lastWin, 0);
    EXPECT_EQ(rig.Meter(CreditMeters::kCredWon), 10);
    EXPECT_EQ(rig.Meter(CreditMeters::kCredPlayed), 1);
    rig.Settle();
}

TEST(PlayGame, RefusedWhileCountingUpBanksButStartsNothing)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    rig.S().credits = 100;
    rig.S().lastWin = 50;
    f.CountUpWins(50);
    rig.S().DoubUpStake = 50;
    f.cmdDoubleUp.SetVisible(true);
    ASSERT_TRUE(rig.S().GameIdle);

    f.PlayGame();
    EXPECT_EQ(rig.S().credits, 150);
    EXPECT_EQ(rig.S().lastWin, 0);
    EXPECT_EQ(ReadGamesPlayed(rig.store), 0);
    EXPECT_FALSE(f.Spinning());
    EXPECT_FALSE(f.cmdDoubleUp.Visible()) << "a banked win is no longer offered for the double-up";
    EXPECT_EQ(rig.S().DoubUpStake, 0);

    // During the count-up the lines may change but a bet click is refused.
    f.cmdPlayLines(5).PerformClick();
    EXPECT_EQ(rig.S().LinesPlayed, 9);
    f.cmdBet(2).PerformClick();
    EXPECT_EQ(rig.S().BetPerLine, 1);
    EXPECT_TRUE(f.cmdBet(2).GetPicture().SameAs(f.Pictures().bet[1]));
    EXPECT_EQ(ReadGamesPlayed(rig.store), 0);
    // The menu works while a win is counted up.
    f.Command2.PerformClick();
    ASSERT_NE(f.Menu(), nullptr);
    EXPECT_TRUE(f.Menu()->Visible());
}

TEST(PlayGame, DrawsFiveStartStopsThenTheRowOrderFromTheOneGenerator)
{
    const std::uint64_t seed = 12345;
    const PredictedGame predicted = PredictFirstGame(seed);
    Form1Rig rig(seed);
    rig.S().credits = 10;
    EXPECT_EQ(rig.S().RowOrder, 0);
    ASSERT_TRUE(rig.PlayWholeGame(1));
    EXPECT_EQ(rig.S().RowOrder, predicted.rowOrder);
    for (int reel = 1; reel <= 5; ++reel)
        EXPECT_EQ(rig.form->Spin().Reels()[std::size_t(reel - 1)].CurrentSymbol(),
            predicted.currentSymbols[std::size_t(reel - 1)])
            << "reel " << reel;
}

// ---- Games counter ------------------------------------------------------------------------

TEST(GamesCounter, StartsAtOneAndReadsAValueWithoutItsBlank)
{
    Form1Rig rig;
    rig.S().credits = 10;
    ASSERT_TRUE(rig.PlayWholeGame(1));
    EXPECT_EQ(rig.store.Read(kGamesApplication, kGamesSection, kGamesKey, "?"), " 1");

    rig.store.Write(kGamesApplication, kGamesSection, kGamesKey, "41");
    rig.S().credits = 10;
    rig.S().lastWin = 0;
    ASSERT_TRUE(rig.PlayWholeGame(1));
    EXPECT_EQ(rig.store.Read(kGamesApplication, kGamesSection, kGamesKey, "?"), " 42");
}

// ---- End of game and count-up ---------------------------------------------------------------

TEST(EndOfGame, AWinIsShownSoundedCountedAndOfferedForTheDoubleUp)
{
    const std::uint64_t seed
        = FindSeed([](const PredictedGame& g) { return Credits(g, 9, 1) >= 20 && g.score.scatterCount < 3; });
    const std::int64_t win = Credits(PredictFirstGame(seed), 9, 1);
    Form1Rig rig(seed);
    Form1& f = *rig.form;
    rig.S().credits = 100;
    f.cmdPlayLines(5).PerformClick();
    f.cmdBet(1).PerformClick();

    // Just after the end-of-game step: the window is idle, the win shows and counts up.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.S().GameIdle && !f.Spinning(); }));
    EXPECT_EQ(rig.S().DoubUpStake, win);
    EXPECT_EQ(rig.S().CountUpRemaining, win);
    EXPECT_EQ(f.lblWonValue.Caption(), std::to_string(win));
    EXPECT_TRUE(f.lblWonValue.Visible());
    EXPECT_TRUE(f.cmdDoubleUp.Visible());
    EXPECT_EQ(f.Command1.Caption(), "Idle");
    ASSERT_FALSE(rig.host.Sounds().empty());
    EXPECT_EQ(rig.host.Sounds().back().fileName, "QL-Win.wav");
    EXPECT_EQ(rig.host.Sounds().back().missing, MissingSound::Silent);
    const SpinScore score = PredictFirstGame(seed).score;
    for (int line = 1; line <= 9; ++line) {
        const std::size_t at = std::size_t(line - 1);
        EXPECT_EQ(f.Spin().GetWinLines().Drawn(line), score.lineWins[at] != 0 && !score.scatterDominated[at])
            << "line " << line;
    }

    rig.Settle();
    EXPECT_EQ(rig.S().returnedTotal, win);
    EXPECT_EQ(rig.S().machineCredit, 5000 + win);
    EXPECT_EQ(rig.S().credits, 91) << "the win stays pending until the next start";
    EXPECT_EQ(rig.S().lastWin, win);
}

TEST(EndOfGame, NoWinNoSoundNoCountUp)
{
    const std::uint64_t seed = FindSeed([](const PredictedGame& g) { return Credits(g, 1, 1) == 0; });
    Form1Rig rig(seed);
    Form1& f = *rig.form;
    rig.S().credits = 10;
    ASSERT_TRUE(rig.PlayWholeGame(1));
    EXPECT_FALSE(f.lblWonValue.Visible());
    EXPECT_FALSE(f.cmdDoubleUp.Visible());
    EXPECT_EQ(rig.S().CountUpRemaining, 0);
    for (const auto& sound : rig.host.Sounds())
        EXPECT_NE(sound.fileName, "QL-Win.wav");
}

struct CountUpCase {
    std::int64_t win;
    std::vector<std::int64_t> steps;
};

class CountUpSteps : public ::testing::TestWithParam<CountUpCase> { };

TEST_P(CountUpSteps, TenthsAndOneLastPartialStep)
{
    const CountUpCase c = GetParam();
    Form1Rig rig;
    Form1& f = *rig.form;
    f.CountUpWins(c.win);
    EXPECT_TRUE(f.tmrCountUpWins.Enabled());
    std::vector<std::int64_t> steps;
    for (int tick = 0; tick < 100 && rig.S().CountUpRemaining > 0; ++tick) {
        const std::int64_t before = rig.S().machineCredit;
        f.tmrCountUpWins_Timer();
        steps.push_back(rig.S().machineCredit - before);
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(rig.S().returnedTotal, c.win);
    EXPECT_TRUE(f.tmrCountUpWins.Enabled()) << "the timer stops one tick after the last credit";
    f.tmrCountUpWins_Timer();
    EXPECT_FALSE(f.tmrCountUpWins.Enabled());
}

std::vector<std::int64_t> Repeat(std::int64_t step, int times, std::int64_t last = 0)
{
    std::vector<std::int64_t> steps(std::size_t(times), step);
    if (last)
        steps.push_back(last);
    return steps;
}

INSTANTIATE_TEST_SUITE_P(Wins, CountUpSteps,
    ::testing::Values(CountUpCase { 100, Repeat(10, 10) }, CountUpCase { 25, Repeat(2, 12, 1) },
        CountUpCase { 35, Repeat(4, 8, 3) }, CountUpCase { 2, Repeat(1, 2) }, CountUpCase { 15, Repeat(2, 7, 1) },
        CountUpCase { 5, Repeat(1, 5) }),
    [](const auto& testCase) { return "Win" + std::to_string(testCase.param.win); });

TEST(CountUp, RunsOnTheHundredMillisecondTimer)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    const Nanoseconds start = rig.Now();
    f.CountUpWins(100);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.S().CountUpRemaining == 0; }));
    EXPECT_GE(rig.Now() - start, Form1Rig::Ms(1000));
    EXPECT_LT(rig.Now() - start, Form1Rig::Ms(1100));
    ASSERT_TRUE(rig.RunUntil([&] { return !f.tmrCountUpWins.Enabled(); }));
    EXPECT_EQ(rig.S().returnedTotal, 100);
}

TEST(CountUp, ZeroStopsOneTickLaterAndRefreshesThePercentage)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    f.SetGameType(true);
    rig.S().playedTotal = 30;
    rig.S().returnedTotal = 27;
    f.RefreshFigures();
    f.CountUpWins(0);
    EXPECT_EQ(rig.S().CountUpStep, 1);
    f.tmrCountUpWins_Timer();
    EXPECT_FALSE(f.tmrCountUpWins.Enabled());
    EXPECT_EQ(rig.S().returnedTotal, 27);
    EXPECT_EQ(f.percent.Caption(), "90");
}

TEST(CountUp, ASecondCountUpFirstAddsWhatTheFirstHadNotYet)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    f.CountUpWins(100);
    for (int tick = 0; tick < 3; ++tick)
        f.tmrCountUpWins_Timer();
    EXPECT_EQ(rig.S().returnedTotal, 30);
    f.CountUpWins(80);
    EXPECT_EQ(rig.S().returnedTotal, 100) << "the rest of the first count-up is added at once";
    EXPECT_EQ(rig.S().CountUpRemaining, 80);
    EXPECT_EQ(rig.S().CountUpStep, 8);
    while (rig.S().CountUpRemaining > 0)
        f.tmrCountUpWins_Timer();
    EXPECT_EQ(rig.S().returnedTotal, 180);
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
    Form1Rig rig;
    Form1& f = *rig.form;
    f.SetGameType(c.percentType);
    rig.S().percent = 12;
    rig.S().playedTotal = c.playedTotal;
    rig.S().returnedTotal = c.returnedTotal;
    f.ShowPercent();
    f.RefreshFigures();
    EXPECT_EQ(f.percent.Caption(), c.shown);
    EXPECT_TRUE(std::isfinite(rig.S().percent));
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowPercentCases,
    ::testing::Values(PercentCase { true, 30, 27, "90" }, PercentCase { true, 0, 25, "12" },
        PercentCase { true, 40, 0, "12" }, PercentCase { true, 3, 1, "33.3333333333333" },
        PercentCase { false, 30, 27, "12" }),
    [](const auto& testCase) {
        return std::string(testCase.param.percentType ? "Percent" : "Credits") + "Played"
            + std::to_string(testCase.param.playedTotal) + "Returned" + std::to_string(testCase.param.returnedTotal);
    });

TEST(CountUp, APercentTypeWinWithNothingPlayedShowsNoBrokenPercentage)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    f.SetGameType(true);
    f.CountUpWins(20);
    rig.RunFor(3000);
    EXPECT_EQ(rig.S().returnedTotal, 20);
    EXPECT_EQ(f.percent.Caption(), "0");
}

// ---- Quit ---------------------------------------------------------------------------------

TEST(Quit, RefusedWhileSpinningAndDuringTheEndOfGameDelay)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    rig.S().credits = 10;
    f.cmdBet(1).PerformClick();
    int refusals = 0;
    rig.probe.When([&] { return f.Spinning(); },
        [&] {
            f.QuitCommand.PerformClick();
            refusals += f.Loaded() && rig.S().Running;
        });
    rig.probe.When([&] { return f.tmrEndOfGame.Enabled(); },
        [&] {
            f.QuitCommand.PerformClick();
            refusals += f.Loaded() && rig.S().Running;
        });
    rig.Settle();
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(rig.probe.Pending(), 0);
    EXPECT_TRUE(f.Loaded());
}

TEST(Quit, AllowedWhileAWinIsCountedUpAndUnloadsEveryWindow)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    f.Command2.PerformClick(); // the menu is loaded, and shown
    ASSERT_NE(f.Menu(), nullptr);
    f.CountUpWins(40);
    f.QuitCommand.PerformClick();
    EXPECT_FALSE(rig.S().Running);
    EXPECT_FALSE(f.Loaded());
    EXPECT_FALSE(f.Menu()->Loaded());
}

TEST(Quit, TheWindowSystemClosingTheWindowStopsASpinAtOnce)
{
    Form1Rig rig;
    Form1& f = *rig.form;
    rig.S().credits = 10;
    f.cmdBet(1).PerformClick();
    Nanoseconds closedAt = 0;
    rig.probe.At(rig.Now() + Form1Rig::Ms(300), [&] {
        closedAt = rig.Now();
        rig.loop.Dispatch(InputEvent { InputKind::Quit, 0, 0 });
    });
    rig.RunFor(400);
    EXPECT_FALSE(f.Loaded());
    EXPECT_FALSE(rig.S().Running);
    EXPECT_LT(rig.Now() - closedAt, Form1Rig::Ms(150)) << "the spin loop ended with the window";
}

} // namespace
} // namespace velmora
