// Autoplay on the machine: the poll starts the next game with the same lines and bet once the last
// one has ended and its win has been counted up, never sooner and never while a win is gambled; it
// switches itself off and opens the menu when the credits no longer cover the stake. The money of
// every game is held against the account of MoneyAccount.h.

#include "AccountedMachine.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velmora::test {
namespace {

// What the reels and the machine's timers do next, in the order their times would come: the
// reels stop, the end-of-game step, a count-up tick. Returns what happened, or Poll when none of
// them is due and only the 50 ms poll comes.
enum class Event { ReelsStopped, EndOfGame, CountUpTick, Poll };

Event NextTimedEvent(AccountedMachine& m)
{
    if (m.Spinning()) {
        m.StopReels();
        return Event::ReelsStopped;
    }
    if (m.Fire(MachineTimer::EndOfGame))
        return Event::EndOfGame;
    if (m.Fire(MachineTimer::CountUp))
        return Event::CountUpTick;
    return Event::Poll;
}

// The next event, or the poll when none is due.
Event Advance(AccountedMachine& m)
{
    const Event event = NextTimedEvent(m);
    if (event == Event::Poll)
        m.Poll();
    return event;
}

// A game is in progress or its win is still to be counted up.
bool Busy(AccountedMachine& m) { return m.Spinning() || !m.S().GameIdle() || m.S().countUpRemaining > 0; }

struct RunOutCase {
    std::int64_t credits;
    int lines;
    int bet;

    friend void PrintTo(const RunOutCase& c, std::ostream* os)
    {
        *os << c.credits << " credits at " << c.lines << " lines of " << c.bet;
    }
};

class MachineAutoplay : public ::testing::TestWithParam<RunOutCase> { };

TEST_P(MachineAutoplay, PlaysUntilTheCreditsNoLongerCoverTheStakeThenOpensTheMenu)
{
    const RunOutCase c = GetParam();
    const int stake = c.lines * c.bet;
    AccountedMachine m(7);
    m.AddCredits(c.credits);
    ASSERT_TRUE(m.Lines(c.lines));
    m.S().betPerLine = c.bet; // the bet of the last game, as a bet button leaves it

    m.ToggleAutoplay();
    // Polls while a game is in progress or its win still counts up, and games started by them.
    int pollsWhileBusy = 0;
    int startsWhileBusy = 0;
    int settledChecks = 0;
    for (int event = 0; event < 200'000 && m.S().autoplayOn; ++event) {
        // The poll comes between every two events.
        const bool busy = Busy(m);
        const std::int64_t games = m.GamesPlayed();
        m.Poll();
        pollsWhileBusy += busy;
        startsWhileBusy += busy && m.GamesPlayed() != games;
        NextTimedEvent(m);
        if (m.Settled()) {
            ++settledChecks;
            EXPECT_EQ(m.Check(), "") << "after game " << m.GamesPlayed();
        }
    }
    EXPECT_EQ(startsWhileBusy, 0) << "a game started before the last one was counted up";
    EXPECT_FALSE(m.S().autoplayOn);
    EXPECT_FALSE(m.View().autoplayShown);
    EXPECT_EQ(m.View().menuOpenings, 1);
    EXPECT_GE(m.GamesPlayed(), c.credits / stake) << "at least as many games as the credits paid for";
    if (c.credits >= stake) {
        EXPECT_GT(pollsWhileBusy, 0) << "the polls looked while games were in progress";
        EXPECT_GT(settledChecks, 0);
    }
    EXPECT_LT(m.S().credits, stake);
    EXPECT_GE(m.S().credits, 0);
    EXPECT_EQ(m.S().pendingWin, 0) << "the last win was banked before the credits were checked";
    EXPECT_EQ(m.Check(), "");

    // And it stays stopped.
    const std::int64_t games = m.GamesPlayed();
    for (int poll = 0; poll < 100; ++poll)
        ASSERT_FALSE(m.Poll());
    EXPECT_EQ(m.GamesPlayed(), games);
}

INSTANTIATE_TEST_SUITE_P(Credits, MachineAutoplay,
    ::testing::Values(
        RunOutCase { 0, 1, 1 }, RunOutCase { 3, 1, 1 }, RunOutCase { 100, 9, 5 }, RunOutCase { 60, 3, 2 }),
    [](const auto& testCase) {
        return std::to_string(testCase.param.credits) + "CreditsAt" + std::to_string(testCase.param.lines) + "x"
            + std::to_string(testCase.param.bet);
    });

TEST(MachineAutoplayOff, TheGameInProgressEndsAndNoOtherStarts)
{
    AccountedMachine m;
    m.AddCredits(100);
    EXPECT_TRUE(m.ToggleAutoplay()) << "switching autoplay on starts a game";
    EXPECT_TRUE(m.View().autoplayShown);
    EXPECT_FALSE(m.ToggleAutoplay());
    EXPECT_FALSE(m.S().autoplayOn);
    EXPECT_FALSE(m.View().autoplayShown);
    ASSERT_TRUE(m.Spinning()) << "the game goes on";
    for (int event = 0; event < 500; ++event)
        Advance(m);
    EXPECT_TRUE(m.Settled());
    EXPECT_EQ(m.GamesPlayed(), 1);
    EXPECT_EQ(m.Check(), "");
}

TEST(MachineAutoplayAndDoubleUp, NothingStartsOrIsBankedWhileAWinIsGambled)
{
    const std::uint64_t seed = SeedWhoseFirstGame(
        [](const DrawnGame& g) { return SpinCredits(g.score, 1, 1) >= 10 && g.score.scatterCount < 3; });
    ASSERT_NE(seed, 0u);
    const std::int64_t win = SpinCredits(FirstGameOfSeed(seed).score, 1, 1);
    AccountedMachine m(seed);
    m.AddCredits(50);
    ASSERT_TRUE(m.ToggleAutoplay());
    m.EndGame();
    ASSERT_GT(m.S().countUpRemaining, 0);
    // The autoplay poll waits for the count-up: the win stays pending and on offer meanwhile.
    const std::int64_t creditsBefore = m.S().credits;
    for (int poll = 0; poll < 5; ++poll)
        EXPECT_FALSE(m.Poll());
    ASSERT_TRUE(m.Fire(MachineTimer::CountUp));
    EXPECT_FALSE(m.Poll());
    EXPECT_EQ(m.S().credits, creditsBefore) << "the poll banked the win during its count-up";
    EXPECT_EQ(m.S().pendingWin, win);
    ASSERT_TRUE(m.View().offerShown);

    ASSERT_EQ(m.Gamble(), win);
    EXPECT_TRUE(m.M().WinBeingGambled());
    EXPECT_FALSE(m.M().CreditsSettled());
    EXPECT_EQ(m.S().doubleUpOffer, 0);
    EXPECT_FALSE(m.View().offerShown);

    // The count-up ends and the autoplay poll keeps running, but no game starts and the gambled
    // win is not banked into the credits.
    const std::int64_t credits = m.S().credits;
    int polls = 0;
    for (int event = 0; event < 1000; ++event)
        polls += Advance(m) == Event::Poll;
    EXPECT_GT(polls, 900) << "the autoplay poll ran";
    EXPECT_EQ(m.S().countUpRemaining, 0);
    EXPECT_EQ(m.GamesPlayed(), 1);
    EXPECT_EQ(m.S().credits, credits);
    EXPECT_EQ(m.Meters().won, 0);
    EXPECT_TRUE(m.S().autoplayOn);
    EXPECT_EQ(m.Check(), "");

    // Taking the win hands it back as the pending win; then autoplay goes on and banks it.
    m.EndGamble();
    EXPECT_FALSE(m.M().WinBeingGambled());
    EXPECT_EQ(m.S().pendingWin, win);
    for (int event = 0; event < 1000 && m.GamesPlayed() == 1; ++event)
        Advance(m);
    ASSERT_EQ(m.GamesPlayed(), 2);
    EXPECT_EQ(m.Meters().won, win);
    EXPECT_EQ(m.S().credits, credits + win - 1);
    m.ToggleAutoplay();
    m.FinishGame();
    EXPECT_EQ(m.Check(), "");
}

} // namespace
} // namespace velmora::test
