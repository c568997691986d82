// The reels' blur comes from a generator of its own: however many words the animation takes, a
// seeded game's stops, row order and money are the ones its outcome generator alone gives, and
// the outcome generator gives the games' draws and nothing else.

#include "GameWindowRig.h"
#include "game/GameDraw.h"
#include "platform/SeededRandom.h"
#include "support/MachineStateAccess.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace velmora::test {
namespace {

struct PlayedGame {
    std::array<int, kReelCount> stopStops {};
    int rowOrder = 0;
    std::int64_t credits = 0;
    bool operator==(const PlayedGame&) const = default;
};

constexpr int kGames = 4;

struct Session {
    std::vector<PlayedGame> games;
    std::uint64_t cosmeticDraws = 0;
};

Session PlayGames(std::uint64_t seed, int extraWordsPerBlurDraw)
{
    GameWindowRig rig(seed);
    rig.cosmetic.SetExtraWordsPerDraw(extraWordsPerBlurDraw);
    const std::uint64_t drawsBefore = rig.cosmetic.Draws();
    AddHundredCredits(rig);
    Session session;
    SeededRandom expected(seed);
    for (int game = 0; game < kGames; ++game) {
        EXPECT_TRUE(rig.PlayWholeGame(1)) << "game " << game;
        const PlayedGame played { MachineStateAccess::StopStops(rig.window->GetMachine()), rig.S().rowOrder,
            rig.S().credits };
        session.games.push_back(played);
        const GameDraw draw = GameDraw::From(expected);
        EXPECT_EQ(played.stopStops, draw.StopStops()) << "game " << game;
        EXPECT_EQ(played.rowOrder, draw.rowOrder) << "game " << game;
    }
    SeededRandom next = rig.random;
    EXPECT_EQ(next.NextBits(), expected.NextBits()) << "the outcome generator gave more than the games' draws";
    session.cosmeticDraws = rig.cosmetic.Draws() - drawsBefore;
    return session;
}

TEST(CosmeticBlur, TheAnimationsDrawsLeaveTheOutcomesAsTheyAre)
{
    for (const std::uint64_t seed : { std::uint64_t(1), std::uint64_t(77) }) {
        const Session plain = PlayGames(seed, 0);
        // Every spin draws a blur symbol for each symbol step of each reel.
        int steps = 0;
        for (const int length : kSymbolsToAnimate)
            steps += length;
        EXPECT_GE(plain.cosmeticDraws, std::uint64_t(kGames * steps)) << "seed " << seed;
        for (const int extra : { 1, 3, 10 }) {
            const Session changed = PlayGames(seed, extra);
            EXPECT_EQ(changed.games, plain.games) << "seed " << seed << ", " << extra << " more words per blur draw";
            EXPECT_EQ(changed.cosmeticDraws, plain.cosmeticDraws) << "seed " << seed;
        }
    }
}

} // namespace
} // namespace velmora::test
