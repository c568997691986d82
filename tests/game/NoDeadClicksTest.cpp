// A player who asks for the next game while a win is counted up is not kept waiting: a bet click
// or switching autoplay on adds the rest of the count-up at once and plays. Played on the machine
// alone, with the money held against an account of its own (MoneyAccount) that scores each game
// from where the view was told its reels stop.

#include "MoneyAccount.h"
#include "support/MachineRig.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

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

class AccountedMachine {
public:
    explicit AccountedMachine(GameType type)
        : m_type(type)
        , m_rig(SeedWithACountUp())
        , m_account(test::ReadMeters(m_rig.store), 0)
    {
        if (type == GameType::Percent)
            m_rig.machine.SetGameType(GameType::Percent);
        else
            m_rig.AddCredits(100);
    }

    MachineRig& Rig() { return m_rig; }
    GameState& S() { return m_rig.S(); }
    test::MoneyAccount& Account() { return m_account; }

    // Whether the machine started a game since `spinsBefore`; if so the account hears of it.
    bool Started(int spinsBefore, int betPerLine)
    {
        if (m_rig.view.spins != spinsBefore + 1)
            return false;
        m_account.GameStarted(m_type, S().linesPlayed * betPerLine);
        return true;
    }

    // The reels stop where the view was told (start + length), the account scores the game
    // itself, and the end of game comes: the win starts to count up.
    void StopAndEndGame()
    {
        std::array<int, kReelCount> stops {};
        for (std::size_t reel = 0; reel < stops.size(); ++reel)
            stops[reel] = WrapStop(m_rig.view.startStops[reel] + kSymbolsToAnimate[reel]);
        m_account.GameStopped(stops, m_rig.view.rowOrder, S().linesPlayed, S().betPerLine);
        m_rig.StopReels();
        m_rig.Fire(MachineTimer::EndOfGame);
    }

    std::string Check()
    {
        test::MoneyShown shown;
        if (m_type == GameType::Credits)
            shown = { S().credits, S().pendingWin, 0 };
        return m_account.Check(test::ReadMeters(m_rig.store), m_type, shown);
    }

private:
    GameType m_type;
    MachineRig m_rig;
    test::MoneyAccount m_account;
};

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
    AccountedMachine m(c.type);
    MachineRig& rig = m.Rig();

    int spins = rig.view.spins;
    ASSERT_TRUE(rig.machine.PlayAtBet(1));
    ASSERT_TRUE(m.Started(spins, 1));
    m.StopAndEndGame();
    const std::int64_t firstWin = m.Account().LastWin();
    ASSERT_GE(firstWin, 20);
    for (int tick = 0; tick < c.ticksFirst; ++tick)
        ASSERT_TRUE(rig.Fire(MachineTimer::CountUp));
    ASSERT_EQ(rig.machine.Phase(), GamePhase::CountingUp);
    ASSERT_GT(m.S().countUpRemaining, 0);
    ASSERT_LT(m.S().returnedTotal, firstWin) << "the count-up has not finished";
    EXPECT_EQ(m.Check(), "") << "during the count-up";

    spins = rig.view.spins;
    const int bet = c.ask == Ask::BetClick ? 2 : 1;
    if (c.ask == Ask::BetClick)
        EXPECT_TRUE(rig.machine.PlayAtBet(bet)) << "the click is not refused";
    else
        rig.machine.ToggleAutoplay();
    ASSERT_TRUE(m.Started(spins, bet)) << "the game started at once";
    EXPECT_EQ(m.S().countUpRemaining, 0);
    EXPECT_FALSE(rig.view.TimerRunning(MachineTimer::CountUp));
    EXPECT_EQ(m.S().returnedTotal, firstWin) << "the whole first win was counted, once";
    EXPECT_EQ(m.S().currentStake, bet);
    EXPECT_EQ(m.Check(), "") << "when the next game has started";

    // The next game counts its own win up in full.
    m.StopAndEndGame();
    if (c.ask == Ask::AutoplayOn)
        rig.machine.ToggleAutoplay();
    for (int tick = 0; tick < 100 && rig.Fire(MachineTimer::CountUp); ++tick) { }
    EXPECT_TRUE(rig.Settled());
    EXPECT_EQ(m.S().returnedTotal, firstWin + m.Account().LastWin());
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
    AccountedMachine m(GameType::Credits);
    MachineRig& rig = m.Rig();
    ASSERT_TRUE(rig.machine.PlayAtBet(1));
    ASSERT_TRUE(m.Started(rig.view.spins - 1, 1));
    m.StopAndEndGame();
    ASSERT_GT(m.S().countUpRemaining, 0);

    ASSERT_TRUE(rig.machine.ChooseLines(9));
    const int spins = rig.view.spins;
    EXPECT_TRUE(rig.machine.PlayAtBet(20)); // 180, more than the credits and the win together
    EXPECT_EQ(rig.view.spins, spins) << "no game";
    EXPECT_EQ(rig.view.menuOpenings, 1);
    EXPECT_EQ(m.S().countUpRemaining, 0);
    EXPECT_EQ(m.S().pendingWin, 0) << "the win was banked";
    EXPECT_EQ(m.S().credits, 99 + m.Account().LastWin());
    EXPECT_EQ(m.Check(), "");
    EXPECT_TRUE(rig.Settled());
}

TEST(CountUpInTheWay, KeepsCountingWhileAWinIsGambledOrTheLinesChange)
{
    AccountedMachine m(GameType::Credits);
    MachineRig& rig = m.Rig();
    ASSERT_TRUE(rig.machine.PlayAtBet(1));
    ASSERT_TRUE(m.Started(rig.view.spins - 1, 1));
    m.StopAndEndGame();
    ASSERT_TRUE(rig.Fire(MachineTimer::CountUp));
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
    for (int tick = 0; tick < 100 && rig.Fire(MachineTimer::CountUp); ++tick) { }
    EXPECT_EQ(m.Check(), "");
    EXPECT_TRUE(rig.Settled());
}

} // namespace
} // namespace velmora
