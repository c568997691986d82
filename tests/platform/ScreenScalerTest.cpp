// Scaling the frame onto the real screen without a graphics card: the filtering itself, and that
// scaling only the part a change affects gives exactly the screen a whole scale gives.

#include "platform/ScreenScaler.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Screen memory with a margin around the destination, so writes outside it would show.
struct Screen {
    Screen(int w, int h, Pixel fill = 0x12345678u) : width(w), pitch(w + 3), pixels(std::size_t(pitch) * h, fill) { }
    Pixel At(int x, int y) const { return pixels[std::size_t(y) * pitch + x]; }
    int width;
    int pitch;
    std::vector<Pixel> pixels;
};

Surface Noise(int w, int h, std::mt19937& random)
{
    Surface s(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            s.Set(x, y, Pixel(random()) | 0xFF000000u);
    }
    return s;
}

TEST(ScreenScaler, BlendsNeighboursByDistanceAndRepeatsAtWholeFactors)
{
    Surface bar(2, 1);
    bar.Set(0, 0, Rgb(0, 0, 0));
    bar.Set(1, 0, Rgb(255, 255, 255));
    // Four screen pixels from two: centres at -0.25, 0.25, 0.75 and 1.25 frame pixels.
    ScreenScaler smooth(2, 1, { 0, 0, 4, 1 }, false);
    Screen screen(4, 1);
    smooth.Scale(bar, smooth.Destination(), screen.pixels.data(), screen.pitch);
    const int expected[] = { 0, 64, 191, 255 }; // 63.75 and 191.25, rounded
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(screen.At(x, 0), Rgb(expected[x], expected[x], expected[x])) << x;

    ScreenScaler whole(2, 1, { 0, 0, 4, 2 }, true);
    Screen big(4, 2);
    whole.Scale(bar, whole.Destination(), big.pixels.data(), big.pitch);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(big.At(x, y), x < 2 ? Rgb(0, 0, 0) : Rgb(255, 255, 255)) << x << ", " << y;
    }

    // A uniform frame stays uniform at any scale, larger or smaller.
    const Surface grey(80, 60, Rgb(90, 91, 92));
    for (Rect to : { Rect { 5, 7, 123, 91 }, Rect { 0, 0, 41, 33 }, Rect { 2, 1, 160, 120 } }) {
        ScreenScaler scaler(80, 60, to, false);
        Screen out(to.x + to.w + 2, to.y + to.h + 2);
        scaler.Scale(grey, { 0, 0, 1000, 1000 }, out.pixels.data(), out.pitch);
        for (int y = 0; y < to.y + to.h + 2; ++y) {
            for (int x = 0; x < out.width; ++x) {
                const bool inside = to.Contains(x, y);
                ASSERT_EQ(out.At(x, y), inside ? Rgb(90, 91, 92) : 0x12345678u) << x << ", " << y << " in " << to.w;
            }
        }
    }
}

TEST(ScreenScaler, ScalingWhatAChangeAffectsGivesTheWholeScale)
{
    std::mt19937 random(7);
    struct Case {
        int w, h;
        Rect to;
        bool whole;
    };
    const Case cases[] = {
        { 80, 60, { 0, 0, 102, 77 }, false },   // 1.28, as 800 x 600 on 1024 x 768
        { 80, 60, { 10, 3, 144, 108 }, false }, // 1.8, centred with a border
        { 80, 60, { 0, 0, 160, 120 }, true },   // twice
        { 80, 60, { 0, 0, 50, 37 }, false },    // smaller than the frame
        { 1, 5, { 0, 0, 3, 9 }, false },        // one pixel wide
    };
    for (const Case& c : cases) {
        ScreenScaler scaler(c.w, c.h, c.to, c.whole);
        Surface frame = Noise(c.w, c.h, random);
        Screen kept(c.to.x + c.to.w, c.to.y + c.to.h);
        scaler.Scale(frame, scaler.Destination(), kept.pixels.data(), kept.pitch);
        for (int change = 0; change < 60; ++change) {
            const int x = std::uniform_int_distribution<int>(-3, c.w - 1)(random);
            const int y = std::uniform_int_distribution<int>(-3, c.h - 1)(random);
            const Rect changed { x, y, std::uniform_int_distribution<int>(1, 12)(random),
                std::uniform_int_distribution<int>(1, 12)(random) };
            frame.FillRect(changed, Pixel(random()) | 0xFF000000u);
            const Rect inside = Intersect(changed, { 0, 0, c.w, c.h });
            if (!inside.IsEmpty())
                frame.Set(inside.x, inside.y, Pixel(random())); // and one pixel of any alpha
            scaler.Scale(frame, scaler.Affected(changed), kept.pixels.data(), kept.pitch);

            Screen whole(kept.width, c.to.y + c.to.h);
            scaler.Scale(frame, scaler.Destination(), whole.pixels.data(), whole.pitch);
            ASSERT_EQ(kept.pixels, whole.pixels) << c.to.w << " x " << c.to.h << ", change " << change;
        }
        EXPECT_EQ(scaler.Affected({ c.w, 0, 5, 5 }), Rect {}) << "outside the frame";
    }
}

// The filter pixel by pixel, as plainly as it can be said: each screen pixel's centre in frame
// pixels, its two neighbours across weighted by distance in 1/256 and rounded, then the two rows
// the same way down. At a whole factor a screen pixel is the frame pixel under it.
Pixel PlainMix(Pixel a, Pixel b, std::uint32_t weight)
{
    Pixel out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t ca = (a >> shift) & 0xFF;
        const std::uint32_t cb = (b >> shift) & 0xFF;
        out |= ((ca * (256 - weight) + cb * weight + 128) >> 8) << shift;
    }
    return out;
}

struct PlainTap {
    int first;
    int second;
    std::uint32_t weight;
};

PlainTap PlainTapAt(int i, int source, int destination, bool whole)
{
    if (whole)
        return { int((long long)i * source / destination), 0, 0 };
    const double centre = (i + 0.5) * source / destination - 0.5;
    if (centre <= 0)
        return { 0, 0, 0 };
    const int first = int(centre);
    if (first >= source - 1)
        return { source - 1, source - 1, 0 };
    // The weight from the exact fraction (position over 2 * destination), floored.
    const long long position = (2LL * i + 1) * source - destination;
    return { first, first + 1, std::uint32_t((position % (2LL * destination)) * 256 / (2LL * destination)) };
}

Pixel PlainScale(const Surface& frame, Rect to, bool whole, int x, int y)
{
    const PlainTap across = PlainTapAt(x - to.x, frame.Width(), to.w, whole);
    const PlainTap down = PlainTapAt(y - to.y, frame.Height(), to.h, whole);
    auto row = [&](int frameY) {
        return PlainMix(frame.At(across.first, frameY), frame.At(across.second, frameY), across.weight);
    };
    return PlainMix(row(down.first), row(down.second), down.weight);
}

// Wide rows run through the vector loops, odd edges through their tails.
TEST(ScreenScaler, EveryPartMatchesThePlainFilter)
{
    std::mt19937 random(3);
    struct Case {
        int w, h;
        Rect to;
        bool whole;
    };
    const Case cases[] = {
        { 80, 60, { 0, 0, 144, 108 }, false }, // 1.8, as 800 x 600 on 1920 x 1080
        { 80, 60, { 7, 2, 192, 144 }, false }, // 2.4, as on 2560 x 1440, with a border
        { 80, 60, { 0, 0, 102, 77 }, false },  // 1.28
        { 37, 23, { 1, 1, 101, 77 }, false },  // odd sizes
        { 80, 60, { 3, 0, 160, 120 }, true },  // twice, pixels repeated
        { 80, 60, { 0, 5, 240, 180 }, true },  // three times
        { 80, 60, { 0, 0, 61, 45 }, false },   // smaller than the frame
    };
    for (const Case& c : cases) {
        ScreenScaler scaler(c.w, c.h, c.to, c.whole);
        const Surface frame = Noise(c.w, c.h, random);
        std::vector<Rect> areas { c.to };
        for (int k = 0; k < 20; ++k) {
            const int x = c.to.x + int(random() % unsigned(c.to.w));
            const int y = c.to.y + int(random() % unsigned(c.to.h));
            areas.push_back({ x, y, 1 + int(random() % unsigned(c.to.w)), 1 + int(random() % 9) });
        }
        for (const Rect& area : areas) {
            Screen screen(c.to.x + c.to.w, c.to.y + c.to.h);
            scaler.Scale(frame, area, screen.pixels.data(), screen.pitch);
            const Rect inside = Intersect(area, c.to);
            for (int y = 0; y < c.to.y + c.to.h; ++y) {
                for (int x = 0; x < screen.width; ++x) {
                    const Pixel expected = inside.Contains(x, y) ? PlainScale(frame, c.to, c.whole, x, y) : 0x12345678u;
                    ASSERT_EQ(screen.At(x, y), expected) << "at " << x << ", " << y << " of " << c.to.w << " x "
                                                         << c.to.h << ", area at " << area.x << ", " << area.y;
                }
            }
        }
    }
}

// Reels: columns whose rows scroll down, drawn from a few strips so that equal rows keep turning
// up at other heights, in other columns and beside other rows, each reel scaled on its own as the
// host sends it. The screen must stay the plain filter of the frame as it is now.
TEST(ScreenScaler, ScrollingReelsStayThePlainFilter)
{
    std::mt19937 random(13);
    struct Case {
        Rect to;
        bool whole;
    };
    const Case cases[] = {
        { { 0, 0, 144, 108 }, false }, // 1.8
        { { 5, 4, 192, 144 }, false }, // 2.4 with a border
        { { 0, 0, 160, 120 }, true },  // twice
    };
    constexpr int kW = 80, kH = 60, kReelWidth = 12, kReels = 5;
    // A strip is one row of a reel's width; row i of a symbol is strip (symbol * 7 + i) % 9.
    std::vector<std::vector<Pixel>> strips(9);
    for (auto& strip : strips) {
        for (int x = 0; x < kReelWidth; ++x)
            strip.push_back(Pixel(random()) | 0xFF000000u);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to.w);
        ScreenScaler scaler(kW, kH, c.to, c.whole);
        Surface frame(kW, kH, Rgb(30, 30, 30));
        auto reelLeft = [](int reel) { return 4 + reel * (kReelWidth + 4); };
        std::vector<int> counter(kReels, 0);
        auto drawRow = [&](int reel, int y) {
            const auto& strip = strips[std::size_t((counter[std::size_t(reel)]++ * 7) % 9)];
            for (int x = 0; x < kReelWidth; ++x)
                frame.Set(reelLeft(reel) + x, y, strip[std::size_t(x)]);
        };
        for (int reel = 0; reel < kReels; ++reel) {
            for (int y = 5; y < 53; ++y)
                drawRow(reel, y);
        }
        Screen screen(c.to.x + c.to.w, c.to.y + c.to.h);
        scaler.Scale(frame, scaler.Destination(), screen.pixels.data(), screen.pitch);
        for (int tick = 0; tick < 40; ++tick) {
            // Reels stop one by one; a turning one scrolls down 1 to 4 rows and gets new rows on top.
            for (int reel = tick / 10; reel < kReels; ++reel) {
                const int step = 1 + int(random() % 4);
                const Rect column { reelLeft(reel), 5, kReelWidth, 48 - step };
                frame.Blit(frame, column, column.x, column.y + step, Blend::Copy);
                for (int y = 5; y < 5 + step; ++y)
                    drawRow(reel, y);
                scaler.Scale(
                    frame, scaler.Affected({ column.x, 5, kReelWidth, 48 }), screen.pixels.data(), screen.pitch);
            }
            for (int y = c.to.y; y < c.to.y + c.to.h; ++y) {
                for (int x = c.to.x; x < c.to.x + c.to.w; ++x)
                    ASSERT_EQ(screen.At(x, y), PlainScale(frame, c.to, c.whole, x, y))
                        << "tick " << tick << " at " << x << ", " << y;
            }
        }
    }
}

} // namespace
} // namespace velmora
