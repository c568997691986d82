// Measures the spin on the real host: ten spins the way the game runs them (the 50 ms poll
// runs the spin loop, random start stops and row order, reels of 18..50 symbols), then two
// idle seconds with only the poll running. Prints the tick intervals, each spin's length, and
// the process's CPU use during the spins and while idle. Needs a display (see measure_spin.sh).
//
// Targets: median tick 10.0-10.6 ms; a spin 2.0-2.2 s from its first tick to its last stop;
// CPU during spins below 15 % of one core; idle below 2 %.

#include "app/AssetNames.h"
#include "app/platform/AssetFolder.h"
#include "app/platform/EventLoop.h"
#include "app/platform/PerformanceCounter.h"
#include "app/platform/Picture.h"
#include "app/platform/PictureBox.h"
#include "app/platform/Random.h"
#include "app/platform/SdlHost.h"
#include "app/platform/Timer.h"
#include "app/platform/Window.h"
#include "game/GameState.h"
#include "reels/SpinLoop.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace velmora;

namespace {

double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ThreadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The real host with a meter on Present: how much of the CPU goes into handing frames to the
// display (compose excluded; upload, scaling and the display's own work included).
class MeteredHost : public Host {
public:
    explicit MeteredHost(Host& inner) : m_inner(inner) { }
    Nanoseconds Now() override { return m_inner.Now(); }
    std::optional<InputEvent> WaitEvent(Nanoseconds deadline) override { return m_inner.WaitEvent(deadline); }
    void Present(const Surface& frame) override { PresentChanged(frame, { 0, 0, frame.Width(), frame.Height() }); }
    void PresentChanged(const Surface& frame, Rect changed) override
    {
        const double before = ThreadCpuSeconds();
        if (!skipPresent)
            m_inner.PresentChanged(frame, changed);
        presentCpu += ThreadCpuSeconds() - before;
        ++frames;
        changedPixels += double(changed.w) * changed.h;
    }
    int ScreenWidth() const override { return m_inner.ScreenWidth(); }
    int ScreenHeight() const override { return m_inner.ScreenHeight(); }
    void SetBorderColour(Pixel colour) override { m_inner.SetBorderColour(colour); }
    void PlaySound(const std::string& fileName, MissingSound missing) override { m_inner.PlaySound(fileName, missing); }
    std::optional<MessageBoxResult> AnswerMessageBox(const MessageBoxRequest& request) override
    {
        return m_inner.AnswerMessageBox(request);
    }

    double presentCpu = 0;
    long frames = 0;
    double changedPixels = 0;
    bool skipPresent = false;

private:
    Host& m_inner;
};

double Ms(Nanoseconds ns) { return double(ns) / 1e6; }

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    // --no-present: frames are composed but not handed to the display, which shows what the
    // game itself costs apart from the display driver.
    const bool noPresent = argc > 1 && std::string(argv[1]) == "--no-present";
    const std::filesystem::path assets = FindAssetFolder();
    auto host = SdlHost::Create("Velmora spin timing", assets / "sounds", assets / "icon.png");
    if (!host) {
        std::fprintf(stderr, "spin_timing: %s\n", host.ErrorMessage().c_str());
        return 1;
    }
    std::array<Picture, 13> pictures;
    for (int id = 0; id < 13; ++id) {
        auto loaded = Picture::Load(assets / assets::kSymbolPictures[std::size_t(id)].path);
        if (!loaded) {
            std::fprintf(stderr, "spin_timing: %s\n", loaded.ErrorMessage().c_str());
            return 1;
        }
        pictures[std::size_t(id)] = loaded.Value();
    }

    MeteredHost h(**host);
    h.skipPresent = noPresent;
    h.SetBorderColour(Rgb(64, 64, 64));
    EventLoop loop(h, assets / "fonts");
    Window window(loop, "Velmora");
    window.Move(0, 0, h.ScreenWidth(), h.ScreenHeight());
    window.SetBackColor(Rgb(64, 64, 64));
    PictureBox target(&window, Rgb(64, 64, 64));
    target.Move(36, 84, 728, 384);
    window.Show();

    GameState state;
    Random random = Random::FromEntropy();
    HostCounter counter(h);
    bool stopped = false;
    Nanoseconds stopTime = 0;
    SpinLoop::Hooks hooks;
    hooks.onReelsStopped = [&] {
        stopped = true;
        stopTime = h.Now();
    };
    SpinLoop spin(loop, target, state, random, counter, pictures, hooks);
    spin.InitReels();
    spin.Repaint();
    state.Running = true;

    std::vector<Nanoseconds> ticks;
    spin.Timer().SetOnTimer([&] {
        ticks.push_back(h.Now());
        spin.OnTimer();
    });
    Timer poll(window, 50, [&] { spin.RunWhileSpinning(); }, true);
    loop.RunUntil([] { return false; }, h.Now() + 500 * kMillisecond); // settle: first frames shown

    constexpr int kSpins = 10;
    std::vector<double> intervals;
    std::vector<double> durations;
    double spinCpu = 0;
    double spinWall = 0;
    double spinPresentCpu = 0;
    double spinMainCpu = 0;
    long spinFrames = 0;
    std::printf("spin  ticks  first tick->last stop (s)\n");
    for (int game = 1; game <= kSpins; ++game) {
        std::array<int, 5> starts {};
        for (int& start : starts)
            start = random.Choose(25);
        state.RowOrder = random.Choose(6);
        spin.GetWinLines().ClearWinLines();
        spin.SetUpSpin(starts, { 18, 26, 34, 42, 50 });
        ticks.clear();
        stopped = false;

        const double cpuBefore = CpuSeconds();
        const Nanoseconds wallBefore = h.Now();
        const double presentBefore = h.presentCpu;
        const double mainBefore = ThreadCpuSeconds();
        const long framesBefore = h.frames;
        spin.Timer().SetEnabled(true);
        loop.RunUntil([&] { return stopped; }, h.Now() + 10'000 * kMillisecond);
        spinCpu += CpuSeconds() - cpuBefore;
        spinWall += double(h.Now() - wallBefore) / 1e9;
        spinPresentCpu += h.presentCpu - presentBefore;
        spinMainCpu += ThreadCpuSeconds() - mainBefore;
        spinFrames += h.frames - framesBefore;
        if (!stopped || ticks.empty()) {
            std::fprintf(stderr, "spin_timing: spin %d did not stop\n", game);
            return 1;
        }
        for (std::size_t k = 1; k < ticks.size(); ++k)
            intervals.push_back(Ms(ticks[k] - ticks[k - 1]));
        const double duration = double(stopTime - ticks.front()) / 1e9;
        durations.push_back(duration);
        std::printf("%4d  %5zu  %.3f\n", game, ticks.size(), duration);

        // The end-of-game pause of the game, with only the poll running.
        loop.RunUntil([] { return false; }, h.Now() + 550 * kMillisecond);
    }

    const double idleCpuBefore = CpuSeconds();
    const Nanoseconds idleBefore = h.Now();
    loop.RunUntil([] { return false; }, h.Now() + 2000 * kMillisecond);
    const double idleCpu = CpuSeconds() - idleCpuBefore;
    const double idleWall = double(h.Now() - idleBefore) / 1e9;

    std::sort(intervals.begin(), intervals.end());
    const auto percentile = [&](double p) { return intervals[std::size_t(p * double(intervals.size() - 1))]; };
    std::printf("\ntick interval: median %.3f ms (target 10.0-10.6), 5%% %.3f, 95%% %.3f, max %.3f ms, %zu intervals\n",
        Median(intervals), percentile(0.05), percentile(0.95), intervals.back(), intervals.size());
    std::printf("spin length (first tick to last stop): min %.3f s, median %.3f s, max %.3f s (target 2.0-2.2)\n",
        *std::min_element(durations.begin(), durations.end()), Median(durations),
        *std::max_element(durations.begin(), durations.end()));
    std::printf("CPU during spins: %.1f %% of one core (%.2f s CPU in %.2f s; target < 15 %%)\n",
        100.0 * spinCpu / spinWall, spinCpu, spinWall);
    std::printf("  %.2f s CPU per spin%s\n", spinCpu / kSpins, noPresent ? " (frames not presented)" : "");
    std::printf("  game thread %.1f %%, other threads (display driver, sound) %.1f %%\n", 100.0 * spinMainCpu / spinWall,
        100.0 * (spinCpu - spinMainCpu) / spinWall);
    std::printf("  game thread in Present: %.1f %% of one core (%ld frames, %.2f ms CPU each)\n",
        100.0 * spinPresentCpu / spinWall, spinFrames, spinFrames ? 1000.0 * spinPresentCpu / double(spinFrames) : 0.0);
    std::printf("CPU idle between games: %.2f %% of one core (%.3f s CPU in %.2f s; target < 2 %%)\n",
        100.0 * idleCpu / idleWall, idleCpu, idleWall);
    return 0;
}
