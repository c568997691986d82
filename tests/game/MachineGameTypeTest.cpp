// Switching the game type on the machine. Whatever belongs to the type being left is settled or
// ended first: a count-up still running, a free-games series, the double-up offer, the player's
// credits and pending win; a game in progress or a gamble holds the switch off until it ends.
// Every case is held against the account of MoneyAccount.h.

#include "AccountedMachine.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

// A first game at 1 line and 1 per line that wins enough to count up over several ticks and
// arms no free games.
std::uint64_t WinningSeed()
{
    return SeedWhoseFirstGame([](const DrawnGame& game) {
        const std::int64_t win = SpinCredits(game.score, 1, 1);
        return win >= 20 && game.score.scatterCount < 3;
    });
}

std::uint64_t TriggeringSeed()
{
    return SeedWhoseFirstGame([](const DrawnGame& g) { return g.score.scatterCount >= 3; });
}

TEST(MachineGameType, PercentChosenDuringACreditsCountUpStartsFromNothing)
{
    AccountedMachine m(WinningSeed());
    ASSERT_NE(m.Seed(), 0u);
    m.AddCredits(100);
    ASSERT_TRUE(m.Bet(1));
    m.EndGame();
    ASSERT_TRUE(m.Fire(MachineTimer::CountUp));
    ASSERT_GT(m.S().countUpRemaining, 0) << "the win is still counting up";
    const std::int64_t win = m.account.LastWin();

    m.SwitchType(GameType::Percent);
    ASSERT_EQ(m.S().gameType, GameType::Percent);
    EXPECT_EQ(m.S().countUpRemaining, 0);
    EXPECT_FALSE(m.View().TimerRunning(MachineTimer::CountUp));
    EXPECT_EQ(m.S().phase, GamePhase::Idle);
    EXPECT_EQ(m.S().returnedTotal, 0) << "nothing returned with nothing played";
    EXPECT_EQ(m.Meters().out, 99 + win) << "the credits and the pending win were paid out";
    EXPECT_EQ(m.Check(), "");

    // The first Percent game is measured alone: its stake played, its own win returned.
    ASSERT_TRUE(m.PlayWholeGame(1));
    EXPECT_EQ(m.S().playedTotal, 1);
    EXPECT_EQ(m.S().returnedTotal, m.account.LastWin());
    EXPECT_DOUBLE_EQ(m.S().percent, double(m.account.LastWin()) * 100);
    EXPECT_EQ(m.Check(), "");
}

// A series of five won in one type, then the type switched: the series ends, and the next games
// of the other type are paid (or measured) as any other.
class MachineGameTypeSeries : public ::testing::TestWithParam<GameType> { };

TEST_P(MachineGameTypeSeries, ASeriesWonInOneTypeEndsWithTheSwitch)
{
    constexpr int kAwarded = 5;
    const GameType wonIn = GetParam();
    const GameType playedIn = wonIn == GameType::Percent ? GameType::Credits : GameType::Percent;
    AccountedMachine m(TriggeringSeed(), kAwarded);
    ASSERT_NE(m.Seed(), 0u);
    m.SwitchType(wonIn);
    if (wonIn == GameType::Credits)
        m.AddCredits(20);
    ASSERT_TRUE(m.PlayWholeGame(1));
    ASSERT_EQ(m.S().freeGamesToGo, kAwarded);
    m.M().ReleaseFreeGames();
    m.Poll();
    ASSERT_TRUE(m.View().TimerRunning(MachineTimer::FreeGames)) << "the first free game is due";

    m.SwitchType(playedIn);
    EXPECT_EQ(m.S().freeGamesToGo, kNoFreeGamesSeries);
    EXPECT_FALSE(m.View().TimerRunning(MachineTimer::FreeGames));
    EXPECT_EQ(m.View().freeGamesScreens.back(), FreeGamesScreen::Wager);
    if (playedIn == GameType::Credits)
        m.AddCredits(100);
    for (int poll = 0; poll < 20; ++poll)
        EXPECT_FALSE(m.Poll()) << "no free game starts";

    const MeterReading meters = m.Meters();
    for (int game = 1; game <= 3; ++game) {
        SCOPED_TRACE(game);
        ASSERT_TRUE(m.PlayWholeGame(1));
        EXPECT_EQ(m.S().freeGamesToGo, kNoFreeGamesSeries);
        EXPECT_EQ(m.Check(), "");
    }
    if (playedIn == GameType::Credits)
        EXPECT_EQ(m.Meters().played, meters.played + 3) << "every game paid its stake";
    else
        EXPECT_EQ(m.S().playedTotal, 3) << "every game is measured with its stake";
}

INSTANTIATE_TEST_SUITE_P(WonIn, MachineGameTypeSeries, ::testing::Values(GameType::Percent, GameType::Credits),
    [](const auto& testCase) { return std::string(testCase.param == GameType::Percent ? "Percent" : "Credits"); });

TEST(MachineGameType, WaitsForAGameInProgressAndForAGambleToEnd)
{
    AccountedMachine m(WinningSeed());
    m.AddCredits(100);
    ASSERT_TRUE(m.Bet(1));
    EXPECT_FALSE(m.M().SetGameType(GameType::Percent)) << "while the reels spin";
    m.StopReels();
    EXPECT_FALSE(m.M().SetGameType(GameType::Percent)) << "before the end-of-game step";
    m.Fire(MachineTimer::EndOfGame);
    m.CountUp();
    ASSERT_TRUE(m.Gamble());
    EXPECT_FALSE(m.M().SetGameType(GameType::Percent)) << "while the win is gambled";
    EXPECT_EQ(m.S().gameType, GameType::Credits);
    EXPECT_TRUE(m.View().gameTypes.empty()) << "the view was told of no switch";
    EXPECT_EQ(m.Check(), "");

    m.EndGamble();
    m.CountUp();
    const MeterReading meters = m.Meters();
    const std::int64_t held = m.S().credits + m.S().pendingWin;
    // Without the menu's payout, the switch pays the player's money out itself.
    ASSERT_TRUE(m.M().SetGameType(GameType::Percent));
    m.account.TypeSwitched();
    EXPECT_EQ(m.Meters().out, meters.out + held);
    EXPECT_EQ(m.S().credits, 0);
    EXPECT_EQ(m.Check(), "");
}

} // namespace
} // namespace velmora::test
