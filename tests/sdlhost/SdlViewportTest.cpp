// Where the 800 x 600 game area lands on real screens, and how clicks map back to it.

#include "sdlhost/SdlViewport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velmora {

void PrintTo(const SdlViewport::Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {

struct FitCase {
    int outputWidth;
    int outputHeight;
    Rect destination;
    bool wholeScale;
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.outputWidth << " x " << c.outputHeight; }
};

class ViewportFit : public ::testing::TestWithParam<FitCase> { };

TEST_P(ViewportFit, ScalesUniformlyAndCentres)
{
    const FitCase& c = GetParam();
    const SdlViewport viewport(800, 600, c.outputWidth, c.outputHeight, c.outputWidth, c.outputHeight);
    EXPECT_EQ(viewport.Destination(), c.destination);
    EXPECT_EQ(viewport.WholeScale(), c.wholeScale);
}

INSTANTIATE_TEST_SUITE_P(Screens, ViewportFit,
    ::testing::Values(FitCase { 800, 600, { 0, 0, 800, 600 }, true }, // same size
        FitCase { 1600, 1200, { 0, 0, 1600, 1200 }, true },           // exactly twice
        FitCase { 1024, 768, { 0, 0, 1024, 768 }, false },            // 4:3, not a whole factor
        FitCase { 1920, 1080, { 240, 0, 1440, 1080 }, false },        // wide: bars left and right
        FitCase { 1280, 1024, { 0, 32, 1280, 960 }, false },          // 5:4: bars above and below
        FitCase { 1700, 1200, { 50, 0, 1600, 1200 }, true },          // twice, with a border
        FitCase { 640, 480, { 0, 0, 640, 480 }, false }),             // smaller than the game
    [](const auto& testCase) {
        return "Screen" + std::to_string(testCase.param.outputWidth) + "x"
            + std::to_string(testCase.param.outputHeight);
    });

struct MapCase {
    int windowX;
    int windowY;
    SdlViewport::Point game;
    friend void PrintTo(const MapCase& c, std::ostream* os) { *os << c.windowX << ", " << c.windowY; }
};

class ViewportMapping : public ::testing::TestWithParam<MapCase> { };

// A 1920 x 1080 screen: the game area is 1440 x 1080 at x = 240, 1.8 screen pixels per game pixel.
TEST_P(ViewportMapping, MapsWindowPositionsToGamePixels)
{
    const MapCase& c = GetParam();
    const SdlViewport viewport(800, 600, 1920, 1080, 1920, 1080);
    EXPECT_EQ(viewport.ToGame(c.windowX, c.windowY), c.game) << "at " << c.windowX << ", " << c.windowY;
}

INSTANTIATE_TEST_SUITE_P(WideScreen, ViewportMapping,
    ::testing::Values(MapCase { 240, 0, { 0, 0 } }, // top-left corner of the game area
        MapCase { 1679, 1079, { 799, 599 } },       // bottom-right corner
        MapCase { 239, 500, { -1, 278 } },          // just left of it: outside, never clamped in
        MapCase { 1680, 500, { 800, 278 } },        // just right of it
        MapCase { 960, 540, { 400, 300 } },         // centre
        MapCase { 241, 1, { 0, 0 } },               // the second screen pixel of game pixel 0
        MapCase { 242, 2, { 1, 1 } }),              // the first of game pixel 1
    [](const auto& testCase) {
        return "At" + std::to_string(testCase.param.windowX) + "x" + std::to_string(testCase.param.windowY);
    });

TEST(SdlViewport, HighDpiWindowCoordinatesAreScaledToOutputPixels)
{
    // Output twice the window size: mouse positions come in window units.
    const SdlViewport viewport(800, 600, 1600, 1200, 800, 600);
    EXPECT_EQ(viewport.Destination(), (Rect { 0, 0, 1600, 1200 }));
    EXPECT_EQ(viewport.ToGame(400, 300), (SdlViewport::Point { 400, 300 }));
    EXPECT_EQ(viewport.ToGame(799, 599), (SdlViewport::Point { 799, 599 }));
}

TEST(SdlViewport, DegenerateSizesStayUsable)
{
    const SdlViewport viewport(800, 600, 0, 0, 0, 0);
    EXPECT_GE(viewport.Destination().w, 1);
    EXPECT_GE(viewport.Destination().h, 1);
    viewport.ToGame(0, 0); // no division by zero
}

TEST(SdlViewport, FirstWindowSizeIsAWholeScaleThatLeavesRoomOrWhatFits)
{
    struct Case {
        int usableWidth, usableHeight;
        WindowSize size;
    };
    const WindowSize minimum { 200, 150 };
    const Case cases[] {
        { 1280, 1024, { 800, 600 } },   // 2x would not fit: 1x
        { 1920, 1080, { 800, 600 } },   // 1.53x fits, whole scales only
        { 1920, 1412, { 1600, 1200 } }, // 2x takes just under 85 % of the height
        { 1920, 1411, { 800, 600 } },   // ... and just over it here
        { 3840, 2160, { 2400, 1800 } },
        { 900, 700, { 800, 600 } }, // 1x takes 89 % of the width: more than 85 %, but it fits
        { 1024, 600, { 800, 600 } },
        { 640, 480, { 640, 480 } }, // a small desktop: the game area's shape, as large as fits
        { 1000, 480, { 640, 480 } }, { 100, 60, { 200, 150 } }, // never below the minimum
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstWindowSize(800, 600, c.usableWidth, c.usableHeight, minimum), c.size)
            << c.usableWidth << " x " << c.usableHeight;
}

TEST(SdlViewport, ARememberedWindowSizeIsKeptWithinTheDesktopAndTheSmallestWindow)
{
    struct Case {
        WindowSize remembered;
        int usableWidth, usableHeight;
        WindowSize size;
    };
    const Case cases[] {
        { { 1000, 700 }, 1920, 1080, { 1000, 700 } }, // as it was
        { { 1000, 700 }, 900, 650, { 900, 650 } },    // a smaller desktop now
        { { 300, 700 }, 1920, 1080, { 400, 700 } },   // never narrower than half the game area
        { { 1000, 100 }, 1920, 1080, { 1000, 300 } }, // nor lower
        { { 1000, 700 }, 300, 200, { 400, 300 } },    // not even on a tiny desktop
    };
    for (const Case& c : cases)
        EXPECT_EQ(RememberedWindowSize(c.remembered, c.usableWidth, c.usableHeight, kSmallestWindow), c.size)
            << c.remembered.width << " x " << c.remembered.height << " on " << c.usableWidth << " x " << c.usableHeight;
    EXPECT_EQ(kSmallestWindow, (WindowSize { 400, 300 }));
    EXPECT_EQ(FirstWindowSize(800, 600, 500, 350, kSmallestWindow), (WindowSize { 467, 350 }));
    EXPECT_EQ(FirstWindowSize(800, 600, 300, 200, kSmallestWindow), (WindowSize { 400, 300 }));
}

} // namespace
} // namespace velmora
