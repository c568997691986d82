// Measures the spin on the real host: ten spins the way the game runs them (the 50 ms poll
// runs the spin loop, random start stops and row order, reels of 18..50 symbols), then two
// idle seconds with only the poll running. Prints the tick intervals, each spin's length, and
// the process's CPU use during the spins and while idle, split into where it goes: the reel
// ticks, handing frames to the display, the rest of the game thread (composing, waiting, input)
// and other threads; with SPIN_TIMING_SERVER_PID set (measure_spin.sh does), the X server's CPU
// too. Last, as many 10 ms intervals of a bare sleep with nothing drawn: how late this machine
// wakes a thread by itself, the floor under the tick figures. Needs a display (see
// measure_spin.sh).
//
// Targets, on screens up to 2560 x 1440: ticks 10 ms apart, 95 % of them within 10.5 ms and
// none over 12 ms; a spin 2.00-2.05 s from its first tick to its last stop; CPU during spins at
// most 6 % of one core and the X server's at most 2 %; idle at most 0.5 %.

#include "assets/AssetNames.h"
#include "platform/AssetFolder.h"
#include "platform/EventLoop.h"
#include "platform/ForwardingHost.h"
#include "platform/PerformanceCounter.h"
#include "platform/Picture.h"
#include "platform/PictureBox.h"
#include "platform/SeededRandom.h"
#include "platform/SystemRandom.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "reelview/ReelBox.h"
#include "reelview/SpinLoop.h"
#include "reelview/SymbolPictures.h"
#include "sdlhost/SdlHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

using namespace velmora;

namespace {

double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Page faults of the process so far: on a virtual machine each costs tens of microseconds.
double PageFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt + usage.ru_majflt);
}

double ThreadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The real host with a meter on Present: how much of the CPU goes into handing frames to the
// display (compose excluded; upload, scaling and the display's own work included).
class MeteredHost : public ForwardingHost {
public:
    using ForwardingHost::ForwardingHost;
    void Present(const Surface& frame) override { PresentChanged(frame, { 0, 0, frame.Width(), frame.Height() }); }
    void PresentChanged(const Surface& frame, Rect changed) override
    {
        const double before = ThreadCpuSeconds();
        if (!skipPresent)
            ForwardingHost::PresentChanged(frame, changed);
        presentCpu += ThreadCpuSeconds() - before;
        ++frames;
        changedPixels += double(changed.w) * changed.h;
    }

    double presentCpu = 0;
    long frames = 0;
    double changedPixels = 0;
    bool skipPresent = false;
};

// CPU seconds used so far by another process (the X server), or a negative number when unknown.
double ProcessCpuSeconds(long pid)
{
    if (pid <= 0)
        return -1;
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')'); // the command name may hold spaces
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field && index <= 15; ++index) {
        if (index == 14 || index == 15) // utime, stime
            ticks += std::atof(field.c_str());
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

double Ms(Nanoseconds ns) { return double(ns) / 1e6; }

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The value `p` (0..1) of the way up `sorted`, which holds at least one value.
double Percentile(const std::vector<double>& sorted, double p)
{
    return sorted[std::size_t(p * double(sorted.size() - 1))];
}

// What this machine itself allows: `count` intervals of a bare sleep to absolute deadlines
// 10 ms apart, nothing drawn and nothing else done, in milliseconds and sorted. A late wake-up
// here is the scheduler's (or the virtual machine's), and no tick of the game can beat it.
std::vector<double> BareSleepIntervals(std::size_t count)
{
    std::vector<double> intervals;
    timespec deadline {};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    auto milliseconds = [](const timespec& t) { return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6; };
    double previous = milliseconds(deadline);
    while (intervals.size() < count) {
        deadline.tv_nsec += 10'000'000;
        if (deadline.tv_nsec >= 1'000'000'000) {
            deadline.tv_nsec -= 1'000'000'000;
            ++deadline.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
        timespec woke {};
        clock_gettime(CLOCK_MONOTONIC, &woke);
        intervals.push_back(milliseconds(woke) - previous);
        previous = milliseconds(woke);
    }
    std::sort(intervals.begin(), intervals.end());
    return intervals;
}

} // namespace

int main(int argc, char** argv)
{
    // --no-present: frames are composed but not handed to the display, which shows what the
    // game itself costs apart from the display driver.
    const bool noPresent = argc > 1 && std::string(argv[1]) == "--no-present";
    const std::filesystem::path assets = FindAssetFolder(assets::kFolderProbe);
    auto host = SdlHost::Create("Velmora spin timing", assets / "sounds", assets::SoundNames(), assets / "icon.png");
    if (!host) {
        std::fprintf(stderr, "spin_timing: %s\n", host.ErrorMessage().c_str());
        return 1;
    }
    auto loaded = LoadSymbolPictures(assets);
    if (!loaded) {
        std::fprintf(stderr, "spin_timing: %s\n", loaded.ErrorMessage().c_str());
        return 1;
    }
    const SymbolPictures& pictures = loaded.Value();

    MeteredHost h(**host);
    h.skipPresent = noPresent;
    h.SetBorderColour(Rgb(64, 64, 64));
    EventLoop loop(h, assets / "fonts");
    Window window(loop, "Velmora");
    window.Move(0, 0, h.ScreenWidth(), h.ScreenHeight());
    window.SetBackColor(kReelBoxBackColour);
    PictureBox target(&window, kReelBoxBackColour);
    target.Move(36, 84, kReelBoxWidth, kReelBoxHeight);
    window.Show();

    SystemRandom outcomes;
    SeededRandom cosmetic(outcomes.NextBits());
    HostCounter counter(h);
    bool stopped = false;
    Nanoseconds stopTime = 0;
    SpinLoop::Hooks hooks;
    hooks.onReelsStopped = [&] {
        stopped = true;
        stopTime = h.Now();
    };
    SpinLoop spin(loop, target, cosmetic, counter, pictures, hooks);
    spin.InitReels();
    spin.Repaint();

    std::vector<Nanoseconds> ticks;
    double tickCpu = 0;
    spin.Timer().SetOnTimer([&] {
        ticks.push_back(h.Now());
        const double before = ThreadCpuSeconds();
        spin.OnTimer();
        tickCpu += ThreadCpuSeconds() - before;
    });
    const char* serverPidText = std::getenv("SPIN_TIMING_SERVER_PID");
    const long serverPid = serverPidText ? std::atol(serverPidText) : 0;

    // Everything measured, as running totals; a phase is the difference of two readings.
    struct Reading {
        double wall, process, game, present, ticks, frames, changed, server, faults;
        Reading operator-(const Reading& o) const
        {
            return { wall - o.wall, process - o.process, game - o.game, present - o.present, ticks - o.ticks,
                frames - o.frames, changed - o.changed, server - o.server, faults - o.faults };
        }
        Reading& operator+=(const Reading& o)
        {
            *this = { wall + o.wall, process + o.process, game + o.game, present + o.present, ticks + o.ticks,
                frames + o.frames, changed + o.changed, server + o.server, faults + o.faults };
            return *this;
        }
    };
    auto read = [&] {
        return Reading { double(h.Now()) / 1e9, CpuSeconds(), ThreadCpuSeconds(), h.presentCpu, tickCpu,
            double(h.frames), h.changedPixels, ProcessCpuSeconds(serverPid), PageFaults() };
    };
    // One line per share of a phase, in % of one core.
    auto report = [&](const char* title, const Reading& r, const char* goal) {
        auto share = [&](double seconds) { return 100.0 * seconds / r.wall; };
        std::printf(
            "%s: %.1f %% of one core (%.2f s CPU in %.2f s; %s)\n", title, share(r.process), r.process, r.wall, goal);
        std::printf("  game thread %.1f %%: reel ticks %.1f %%, presenting %.1f %%, the rest (compose, waits, input) "
                    "%.1f %%\n",
            share(r.game), share(r.ticks), share(r.present), share(r.game - r.ticks - r.present));
        std::printf("  other threads (sending frames to the display, sound) %.1f %%\n", share(r.process - r.game));
        if (r.frames > 0)
            std::printf("  %.0f frames (%.1f a second), %.2f ms CPU each to present, changed part %.0f pixels on "
                        "average (%.0f %% of the frame)\n",
                r.frames, r.frames / r.wall, 1000.0 * r.present / r.frames, r.changed / r.frames,
                100.0 * r.changed / r.frames / (double(h.ScreenWidth()) * h.ScreenHeight()));
        std::printf("  %.0f page faults (%.1f a second)\n", r.faults, r.faults / r.wall);
        if (serverPid > 0 && r.server >= 0)
            std::printf("  X server (another process, not counted above) %.1f %%\n", share(r.server));
    };
    Timer poll(
        window, 50, [&] { spin.RunWhileSpinning(); }, true);
    loop.RunUntil([] { return false; }, h.Now() + 500 * kMillisecond); // settle: first frames shown

    constexpr int kSpins = 10;
    std::vector<double> intervals;
    std::vector<double> durations;
    Reading spinning {};
    struct Longest {
        double milliseconds = 0;
        int spin = 0;
        std::size_t tick = 0;
    } longest;
    std::printf("spin  ticks  first tick->last stop (s)\n");
    for (int game = 1; game <= kSpins; ++game) {
        std::array<int, 5> starts {};
        for (int& start : starts)
            start = outcomes.Choose(25);
        spin.SetRowOrder(outcomes.Choose(6));
        spin.GetWinLines().ClearWinLines();
        spin.SetUpSpin(starts, { 18, 26, 34, 42, 50 });
        ticks.clear();
        stopped = false;

        const Reading before = read();
        spin.Timer().SetEnabled(true);
        loop.RunUntil([&] { return stopped; }, h.Now() + 10'000 * kMillisecond);
        spinning += read() - before;
        if (!stopped || ticks.empty()) {
            std::fprintf(stderr, "spin_timing: spin %d did not stop\n", game);
            return 1;
        }
        for (std::size_t k = 1; k < ticks.size(); ++k) {
            intervals.push_back(Ms(ticks[k] - ticks[k - 1]));
            if (intervals.back() > longest.milliseconds)
                longest = { intervals.back(), game, k };
        }
        const double duration = double(stopTime - ticks.front()) / 1e9;
        durations.push_back(duration);
        std::printf("%4d  %5zu  %.3f\n", game, ticks.size(), duration);

        // The end-of-game pause of the game, with only the poll running.
        loop.RunUntil([] { return false; }, h.Now() + 550 * kMillisecond);
    }

    const Reading idleBefore = read();
    loop.RunUntil([] { return false; }, h.Now() + 2000 * kMillisecond);
    const Reading idle = read() - idleBefore;

    // The same number of 10 ms intervals with the game doing nothing at all, for comparison.
    const std::vector<double> bare = BareSleepIntervals(intervals.size());

    std::sort(intervals.begin(), intervals.end());
    const auto percentile = [&](double p) { return Percentile(intervals, p); };
    std::printf("\ntick interval: median %.3f ms (target 10.0-10.6), 5%% %.3f, 95%% %.3f (target <= 10.5), 99%% "
                "%.3f, max %.3f ms (target <= 12), %zu intervals\n",
        Median(intervals), percentile(0.05), percentile(0.95), percentile(0.99), intervals.back(), intervals.size());
    std::printf("longest tick interval: spin %d, ending tick %zu\n", longest.spin, longest.tick);
    std::printf("a bare 10 ms sleep on this machine, nothing drawn: median %.3f ms, 95%% %.3f, 99%% %.3f, max %.3f "
                "ms, %zu intervals\n",
        Median(bare), Percentile(bare, 0.95), Percentile(bare, 0.99), bare.back(), bare.size());
    std::printf("spin length (first tick to last stop): min %.3f s, median %.3f s, max %.3f s (target 2.00-2.05)\n",
        *std::min_element(durations.begin(), durations.end()), Median(durations),
        *std::max_element(durations.begin(), durations.end()));
    std::printf("frames shown by: %s\n", noPresent ? "nothing (--no-present)" : (*host)->PresentPath().c_str());
    report("CPU during spins", spinning, "target <= 6 %, the X server <= 2 %");
    std::printf("  %.2f s CPU per spin\n", spinning.process / kSpins);
    report("CPU idle between games", idle, "target <= 0.5 %");
    return 0;
}
