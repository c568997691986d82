#pragma once
// The win display over the reels: each winning pay line as a coloured polyline and a red frame
// around every scatter when three or more show. The reel box keeps no image of its own, so the
// shown lines are remembered, drawn again after every repaint and painted over in the back
// colour when the next game starts.

#include "paytable/PayMath.h"
#include "platform/PictureBox.h"
#include "reelview/Reel.h"
#include "reelview/Scoring.h"

#include <array>

namespace velmora {

class WinLines {
public:
    static constexpr int kLinePenWidth = 7;
    static constexpr int kScatterPenWidth = 10;
    static constexpr int kScatterSide = 108;
    static constexpr int kMaxSegments = 9;

    struct LineSegment {
        float x1 = 0;
        float y1 = 0;
        float x2 = 0;
        float y2 = 0;
        bool isLast = false;
    };
    struct WinLineShape {
        std::array<LineSegment, kMaxSegments> segments {};
        bool drawn = false;
    };

    // `eraseColour` is the main window's back colour, the same dark grey as Target's.
    WinLines(PictureBox& target, std::array<Reel, kReelCount>& reels, const Scoring& scoring,
        Pixel eraseColour = Rgb(64, 64, 64));
    // The row order of the game that spins the reels, under which the scatters are framed.
    void SetRowOrder(int rowOrder) { m_rowOrder = rowOrder; }

    void DrawWinLine(int line);
    void EraseWinLine(int line);
    // Erases every line that is shown, lines 1 to 9 in order.
    void ClearWinLines();
    // Draws again every line that is shown, lines 1 to 9 in order.
    void DrawAllWinLines();
    // Frames every scatter in the reel window when three or more show.
    void MarkScatters();
    // A game's wins: each played line that pays more than the scatter pay alone (a line paying
    // only the scatters is not drawn), then the scatter frames over them, the order a repaint
    // draws them in, so the reel window looks the same before and after the window is exposed.
    void ShowWins(const SpinScore& score, int linesPlayed);
    void InitWinLineShapes();

    static Pixel WinLineColor(int line);

    bool Drawn(int line) const { return m_shapes.at(std::size_t(line - 1)).drawn; }
    const WinLineShape& Shape(int line) const { return m_shapes.at(std::size_t(line - 1)); }

private:
    void StrokeLine(int line, Pixel colour);

    PictureBox& m_target;
    std::array<Reel, kReelCount>& m_reels;
    const Scoring& m_scoring;
    int m_rowOrder = 0;
    Pixel m_eraseColour;
    std::array<WinLineShape, kLineCount> m_shapes {};
    bool m_shapesFilled = false;
};

} // namespace velmora
