#pragma once
// Where the game area goes on the real window: scaled uniformly to fit, centred, and how a
// window position maps back into game pixels. Plain arithmetic, kept apart from SdlHost so it
// can be checked without a display.

#include "platform/Host.h"
#include "platform/Surface.h"

namespace velmora {

class SdlViewport {
public:
    // `outputWidth` x `outputHeight` is the drawable size in real pixels; `windowWidth` x
    // `windowHeight` the window size in the units mouse events use (they differ on high-DPI).
    SdlViewport(int gameWidth, int gameHeight, int outputWidth, int outputHeight, int windowWidth, int windowHeight);

    // The game area on the output, in output pixels.
    Rect Destination() const { return m_destination; }
    // Whole scale factors (1x, 2x...) keep hard pixel edges; anything else is filtered.
    bool WholeScale() const { return m_wholeScale; }

    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };
    // A window position in game pixels; positions outside the game area map outside
    // 0..gameWidth-1 / 0..gameHeight-1, so a release beside the game is still seen as one.
    Point ToGame(int windowX, int windowY) const;

private:
    int m_gameWidth;
    int m_gameHeight;
    double m_outputPerWindowX = 1.0;
    double m_outputPerWindowY = 1.0;
    Rect m_destination;
    bool m_wholeScale = true;
};

// The first size of a resizable game window on a desktop whose usable area is `usableWidth` x
// `usableHeight`: the game area at the largest whole scale that takes at most 85 % of that area
// each way (whole scales keep hard pixel edges), or, on a desktop too small for 1x, the game
// area's shape as large as fits there. Never smaller than `minimum`.
WindowSize FirstWindowSize(int gameWidth, int gameHeight, int usableWidth, int usableHeight, WindowSize minimum);

// The size of a window the player sized before, on a desktop whose usable area is `usableWidth` x
// `usableHeight`: as it was, but no larger than that area (a smaller desktop now) and never
// smaller than `minimum`.
WindowSize RememberedWindowSize(WindowSize remembered, int usableWidth, int usableHeight, WindowSize minimum);

} // namespace velmora
