/*
 * Draws pay lines and scatter frames straight onto the reel box canvas and keeps what is shown as
 * state: a drawn flag per line and a copy of the framed window. ShowWins sets that state from a
 * score, DrawAllWinLines and MarkScatters redraw from it, and ClearWinLines resets it. Redrawing
 * has to follow the reels, whose pictures would otherwise cover the lines.
 */
#include "reelview/WinLines.h"

#include <cmath>

namespace velmora {

namespace {

struct Point {
    float x;
    float y;
};

// Only the first `points` entries count; the rest stay zero.
struct LinePath {
    int points;
    Point point[6];
};

// Each line's path as the points its segments join, from reel 1 to reel 5.
constexpr std::array<LinePath, kLineCount> kLinePaths { {
    { 2, { { 32, 191 }, { 695, 191 } } },
    { 2, { { 32, 34 }, { 695, 34 } } },
    { 2, { { 32, 355 }, { 695, 355 } } },
    { 3, { { 32, 0 }, { 363, 334 }, { 695, 0 } } },
    { 3, { { 32, 383 }, { 363, 49 }, { 695, 383 } } },
    { 5, { { 32, 85 }, { 215, 85 }, { 363, 159 }, { 512, 159 }, { 695, 159 } } },
    { 5, { { 32, 297 }, { 215, 297 }, { 363, 223 }, { 512, 223 }, { 695, 223 } } },
    { 6, { { 32, 225 }, { 111, 225 }, { 166, 287 }, { 561, 287 }, { 616, 287 }, { 695, 287 } } },
    { 6, { { 32, 159 }, { 111, 159 }, { 166, 97 }, { 561, 97 }, { 616, 97 }, { 695, 97 } } },
} };

int Pixelled(float coordinate) { return int(std::lround(coordinate)); }

} // namespace

WinLines::WinLines(PictureBox& target, Pixel eraseColour) : m_target(target), m_eraseColour(eraseColour) { }

void WinLines::InitWinLineShapes()
{
    if (m_shapesFilled)
        return;
    for (int line = 1; line <= kLineCount; ++line) {
        const LinePath& path = kLinePaths[std::size_t(line - 1)];
        WinLineShape& shape = m_shapes[std::size_t(line - 1)];
        const int segments = path.points - 1;
        for (int k = 0; k < segments; ++k) {
            const Point& from = path.point[k];
            const Point& to = path.point[k + 1];
            shape.segments[std::size_t(k)] = { from.x, from.y, to.x, to.y, k == segments - 1 };
        }
    }
    m_shapesFilled = true;
}

Pixel WinLines::WinLineColor(int line)
{
    // Lines of one shape share a colour: 1 to 3 run straight, 4 and 5 are a V and its mirror, 6
    // with 7 and 8 with 9 are mirrored steps.
    if (line <= 3)
        return Rgb(251, 64, 183);
    if (line <= 5)
        return Rgb(62, 210, 7);
    if (line <= 7)
        return Rgb(0, 247, 204);
    return Rgb(247, 246, 89);
}

void WinLines::StrokeLine(int line, Pixel colour)
{
    // Filling the shapes here lets callers draw without an earlier init call.
    InitWinLineShapes();
    Surface& canvas = m_target.Canvas();
    for (const LineSegment& segment : m_shapes.at(std::size_t(line - 1)).segments) {
        canvas.Line(Pixelled(segment.x1), Pixelled(segment.y1), Pixelled(segment.x2), Pixelled(segment.y2), colour,
            kLinePenWidth);
        // The segments after the last are all zeros and would be stroked at the canvas corner.
        if (segment.isLast)
            break;
    }
}

void WinLines::DrawWinLine(int line)
{
    StrokeLine(line, WinLineColor(line));
    m_shapes.at(std::size_t(line - 1)).drawn = true;
}

void WinLines::EraseWinLine(int line)
{
    // This also paints over the symbols under the line until the reels are drawn again.
    StrokeLine(line, m_eraseColour);
    m_shapes.at(std::size_t(line - 1)).drawn = false;
}

void WinLines::ClearWinLines()
{
    m_framedWindow.reset();
    for (int line = 1; line <= kLineCount; ++line) {
        if (m_shapes[std::size_t(line - 1)].drawn)
            EraseWinLine(line);
    }
}

void WinLines::DrawAllWinLines()
{
    for (int line = 1; line <= kLineCount; ++line) {
        if (m_shapes[std::size_t(line - 1)].drawn)
            DrawWinLine(line);
    }
}

void WinLines::MarkScatters()
{
    if (!m_framedWindow)
        return;
    // The frame sits inside its cell, as far from each edge of the symbol.
    constexpr int kInset = (kSymbolSide - kScatterSide) / 2;
    Surface& canvas = m_target.Canvas();
    for (int reel = 1; reel <= kReelCount; ++reel) {
        for (int row = 1; row <= kRowCount; ++row) {
            if (IsScatterSymbol((*m_framedWindow)[std::size_t(reel - 1)][std::size_t(row - 1)])) {
                // The inset is (128 - 108) / 2 = 10, so reel 2, row 3 is framed from x = 150 + 10
                // = 160, y = 256 + 10 = 266.
                canvas.RectOutline(kReelPitch * (reel - 1) + kInset, kSymbolSide * (row - 1) + kInset, kScatterSide,
                    kScatterSide, Rgb(255, 0, 0), kScatterPenWidth);
            }
        }
    }
}

void WinLines::ShowWins(const SpinScore& score, int linesPlayed)
{
    // Lines shown earlier keep their flag, so ClearWinLines has to run before a new score is
    // shown.
    for (int line = 1; line <= linesPlayed && line <= kLineCount; ++line) {
        const auto at = std::size_t(line - 1);
        if (score.lineWins[at] != 0 && !score.scatterDominated[at])
            DrawWinLine(line);
    }
    if (ScattersWin(score.scatterCount))
        m_framedWindow = score.window;
    else
        m_framedWindow.reset();
    MarkScatters();
}

} // namespace velmora
