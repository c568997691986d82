#pragma once
// A headless game around the reels: host with a virtual clock, event loop, a window holding the
// 728 x 384 reel box Target, the row order, a seeded generator and the spin loop with its
// five reels. The symbol pictures are synthetic: every pixel carries its symbol id, row and
// column, so a cell of Target matches exactly one symbol's picture, quarter strips in order.

#include "paytable/PayMath.h"
#include "platform/EventLoop.h"
#include "platform/HeadlessHost.h"
#include "platform/PerformanceCounter.h"
#include "platform/Picture.h"
#include "platform/PictureBox.h"
#include "platform/SeededRandom.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "reelview/ReelBox.h"
#include "reelview/SpinLoop.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace velmora::test {

inline constexpr Pixel kBack = Rgb(64, 64, 64);
inline constexpr int kTargetWidth = 728;
inline constexpr int kTargetHeight = 384;

// The first reel stops (CurrentSymbol of reels 1..5), in a fixed pseudo-random search order,
// whose window under `rowOrder` satisfies `want`; all zero when none is found.
inline std::array<int, kReelCount> FindStops(
    int rowOrder, const std::function<bool(const WindowCells&, const SpinScore&)>& want, std::uint64_t seed = 11)
{
    SeededRandom search(seed);
    for (int attempt = 0; attempt < 2'000'000; ++attempt) {
        std::array<int, kReelCount> stops {};
        for (int& stop : stops)
            stop = search.Choose(kStopsPerReel);
        const WindowCells cells = WindowFromStops(stops, rowOrder);
        if (want(cells, ScoreWindow(cells)))
            return stops;
    }
    return {};
}

inline Pixel PatternPixel(int id, int x, int y) { return Rgb(10 + 18 * id, 2 * y, 2 * x); }

inline Picture PatternPicture(int id)
{
    Surface surface(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            surface.Set(x, y, PatternPixel(id, x, y));
    return Picture(std::move(surface));
}

struct ReelRig {
    explicit ReelRig(std::uint64_t seed = 7)
        : loop(host, std::filesystem::path(VELMORA_SOURCE_DIR) / "assets" / "fonts")
        , window(loop, "Velmora")
        , target(&window, kReelBoxBackColour)
        , random(seed)
        , counter(host)
    {
        window.Move(0, 0, 800, 600);
        target.Move(36, 84, kTargetWidth, kTargetHeight);
        for (int id = 0; id < 13; ++id)
            pictures[std::size_t(id)] = PatternPicture(id);
        SpinLoop::Hooks hooks;
        hooks.onReelsStopped = [this] { stopTimes.push_back(host.Now()); };
        hooks.keepSpinning = [this] { return running; };
        spin = std::make_unique<SpinLoop>(loop, target, random, counter, pictures, std::move(hooks));
        spin->InitReels();
    }

    velmora::Reel& Reel(int reel) { return spin->Reels()[std::size_t(reel - 1)]; }

    // The row order the reels, the win lines and the scoring tests go by.
    void SetRowOrder(int order)
    {
        rowOrder = order;
        spin->SetRowOrder(order);
    }

    // Stands every reel with its current stop at `currentSymbols` (no spin).
    void StandAt(const std::array<int, kReelCount>& currentSymbols, int order)
    {
        SetRowOrder(order);
        for (int reel = 1; reel <= kReelCount; ++reel)
            Reel(reel).StartSymbol(currentSymbols[std::size_t(reel - 1)]);
    }

    // The symbol whose picture fills the cell exactly, or -1.
    int SymbolInCell(int reel, int row) const
    {
        const Surface& canvas = target.Canvas();
        const int left = 150 * (reel - 1);
        const int top = 128 * (row - 1);
        const int id = (RedOf(canvas.At(left, top)) - 10) / 18;
        if (id < 0 || id > 12)
            return -1;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                if (canvas.At(left + x, top + y) != PatternPixel(id, x, y))
                    return -1;
        return id;
    }

    // Whether every pixel of the gaps between the reels is still the back colour.
    bool GapsUntouched() const
    {
        const Surface& canvas = target.Canvas();
        for (int gap = 0; gap < 4; ++gap)
            for (int y = 0; y < kTargetHeight; ++y)
                for (int x = 128 + 150 * gap; x < 150 + 150 * gap; ++x)
                    if (canvas.At(x, y) != kBack)
                        return false;
        return true;
    }

    void ClearTarget() { target.Canvas().Fill(kBack); }

    // Starts a spin the way the play cycle does and runs the 50 ms poll until the reels stopped.
    // Records the virtual time of every tick.
    void Spin(const std::array<int, kReelCount>& starts, int order,
        const std::array<int, kReelCount>& lengths = { 18, 26, 34, 42, 50 })
    {
        SetRowOrder(order);
        spin->SetUpSpin(starts, lengths);
        spin->Timer().SetOnTimer([this] {
            tickTimes.push_back(host.Now());
            spin->OnTimer();
        });
        spinStart = host.Now();
        spin->Timer().SetEnabled(true);
        Timer poll(
            window, 50, [this] { spin->RunWhileSpinning(); }, true);
        const std::size_t stopsBefore = stopTimes.size();
        loop.RunUntil(
            [&] { return stopTimes.size() > stopsBefore && !spin->Spinning(); }, host.Now() + 10'000 * kMillisecond);
    }

    HeadlessHost host;
    EventLoop loop;
    Window window;
    PictureBox target;
    int rowOrder = 0;    // the row order the reels were last given
    bool running = true; // false: the spin loop does not run
    SeededRandom random;
    HostCounter counter;
    std::array<Picture, 13> pictures;
    std::unique_ptr<SpinLoop> spin;

    std::vector<Nanoseconds> tickTimes;
    std::vector<Nanoseconds> stopTimes;
    Nanoseconds spinStart = 0;
};

} // namespace velmora::test
