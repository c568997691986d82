// Pixel checks of the drawing primitives on in-memory surfaces.

#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <random>

namespace velmora {
namespace {

// Builds small surfaces in memory, draws on them and compares the resulting pixels with values
// worked out independently. The copy tests fill their source through Numbered, so a pixel fetched
// from the wrong place shows up, and the clipping ones go through ExpectClippedBlit, which
// recomputes the result pixel by pixel. The line and outline tests draw kInk on kPaper, where
// probes pin the edges of a shape and CountInk finds stray or missing pixels. The tests share only
// constants and helpers, so they can run in any order.
constexpr Pixel kInk = Rgb(255, 0, 0);
constexpr Pixel kPaper = Rgb(0, 0, 0);

// A surface whose every pixel is different, so a misplaced copy cannot go unnoticed.
Surface Numbered(int width, int height)
{
    Surface s(width, height);
    for (int y = 0; y < height; ++y) {
        // The column fills the low 12 bits and the row the bits above, under an opaque alpha: (3,
        // 2) becomes 0xFF002003. Values stay distinct up to 4096 by 4096 pixels; beyond that,
        // columns run into rows or rows into alpha.
        for (int x = 0; x < width; ++x)
            s.Set(x, y, 0xFF000000u | Pixel(y * 4096 + x));
    }
    return s;
}

int CountInk(const Surface& s)
{
    int count = 0;
    // Only exact matches count, so a blended or slightly different red is not ink.
    for (Pixel p : s.Pixels())
        count += p == kInk;
    return count;
}

struct Shift {
    int dx;
    int dy;

    // GoogleTest finds this by argument-dependent lookup and uses it to show the parameter
    // readably when a case fails.
    friend void PrintTo(const Shift& shift, std::ostream* os) { *os << "by " << shift.dx << ", " << shift.dy; }
};

class OverlappingBlit : public ::testing::TestWithParam<Shift> { };

TEST_P(OverlappingBlit, MovesLikeMemmove)
{
    const Shift shift = GetParam();
    Surface surface = Numbered(200, 420);
    // The blit overwrites part of its own source, so the expected values must come from a copy
    // taken beforehand.
    const Surface before = surface;
    // Spans columns 36 to 163 and rows 34 to 385. Even a shift of 32 either way stays inside the
    // 200 by 420 surface, so clipping plays no part here. Keep that true when adding shifts.
    const Rect from { 36, 34, 128, 352 };
    // Source and destination are the same surface. Moving down by 32, a plain top-to-bottom copy
    // would overwrite row 66 before reading it as source.
    surface.Blit(surface, from, from.x + shift.dx, from.y + shift.dy);

    const Rect to { from.x + shift.dx, from.y + shift.dy, from.w, from.h };
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            // Inside the target, undoing the shift gives the pixel's origin. Everywhere else,
            // including the part of the source the target does not cover, nothing may change.
            const Pixel expected = to.Contains(x, y) ? before.At(x - shift.dx, y - shift.dy) : before.At(x, y);
            ASSERT_EQ(surface.At(x, y), expected) << "at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, OverlappingBlit,
    ::testing::Values(Shift { 0, 32 }, Shift { 0, -32 }, Shift { 32, 0 }, Shift { -32, 0 }, Shift { 5, 7 },
        Shift { -5, -7 }, Shift { 3, -1 }, Shift { 0, 0 }),
    [](const auto& testCase) {
        // Test names may not contain a minus sign, so it is spelled out: { 3, -1 } becomes
        // "By3xminus1".
        const auto part = [](int n) { return (n < 0 ? "minus" : "") + std::to_string(n < 0 ? -n : n); };
        return "By" + part(testCase.param.dx) + "x" + part(testCase.param.dy);
    });

// The reference: every pixel of `from` that exists in the source and whose target exists in the
// destination (inside its clip) is copied; nothing else changes.
void ExpectClippedBlit(const Surface& src, Surface dst, Rect from, int toX, int toY, Rect clip)
{
    const Surface before = dst;
    dst.SetClip(clip);
    // Read back from the surface, because the requested clip may reach past the edges or have a
    // negative size.
    const Rect effectiveClip = dst.Clip();
    dst.Blit(src, from, toX, toY);
    Surface expected = before;
    for (int ty = 0; ty < dst.Height(); ++ty) {
        for (int tx = 0; tx < dst.Width(); ++tx) {
            // Widened before subtracting: with toX at INT_MIN, 0 - toX is 2147483648, one more
            // than an int holds.
            const long long i = (long long)tx - toX, j = (long long)ty - toY;
            if (i < 0 || j < 0 || i >= from.w || j >= from.h || !effectiveClip.Contains(tx, ty))
                continue;
            // For a source rectangle at x = -5 drawn to 0, target column 0 maps to source column
            // -5 and is skipped, while column 5 maps to source column 0 and is copied.
            const long long sx = from.x + i, sy = from.y + j;
            if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height())
                continue;
            expected.Set(tx, ty, src.At(int(sx), int(sy)));
        }
    }
    // Compares the whole surface, so writes outside the target fail too. A failed ASSERT leaves
    // only this helper, and the calling loop goes on to its next case.
    ASSERT_EQ(dst.Pixels(), expected.Pixels())
        << "from " << from.x << "," << from.y << " " << from.w << "x" << from.h << " to " << toX << "," << toY;
}

TEST(SurfaceBlit, ClipsAtEveryEdgeOfSourceAndDestination)
{
    const Surface src = Numbered(20, 15);
    const Surface dst(24, 18, kPaper);
    const Rect whole { 0, 0, 24, 18 };
    struct Case {
        Rect from;
        int toX, toY;
    };
    // The INT_MIN and INT_MAX entries make edges such as toX + w exceed an int, so the clipping
    // has to cope without computing them naively.
    const Case cases[] = {
        { { -5, 0, 10, 10 }, 0, 0 },    // source hangs off the left: the destination shifts right
        { { 0, -4, 10, 10 }, 3, 3 },    // off the top
        { { 15, 10, 10, 10 }, 0, 0 },   // off the right and bottom of the source
        { { 0, 0, 20, 15 }, -7, -3 },   // destination off the left and top
        { { 0, 0, 20, 15 }, 10, 9 },    // off the right and bottom
        { { -3, -3, 30, 30 }, -2, -2 }, // larger than both
        { { 0, 0, 20, 15 }, 30, 0 },    // entirely outside
        { { 0, 0, 0, 5 }, 0, 0 },       // empty
        { { 0, 0, -4, 5 }, 0, 0 },      // negative size
        { { INT_MIN, INT_MIN, INT_MAX, INT_MAX }, 0, 0 },
        { { 0, 0, INT_MAX, INT_MAX }, INT_MAX - 5, INT_MAX - 5 },
        { { 0, 0, 20, 15 }, INT_MIN, INT_MIN },
    };
    for (const Case& c : cases)
        ExpectClippedBlit(src, dst, c.from, c.toX, c.toY, whole);
    // The target starts at (2, 2), so the first pixel inside the clip, (5, 4), must show source
    // pixel (3, 2), not (0, 0).
    ExpectClippedBlit(src, dst, { 0, 0, 20, 15 }, 2, 2, { 5, 4, 6, 7 }); // a narrowed clip rectangle
}

TEST(SurfaceBlit, RandomRectanglesMatchTheReference)
{
    // A fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> coordinate(-30, 40);
    // Reaches from negative and empty sizes to ones larger than either surface.
    std::uniform_int_distribution<int> size(-3, 45);
    const Surface src = Numbered(23, 17);
    const Surface dst(19, 21, kPaper);
    for (int i = 0; i < 400; ++i) {
        const Rect from { coordinate(random), coordinate(random), size(random), size(random) };
        const Rect clip { coordinate(random) / 2, coordinate(random) / 2, size(random), size(random) };
        ExpectClippedBlit(src, dst, from, coordinate(random), coordinate(random), clip);
    }
}

TEST(SurfaceBlit, SourceOverBlendsByAlpha)
{
    Surface dst(2, 1, Rgb(0, 0, 255));
    Surface src(2, 1);
    src.Set(0, 0, 0x80FF0000u); // half-transparent red
    src.Set(1, 0, 0x00FF0000u); // fully transparent
    dst.Blit(src, { 0, 0, 2, 1 }, 0, 0, Blend::SourceOver);
    // Alpha 0x80 is 128 of 255: red gives 255 * 128 / 255 = 128, and the blue beneath keeps 255 *
    // 127 / 255 = 127. The source colour is therefore not premultiplied.
    EXPECT_EQ(RedOf(dst.At(0, 0)), 128);
    EXPECT_EQ(BlueOf(dst.At(0, 0)), 127);
    EXPECT_EQ(AlphaOf(dst.At(0, 0)), 255);
    // With zero alpha, the red stored in the source pixel must leave no trace.
    EXPECT_EQ(dst.At(1, 0), Rgb(0, 0, 255));
}

TEST(SurfaceStretch, EnlargesSmoothlyInsideTheTargetOnly)
{
    // A card-sized picture, left half black and right half white, as the double-up enlarges it.
    Surface card(71, 96, Rgb(0, 0, 0));
    // White starts at source column 36, which lands 36 * 141 / 71, about 71.5, columns into the
    // target. Column 71 therefore covers some of both halves.
    card.FillRect({ 36, 0, 35, 96 }, Rgb(255, 255, 255));
    Surface screen(200, 260, Rgb(0, 255, 0));
    const Rect to { 30, 40, 141, 200 };
    screen.BlitStretched(card, { 0, 0, 71, 96 }, to);

    for (int y = 0; y < screen.Height(); ++y) {
        for (int x = 0; x < screen.Width(); ++x) {
            if (!to.Contains(x, y)) {
                ASSERT_EQ(screen.At(x, y), Rgb(0, 255, 0)) << "outside the target at " << x << ", " << y;
            }
        }
    }
    // Opposite corners must be pure black and pure white, so neither the green background nor
    // anything beyond the card may bleed in.
    EXPECT_EQ(screen.At(to.x, to.y), Rgb(0, 0, 0));
    EXPECT_EQ(screen.At(to.x + to.w - 1, to.y + to.h - 1), Rgb(255, 255, 255));
    // Along a row: black, then one blended grey where a target pixel straddles the edge, then white.
    const int row = to.y + 100;
    int greys = 0;
    for (int x = to.x; x < to.x + to.w; ++x) {
        const Pixel p = screen.At(x, row);
        ASSERT_EQ(RedOf(p), GreenOf(p));
        ASSERT_EQ(RedOf(p), BlueOf(p));
        // The first column is skipped because its left neighbour is the green background.
        if (x > to.x) {
            ASSERT_GE(RedOf(p), RedOf(screen.At(x - 1, row))) << "not monotonic at " << x;
        }
        greys += RedOf(p) != 0 && RedOf(p) != 255;
    }
    EXPECT_GE(greys, 1);
    EXPECT_LE(greys, 2);
}

TEST(SurfaceStretch, WholeFactorsRepeatPixelsAndTransparencyShowsThrough)
{
    Surface picture(2, 1);
    picture.Set(0, 0, Rgb(10, 20, 30));
    picture.Set(1, 0, 0); // transparent
    Surface screen(8, 3, Rgb(1, 2, 3));
    // Factors of 4 and 3 put each target pixel wholly inside one source pixel, so there is nothing
    // to blend: columns 0 to 3 show the first, 4 to 7 the second.
    screen.BlitStretched(picture, { 0, 0, 2, 1 }, { 0, 0, 8, 3 });
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(screen.At(x, y), x < 4 ? Rgb(10, 20, 30) : Rgb(1, 2, 3)) << x << ", " << y;
    }
}

TEST(SurfaceStretch, UniformBarStaysUniform)
{
    Surface bar(522, 24, Rgb(200, 100, 50));
    Surface screen(800, 30, kPaper);
    // 758 / 522 is not a whole factor, so target pixels can straddle source pixels. Blending equal
    // colours must return exactly that colour, with no loss from rounding.
    screen.BlitStretched(bar, { 0, 0, 522, 24 }, { 21, 3, 758, 24 });
    for (int y = 3; y < 27; ++y) {
        for (int x = 21; x < 21 + 758; ++x)
            ASSERT_EQ(screen.At(x, y), Rgb(200, 100, 50)) << x << ", " << y;
    }
    // The target covers columns 21 to 778, so these two are its immediate neighbours.
    EXPECT_EQ(screen.At(20, 10), kPaper);
    EXPECT_EQ(screen.At(779, 10), kPaper);
}

TEST(SurfaceLine, ThinLineIsBresenhamWithBothEnds)
{
    Surface s(20, 10, kPaper);
    s.Line(0, 0, 10, 4, kInk);
    // These are x * 4 / 10 rounded to nearest, for example 0.8 to 1 at x = 2 and 2.4 to 2 at x =
    // 6. No column falls on a tie.
    const int expectedY[11] = { 0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4 };
    for (int x = 0; x <= 10; ++x) {
        for (int y = 0; y < 10; ++y)
            EXPECT_EQ(s.At(x, y) == kInk, y == expectedY[x]) << x << ", " << y;
    }
    EXPECT_EQ(CountInk(s), 11);

    Surface steep(10, 20, kPaper);
    steep.Line(3, 15, 1, 0, kInk); // drawn upwards, mostly vertical
    // Fifteen rows up plus the starting one, with a single pixel in each row.
    EXPECT_EQ(CountInk(steep), 16);
    EXPECT_EQ(steep.At(3, 15), kInk);
    EXPECT_EQ(steep.At(1, 0), kInk);
}

TEST(SurfaceLine, WidePenCoversTheCapsule)
{
    Surface s(100, 100, kPaper);
    s.Line(20, 30, 60, 30, kInk, 7); // radius 3.5 around the segment
    struct Probe {
        int x, y;
        bool inked;
    };
    // A pixel is inked when its centre lies within 3.5 of the segment: 3 rows away is in, 4 is
    // out. At the ends, an offset of (2, 2) is 2.83 away and in, (3, 3) is 4.24 and out.
    const Probe probes[] = {
        { 40, 27, true }, { 40, 33, true }, { 40, 26, false }, { 40, 34, false }, // across the band
        { 17, 30, true }, { 16, 30, false }, { 63, 30, true }, { 64, 30, false }, // round ends
        { 18, 32, true }, { 17, 33, false }, { 62, 28, true }, { 63, 27, false }, // corners of the ends
    };
    for (const Probe& p : probes)
        EXPECT_EQ(s.At(p.x, p.y) == kInk, p.inked) << p.x << ", " << p.y;

    Surface diagonal(100, 100, kPaper);
    diagonal.Line(10, 10, 50, 50, kInk, 7);
    EXPECT_EQ(diagonal.At(32, 28), kInk); // 2.83 from the line
    EXPECT_NE(diagonal.At(33, 27), kInk); // 4.24 from the line
    EXPECT_EQ(diagonal.At(8, 8), kInk);   // 2.83 beyond the start
    EXPECT_NE(diagonal.At(7, 7), kInk);   // 4.24 beyond the start
    // Lies on the same diagonal but well past the end, so the pen must follow the segment, not the
    // endless line.
    EXPECT_NE(diagonal.At(70, 70), kInk);
}

TEST(SurfaceLine, ZeroLengthLineDrawsOneDotOfThePen)
{
    Surface thin(20, 20, kPaper);
    thin.Line(10, 10, 10, 10, kInk);
    EXPECT_EQ(CountInk(thin), 1);
    EXPECT_EQ(thin.At(10, 10), kInk);

    Surface wide(20, 20, kPaper);
    wide.Line(10, 10, 10, 10, kInk, 7);
    // Row by row outwards from the centre: 7, then twice 7, twice 5 and twice 3, which makes 37.
    EXPECT_EQ(CountInk(wide), 37); // the pixels within 3.5 of the centre
    EXPECT_EQ(wide.At(13, 10), kInk);
    EXPECT_NE(wide.At(14, 10), kInk);
    EXPECT_EQ(wide.At(11, 13), kInk);
    EXPECT_NE(wide.At(12, 13), kInk);
}

TEST(SurfaceLine, ClipsAtTheEdges)
{
    Surface s(50, 20, kPaper);
    // Both round ends lie far outside, so only the straight band of rows 2 to 8 is visible.
    s.Line(-100, 5, 300, 5, kInk, 7);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(s.At(x, y) == kInk, y >= 2 && y <= 8) << x << ", " << y;
    }
    Surface t(50, 20, kPaper);
    t.Line(-10, -10, 60, 25, kInk);
    // The distance between these ends does not fit in an int. Such lines only have to return; no
    // exact pixels are expected of them.
    t.Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kInk);
    t.Line(INT_MAX, INT_MIN, INT_MIN, INT_MAX, kInk, 3);
    t.Line(-1000, -1000, -1000, -1000, kInk, 9);
    EXPECT_GT(CountInk(t), 0);

    Surface clipped(50, 20, kPaper);
    clipped.SetClip({ 10, 0, 10, 20 });
    clipped.Line(0, 10, 49, 10, kInk, 3);
    // Ten clip columns, 10 to 19, times the three rows of the pen.
    EXPECT_EQ(CountInk(clipped), 30);
    EXPECT_NE(clipped.At(9, 10), kInk);
    EXPECT_NE(clipped.At(20, 10), kInk);
}

TEST(SurfaceRect, PenTenCoversFiveOutsideToFourInside)
{
    Surface s(200, 150, kPaper);
    s.RectOutline(50, 40, 100, 60, kInk, 10); // outline columns 50 and 149, rows 40 and 99
    struct Probe {
        int x, y;
        bool inked;
    };
    const Probe probes[] = {
        { 45, 70, true }, { 44, 70, false }, { 54, 70, true }, { 55, 70, false },       // left side
        { 154, 70, true }, { 155, 70, false }, { 145, 70, true }, { 144, 70, false },   // right side
        { 100, 35, true }, { 100, 34, false }, { 100, 44, true }, { 100, 45, false },   // top
        { 100, 104, true }, { 100, 105, false }, { 100, 95, true }, { 100, 94, false }, // bottom
        { 45, 35, true }, { 44, 34, false }, { 154, 104, true }, { 155, 105, false },   // square corners
    };
    for (const Probe& p : probes)
        EXPECT_EQ(s.At(p.x, p.y) == kInk, p.inked) << p.x << ", " << p.y;
    // Ink reaches from column 45 to 154 and row 35 to 104, 110 by 70, around a hole of 90 by 50.
    // The total catches corners painted wrongly or left open.
    EXPECT_EQ(CountInk(s), 110 * 70 - 90 * 50);
}

TEST(SurfaceRect, PenOneIsTheOutlineAndEdgesClip)
{
    Surface s(20, 20, kPaper);
    s.RectOutline(2, 3, 5, 4, kInk);
    // Two full rows of 5, plus the two side pixels in each of the 2 rows between.
    EXPECT_EQ(CountInk(s), 2 * 5 + 2 * 2);
    EXPECT_EQ(s.At(2, 3), kInk);
    EXPECT_EQ(s.At(6, 6), kInk);
    EXPECT_NE(s.At(3, 4), kInk);

    Surface off(20, 20, kPaper);
    // The right outline column is -5 + 15 - 1 = 9, so its band covers 5 to 14. The bottom row is
    // 34, whose band starts at row 30, below the surface.
    off.RectOutline(-5, -5, 15, 40, kInk, 10); // left and top and bottom sides outside
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(off.At(x, y) == kInk, x >= 5 && x <= 14) << x << ", " << y; // only the right side's band
    }
    Surface none(5, 5, kPaper);
    // A rectangle without width draws nothing, even though the pen itself is 4 wide.
    none.RectOutline(1, 1, 0, 3, kInk, 4);
    none.RectOutline(INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX, kInk, 10);
    EXPECT_EQ(CountInk(none), 0);
}

TEST(SurfaceRect, UnionHoldsBothAndIgnoresEmptyRectangles)
{
    struct Case {
        Rect a, b, both;
    };
    // In the first case the far edges are 22 and 22, hence 12 by 12 from (10, 10). Two empty
    // rectangles give all zeros rather than either input, and a span wider than an int is limited
    // to INT_MAX.
    const Case cases[] = {
        { { 10, 10, 5, 5 }, { 12, 20, 10, 2 }, { 10, 10, 12, 12 } },
        { { 10, 10, 5, 5 }, { 0, 0, 0, 0 }, { 10, 10, 5, 5 } },
        { { 50, 50, 0, 9 }, { 10, 10, 5, 5 }, { 10, 10, 5, 5 } }, // empty, wherever it is
        { { 1, 1, -3, 4 }, { 2, 2, 0, 0 }, { 0, 0, 0, 0 } }, { { -5, -5, 20, 20 }, { 0, 0, 3, 3 }, { -5, -5, 20, 20 } },
        { { INT_MIN, 0, 10, 1 }, { INT_MAX - 10, 0, 10, 1 }, { INT_MIN, 0, INT_MAX, 1 } }, // cut, no overflow
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Union(c.a, c.b), c.both) << c.a.x << ", " << c.a.y << " + " << c.b.x << ", " << c.b.y;
        // The order of the arguments must not matter, including which side is empty.
        EXPECT_EQ(Union(c.b, c.a), c.both);
    }
}

} // namespace
} // namespace velmora
