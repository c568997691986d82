// A player who asks for the next game while a win is counted up is not kept waiting: a bet click
// or switching autoplay on adds the rest of the count-up at once and plays. Played on the machine
// alone, with the money held against an account of its own (MoneyAccount) that scores each game
// from where the view was told its reels stop.

#include "AccountedMachine.h"
#include "support/MachineRig.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

using test::AccountedMachine;
using test::MachineRig;

// A first game at 1 line and 1 credit that wins enough for a count-up of several steps and arms
// no free games.
std::uint64_t SeedWithACountUp()
{
    return test::SeedWhoseFirstGame([](const test::DrawnGame& game) {
        const std::int64_t win = SpinCredits(game.score, 1, 1);
        return win >= 20 && game.score.scatterCount < 3;
    });
}

// A machine whose first game wins a count-up, in the Credits type with 100 credits or in the
// Percent type.
void StartIn(test::AccountedMachine& m, GameType type)
{
    if (type == GameType::Percent)
        m.SwitchType(GameType::Percent);
    else
        m.AddCredits(100);
}

enum class Ask { BetClick, AutoplayOn };

struct CountUpCase {
    const char* name;
    GameType type;
    Ask ask;
    int ticksFirst; // count-up ticks before the player asks
};

class CountUpInTheWay : public ::testing::TestWithParam<CountUpCase> { };

TEST_P(CountUpInTheWay, TheRestIsAddedAtOnceAndTheGameStarts)
{
    const CountUpCase c = GetParam();
    AccountedMachine m(SeedWithACountUp());
    StartIn(m, c.type);
    MachineRig& rig = m.rig;

    ASSERT_TRUE(m.Bet(1));
    m.EndGame();
    const std::int64_t firstWin = m.account.LastWin();
    ASSERT_GE(firstWin, 20);
    for (int tick = 0; tick < c.ticksFirst; ++tick)
        ASSERT_TRUE(m.Fire(MachineTimer::CountUp));
    ASSERT_EQ(rig.machine.Phase(), GamePhase::CountingUp);
    ASSERT_GT(m.S().countUpRemaining, 0);
    ASSERT_LT(m.S().returnedTotal, firstWin) << "the count-up has not finished";
    EXPECT_EQ(m.Check(), "") << "during the count-up";

    const int bet = c.ask == Ask::BetClick ? 2 : 1;
    const bool started = c.ask == Ask::BetClick ? m.Bet(bet) : m.ToggleAutoplay();
    ASSERT_TRUE(started) << "the game started at once";
    EXPECT_EQ(m.S().countUpRemaining, 0);
    EXPECT_FALSE(rig.view.TimerRunning(MachineTimer::CountUp));
    EXPECT_EQ(m.S().returnedTotal, firstWin) << "the whole first win was counted, once";
    EXPECT_EQ(m.S().currentStake, bet);
    EXPECT_EQ(m.Check(), "") << "when the next game has started";

    // The next game counts its own win up in full.
    m.EndGame();
    if (c.ask == Ask::AutoplayOn)
        m.ToggleAutoplay();
    m.CountUp();
    EXPECT_TRUE(rig.Settled());
    EXPECT_EQ(m.S().returnedTotal, firstWin + m.account.LastWin());
    EXPECT_EQ(m.Check(), "") << "after the next game";
}

INSTANTIATE_TEST_SUITE_P(Cases, CountUpInTheWay,
    ::testing::Values(CountUpCase { "CreditsBetClickAtOnce", GameType::Credits, Ask::BetClick, 0 },
        CountUpCase { "CreditsBetClickHalfway", GameType::Credits, Ask::BetClick, 5 },
        CountUpCase { "CreditsAutoplayHalfway", GameType::Credits, Ask::AutoplayOn, 4 },
        CountUpCase { "PercentBetClickHalfway", GameType::Percent, Ask::BetClick, 3 },
        CountUpCase { "PercentAutoplayAtOnce", GameType::Percent, Ask::AutoplayOn, 0 }),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(CountUpInTheWay, AStakeTheCreditsCannotCoverFinishesTheCountUpAndOpensTheMenu)
{
    AccountedMachine m(SeedWithACountUp());
    StartIn(m, GameType::Credits);
    MachineRig& rig = m.rig;
    ASSERT_TRUE(m.Bet(1));
    m.EndGame();
    ASSERT_GT(m.S().countUpRemaining, 0);

    ASSERT_TRUE(rig.machine.ChooseLines(9));
    const int spins = rig.view.spins;
    EXPECT_TRUE(rig.machine.PlayAtBet(20)); // 180, more than the credits and the win together
    EXPECT_EQ(rig.view.spins, spins) << "no game";
    EXPECT_EQ(rig.view.menuOpenings, 1);
    EXPECT_EQ(m.S().countUpRemaining, 0);
    EXPECT_EQ(m.S().pendingWin, 0) << "the win was banked";
    EXPECT_EQ(m.S().credits, 99 + m.account.LastWin());
    EXPECT_EQ(m.Check(), "");
    EXPECT_TRUE(rig.Settled());
}

TEST(CountUpInTheWay, KeepsCountingWhileAWinIsGambledOrTheLinesChange)
{
    AccountedMachine m(SeedWithACountUp());
    StartIn(m, GameType::Credits);
    MachineRig& rig = m.rig;
    ASSERT_TRUE(m.Bet(1));
    m.EndGame();
    ASSERT_TRUE(m.Fire(MachineTimer::CountUp));
    const std::int64_t remaining = m.S().countUpRemaining;
    ASSERT_GT(remaining, 0);

    // Choosing the lines is not asking for a game.
    EXPECT_TRUE(rig.machine.ChooseLines(3));
    EXPECT_EQ(m.S().countUpRemaining, remaining);

    // In the double-up nothing starts and the count-up goes on at its pace.
    const std::optional<Gamble> gamble = rig.machine.StartGamble();
    ASSERT_TRUE(gamble);
    const int spins = rig.view.spins;
    EXPECT_FALSE(rig.machine.PlayAtBet(1));
    rig.machine.ToggleAutoplay();
    EXPECT_EQ(rig.view.spins, spins);
    EXPECT_EQ(m.S().countUpRemaining, remaining);
    EXPECT_TRUE(rig.view.TimerRunning(MachineTimer::CountUp));
    rig.machine.ToggleAutoplay();

    // Taken back unchanged, the stake counts up again after the rest of the first count-up.
    EXPECT_EQ(rig.machine.TakeWin(), gamble->Amount());
    EXPECT_EQ(m.Check(), "");
    m.CountUp();
    EXPECT_EQ(m.Check(), "");
    EXPECT_TRUE(rig.Settled());
}

} // namespace
} // namespace velmora
