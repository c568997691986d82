// Benchmark of the machine itself: the real Machine on the in-memory settings store, with a view
// that records nothing, played as a player would (lines and bets at random, wins counted up, a
// third of them taken into the double-up for a card or two, credits added when they run short).
// Every game goes through the whole play cycle and writes its money steps through the store's
// transactions, as in the game. Prints games per second, for one machine and for all threads
// together, and the load; asserts nothing, but says whether every machine's stored money still
// balances against its meters at the end.
//
//   machine_games [--games N] [--threads T]     N games in all (default 100,000,000), on T
//                                               machines in T threads (default 1)

#include "game/CreditMeters.h"
#include "game/GameRecord.h"
#include "game/Machine.h"
#include "game/PersistentSettings.h"
#include "platform/MemorySettingsStore.h"
#include "platform/SeededRandom.h"
#include "support/FixedWallClock.h"
#include "support/QuietView.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace velmora;

namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpu()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five;
    file >> one >> five;
    return one.empty() ? "unknown" : one + " (1 min), " + five + " (5 min)";
}

struct MachineRun {
    std::int64_t games = 0;
    std::int64_t cards = 0;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    bool balances = false; // the stored credits are the meters' balance at the end
};

std::int64_t Stored(const SettingsStore& store, const char* section, const char* key)
{
    return ReadMeterText(store.Read(kMeterApplication, section, key, "0")).value;
}

// One machine played for `games` games; its own generator for the machine, another for the player.
MachineRun Play(std::uint64_t seed, std::int64_t games)
{
    MemorySettingsStore store;
    SeededRandom random(seed);
    SeededRandom player(seed * 7919 + 17);
    test::FixedWallClock clock;
    test::QuietView view;
    Machine machine(store, random, clock, view);
    machine.Resume();
    const auto chance = [&](int oneIn) { return player.Choose(oneIn) == 1; };

    MachineRun run;
    const auto start = Clock::now();
    const double cpuStart = ThreadCpu();
    while (run.games < games) {
        const GameState& state = machine.State();
        if (chance(25))
            machine.ChooseLines(kLineChoices[std::size_t(player.Choose(int(kLineChoices.size())) - 1)]);
        const int bet = kBetsPerLine[std::size_t(player.Choose(int(kBetsPerLine.size())) - 1)];
        if (state.credits + state.pendingWin < state.linesPlayed * bet)
            machine.AddCredits(10'000);
        machine.PlayAtBet(bet);
        if (!view.reelsSpinning)
            continue;
        view.reelsSpinning = false;
        machine.ReelsStopped();
        machine.TimerDue(MachineTimer::EndOfGame);
        ++run.games;
        if (state.doubleUpOffer > 0 && chance(3) && machine.StartGamble()) {
            do {
                const bool onSuit = chance(2);
                machine.GambleOn(onSuit ? GambleChoice::Suit(player.Choose(kSuitCount) - 1)
                                        : GambleChoice::Colour(player.Choose(2) - 1));
                ++run.cards;
            } while (!machine.OpenGamble()->Over() && chance(2));
            machine.TakeWin();
        }
        while (view.TimerRunning(MachineTimer::CountUp))
            machine.TimerDue(MachineTimer::CountUp);
    }
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpuSeconds = ThreadCpu() - cpuStart;
    const std::int64_t balance = Stored(store, kMeterSection, CreditMeters::kCredIn)
        + Stored(store, kMeterSection, CreditMeters::kCredWon) - Stored(store, kMeterSection, CreditMeters::kCredOut)
        - Stored(store, kMeterSection, CreditMeters::kCredPlayed);
    run.balances = view.moneyNotSaved == 0 && Stored(store, kMachineSection, kCreditsKey) == balance
        && balance == machine.State().credits;
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    std::int64_t games = 100'000'000;
    int threads = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--games") == 0 && i + 1 < argc) {
            games = std::max<std::int64_t>(std::atoll(argv[++i]), 1);
        } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            threads = std::clamp(std::atoi(argv[++i]), 1, 64);
        } else {
            std::fprintf(stderr, "usage: machine_games [--games N] [--threads T]\n");
            return 2;
        }
    }
    std::printf("machine games: %lld games on %d machine(s), one thread each; load %s\n", static_cast<long long>(games),
        threads, LoadAverage().c_str());
    std::fflush(stdout);

    std::vector<MachineRun> runs(static_cast<std::size_t>(threads));
    const auto start = Clock::now();
    {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            const std::int64_t share = games / threads + (t < games % threads ? 1 : 0);
            workers.emplace_back([&runs, t, share] { runs[std::size_t(t)] = Play(std::uint64_t(t) + 1, share); });
        }
        for (std::thread& worker : workers)
            worker.join();
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();

    std::int64_t played = 0;
    std::int64_t cards = 0;
    double cpu = 0.0;
    bool balances = true;
    for (std::size_t t = 0; t < runs.size(); ++t) {
        const MachineRun& run = runs[t];
        std::printf("  machine %zu: %lld games, %lld cards in %.1f s (%.1f s of CPU): %.0f games a second, %.0f a "
                    "CPU second\n",
            t + 1, static_cast<long long>(run.games), static_cast<long long>(run.cards), run.wallSeconds,
            run.cpuSeconds, double(run.games) / run.wallSeconds, double(run.games) / run.cpuSeconds);
        played += run.games;
        cards += run.cards;
        cpu += run.cpuSeconds;
        balances = balances && run.balances;
    }
    std::printf("all: %lld games, %lld cards in %.1f s: %.0f games a second (%.0f per machine per CPU second)\n",
        static_cast<long long>(played), static_cast<long long>(cards), wall, double(played) / wall,
        double(played) / cpu);
    std::printf("stored money balances against the meters on every machine: %s\n", balances ? "yes" : "NO");
    std::printf("load at the end: %s\n", LoadAverage().c_str());
    return balances ? 0 : 1;
}
