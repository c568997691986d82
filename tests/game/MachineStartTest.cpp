// Starting a game on the machine: what a start needs (the stake covered once the pending win is
// banked), what it takes and records (the stake, CredPlayed, CredWon for the banked win, the games
// counter), when it is refused (during a game, a count-up or a gamble) and what it draws. The money
// of every case is held against the account of MoneyAccount.h.

#include "AccountedMachine.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace velmora::test {
namespace {

// A first game at 1 line and 1 per line that wins 10 to 40 credits and arms no free games.
std::uint64_t SmallWinSeed()
{
    return SeedWhoseFirstGame([](const DrawnGame& game) {
        const std::int64_t win = SpinCredits(game.score, 1, 1);
        return win >= 10 && win <= 40 && game.score.scatterCount < 3;
    });
}

std::int64_t FirstWin(std::uint64_t seed) { return SpinCredits(FirstGameOfSeed(seed).score, 1, 1); }

// ---- What a start needs and what it takes ------------------------------------------------------

struct StartCase {
    const char* name;
    std::int64_t creditsIn; // put on by the operator first
    bool winFirst;          // a first game at 1 line, 1 per line, leaves its win (10 to 40) pending
    int lines;
    int bet;
    bool starts;
    std::int64_t creditsAfter; // the credits after the start, less the pending win when there was one

    friend void PrintTo(const StartCase& c, std::ostream* os)
    {
        *os << c.name << ": " << c.creditsIn << " in" << (c.winFirst ? " and a win pending" : "") << ", " << c.lines
            << " lines at " << c.bet;
    }
};

class MachineStart : public ::testing::TestWithParam<StartCase> { };

TEST_P(MachineStart, BanksThePendingWinThenTakesTheStakeOrOpensTheMenu)
{
    const StartCase c = GetParam();
    const std::uint64_t seed = SmallWinSeed();
    ASSERT_NE(seed, 0u);
    AccountedMachine m(c.winFirst ? seed : 1);
    m.AddCredits(c.creditsIn);
    std::int64_t pending = 0;
    if (c.winFirst) {
        ASSERT_TRUE(m.PlayWholeGame(1));
        pending = FirstWin(seed);
        ASSERT_EQ(m.S().pendingWin, pending);
    }
    const std::int64_t gamesBefore = m.GamesPlayed();
    const MeterReading before = m.Meters();
    ASSERT_TRUE(m.Lines(c.lines));

    EXPECT_EQ(m.Bet(c.bet), c.starts);

    const int stake = c.lines * c.bet;
    EXPECT_EQ(m.S().credits, c.creditsAfter + pending);
    EXPECT_EQ(m.S().pendingWin, 0) << "the pending win is banked whether the game starts or not";
    EXPECT_EQ(m.Meters().won, before.won + pending);
    EXPECT_EQ(m.Meters().played, before.played + (c.starts ? stake : 0));
    EXPECT_EQ(m.GamesPlayed(), gamesBefore + (c.starts ? 1 : 0));
    EXPECT_EQ(m.View().menuOpenings, c.starts ? 0 : 1) << "the menu opens when the credits do not cover the stake";
    EXPECT_EQ(m.S().GameIdle(), !c.starts);
    if (c.starts) {
        EXPECT_EQ(m.S().currentStake, stake);
        EXPECT_FALSE(m.View().winFigureShown);
        EXPECT_TRUE(m.View().gameRunningShown);
        EXPECT_GE(m.S().rowOrder, 1);
        EXPECT_LE(m.S().rowOrder, 6);
        m.FinishGame();
    }
    EXPECT_EQ(m.Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, MachineStart,
    ::testing::Values(StartCase { "PendingWinPaysTheStake", 1, true, 9, 1, true, -9 },
        StartCase { "CreditsExactlyTheStake", 9, false, 9, 1, true, 0 },
        StartCase { "LargestStake", 500, false, 9, 20, true, 320 }, StartCase { "OneShort", 8, false, 9, 1, false, 8 },
        StartCase { "NothingAtAll", 0, false, 1, 1, false, 0 },
        StartCase { "PendingWinBankedEvenWhenShort", 1, true, 9, 20, false, 0 }),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(MachineStartPercent, AddsThePaidStakeToThePlayedTotalAndMovesNoCredit)
{
    // In the Percent type `playedTotal` totals what the player has staked: a paid game adds its
    // stake (nine lines at 2 here), a free game adds nothing; the win on show is not banked and no
    // meter moves. The figures are set directly: the account only holds that no credit moves.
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
        AccountedMachine m;
        m.SwitchType(GameType::Percent);
        EXPECT_EQ(m.Check(), "");
        ASSERT_TRUE(m.Lines(9));
        m.S().playedTotal = 30;
        m.S().returnedTotal = 24;
        m.S().pendingWin = 6;
        m.S().freeGamesToGo = c.freeGamesToGo;

        ASSERT_TRUE(m.Bet(2));

        EXPECT_EQ(m.S().playedTotal, c.playedAfter);
        EXPECT_EQ(m.S().percent, 24.0 / double(c.playedAfter) * 100);
        EXPECT_EQ(m.S().credits, 0) << "the Percent type stakes no credits";
        EXPECT_EQ(m.S().pendingWin, 6);
        EXPECT_EQ(m.GamesPlayed(), 1);
        m.FinishGame();
        EXPECT_EQ(m.Meters(), MeterReading {});
        EXPECT_EQ(m.Check(), "");
    }
}

// ---- What refuses a start -----------------------------------------------------------------------

enum class Moment { Spinning, ReelsStopped, CountingUp, Gambling };

struct RefusalCase {
    Moment moment;
    bool linesMayChange;
    bool banks; // the start banks the pending win before it is refused

    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << MomentName(c.moment); }
    static const char* MomentName(Moment moment)
    {
        switch (moment) {
        case Moment::Spinning:
            return "WhileTheReelsSpin";
        case Moment::ReelsStopped:
            return "BeforeTheEndOfGameStep";
        case Moment::CountingUp:
            return "WhileTheWinCountsUp";
        case Moment::Gambling:
            return "WhileTheWinIsGambled";
        }
        return "?";
    }
};

class MachineStartRefused : public ::testing::TestWithParam<RefusalCase> { };

TEST_P(MachineStartRefused, NothingStartsAndNoStakeIsTaken)
{
    const RefusalCase c = GetParam();
    const std::uint64_t seed = SmallWinSeed();
    ASSERT_NE(seed, 0u);
    const std::int64_t win = FirstWin(seed);
    AccountedMachine m(seed);
    m.AddCredits(100);
    ASSERT_TRUE(m.Bet(1));
    if (c.moment != Moment::Spinning)
        m.StopReels();
    if (c.moment == Moment::CountingUp || c.moment == Moment::Gambling) {
        ASSERT_TRUE(m.Fire(MachineTimer::EndOfGame));
        ASSERT_GT(m.S().countUpRemaining, 0);
    }
    if (c.moment == Moment::Gambling) {
        ASSERT_EQ(m.Gamble(), win);
    }
    const std::int64_t pendingBefore = m.S().pendingWin;
    const MeterReading meters = m.Meters();

    // A bet during the count-up adds the rest of it at once and plays (NoDeadClicksTest); the play
    // button and the poll wait for it.
    if (c.moment != Moment::CountingUp) {
        EXPECT_FALSE(m.Bet(5)) << "a bet button";
        EXPECT_EQ(m.S().betPerLine, 1) << "the refused bet is not kept";
    }
    EXPECT_EQ(m.Lines(9), c.linesMayChange);
    EXPECT_EQ(m.S().linesPlayed, c.linesMayChange ? 9 : 1);
    EXPECT_FALSE(m.PlayGame()) << "the play button";

    EXPECT_EQ(m.GamesPlayed(), 1);
    EXPECT_EQ(m.Meters().played, meters.played);
    EXPECT_EQ(m.S().credits, 99 + (c.banks ? win : 0));
    EXPECT_EQ(m.S().pendingWin, c.banks ? 0 : pendingBefore);
    EXPECT_EQ(m.Meters().won, meters.won + (c.banks ? win : 0));
    if (c.banks) {
        EXPECT_EQ(m.S().doubleUpOffer, 0) << "a banked win is no longer offered for the double-up";
        EXPECT_FALSE(m.View().offerShown);
        EXPECT_FALSE(m.Gamble());
    }

    if (c.moment == Moment::Gambling)
        m.EndGamble();
    m.FinishGame();
    EXPECT_TRUE(m.Settled());
    EXPECT_EQ(m.GamesPlayed(), 1);
    EXPECT_EQ(m.Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Moments, MachineStartRefused,
    ::testing::Values(RefusalCase { Moment::Spinning, false, false },
        RefusalCase { Moment::ReelsStopped, false, false }, RefusalCase { Moment::CountingUp, true, true },
        RefusalCase { Moment::Gambling, false, false }),
    [](const auto& testCase) { return std::string(RefusalCase::MomentName(testCase.param.moment)); });

TEST(MachineStart, BankingAWinOntoCreditsAtTheLimitHoldsThemThere)
{
    // Credits put on up to the 64-bit limit: the banked win cannot push them past it, and the
    // stake is then taken from what is held. (The account's own sums would pass the limit here.)
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::uint64_t seed = SmallWinSeed();
    ASSERT_NE(seed, 0u);
    AccountedMachine m(seed);
    m.AddCredits(kMax - 5);
    ASSERT_TRUE(m.PlayWholeGame(1));
    ASSERT_EQ(m.S().credits, kMax - 6);
    ASSERT_GE(m.S().pendingWin, 10);

    ASSERT_TRUE(m.Bet(1));
    EXPECT_EQ(m.S().credits, kMax - 1);
    EXPECT_EQ(m.S().pendingWin, 0);
    EXPECT_EQ(m.Meters().won, FirstWin(seed));
    EXPECT_EQ(m.Meters().played, 2);
    EXPECT_EQ(m.Meters().in, kMax - 5);
}

// ---- What a start draws and counts --------------------------------------------------------------

TEST(MachineStart, DrawsFiveStartStopsThenTheRowOrderFromTheOneGenerator)
{
    const std::uint64_t seed = 12345;
    const DrawnGame drawn = FirstGameOfSeed(seed);
    AccountedMachine m(seed);
    m.AddCredits(10);
    EXPECT_EQ(m.S().rowOrder, 0) << "no row order before the first game";
    ASSERT_TRUE(m.Bet(1));
    EXPECT_EQ(m.S().rowOrder, drawn.rowOrder);
    EXPECT_EQ(m.View().rowOrder, drawn.rowOrder);
    EXPECT_EQ(m.LandingStops(), drawn.stopStops) << "the reels are asked to spin from the drawn stops";
    EXPECT_EQ(MachineStateAccess::StopStops(m.M()), drawn.stopStops);
    m.FinishGame();
    EXPECT_EQ(MachineStateAccess::LastGameWin(m.M()), SpinCredits(drawn.score, 1, 1));
    EXPECT_EQ(m.Check(), "");
}

TEST(MachineStart, TheGamesCounterStartsAtOneAndReadsAValueWithoutItsBlank)
{
    AccountedMachine m;
    m.AddCredits(10);
    ASSERT_TRUE(m.PlayWholeGame(1));
    EXPECT_EQ(m.rig.store.Read(kGamesApplication, kGamesSection, kGamesKey, "?"), " 1");

    ASSERT_TRUE(m.rig.store.Write(kGamesApplication, kGamesSection, kGamesKey, "41"));
    ASSERT_TRUE(m.PlayWholeGame(1));
    EXPECT_EQ(m.rig.store.Read(kGamesApplication, kGamesSection, kGamesKey, "?"), " 42");
    EXPECT_EQ(m.Check(), "");
}

TEST(MachineStart, TheMachineCreditIsToppedUpOnlyWhenTheStakeWouldReachIt)
{
    const std::uint64_t seed = SmallWinSeed();
    ASSERT_NE(seed, 0u);
    AccountedMachine m(seed);
    m.AddCredits(100);
    EXPECT_EQ(m.S().machineCredit, 0);
    ASSERT_TRUE(m.Bet(1));
    EXPECT_EQ(m.S().machineCredit, 5000) << "topped up at the first start";
    m.FinishGame();
    EXPECT_EQ(m.S().machineCredit, 5000 + FirstWin(seed)) << "the win is counted into it";
    ASSERT_TRUE(m.Bet(1));
    EXPECT_EQ(m.S().machineCredit, 5000 + FirstWin(seed)) << "a stake does not take from it";
    m.FinishGame();
    m.S().machineCredit = 9;
    ASSERT_TRUE(m.Lines(9));
    ASSERT_TRUE(m.Bet(1));
    EXPECT_EQ(m.S().machineCredit, 5000) << "a machine credit not above the stake is topped up";
    m.FinishGame();
    EXPECT_EQ(m.Check(), "");
}

} // namespace
} // namespace velmora::test
