// The free-games series on the machine: three or more scatters arm a series; the game's rule
// awards none, so the trigger only arms and ends it; with games awarded the series waits for the
// player, plays each game after the free-games timer without a stake, keeps the total won in it,
// and ends with the next paid game. The money of every game is held against the account of
// MoneyAccount.h, which scores the scatters and counts the free games itself.

#include "AccountedMachine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora::test {
namespace {

// Each game draws six numbers: five start stops and the row order.
constexpr int kDrawsPerGame = kReelCount + 1;

std::uint64_t TriggeringSeed()
{
    return SeedWhoseFirstGame([](const DrawnGame& g) { return g.score.scatterCount >= 3; });
}

bool Shown(const RecordingView& view, FreeGamesScreen screen)
{
    return std::find(view.freeGamesScreens.begin(), view.freeGamesScreens.end(), screen) != view.freeGamesScreens.end();
}

TEST(MachineFreeGames, ATriggerThatAwardsNoneArmsAndEndsTheSeriesWithoutAFreeGame)
{
    // The trigger comes in the second game, as in any game after the first of a run.
    std::uint64_t seed = 1;
    while (seed < 1'000'000
        && !(FirstGameOfSeed(seed).score.scatterCount < 3
            && FirstGameOfSeed(seed, kDrawsPerGame).score.scatterCount >= 3))
        ++seed;
    ASSERT_LT(seed, 1'000'000u);
    AccountedMachine m(seed);
    m.AddCredits(20);
    ASSERT_TRUE(m.PlayWholeGame(1));
    m.Poll();
    ASSERT_EQ(m.S().freeGamesToGo, kNoFreeGamesSeries);

    ASSERT_TRUE(m.Bet(1));
    EXPECT_EQ(m.View().freeGamesScreens.back(), FreeGamesScreen::Wager);
    m.View().freeGamesScreens.clear();
    m.EndGame();
    ASSERT_GE(MachineStateAccess::LastScore(m.M()).scatterCount, 3);
    EXPECT_EQ(m.S().freeGamesToGo, 0) << "armed, with no game to play";
    EXPECT_EQ(m.View().freeGamesScreens, (std::vector { FreeGamesScreen::SeriesWon, FreeGamesScreen::SeriesEnded }));
    EXPECT_FALSE(m.View().offerShown) << "no double-up for the game that triggers a series";
    EXPECT_FALSE(m.Gamble());
    m.CountUp();
    for (int poll = 0; poll < 20; ++poll)
        EXPECT_FALSE(m.Poll()) << "no free game to play";
    EXPECT_FALSE(m.View().TimerRunning(MachineTimer::FreeGames));
    EXPECT_EQ(m.Check(), "");

    const std::int64_t played = m.Meters().played;
    ASSERT_TRUE(m.Bet(1));
    EXPECT_EQ(m.Meters().played, played + 1) << "the next game is paid";
    EXPECT_EQ(m.S().freeGamesToGo, kNoFreeGamesSeries);
    EXPECT_EQ(m.View().freeGamesScreens.back(), FreeGamesScreen::Wager);
    m.FinishGame();
    EXPECT_EQ(m.GamesPlayed(), 3);
    EXPECT_EQ(m.Check(), "");
}

TEST(MachineFreeGames, AWholeSeriesPlaysWithoutAStakeOnceReleased)
{
    constexpr int kAwarded = 3;
    const std::uint64_t seed = TriggeringSeed();
    ASSERT_NE(seed, 0u);
    AccountedMachine m(seed, kAwarded);
    m.AddCredits(20);
    ASSERT_TRUE(m.PlayWholeGame(1));
    ASSERT_EQ(m.S().freeGamesToGo, kAwarded);
    EXPECT_TRUE(Shown(m.View(), FreeGamesScreen::SeriesWon));
    EXPECT_FALSE(m.View().offerShown) << "no double-up for the game that triggers a series";
    EXPECT_FALSE(m.Gamble());
    EXPECT_EQ(m.Check(), "");

    // Not released: the polls start nothing and run no timer.
    for (int poll = 0; poll < 40; ++poll)
        ASSERT_FALSE(m.Poll());
    EXPECT_FALSE(m.View().TimerRunning(MachineTimer::FreeGames));
    EXPECT_EQ(m.GamesPlayed(), 1);

    m.M().ReleaseFreeGames();
    const MeterReading meters = m.Meters();
    std::int64_t wonInSeries = 0;
    for (int game = 1; game <= kAwarded; ++game) {
        SCOPED_TRACE(game);
        const std::int64_t credits = m.S().credits;
        const std::int64_t pending = m.S().pendingWin;
        EXPECT_FALSE(m.Poll()) << "the poll runs the free-games timer; the timer starts the game";
        ASSERT_TRUE(m.View().TimerRunning(MachineTimer::FreeGames));
        ASSERT_TRUE(m.Fire(MachineTimer::FreeGames));
        ASSERT_TRUE(m.Spinning());
        EXPECT_FALSE(m.View().TimerRunning(MachineTimer::FreeGames));
        EXPECT_EQ(m.S().freeGamesToGo, kAwarded - game);
        EXPECT_EQ(m.S().currentStake, 1) << "the stake shown is the wager's";
        EXPECT_EQ(m.S().credits, credits + pending) << "no stake: only the pending win is banked";
        EXPECT_EQ(m.Meters().played, meters.played);
        m.FinishGame();
        wonInSeries += m.account.LastWin();
        EXPECT_EQ(m.S().freeGamesWon, wonInSeries);
        EXPECT_FALSE(m.View().offerShown) << "no double-up during a series";
        EXPECT_EQ(m.Check(), "");
    }
    EXPECT_EQ(m.GamesPlayed(), 1 + kAwarded) << "free games count as games";
    EXPECT_EQ(m.S().freeGamesToGo, 0);
    EXPECT_EQ(m.View().freeGamesScreens.back(), FreeGamesScreen::SeriesEnded);
    for (int poll = 0; poll < 20; ++poll)
        ASSERT_FALSE(m.Poll()) << "the series is over";
    EXPECT_EQ(m.S().freeGamesWon, wonInSeries) << "the total stays on show until the next paid game";
    EXPECT_FALSE(m.S().freeGamesReleased);

    // The next paid game ends the series.
    ASSERT_TRUE(m.Bet(1));
    EXPECT_EQ(m.Meters().played, meters.played + 1);
    EXPECT_EQ(m.S().freeGamesToGo, kNoFreeGamesSeries);
    EXPECT_EQ(m.View().freeGamesScreens.back(), FreeGamesScreen::Wager);
    m.Poll();
    EXPECT_EQ(m.S().freeGamesWon, 0);
    m.FinishGame();
    EXPECT_EQ(m.Check(), "");
}

TEST(MachineFreeGames, ATriggerInAFreeGameArmsNoNewSeries)
{
    // The trigger game and the first free game both show three scatters or more.
    std::uint64_t seed = 1;
    while (seed < 1'000'000
        && !(FirstGameOfSeed(seed).score.scatterCount >= 3
            && FirstGameOfSeed(seed, kDrawsPerGame).score.scatterCount >= 3))
        ++seed;
    ASSERT_LT(seed, 1'000'000u);
    AccountedMachine m(seed, 2);
    m.AddCredits(20);
    ASSERT_TRUE(m.PlayWholeGame(1));
    ASSERT_EQ(m.S().freeGamesToGo, 2);
    m.M().ReleaseFreeGames();
    m.Poll();
    ASSERT_TRUE(m.Fire(MachineTimer::FreeGames));
    m.FinishGame();
    ASSERT_GE(MachineStateAccess::LastScore(m.M()).scatterCount, 3);
    EXPECT_EQ(m.S().freeGamesToGo, 1) << "the series goes on as it was";
    EXPECT_EQ(m.Check(), "");

    m.Poll();
    ASSERT_TRUE(m.Fire(MachineTimer::FreeGames));
    m.FinishGame();
    EXPECT_EQ(m.S().freeGamesToGo, 0);
    m.Poll();
    EXPECT_FALSE(m.View().TimerRunning(MachineTimer::FreeGames)) << "no third free game";
    const std::int64_t played = m.Meters().played;
    ASSERT_TRUE(m.Bet(1));
    EXPECT_EQ(m.Meters().played, played + 1);
    m.FinishGame();
    EXPECT_EQ(m.GamesPlayed(), 4);
    EXPECT_EQ(m.Check(), "");
}

TEST(MachineFreeGames, SeriesAfterSeriesAreAllPaidForOnce)
{
    // Many games with games awarded: every trigger outside a series arms one, every free game is
    // played without a stake, and the account (which tells the triggers and the free games apart
    // itself) agrees with the meters and the credits after every game.
    AccountedMachine m(99, 2);
    m.AddCredits(50'000);
    ASSERT_TRUE(m.Lines(9));
    int series = 0;
    int freeGames = 0;
    for (int game = 0; game < 600 && !HasFailure(); ++game) {
        const bool free = m.S().freeGamesToGo > 0;
        if (free) {
            m.M().ReleaseFreeGames();
            m.Poll();
            ASSERT_TRUE(m.Fire(MachineTimer::FreeGames));
            ++freeGames;
        } else {
            ASSERT_TRUE(m.Bet(1)) << game;
        }
        m.FinishGame();
        series += !free && m.S().freeGamesToGo == 2;
        m.Poll();
        EXPECT_EQ(m.Check(), "") << "game " << game;
    }
    EXPECT_GT(series, 0) << "no series in 600 games";
    EXPECT_GE(freeGames, 2 * series - 2) << "each series plays its two games (the last may be cut off)";
    EXPECT_EQ(m.account.Games(), m.GamesPlayed());
}

} // namespace
} // namespace velmora::test
