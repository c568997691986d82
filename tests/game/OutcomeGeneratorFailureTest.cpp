// When the outcome generator fails (the operating system's generator gives an error), the draw
// stops with RandomFailure, which ends the program with its message: no game spins and no card
// shows on a made-up outcome, and nothing of the money is lost. A start on the file afterwards
// finds the money as it stood before the draw, checked against what the games really earned.

#include "game/Machine.h"
#include "platform/SeededRandom.h"
#include "platform/SystemRandom.h"
#include "support/FixedWallClock.h"
#include "support/MachineRig.h"
#include "support/StoredMeters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace velmora {
namespace {

using test::DrawnGame;
using test::RecordingView;

// A seeded stream whose generator breaks down after `goodDraws` words, as a failing getrandom
// does inside SystemRandom.
class BreaksDownAfter final : public Random {
public:
    BreaksDownAfter(std::uint64_t seed, int goodDraws)
        : m_stream(seed)
        , m_goodDraws(goodDraws)
        , m_system([this](void* buffer, std::size_t length) -> ssize_t {
            if (m_goodDraws == 0) {
                errno = EIO;
                return -1;
            }
            --m_goodDraws;
            const std::uint64_t word = m_stream.NextBits();
            std::memcpy(buffer, &word, std::min(length, sizeof word));
            return ssize_t(std::min(length, sizeof word));
        })
    {
    }
    std::uint64_t NextBits() override { return m_system.NextBits(); }

private:
    SeededRandom m_stream;
    int m_goodDraws;
    SystemRandom m_system;
};

struct Restart {
    explicit Restart(SettingsStore& store) : random(99), machine(store, random, clock, view) { machine.Resume(); }
    RecordingView view;
    SeededRandom random;
    test::FixedWallClock clock;
    Machine machine;
};

TEST(OutcomeGeneratorFailure, NoGameStartsOnAFailedDraw)
{
    // The five start stops are draws 0..4, the row order draw 5.
    for (const int goodDraws : { 0, 3, 5 }) {
        test::TempFolder folder;
        SettingsStore store(folder.Path() / "config");
        {
            BreaksDownAfter outcomes(1, goodDraws);
            RecordingView view;
            test::FixedWallClock clock;
            Machine machine(store, outcomes, clock, view);
            machine.AddCredits(100);
            ASSERT_TRUE(machine.ChooseLines(1));
            EXPECT_THROW(machine.PlayAtBet(1), RandomFailure) << goodDraws << " good draws";
            EXPECT_EQ(view.spins, 0) << "reels spun on a failed draw";
        }
        Restart next(store);
        EXPECT_EQ(next.machine.State().credits, 100) << goodDraws << " good draws";
        EXPECT_EQ(test::ReadMeter(store, CreditMeters::kCredPlayed), 0);
        EXPECT_EQ(test::ReadMeter(store, CreditMeters::kCredIn), 100);
        EXPECT_FALSE(next.view.stoppedReels.has_value()) << "a game was recorded";
        EXPECT_TRUE(next.machine.LastGames().empty());
    }
}

TEST(OutcomeGeneratorFailure, NoCardShowsOnAFailedDraw)
{
    const std::uint64_t seed = test::SeedWhoseFirstGame(
        [](const DrawnGame& game) { return SpinCredits(game.score, 1, 1) > 0 && game.score.scatterCount < 3; });
    ASSERT_NE(seed, 0u);
    const std::int64_t win = SpinCredits(test::FirstGameOfSeed(seed).score, 1, 1);

    test::TempFolder folder;
    SettingsStore store(folder.Path() / "config");
    {
        BreaksDownAfter outcomes(seed, 6); // the game's six draws, then the card fails
        RecordingView view;
        test::FixedWallClock clock;
        Machine machine(store, outcomes, clock, view);
        machine.AddCredits(100);
        ASSERT_TRUE(machine.ChooseLines(1));
        ASSERT_TRUE(machine.PlayAtBet(1));
        machine.ReelsStopped();
        machine.TimerDue(MachineTimer::EndOfGame);
        ASSERT_EQ(machine.State().doubleUpOffer, win);
        ASSERT_TRUE(machine.StartGamble());
        EXPECT_THROW(machine.GambleOn(GambleChoice::Colour(kRed)), RandomFailure);
    }
    Restart next(store);
    const auto& state = next.machine.State();
    const std::int64_t gambled = next.machine.OpenGamble() ? next.machine.OpenGamble()->Amount() : 0;
    EXPECT_EQ(state.credits + state.pendingWin + gambled, 100 - 1 + win) << "the win is neither lost nor multiplied";
    ASSERT_FALSE(next.machine.LastGames().empty());
    EXPECT_TRUE(next.machine.LastGames().front().cards.empty()) << "a card was recorded";
}

} // namespace
} // namespace velmora
