// Draws the reel box the way the end of a game leaves it after a win with three scatters and
// two winning lines, and saves it as a PNG (docs/target-after-win.png by default). Runs on the
// headless host: the spin is real (50 ms poll, 10 ms ticks in virtual time), only its start
// stops are chosen so that the reels stop on such a window.
//
//   target_snapshot [output.png]

#include "assets/AssetNames.h"
#include "paytable/PayMath.h"
#include "platform/AssetFolder.h"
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
#include "reelview/SymbolPictures.h"

#include <cstdio>
#include <filesystem>

using namespace velmora;

namespace {

constexpr std::array<int, kReelCount> kLengths { 18, 26, 34, 42, 50 };
constexpr int kRowOrder = 3;

// The lines the end of a game draws: played, winning, and not below the scatter pay.
int DrawnLines(const SpinScore& score)
{
    int drawn = 0;
    for (int line = 0; line < kLineCount; ++line)
        drawn += score.lineWins[std::size_t(line)] != 0 && !score.scatterDominated[std::size_t(line)] ? 1 : 0;
    return drawn;
}

// Reel stops (CurrentSymbol after the spin) with three scatters, one of them a wild on a
// drawn line, and exactly two drawn lines.
std::array<int, kReelCount> FindWinningStops()
{
    SeededRandom search(2026);
    for (int attempt = 0; attempt < 5'000'000; ++attempt) {
        std::array<int, kReelCount> stops {};
        for (int& stop : stops)
            stop = search.Choose(kStopsPerReel);
        const WindowCells cells = WindowFromStops(stops, kRowOrder);
        const SpinScore score = ScoreWindow(cells);
        if (score.scatterCount != 3 || DrawnLines(score) != 2)
            continue;
        for (int line = 1; line <= kLineCount; ++line) {
            if (score.scatterDominated[std::size_t(line - 1)] || score.lineWins[std::size_t(line - 1)] == 0)
                continue;
            for (Symbol s : LineSymbolsOf(cells, line))
                if (s == kWild)
                    return stops;
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path output = argc > 1 ? argv[1] : "docs/target-after-win.png";
    const std::filesystem::path assetDir = FindAssetFolder(assets::kFolderProbe);

    auto loaded = LoadSymbolPictures(assetDir);
    if (!loaded) {
        std::fprintf(stderr, "target_snapshot: %s\n", loaded.ErrorMessage().c_str());
        return 1;
    }
    const SymbolPictures& pictures = loaded.Value();

    const std::array<int, kReelCount> stops = FindWinningStops();
    if (stops[0] == 0) {
        std::fprintf(stderr, "target_snapshot: no window with three scatters and two drawn lines found\n");
        return 1;
    }

    HeadlessHost host;
    EventLoop loop(host, assetDir / "fonts");
    Window window(loop, "Velmora");
    window.Move(0, 0, 800, 600);
    PictureBox target(&window, kReelBoxBackColour);
    target.Move(36, 84, kReelBoxWidth, kReelBoxHeight);
    const int rowOrder = kRowOrder;
    SeededRandom random(4);
    HostCounter counter(host);
    bool stopped = false;
    SpinLoop::Hooks hooks;
    hooks.onReelsStopped = [&] { stopped = true; };
    SpinLoop spin(loop, target, random, counter, pictures, hooks);
    spin.SetRowOrder(rowOrder);
    spin.InitReels();

    // Start stops that end on the wanted window: a reel ends S + N wrapped.
    std::array<int, kReelCount> starts {};
    for (int reel = 0; reel < kReelCount; ++reel)
        starts[std::size_t(reel)] = WrapStop(stops[std::size_t(reel)] - kLengths[std::size_t(reel)]);
    spin.SetUpSpin(starts, kLengths);
    spin.Timer().SetEnabled(true);
    Timer poll(
        window, 50, [&] { spin.RunWhileSpinning(); }, true);
    loop.RunUntil([&] { return stopped; }, host.Now() + 10'000 * kMillisecond);
    if (!stopped) {
        std::fprintf(stderr, "target_snapshot: the reels did not stop\n");
        return 1;
    }

    // What the end of the game draws: the machine's score of the stops, shown on every line.
    std::array<int, kReelCount> restingStops {};
    for (int reel = 1; reel <= kReelCount; ++reel)
        restingStops[std::size_t(reel - 1)] = spin.Reels()[std::size_t(reel - 1)].CurrentSymbol();
    const SpinScore score = ScoreStops(restingStops, rowOrder);
    WinLines& winLines = spin.GetWinLines();
    winLines.ShowWins(score, kLineCount);
    std::printf("row order %d, stops", rowOrder);
    for (int stop : restingStops)
        std::printf(" %d", stop);
    std::printf("\nwindow (rows top to bottom):\n");
    for (int row = 1; row <= kRowCount; ++row) {
        for (int reel = 1; reel <= kReelCount; ++reel)
            std::printf(" %2d", score.window[std::size_t(reel - 1)][std::size_t(row - 1)]);
        std::printf("\n");
    }
    std::printf("scatters %d\n", score.scatterCount);
    const std::int64_t win = SpinCredits(score, kLineCount, 1);
    for (int line = 1; line <= kLineCount; ++line) {
        if (winLines.Drawn(line))
            std::printf("line %d drawn, wins %d\n", line, score.lineWins[std::size_t(line - 1)]);
    }
    std::printf("win %lld credits\n", static_cast<long long>(win));

    std::error_code ec;
    if (output.has_parent_path())
        std::filesystem::create_directories(output.parent_path(), ec);
    if (!SavePng(target.Canvas(), output)) {
        std::fprintf(stderr, "target_snapshot: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("saved %s\n", output.c_str());
    return 0;
}
