// Benchmark of velmora-math: the straightforward enumeration against the fast one, and the
// simulator's games per second on one and two threads. Prints figures; asserts nothing.
//
//   math_bench            full baseline (every window scored by ScoreWindow, several seconds)
//   math_bench --quick    baseline on reel-1 stops 1..5 only, scaled up by 5

#include "AnalysisReport.h"
#include "ExactAnalysis.h"
#include "MathSummary.h"
#include "Measuring.h"
#include "Simulator.h"
#include "paytable/PayMath.h"
#include "platform/SeededRandom.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace velmora;
using namespace velmora::math;

namespace {

using Clock = std::chrono::steady_clock;

// The clock is a steady one, so setting the system time during a run cannot distort an interval.
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

using bench::LoadAverage;

// CPU seconds used by the whole process, all threads: on a busy machine the wall clock also
// counts time spent waiting for a core, this does not.
double ProcessCpu() { return bench::CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

// Wall and CPU time of one piece of work.
struct Timing {
    double wall = 0.0;
    // Summed over threads, so it can exceed the wall time: two threads busy for 1 s give about 2 s
    // here.
    double cpu = 0.0;
};

// Runs the work once, on the calling thread, and reads both clocks around it. The CPU clock covers
// the whole process, so threads the work starts and joins are counted too.
template<typename Work> Timing Measure(Work&& work)
{
    const auto start = Clock::now();
    const double cpuStart = ProcessCpu();
    work();
    return { Seconds(start), ProcessCpu() - cpuStart };
}

// The straightforward way: every reel position under every row order, each window built and
// scored as the game scores a spin, every line count tallied.
Enumeration Straightforward(int lastFirstStop)
{
    const std::vector<int> lineCounts(kLineChoices.begin(), kLineChoices.end());
    Enumeration result(lineCounts, 0);
    // Row orders and stops count from 1. With 25 stops a reel, each reel-1 stop adds 25^4 =
    // 390,625 windows per row order, so the cost grows in proportion to lastFirstStop.
    for (int order = 1; order <= kRowOrderCount; ++order)
        for (int s1 = 1; s1 <= lastFirstStop; ++s1)
            for (int s2 = 1; s2 <= kStopsPerReel; ++s2)
                for (int s3 = 1; s3 <= kStopsPerReel; ++s3)
                    for (int s4 = 1; s4 <= kStopsPerReel; ++s4)
                        for (int s5 = 1; s5 <= kStopsPerReel; ++s5) {
                            // The window is scored once; the line counts below all take their
                            // credits from this one score.
                            const SpinScore score = ScoreWindow(WindowFromStops({ s1, s2, s3, s4, s5 }, order));
                            ++result.outcomes;
                            // Counted once per window, whatever the line count: three or more
                            // scatters make a trigger.
                            result.triggers += score.scatterCount >= 3 ? 1 : 0;
                            for (std::size_t i = 0; i < 5; ++i)
                                result.CountWin(i, std::size_t(SpinCredits(score, lineCounts[i], 1)), 1);
                        }
    result.Trim();
    return result;
}

// Totals and sizes are compared first, which also keeps the loop's index valid in both lists. The
// match is exact, so both sides must cover the same windows.
bool SameHistograms(const Enumeration& a, const Enumeration& b)
{
    if (a.outcomes != b.outcomes || a.triggers != b.triggers || a.byLines.size() != b.byLines.size())
        return false;
    for (std::size_t i = 0; i < a.byLines.size(); ++i)
        if (a.byLines[i].histogram != b.byLines[i].histogram)
            return false;
    return true;
}

// Takes a copy, so the caller's order survives the sort. The list must not be empty; an even count
// gives the upper of the two middle values, while five runs give the third smallest.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Only the first argument is looked at; anything other than --quick runs the full baseline.
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const GameModel model = GameModel::Velmora();
    std::printf("velmora-math benchmark: %u hardware threads, load average %s\n", std::thread::hardware_concurrency(),
        LoadAverage().c_str());
    std::printf("wall = elapsed time, cpu = CPU time of all threads; on a loaded machine the wall time grows, the cpu "
                "time does not\n\n");

    // Fast exact analysis: tables, enumeration of all five line counts, every summary figure.
    std::vector<Timing> fastTimes;
    // Declared outside the loop because every run overwrites it and the last result, from one
    // thread, is what the baseline is checked against.
    Enumeration fast;
    for (int threads : { 2, 1 }) {
        std::vector<Timing> times;
        for (int run = 0; run < 5; ++run)
            times.push_back(Measure([&] {
                // Built inside the timed work, so the cost of constructing the analysis is part of
                // each figure.
                const ExactAnalysis analysis(model);
                EnumerationOptions options;
                options.threads = threads;
                fast = analysis.Run(options);
                const AnalysisReport report = AnalysisReport::Build(model, fast, threads, 0.0);
                if (report.lineCounts.size() != 5)
                    std::abort();
            }));
        // Wall and CPU times are ranked separately, so the two medians may come from different
        // runs.
        std::vector<double> walls, cpus;
        for (const auto& time : times) {
            walls.push_back(time.wall);
            cpus.push_back(time.cpu);
        }
        std::printf("fast exact analysis, %d thread%s: wall best %.3f s, median %.3f s; cpu median %.3f s "
                    "(5 runs, every line count, distribution and summaries)\n",
            threads, threads == 1 ? " " : "s", *std::min_element(walls.begin(), walls.end()), Median(walls),
            Median(cpus));
        // The speed-up below needs these times: without a two-thread pass the list would stay
        // empty and its minimum and median would be invalid.
        if (threads == 2)
            fastTimes = times;
    }

    // Baseline.
    const int firstStops = quick ? 5 : kStopsPerReel;
    Enumeration baseline;
    const Timing baselinePart = Measure([&] { baseline = Straightforward(firstStops); });
    // Each reel-1 stop covers the same number of windows, so a partial run scales linearly: 25 / 5
    // = 5 in quick mode, 1 in the full one.
    const double scale = double(kStopsPerReel) / firstStops;
    const Timing baselineTime { baselinePart.wall * scale, baselinePart.cpu * scale };
    // The cost per window divides the unscaled CPU time by the windows really scored; the scaled
    // time would overstate it fivefold in quick mode.
    std::printf("straightforward enumeration, 1 thread: wall %.3f s, cpu %.3f s%s (%.0f ns of cpu per window)\n",
        baselineTime.wall, baselineTime.cpu, quick ? " (scaled from reel-1 stops 1..5)" : "",
        1e9 * baselinePart.cpu / double(baseline.outcomes));
    // A quick baseline holds only a fifth of the windows, so its totals could not match the full
    // enumeration.
    if (!quick)
        std::printf(
            "  agrees with the fast enumeration, every histogram: %s\n", SameHistograms(baseline, fast) ? "yes" : "NO");
    std::vector<double> fastWalls;
    for (const auto& time : fastTimes)
        fastWalls.push_back(time.wall);
    // The baseline runs on one thread, so this ratio includes the gain from the second thread as
    // well as from the faster method.
    std::printf("speed-up of the fast analysis on 2 threads, wall: %.1fx (best), %.1fx (median)\n\n",
        baselineTime.wall / *std::min_element(fastWalls.begin(), fastWalls.end()),
        baselineTime.wall / Median(fastWalls));

    // Simulation.
    const Simulator simulator(model);
    for (int threads : { 1, 2 }) {
        SimulationOptions options;
        options.games = 40 * Simulator::kBlockGames;
        options.lines = 9;
        options.seed = 1;
        options.threads = threads;
        std::vector<double> rates;
        // Summed over the three runs, which is why the games are multiplied by 3 when the rate per
        // CPU second is printed.
        double cpu = 0.0;
        for (int run = 0; run < 3; ++run) {
            const Timing time = Measure([&] { simulator.Run(options); });
            rates.push_back(double(options.games) / time.wall);
            cpu += time.cpu;
        }
        std::printf("simulation, 9 lines, %d thread%s: %.1f million games/s wall (best of 3; median %.1f); "
                    "%.1f million games per cpu second\n",
            threads, threads == 1 ? " " : "s", *std::max_element(rates.begin(), rates.end()) / 1e6, Median(rates) / 1e6,
            3.0 * double(options.games) / cpu / 1e6);
    }

    // The floor of a simulated game: its six random draws alone.
    {
        SeededRandom random(1);
        // As many games as one simulation run, and six draws count as one game, so these rates
        // compare directly with the simulator's.
        const std::uint64_t games = 40 * Simulator::kBlockGames;
        // Printing a bit of this sum makes the draws' results count, so the compiler cannot
        // discard the loop being timed.
        int sink = 0;
        const Timing time = Measure([&] {
            for (std::uint64_t game = 0; game < games; ++game)
                for (int draw = 0; draw < 6; ++draw)
                    sink += random.Choose(25);
        });
        std::printf(
            "six random draws alone, 1 thread: %.1f million games/s wall, %.1f million per cpu second (checksum %d)\n",
            double(games) / time.wall / 1e6, double(games) / time.cpu / 1e6, sink & 1);
    }
    std::printf("\nload average at the end: %s\n", LoadAverage().c_str());
    return 0;
}
