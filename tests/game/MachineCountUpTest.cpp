// The end of a game and the count-up on the machine: the win scored from where the reels landed,
// shown, sounded, left pending and offered for the double-up; counted into the machine credit and
// the returned total a tenth per tick; the return percentage in the Percent type. The money of
// every played game is held against the account of MoneyAccount.h.

#include "AccountedMachine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace velmora::test {
namespace {

TEST(MachineEndOfGame, AWinIsShownSoundedCountedUpAndOfferedForTheDoubleUp)
{
    // The search asks for a win of 20 credits or more at 9 lines and 1 per line, the same stake
    // that is played below. Fewer than three scatters keeps a free-games series from being armed,
    // which would mix further games into the checks.
    const std::uint64_t seed = SeedWhoseFirstGame(
        [](const DrawnGame& g) { return SpinCredits(g.score, 9, 1) >= 20 && g.score.scatterCount < 3; });
    // A seed of zero counts as no fitting game found, so the test stops here and does not play an
    // arbitrary one.
    ASSERT_NE(seed, 0u);
    AccountedMachine m(seed);
    m.AddCredits(100);
    ASSERT_TRUE(m.Lines(9));
    ASSERT_TRUE(m.Bet(1));

    // The reels stop: the game waits for its end-of-game step before it shows anything.
    m.StopReels();
    // The account knows the win as soon as the reels stop, before the machine has run its own
    // end-of-game step. That gives an independent figure to hold the machine's result against.
    const std::int64_t win = m.account.LastWin();
    ASSERT_GE(win, 20);
    EXPECT_EQ(m.S().phase, GamePhase::EndOfGame);
    EXPECT_TRUE(m.View().TimerRunning(MachineTimer::EndOfGame));
    EXPECT_FALSE(m.View().gameRunningShown);
    EXPECT_FALSE(m.View().winFigureShown);
    EXPECT_FALSE(m.View().winLinesShown);
    EXPECT_TRUE(m.View().sounds.empty());
    // The win becomes pending only in the end-of-game step, together with the offer and the
    // count-up.
    EXPECT_EQ(m.S().pendingWin, 0);

    ASSERT_TRUE(m.Fire(MachineTimer::EndOfGame));
    EXPECT_FALSE(m.View().TimerRunning(MachineTimer::EndOfGame));
    EXPECT_EQ(MachineStateAccess::LastGameWin(m.M()), win);
    EXPECT_TRUE(m.View().winLinesShown);
    EXPECT_EQ(m.View().sounds, std::vector<std::string> { "QL-Win.wav" });
    EXPECT_TRUE(m.View().winFigureShown);
    EXPECT_EQ(m.S().pendingWin, win);
    EXPECT_EQ(m.S().doubleUpOffer, win);
    EXPECT_TRUE(m.View().offerShown);
    EXPECT_EQ(m.S().countUpRemaining, win);
    EXPECT_TRUE(m.View().TimerRunning(MachineTimer::CountUp));
    EXPECT_EQ(m.S().phase, GamePhase::CountingUp);
    EXPECT_EQ(m.Check(), "");

    m.CountUp();
    EXPECT_EQ(m.S().returnedTotal, win);
    EXPECT_EQ(m.S().machineCredit, 5000 + win);
    // The stake of 9 lines at 1 credit left 91 of the 100 credits. The count-up moves only the
    // machine credit and the returned total, so neither the credits nor the won meter changes
    // here.
    EXPECT_EQ(m.S().credits, 91) << "the win stays pending until the next start";
    EXPECT_EQ(m.S().pendingWin, win);
    EXPECT_EQ(m.S().phase, GamePhase::Idle);
    EXPECT_EQ(m.Meters().won, 0);
    EXPECT_EQ(m.Check(), "");
}

TEST(MachineEndOfGame, NoWinNoSoundNoCountUpNoOffer)
{
    const std::uint64_t seed = SeedWhoseFirstGame([](const DrawnGame& g) { return SpinCredits(g.score, 1, 1) == 0; });
    ASSERT_NE(seed, 0u);
    AccountedMachine m(seed);
    m.AddCredits(10);
    ASSERT_TRUE(m.Bet(1));
    m.EndGame();
    EXPECT_EQ(m.account.LastWin(), 0);
    EXPECT_FALSE(m.View().winFigureShown);
    EXPECT_FALSE(m.View().offerShown);
    EXPECT_FALSE(m.Gamble());
    EXPECT_TRUE(m.View().sounds.empty());
    EXPECT_FALSE(m.View().TimerRunning(MachineTimer::CountUp));
    EXPECT_EQ(m.S().countUpRemaining, 0);
    // Without a win the end-of-game step goes straight to Idle and skips CountingUp, so the game
    // is settled with no further tick.
    EXPECT_EQ(m.S().phase, GamePhase::Idle);
    EXPECT_TRUE(m.Settled());
    EXPECT_EQ(m.S().credits, 9);
    EXPECT_EQ(m.Check(), "");
}

// ---- Count-up steps -------------------------------------------------------------------------------

struct CountUpCase {
    std::int64_t win;
    // The credits expected from each tick, with the last partial one but without the closing tick
    // that adds nothing.
    std::vector<std::int64_t> steps;

    // GoogleTest finds this function by argument lookup and uses it to describe the case in its
    // messages.
    friend void PrintTo(const CountUpCase& c, std::ostream* os)
    {
        *os << c.win << " in " << c.steps.size() << " steps";
    }
};

class MachineCountUpSteps : public ::testing::TestWithParam<CountUpCase> { };

TEST_P(MachineCountUpSteps, TenthsAndOneLastPartialStep)
{
    const CountUpCase c = GetParam();
    // The count-up is started directly, with no game behind it, so the plain rig is enough and its
    // machine credit starts at zero.
    MachineRig rig;
    rig.machine.CountUpWins(c.win);
    EXPECT_TRUE(rig.view.TimerRunning(MachineTimer::CountUp));
    std::vector<std::int64_t> steps;
    // The limit of 100 ticks turns a count-up that never ends into a failed comparison instead of
    // a hanging test.
    for (int tick = 0; tick < 100 && rig.S().countUpRemaining > 0; ++tick) {
        const std::int64_t before = rig.S().machineCredit;
        const std::int64_t returnedBefore = rig.S().returnedTotal;
        ASSERT_TRUE(rig.Fire(MachineTimer::CountUp));
        steps.push_back(rig.S().machineCredit - before);
        EXPECT_EQ(rig.S().returnedTotal - returnedBefore, steps.back()) << "tick " << tick;
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(rig.S().returnedTotal, c.win);
    // A win of 25 takes twelve ticks of 2 and one of 1. The timer is still running then, and the
    // fourteenth tick finds nothing remaining, adds nothing and stops it.
    EXPECT_TRUE(rig.view.TimerRunning(MachineTimer::CountUp)) << "the timer stops one tick after the last credit";
    EXPECT_TRUE(rig.Fire(MachineTimer::CountUp));
    EXPECT_FALSE(rig.view.TimerRunning(MachineTimer::CountUp));
    EXPECT_EQ(rig.S().machineCredit, c.win);
}

// Builds the expected steps: the same step a number of times, then the partial one. A last step of
// zero means the win divides evenly and adds no entry.
std::vector<std::int64_t> Repeat(std::int64_t step, int times, std::int64_t last = 0)
{
    // The parentheses choose the constructor taking a count and a value; braces would ask for a
    // list of two elements.
    std::vector<std::int64_t> steps(std::size_t(times), step);
    if (last)
        steps.push_back(last);
    return steps;
}

// The cases fix how the tenth is rounded. A half goes to the even neighbour: 2.5 becomes 2 for a
// win of 25, while 3.5 becomes 4 for 35 and 1.5 becomes 2 for 15. Wins of 2 and 5 would round to
// zero, so the step is held at 1 or the count would never advance. The last tick adds only what is
// left, as 35 less 8 times 4 leaves 3.
INSTANTIATE_TEST_SUITE_P(Wins, MachineCountUpSteps,
    ::testing::Values(CountUpCase { 100, Repeat(10, 10) }, CountUpCase { 25, Repeat(2, 12, 1) },
        CountUpCase { 35, Repeat(4, 8, 3) }, CountUpCase { 2, Repeat(1, 2) }, CountUpCase { 15, Repeat(2, 7, 1) },
        CountUpCase { 5, Repeat(1, 5) }),
    [](const auto& testCase) { return "Win" + std::to_string(testCase.param.win); });

TEST(MachineCountUp, ZeroStopsOneTickLaterAndRefreshesThePercentage)
{
    MachineRig rig;
    rig.machine.SetGameType(GameType::Percent);
    rig.S().playedTotal = 30;
    rig.S().returnedTotal = 27;
    rig.machine.CountUpWins(0);
    EXPECT_EQ(rig.S().countUpStep, 1);
    EXPECT_EQ(rig.S().percent, 0) << "not before the count-up ends";
    // This single tick finds nothing remaining, so it stops the timer and refreshes the
    // percentage: 27 returned of 30 played is 90.
    ASSERT_TRUE(rig.Fire(MachineTimer::CountUp));
    EXPECT_FALSE(rig.view.TimerRunning(MachineTimer::CountUp));
    EXPECT_EQ(rig.S().returnedTotal, 27);
    EXPECT_EQ(rig.S().percent, 90);
}

TEST(MachineCountUp, ASecondCountUpFirstAddsWhatTheFirstHadNotYet)
{
    MachineRig rig;
    rig.machine.CountUpWins(100);
    for (int tick = 0; tick < 3; ++tick)
        ASSERT_TRUE(rig.Fire(MachineTimer::CountUp));
    EXPECT_EQ(rig.S().returnedTotal, 30);
    // Three ticks of 10 have added 30, so 70 are outstanding. Starting the next count-up without
    // adding them first would lose them from both totals.
    rig.machine.CountUpWins(80);
    EXPECT_EQ(rig.S().returnedTotal, 100) << "the rest of the first count-up is added at once";
    EXPECT_EQ(rig.S().countUpRemaining, 80);
    EXPECT_EQ(rig.S().countUpStep, 8);
    while (rig.S().countUpRemaining > 0)
        ASSERT_TRUE(rig.Fire(MachineTimer::CountUp));
    EXPECT_EQ(rig.S().returnedTotal, 180);
    EXPECT_EQ(rig.S().machineCredit, 180);
}

TEST(MachineCountUp, TheAutoplayPollWaitsForTheCountUpAndTheLinesDoNot)
{
    const std::uint64_t seed = SeedWhoseFirstGame(
        [](const DrawnGame& g) { return SpinCredits(g.score, 1, 1) >= 11 && g.score.scatterCount < 3; });
    ASSERT_NE(seed, 0u);
    AccountedMachine m(seed);
    m.AddCredits(100);
    ASSERT_TRUE(m.Bet(1));
    m.EndGame();
    m.S().autoplayOn = true; // on, as if switched on before: the button itself would finish the count
    int waited = 0;
    while (m.S().countUpRemaining > 0) {
        // The poll comes before the tick, so it looks each time while credits are still uncounted.
        // It returns whether it started a game, and each refusal is counted.
        waited += !m.Poll();
        ASSERT_TRUE(m.Fire(MachineTimer::CountUp));
    }
    EXPECT_GE(waited, 2) << "a win of 11 or more takes two ticks or more";
    EXPECT_EQ(m.GamesPlayed(), 1);
    EXPECT_TRUE(m.Lines(3)) << "the lines may change while a win counts up";
    // The loop ended at zero remaining, before the closing tick that stops the timer. The poll
    // goes by the remaining credits and does not wait for that tick.
    EXPECT_TRUE(m.Poll()) << "the last credit counted, the poll starts the next game";
    EXPECT_EQ(m.GamesPlayed(), 2);
    m.FinishGame();
    EXPECT_EQ(m.Check(), "");
}

// ---- The return percentage -----------------------------------------------------------------------

struct PercentCase {
    GameType type;
    std::int64_t playedTotal;
    std::int64_t returnedTotal;
    double percent; // after the update, from 12 before it

    friend void PrintTo(const PercentCase& c, std::ostream* os)
    {
        *os << (c.type == GameType::Percent ? "Percent" : "Credits") << " type, " << c.returnedTotal << " returned of "
            << c.playedTotal;
    }
};

class MachineReturnPercentage : public ::testing::TestWithParam<PercentCase> { };

TEST_P(MachineReturnPercentage, IsTheReturnOfThePlayedOrStaysAsItWas)
{
    const PercentCase c = GetParam();
    MachineRig rig;
    rig.machine.SetGameType(c.type);
    // None of the computed results is 12, so a percentage left alone can be told from one that was
    // recalculated or reset to zero.
    rig.S().percent = 12;
    rig.S().playedTotal = c.playedTotal;
    rig.S().returnedTotal = c.returnedTotal;
    rig.machine.UpdatePercent();
    EXPECT_DOUBLE_EQ(rig.S().percent, c.percent);
    EXPECT_TRUE(std::isfinite(rig.S().percent));
}

// The percentage is recalculated only in the Percent type with both totals above zero. Nothing
// played would mean a division by zero, and nothing returned also keeps the old 12 instead of
// giving 0.
INSTANTIATE_TEST_SUITE_P(Cases, MachineReturnPercentage,
    ::testing::Values(PercentCase { GameType::Percent, 30, 27, 90 }, PercentCase { GameType::Percent, 0, 25, 12 },
        PercentCase { GameType::Percent, 40, 0, 12 }, PercentCase { GameType::Percent, 3, 1, 100.0 / 3 },
        PercentCase { GameType::Credits, 30, 27, 12 }),
    [](const auto& testCase) {
        return std::string(testCase.param.type == GameType::Percent ? "Percent" : "Credits") + "Played"
            + std::to_string(testCase.param.playedTotal) + "Returned" + std::to_string(testCase.param.returnedTotal);
    });

TEST(MachineReturnPercentage, APercentTypeWinWithNothingPlayedLeavesItAtZero)
{
    MachineRig rig;
    rig.machine.SetGameType(GameType::Percent);
    rig.machine.CountUpWins(20);
    // The win of 20 takes ten ticks of 2 and an eleventh to stop the timer. The next Fire finds no
    // running timer and ends the loop.
    for (int tick = 0; tick < 30 && rig.Fire(MachineTimer::CountUp); ++tick) { }
    EXPECT_EQ(rig.S().returnedTotal, 20);
    EXPECT_EQ(rig.S().percent, 0);
}

TEST(MachineReturnPercentage, FollowsThePercentTypeGamesAsTheyArePlayed)
{
    // Whole Percent type games: the played total grows by each stake, the returned total by each
    // win, and the percentage follows once both are set; no credit or meter moves.
    const std::uint64_t seed = SeedWhoseFirstGame(
        [](const DrawnGame& g) { return SpinCredits(g.score, 9, 1) > 0 && g.score.scatterCount < 3; });
    ASSERT_NE(seed, 0u);
    AccountedMachine m(seed);
    // No credits are added: games of the Percent type start without any.
    m.SwitchType(GameType::Percent);
    ASSERT_TRUE(m.Lines(9));
    std::int64_t returned = 0;
    for (int game = 1; game <= 20; ++game) {
        ASSERT_TRUE(m.PlayWholeGame(1)) << game;
        returned += m.account.LastWin();
        EXPECT_EQ(m.S().playedTotal, 9 * game);
        EXPECT_EQ(m.S().returnedTotal, returned);
        // The percentage is not updated while nothing has been returned, so the formula is checked
        // only once there is a win.
        if (returned > 0) {
            EXPECT_DOUBLE_EQ(m.S().percent, double(returned) / (9.0 * game) * 100);
        }
        EXPECT_EQ(m.Check(), "") << game;
    }
    EXPECT_GT(returned, 0);
    EXPECT_EQ(m.Meters(), MeterReading {});
}

} // namespace
} // namespace velmora::test
