// How much CPU the real host costs while the game waits, with a real window (run it under
// Xvfb with bench/measure_poll_cpu.sh):
//  - a loop polling around DoEvents(), as the spin loop does while the reels turn;
//  - the plain event loop idling with a 50 ms timer that does nothing;
//  - how late the host wakes up for short and 10 ms deadlines.
// Prints figures; asserts nothing.

#include "assets/AssetNames.h"
#include "platform/AssetFolder.h"
#include "platform/EventLoop.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "sdlhost/SdlHost.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

using namespace velmora;

constexpr Nanoseconds kPhase = 2'000 * kMillisecond;

Nanoseconds CpuTime()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto toNs = [](const timeval& t) { return Nanoseconds(t.tv_sec) * 1'000'000'000 + Nanoseconds(t.tv_usec) * 1'000; };
    return toNs(usage.ru_utime) + toNs(usage.ru_stime);
}

void PrintCpu(const char* what, Nanoseconds cpu, Nanoseconds wall, long iterations)
{
    std::printf("%-44s %5.1f %% of one core  (cpu %.0f ms over %.0f ms wall, %ld passes)\n", what,
        100.0 * double(cpu) / double(wall), double(cpu) / 1e6, double(wall) / 1e6, iterations);
}

void PrintLateness(const char* what, std::vector<double> lateUs)
{
    if (lateUs.empty())
        return;
    std::sort(lateUs.begin(), lateUs.end());
    auto at = [&](double q) { return lateUs[std::min(lateUs.size() - 1, std::size_t(q * double(lateUs.size())))]; };
    std::printf("%-44s median %.0f us, p90 %.0f us, p99 %.0f us, max %.0f us  (%zu waits)\n", what, at(0.5), at(0.9),
        at(0.99), lateUs.back(), lateUs.size());
}

} // namespace

int main()
{
    const auto assets = FindAssetFolder(assets::kFolderProbe);
    auto created = SdlHost::Create("Velmora", assets / "sounds", assets::SoundNames(), assets / "icon.png");
    if (!created) {
        std::fprintf(stderr, "poll_cpu: %s\n", created.ErrorMessage().c_str());
        return 1;
    }
    SdlHost& host = **created;
    EventLoop loop(host, assets / "fonts");
    Window window(loop, "Velmora");
    window.Move(0, 0, host.ScreenWidth(), host.ScreenHeight());
    window.SetBackColor(Rgb(64, 64, 64));
    window.Show();

    // Let the window appear and settle before measuring.
    for (Nanoseconds settle = host.Now() + 300 * kMillisecond; host.Now() < settle;)
        loop.DoEvents();

    {
        long passes = 0;
        const Nanoseconds cpuStart = CpuTime();
        const Nanoseconds start = host.Now();
        while (host.Now() - start < kPhase) {
            loop.DoEvents();
            ++passes;
        }
        PrintCpu("poll loop around DoEvents():", CpuTime() - cpuStart, host.Now() - start, passes);
    }

    {
        std::vector<double> shortWaits;
        std::vector<double> tickWaits;
        for (int i = 0; i < 400; ++i) {
            const Nanoseconds deadline = host.Now() + EventLoop::kYieldWait;
            if (!host.WaitEvent(deadline))
                shortWaits.push_back(double(host.Now() - deadline) / 1e3);
        }
        for (int i = 0; i < 100; ++i) {
            const Nanoseconds deadline = host.Now() + 10 * kMillisecond;
            if (!host.WaitEvent(deadline))
                tickWaits.push_back(double(host.Now() - deadline) / 1e3);
        }
        PrintLateness("wake-up after a 0.5 ms wait, late by:", shortWaits);
        PrintLateness("wake-up after a 10 ms wait, late by:", tickWaits);
    }

    {
        long ticks = 0;
        const Nanoseconds cpuStart = CpuTime();
        const Nanoseconds start = host.Now();
        Timer idle(window, 50, [&] {
            ++ticks;
            if (host.Now() - start >= kPhase)
                loop.Quit();
        });
        idle.SetEnabled(true);
        loop.Run();
        PrintCpu("idle Run() with a 50 ms timer:", CpuTime() - cpuStart, host.Now() - start, ticks);
    }
    return 0;
}
