#include "reelview/WinLines.h"

#include "paytable/PayMath.h"
#include "reelview/ReelRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora {
namespace {

using test::FindStops;
using test::kBack;
using test::ReelRig;

struct Segment {
    int x1, y1, x2, y2;
};

// The win lines' paths over the reel box, reel 1 to reel 5.
const std::vector<std::vector<Segment>> kPaths = {
    { { 32, 191, 695, 191 } },
    { { 32, 34, 695, 34 } },
    { { 32, 355, 695, 355 } },
    { { 32, 0, 363, 334 }, { 363, 334, 695, 0 } },
    { { 32, 383, 363, 49 }, { 363, 49, 695, 383 } },
    { { 32, 85, 215, 85 }, { 215, 85, 363, 159 }, { 363, 159, 512, 159 }, { 512, 159, 695, 159 } },
    { { 32, 297, 215, 297 }, { 215, 297, 363, 223 }, { 363, 223, 512, 223 }, { 512, 223, 695, 223 } },
    { { 32, 225, 111, 225 }, { 111, 225, 166, 287 }, { 166, 287, 561, 287 }, { 561, 287, 616, 287 },
        { 616, 287, 695, 287 } },
    { { 32, 159, 111, 159 }, { 111, 159, 166, 97 }, { 166, 97, 561, 97 }, { 561, 97, 616, 97 }, { 616, 97, 695, 97 } },
};

const Pixel kColours[10] = { 0, Rgb(251, 64, 183), Rgb(251, 64, 183), Rgb(251, 64, 183), Rgb(62, 210, 7),
    Rgb(62, 210, 7), Rgb(0, 247, 204), Rgb(0, 247, 204), Rgb(247, 246, 89), Rgb(247, 246, 89) };
constexpr Pixel kRed = Rgb(255, 0, 0);
constexpr Pixel kPaper = Rgb(200, 200, 200);

// Pixels at distance `d` on both sides of the segment's middle, across the segment.
std::array<std::pair<int, int>, 2> Across(const Segment& s, double d)
{
    const double mx = (s.x1 + s.x2) / 2.0;
    const double my = (s.y1 + s.y2) / 2.0;
    const double length = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
    const double nx = -(s.y2 - s.y1) / length;
    const double ny = (s.x2 - s.x1) / length;
    return { { { int(std::lround(mx + d * nx)), int(std::lround(my + d * ny)) },
        { int(std::lround(mx - d * nx)), int(std::lround(my - d * ny)) } } };
}

TEST(WinLines, EachLineIsItsSegmentsInItsColourWithAPenOfSeven)
{
    for (int line = 1; line <= 9; ++line) {
        SCOPED_TRACE(line);
        ReelRig rig;
        rig.target.Canvas().Fill(kPaper);
        WinLines& lines = rig.spin->GetWinLines();
        lines.DrawWinLine(line);
        EXPECT_TRUE(lines.Drawn(line));
        EXPECT_EQ(WinLines::WinLineColor(line), kColours[line]);

        // The segment table: as many segments as the path has, the last one flagged.
        const auto& path = kPaths[std::size_t(line - 1)];
        const WinLines::WinLineShape& shape = lines.Shape(line);
        for (std::size_t k = 0; k < path.size(); ++k) {
            const WinLines::LineSegment& segment = shape.segments[k];
            EXPECT_EQ(int(segment.x1), path[k].x1);
            EXPECT_EQ(int(segment.y1), path[k].y1);
            EXPECT_EQ(int(segment.x2), path[k].x2);
            EXPECT_EQ(int(segment.y2), path[k].y2);
            EXPECT_EQ(segment.isLast, k + 1 == path.size());
        }

        // What is on the box: exactly those segments with a 7-pixel pen, nothing else.
        Surface expected(test::kTargetWidth, test::kTargetHeight, kPaper);
        for (const Segment& s : path)
            expected.Line(s.x1, s.y1, s.x2, s.y2, kColours[line], 7);
        EXPECT_EQ(rig.target.Canvas().Pixels(), expected.Pixels());

        // And on every segment, across its middle: inside the pen at 3 pixels, outside at 5.
        const Surface& canvas = rig.target.Canvas();
        for (const Segment& s : path) {
            EXPECT_EQ(canvas.At((s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2), kColours[line]);
            for (const auto& [x, y] : Across(s, 2.9))
                EXPECT_EQ(canvas.At(x, y), kColours[line]) << x << "," << y;
            for (const auto& [x, y] : Across(s, 5.5))
                EXPECT_EQ(canvas.At(x, y), kPaper) << x << "," << y;
        }
    }
}

TEST(WinLines, EraseAndClearPaintExactlyTheShownLinesInTheBackColour)
{
    ReelRig rig;
    rig.target.Canvas().Fill(kPaper);
    WinLines& lines = rig.spin->GetWinLines();

    lines.ClearWinLines(); // nothing shown: nothing drawn
    EXPECT_EQ(rig.target.Canvas().Pixels(), Surface(728, 384, kPaper).Pixels());

    lines.DrawWinLine(1);
    lines.DrawWinLine(4);
    lines.ClearWinLines();
    for (int line = 1; line <= 9; ++line)
        EXPECT_FALSE(lines.Drawn(line)) << line;

    Surface expected(728, 384, kPaper);
    for (int line : { 1, 4 })
        for (const Segment& s : kPaths[std::size_t(line - 1)])
            expected.Line(s.x1, s.y1, s.x2, s.y2, kBack, 7);
    EXPECT_EQ(rig.target.Canvas().Pixels(), expected.Pixels());

    // Erasing one line on its own clears its flag and paints its path grey.
    rig.target.Canvas().Fill(kPaper);
    lines.DrawWinLine(8);
    lines.EraseWinLine(8);
    EXPECT_FALSE(lines.Drawn(8));
    EXPECT_EQ(rig.target.Canvas().At(300, 287), kBack);
    EXPECT_EQ(rig.target.Canvas().At(300, 280), kPaper);
}

// Top-left corner of the red frame of a cell.
std::pair<int, int> FrameCorner(int reel, int row) { return { 150 * (reel - 1) + 10, 128 * (row - 1) + 10 }; }

// Stops under `order` whose window shows `scatters` scatters and pays no line of its own, so
// that its win display is the scatter frames alone.
std::array<int, kReelCount> ScattersOnly(int order, int scatters)
{
    return FindStops(order, [=](const WindowCells&, const SpinScore& s) {
        return s.scatterCount == scatters
            && std::all_of(s.lineWins.begin(), s.lineWins.end(), [&](int win) { return win == s.scatterPay; });
    });
}

// No line played: of a score's wins only the scatter frames show.
void FrameScattersOf(WinLines& lines, const SpinScore& score) { lines.ShowWins(score, 0); }

bool FramedInRed(const Surface& canvas, int reel, int row)
{
    const auto [x, y] = FrameCorner(reel, row);
    return canvas.At(x, y + 54) == kRed && canvas.At(x + 107, y + 54) == kRed && canvas.At(x + 54, y) == kRed
        && canvas.At(x + 54, y + 107) == kRed && canvas.At(x + 54, y + 54) != kRed;
}

int FramesOn(const Surface& canvas)
{
    int framed = 0;
    for (int reel = 1; reel <= 5; ++reel)
        for (int row = 1; row <= 3; ++row)
            framed += FramedInRed(canvas, reel, row) ? 1 : 0;
    return framed;
}

TEST(WinLines, ScattersAreFramedInRedOnlyWhenThreeOrMoreShow)
{
    for (int wanted : { 2, 3, 4 }) {
        SCOPED_TRACE(wanted);
        const int order = wanted + 1;
        const auto stops = ScattersOnly(order, wanted);
        ASSERT_NE(stops[0], 0);
        ReelRig rig;
        rig.StandAt(stops, order);
        rig.target.Canvas().Fill(kPaper);
        rig.spin->GetWinLines().ShowWins(ScoreStops(stops, order), 9);
        const Surface& canvas = rig.target.Canvas();
        const WindowCells cells = WindowFromStops(stops, order);
        int framed = 0;
        for (int reel = 1; reel <= 5; ++reel) {
            for (int row = 1; row <= 3; ++row) {
                const bool scatter = IsScatterSymbol(cells[std::size_t(reel - 1)][std::size_t(row - 1)]);
                const bool frame = FramedInRed(canvas, reel, row);
                EXPECT_EQ(frame, scatter && wanted >= 3) << reel << "," << row;
                framed += frame ? 1 : 0;
            }
        }
        EXPECT_EQ(framed, wanted >= 3 ? wanted : 0);
        if (wanted < 3) {
            EXPECT_EQ(canvas.Pixels(), Surface(728, 384, kPaper).Pixels());
        }
    }
}

TEST(WinLines, TheFramesAreThoseOfTheScoreHandedOverNotOfTheReels)
{
    // The reels stand on a window without scatters; the score shown is another window's.
    const auto plain = FindStops(3, [](const WindowCells&, const SpinScore& s) { return s.scatterCount == 0; });
    const auto scored = ScattersOnly(3, 3);
    ASSERT_NE(plain[0], 0);
    ASSERT_NE(scored[0], 0);
    ReelRig rig;
    rig.StandAt(plain, 3);
    WinLines& lines = rig.spin->GetWinLines();
    lines.ShowWins(ScoreStops(scored, 3), 9);
    rig.ClearTarget();
    rig.spin->Repaint();
    const WindowCells cells = WindowFromStops(scored, 3);
    for (int reel = 1; reel <= 5; ++reel)
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(FramedInRed(rig.target.Canvas(), reel, row),
                IsScatterSymbol(cells[std::size_t(reel - 1)][std::size_t(row - 1)]))
                << reel << "," << row;
    EXPECT_TRUE(lines.ScattersFramed());

    // The next game clears them: the reels showing scatters of their own bring no frame back.
    rig.StandAt(scored, 3);
    lines.ClearWinLines();
    EXPECT_FALSE(lines.ScattersFramed());
    rig.ClearTarget();
    rig.spin->Repaint();
    EXPECT_EQ(FramesOn(rig.target.Canvas()), 0);
}

TEST(WinLines, ScatterFramesAreRedSquaresOf108WithAPenOfTen)
{
    const auto stops = ScattersOnly(2, 4);
    ASSERT_NE(stops[0], 0);
    ReelRig rig;
    rig.StandAt(stops, 2);
    rig.target.Canvas().Fill(kPaper);
    rig.spin->GetWinLines().ShowWins(ScoreStops(stops, 2), 9);
    const Surface& canvas = rig.target.Canvas();

    // What is on the box: exactly the four frames, nothing else.
    const WindowCells cells = WindowFromStops(stops, 2);
    Surface expected(test::kTargetWidth, test::kTargetHeight, kPaper);
    for (int reel = 1; reel <= 5; ++reel)
        for (int row = 1; row <= 3; ++row)
            if (IsScatterSymbol(cells[std::size_t(reel - 1)][std::size_t(row - 1)])) {
                const auto [x, y] = FrameCorner(reel, row);
                expected.RectOutline(x, y, 108, 108, kRed, 10);
            }
    EXPECT_EQ(canvas.Pixels(), expected.Pixels());

    // Across the middle of each side of each frame the red band is ten pixels thick.
    for (int reel = 1; reel <= 5; ++reel) {
        for (int row = 1; row <= 3; ++row) {
            if (!IsScatterSymbol(cells[std::size_t(reel - 1)][std::size_t(row - 1)]))
                continue;
            SCOPED_TRACE(::testing::Message() << "reel " << reel << " row " << row);
            const auto [x, y] = FrameCorner(reel, row);
            const auto redAcross = [&](int fromX, int fromY, int dx, int dy) {
                int red = 0;
                for (int k = -9; k <= 9; ++k)
                    red += canvas.At(fromX + k * dx, fromY + k * dy) == kRed ? 1 : 0;
                return red;
            };
            EXPECT_EQ(redAcross(x, y + 54, 1, 0), 10);       // left side
            EXPECT_EQ(redAcross(x + 107, y + 54, 1, 0), 10); // right side
            EXPECT_EQ(redAcross(x + 54, y, 0, 1), 10);       // top
            EXPECT_EQ(redAcross(x + 54, y + 107, 0, 1), 10); // bottom
        }
    }
}

TEST(WinLines, ARepaintDrawsTheShownLinesInOrderAndTheFramesAfterThem)
{
    // Three scatters with a wild on the middle row of reel 2, which line 1 and line 4 cross.
    const auto stops = FindStops(
        1, [](const WindowCells& cells, const SpinScore& s) { return s.scatterCount == 3 && cells[1][1] == kWild; });
    ASSERT_NE(stops[0], 0);
    ReelRig rig;
    rig.StandAt(stops, 1);
    WinLines& lines = rig.spin->GetWinLines();
    FrameScattersOf(lines, ScoreStops(stops, 1));
    lines.DrawWinLine(1);
    lines.DrawWinLine(4);

    rig.ClearTarget();
    rig.spin->Repaint();
    const Surface& canvas = rig.target.Canvas();
    // Line 4 lies over line 1 where they cross in reel 2.
    const int crossX = 32 + (363 - 32) * 191 / 334;
    EXPECT_EQ(canvas.At(crossX, 191), kColours[4]);
    // The frame of the wild lies over both lines: line 1 meets the frame's left edge at y 191.
    const auto [frameX, frameY] = FrameCorner(2, 2);
    EXPECT_EQ(canvas.At(frameX, 191), kRed);
    EXPECT_EQ(canvas.At(frameX + 107, 191), kRed);
    EXPECT_TRUE(FramedInRed(canvas, 2, 2));
    EXPECT_EQ(frameY, 138);
    // Elsewhere both lines show in their colours; a line that was never drawn does not.
    EXPECT_EQ(canvas.At(600, 191), kColours[1]);
    EXPECT_EQ(canvas.At(140, 191), kColours[1]);
    EXPECT_NE(canvas.At(140, 34), kColours[2]);
    EXPECT_TRUE(lines.Drawn(1));
    EXPECT_TRUE(lines.Drawn(4));
}

TEST(WinLines, ARepaintDuringASpinFramesNoScatters)
{
    // The reels stand on three scatters, framed, when a spin starts; a paint arrives before its
    // first tick. The frames would land on moving reels, so none may be drawn.
    const auto stops = FindStops(1, [](const WindowCells&, const SpinScore& s) { return s.scatterCount == 3; });
    ASSERT_NE(stops[0], 0);
    ReelRig rig;
    rig.StandAt(stops, 1);
    FrameScattersOf(rig.spin->GetWinLines(), ScoreStops(stops, 1));
    rig.spin->SetUpSpin(stops, kSymbolsToAnimate);
    rig.spin->Timer().SetEnabled(true);
    rig.ClearTarget();
    rig.spin->Repaint();
    EXPECT_EQ(FramesOn(rig.target.Canvas()), 0);

    rig.spin->Timer().SetEnabled(false);
    rig.spin->Repaint();
    EXPECT_EQ(FramesOn(rig.target.Canvas()), 3);
}

} // namespace
} // namespace velmora
