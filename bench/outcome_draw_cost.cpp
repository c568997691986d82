// What the outcome generator costs: a 64-bit word from the operating system's generator (one
// getrandom call, SystemRandom) and a whole game's draws (five stops, the row order and a card,
// through GameDraw and DrawCardSuit, as the game makes them), beside the seeded generator the
// tests and the simulator use. Prints figures; asserts nothing.
//
//   outcome_draw_cost [words]     (default 2,000,000 words from each generator)

#include "Measuring.h"
#include "game/Gamble.h"
#include "game/GameDraw.h"
#include "platform/SeededRandom.h"
#include "platform/SystemRandom.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace velmora;

namespace {

using bench::LoadAverage;

double ThreadCpu() { return bench::CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

struct PerItem {
    double wallNs = 0.0;
    double cpuNs = 0.0;
};

// Median over five runs of `items` repetitions of `work`, per repetition.
template<typename Work> PerItem Measure(std::uint64_t items, Work&& work)
{
    std::vector<double> walls;
    std::vector<double> cpus;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpu();
        for (std::uint64_t item = 0; item < items; ++item)
            work();
        cpus.push_back((ThreadCpu() - cpuStart) * 1e9 / double(items));
        walls.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1e9 / double(items));
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return { walls[2], cpus[2] };
}

} // namespace

int main(int argc, char** argv)
{
    const std::uint64_t words = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2'000'000;
    std::printf("outcome_draw_cost: load average %s at the start\n", LoadAverage().c_str());

    SystemRandom system;
    SeededRandom seeded(1);
    std::uint64_t sink = 0;
    const auto game = [&sink](Random& random) {
        const GameDraw draw = GameDraw::From(random);
        sink += std::uint64_t(draw.startStops[0] + draw.rowOrder + DrawCardSuit(random));
    };

    const PerItem systemWord = Measure(words, [&] { sink += system.NextBits(); });
    const PerItem systemGame = Measure(words / 7, [&] { game(system); });
    const PerItem seededWord = Measure(words * 50, [&] { sink += seeded.NextBits(); });
    const PerItem seededGame = Measure(words * 50 / 7, [&] { game(seeded); });

    std::printf("%-44s %12s %12s\n", "median of 5 runs", "wall", "cpu");
    std::printf(
        "%-44s %9.1f ns %9.1f ns\n", "SystemRandom (getrandom), one 64-bit word", systemWord.wallNs, systemWord.cpuNs);
    std::printf("%-44s %9.2f us %9.2f us\n", "SystemRandom, a game's draws (6) and a card", systemGame.wallNs / 1000,
        systemGame.cpuNs / 1000);
    std::printf(
        "%-44s %9.2f ns %9.2f ns\n", "SeededRandom (xoshiro256**), one word", seededWord.wallNs, seededWord.cpuNs);
    std::printf(
        "%-44s %9.1f ns %9.1f ns\n", "SeededRandom, a game's draws and a card", seededGame.wallNs, seededGame.cpuNs);
    std::printf("a game every 2 s draws for %.4f%% of one core\n", systemGame.cpuNs / 2e9 * 100);
    std::printf("load average at the end: %s (checksum %llu)\n", LoadAverage().c_str(),
        static_cast<unsigned long long>(sink & 1));
    return 0;
}
