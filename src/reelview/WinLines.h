#pragma once
// The win display over the reels, drawn from the score the machine computed: each winning pay
// line as a coloured polyline and a red frame around every scatter of the scored window when
// they win. The reel box keeps no image of its own, so the shown lines and frames are
// remembered, drawn again after every repaint and (the lines) painted over in the back colour
// when the next game starts.

#include "paytable/PayMath.h"
#include "platform/PictureBox.h"
#include "reelview/ReelBox.h"

#include <array>
#include <optional>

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

    // `target` is the reel box; `eraseColour` its back colour.
    explicit WinLines(PictureBox& target, Pixel eraseColour = kReelBoxBackColour);

    void DrawWinLine(int line);
    void EraseWinLine(int line);
    // Erases every line that is shown, lines 1 to 9 in order, and forgets the scatter frames
    // (the reels drawn next cover them).
    void ClearWinLines();
    // Draws again every line that is shown, lines 1 to 9 in order.
    void DrawAllWinLines();
    // Frames every scatter of the shown score's window, when its scatters win; nothing while no
    // score is shown.
    void MarkScatters();
    // A game's wins: each played line that pays more than the scatter pay alone (a line paying
    // only the scatters is not drawn), then the scatter frames over them, the order a repaint
    // draws them in, so the reel window looks the same before and after the window is exposed.
    void ShowWins(const SpinScore& score, int linesPlayed);
    void InitWinLineShapes();

    static Pixel WinLineColor(int line);

    bool Drawn(int line) const { return m_shapes.at(std::size_t(line - 1)).drawn; }
    // Whether scatter frames are shown (and drawn again by MarkScatters).
    bool ScattersFramed() const { return m_framedWindow.has_value(); }
    const WinLineShape& Shape(int line) const { return m_shapes.at(std::size_t(line - 1)); }

private:
    void StrokeLine(int line, Pixel colour);

    PictureBox& m_target;
    Pixel m_eraseColour;
    std::optional<WindowCells> m_framedWindow; // the window whose scatters are framed
    std::array<WinLineShape, kLineCount> m_shapes {};
    bool m_shapesFilled = false;
};

} // namespace velmora
