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
#include "platform/Random.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "reelview/SpinLoop.h"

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
    Random search(2026);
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

    std::array<Picture, 13> pictures;
    for (int id = 0; id < 13; ++id) {
        auto loaded = Picture::Load(assetDir / assets::kSymbolPictures[std::size_t(id)].path);
        if (!loaded) {
            std::fprintf(stderr, "target_snapshot: %s\n", loaded.ErrorMessage().c_str());
            return 1;
        }
        pictures[std::size_t(id)] = loaded.Value();
    }

    const std::array<int, kReelCount> stops = FindWinningStops();
    if (stops[0] == 0) {
        std::fprintf(stderr, "target_snapshot: no window with three scatters and two drawn lines found\n");
        return 1;
    }

    HeadlessHost host;
    EventLoop loop(host, assetDir / "fonts");
    Window window(loop, "Velmora");
    window.Move(0, 0, 800, 600);
    PictureBox target(&window, Rgb(64, 64, 64));
    target.Move(36, 84, 728, 384);
    int rowOrder = kRowOrder;
    Random random(4);
    HostCounter counter(host);
    bool stopped = false;
    SpinLoop::Hooks hooks;
    hooks.onReelsStopped = [&] { stopped = true; };
    SpinLoop spin(loop, target, rowOrder, random, counter, pictures, hooks);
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

    // What the end of the game draws: the scatter frames, then each winning line.
    WinLines& winLines = spin.GetWinLines();
    const Scoring& scoring = spin.GetScoring();
    winLines.MarkScatters();
    std::printf("row order %d, stops", rowOrder);
    for (int reel = 1; reel <= kReelCount; ++reel)
        std::printf(" %d", spin.Reels()[std::size_t(reel - 1)].CurrentSymbol());
    std::printf("\nwindow (rows top to bottom):\n");
    for (int row = 1; row <= kRowCount; ++row) {
        for (int reel = 1; reel <= kReelCount; ++reel)
            std::printf(" %2d", spin.Reels()[std::size_t(reel - 1)].GetResult(MapRow(row, rowOrder)));
        std::printf("\n");
    }
    std::printf("scatters %d\n", scoring.ScatterCount());
    std::int64_t win = 0;
    for (int line = 1; line <= kLineCount; ++line) {
        win += scoring.LineWins(line);
        if (scoring.LineWins(line) != 0 && !scoring.BelowScatterPay(line)) {
            winLines.DrawWinLine(line);
            std::printf("line %d drawn, wins %d\n", line, scoring.LineWins(line));
        }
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
