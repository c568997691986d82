/*
 * Estimates return, hits and triggers by playing random games through LineTables. The constructor
 * works out where each start stop ends, Run hands blocks to threads through an atomic counter, and
 * PlayBlock tallies a block from a generator of its own. A thread writes only the perBlock slots
 * it has claimed, and these are added up after the helpers have joined, so no tally needs a lock.
 * DrawGame and Score handle a single game with 1-based values; DrawGame must keep PlayBlock's draw
 * order to give the same games from the same generator.
 */
#include "Simulator.h"

#include "platform/SeededRandom.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace velmora::math {

// The line count is not touched, so both sides must share it, or Return would divide by the wrong
// stake.
void SimulationResult::Add(const SimulationResult& other)
{
    games += other.games;
    totalWin += other.totalWin;
    hits += other.hits;
    triggers += other.triggers;
}

// The stake is one bet on each line: 200 won in 100 games on 9 lines is 200 / 900, about 0.222.
double SimulationResult::Return() const { return games == 0 ? 0.0 : double(totalWin) / (double(games) * lines); }

double SimulationResult::HitFrequency() const { return games == 0 ? 0.0 : double(hits) / double(games); }

Simulator::Simulator(const GameModel& model)
    : m_tables(model)
    , m_rowOrderCount(model.rowOrderCount)
    , m_triggerScatters(model.triggerScatters)
{
    for (int reel = 0; reel < kReelCount; ++reel) {
        const int length = model.StripLength(reel + 1);
        m_stripLengths[std::size_t(reel)] = length;
        auto& ends = m_endIndex[std::size_t(reel)];
        ends.resize(std::size_t(length));
        // The remainder wraps the run round the strip: on 25 stops, start index 20 with 30 steps
        // ends on index 0.
        for (int start = 0; start < length; ++start)
            ends[std::size_t(start)] = (start + model.spinSteps[std::size_t(reel)]) % length;
    }
}

// Each step can be undone (xor with a shift, multiplication by an odd number), so under one seed
// two different blocks never get the same block seed.
std::uint64_t Simulator::BlockSeed(std::uint64_t seed, std::uint64_t block)
{
    // splitmix64's finaliser over seed and block, so neighbouring blocks draw unrelated streams.
    std::uint64_t z = seed ^ (0x9E3779B97F4A7C15ull * (block + 1));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Simulator::Draw Simulator::DrawGame(Random& random) const
{
    Draw draw;
    for (int reel = 0; reel < kReelCount; ++reel) {
        const int start = random.Choose(m_stripLengths[std::size_t(reel)]);
        // Choose counts from 1, hence the - 1 for the index and the + 1 back to a stop.
        draw.stops[std::size_t(reel)] = m_endIndex[std::size_t(reel)][std::size_t(start - 1)] + 1;
    }
    draw.order = random.Choose(m_rowOrderCount);
    return draw;
}

LineTables::SpinTally Simulator::Score(const Draw& draw, int lines) const
{
    std::array<int, kReelCount> index {};
    for (int reel = 0; reel < kReelCount; ++reel)
        index[std::size_t(reel)] = draw.stops[std::size_t(reel)] - 1;
    return m_tables.Spin(index, draw.order - 1, lines);
}

SimulationResult Simulator::PlayBlock(std::uint64_t block, std::uint64_t games, const SimulationOptions& options) const
{
    SeededRandom random(BlockSeed(options.seed, block));
    SimulationResult result;
    result.games = games;
    result.lines = options.lines;
    std::array<int, kReelCount> index {};
    for (std::uint64_t game = 0; game < games; ++game) {
        for (int reel = 0; reel < kReelCount; ++reel)
            index[std::size_t(reel)]
                = m_endIndex[std::size_t(reel)][std::size_t(random.Choose(m_stripLengths[std::size_t(reel)]) - 1)];
        const int order = random.Choose(m_rowOrderCount) - 1;
        const auto tally = m_tables.Spin(index, order, options.lines);
        result.totalWin += std::uint64_t(tally.win);
        // A game counts as one hit however many of its lines pay.
        result.hits += tally.win > 0 ? 1 : 0;
        result.triggers += tally.scatters >= m_triggerScatters ? 1 : 0;
    }
    return result;
}

SimulationResult Simulator::Run(const SimulationOptions& options, std::atomic<std::uint64_t>* gamesDone) const
{
    // Rounds up: 2,500,000 games make 3 blocks, the last with 402,848 games.
    const std::uint64_t blocks = (options.games + kBlockGames - 1) / kBlockGames;
    std::vector<SimulationResult> perBlock(blocks);
    std::atomic<std::uint64_t> nextBlock { 0 };
    const auto work = [&] {
        for (std::uint64_t block = nextBlock++; block < blocks; block = nextBlock++) {
            const std::uint64_t first = block * kBlockGames;
            const std::uint64_t games = std::min(kBlockGames, options.games - first);
            perBlock[block] = PlayBlock(block, games, options);
            if (gamesDone)
                gamesDone->fetch_add(games, std::memory_order_relaxed);
        }
    };
    // Never more threads than blocks, and at least one: 8 threads for 3 blocks become 3.
    const int threadCount = int(
        std::clamp<std::uint64_t>(std::uint64_t(std::max(options.threads, 1)), 1, std::max<std::uint64_t>(blocks, 1)));
    {
        // The inner scope joins the helpers at its end, before perBlock is read below; the calling
        // thread works too.
        std::vector<std::jthread> helpers;
        for (int index = 1; index < threadCount; ++index)
            helpers.emplace_back(work);
        work();
    }

    SimulationResult total;
    total.lines = options.lines;
    for (const auto& block : perBlock)
        total.Add(block);
    return total;
}

} // namespace velmora::math
