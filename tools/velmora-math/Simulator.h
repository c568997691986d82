#pragma once
// Plays games with the game's own draws: five start stops, reel 1 first, then the row order,
// each an exactly equiprobable choice (Random::Choose) from a seeded, reproducible generator. The
// reels stop their run of symbols past the start stop, and the window is scored through the line
// tables.
//
// Games are played in fixed blocks of kBlockGames, block b drawing from
// SeededRandom(BlockSeed(seed, b)),
// and the blocks' tallies are added in block order: the same seed gives the same figures with
// any number of threads.

#include "GameModel.h"
#include "LineTables.h"

#include <atomic>
#include <cstdint>

namespace velmora {
class Random;
}

namespace velmora::math {

struct SimulationOptions {
    std::uint64_t games = 10'000'000;
    int lines = 9;
    std::uint64_t seed = 1;
    int threads = 1;
};

struct SimulationResult {
    std::uint64_t games = 0;
    int lines = 0;
    std::uint64_t totalWin = 0; // bets per line
    std::uint64_t hits = 0;
    std::uint64_t triggers = 0;

    void Add(const SimulationResult& other);
    double Return() const; // share of the stake paid back
    double HitFrequency() const;
    friend bool operator==(const SimulationResult&, const SimulationResult&) = default;
};

class Simulator {
public:
    static constexpr std::uint64_t kBlockGames = std::uint64_t(1) << 20;

    explicit Simulator(const GameModel& model);

    // Runs the games; gamesDone, when given, is advanced as games finish (for a progress bar).
    SimulationResult Run(const SimulationOptions& options, std::atomic<std::uint64_t>* gamesDone = nullptr) const;

    static std::uint64_t BlockSeed(std::uint64_t seed, std::uint64_t block);

    // One game's draw: current stops 1-based and row order 1-based, as the game holds them.
    struct Draw {
        ReelStops stops {};
        int order = 1;
    };
    Draw DrawGame(Random& random) const;
    LineTables::SpinTally Score(const Draw& draw, int lines) const;

private:
    SimulationResult PlayBlock(std::uint64_t block, std::uint64_t games, const SimulationOptions& options) const;

    LineTables m_tables;
    int m_rowOrderCount;
    int m_triggerScatters;
    std::array<int, kReelCount> m_stripLengths {};
    // Stop index (0-based) a reel ends on, by start stop index.
    std::array<std::vector<int>, kReelCount> m_endIndex;
};

} // namespace velmora::math
