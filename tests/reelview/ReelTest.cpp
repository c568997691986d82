/*
 * Tests the reels one at a time: how their stops map to the three visible rows, how a spin scrolls
 * a column and how a reel redraws itself. StartSymbol and SymbolsToAnimate prepare a spin, then
 * repeated Animate calls move the column by a quarter symbol until one returns false. Because the
 * rig's synthetic pictures encode their symbol ids, the tests can read symbols back from the
 * canvas and compare them with the strips and with the window that the pay maths computes, which
 * ties drawing to scoring.
 */
#include "reelview/Reel.h"

#include "paytable/PayMath.h"
#include "reelview/ReelRig.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::kBack;
using test::PatternPicture;
using test::PatternPixel;
using test::ReelRig;

// Callers may count back past the start of the strip: with stop 1 in the top row, the third row
// asks for stop -1, which wraps to 24.
int StripSymbol(int reel, int stop) { return ReelStrip(reel)[std::size_t(WrapStop(stop) - 1)]; }

// The host's sound list keeps growing while a rig lives, so a test that spins repeatedly compares
// with a count taken beforehand.
int SoundsNamed(const HeadlessHost& host, const std::string& name)
{
    int count = 0;
    for (const auto& sound : host.Sounds())
        count += sound.fileName == name ? 1 : 0;
    return count;
}

// A row minus its shift is the offset back from the current stop, and scoring has to read that
// same offset. Row 3 under order 5 has shift 2 and maps to offset 1; row 1 under order 6 has shift
// -2 and maps to offset 3.
TEST(Reel, StopShiftAgreesWithTheRowMapOfTheScoring)
{
    for (int order = 1; order <= 6; ++order)
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(MapRow(row, order), row - Reel::StopShift(row, order)) << "order " << order << " row " << row;
    // Row orders outside 1..6 shift nothing, so the rows stay on consecutive stops. Steps 0 and 4,
    // just outside the three rows, get no shift even under a valid order such as 3.
    for (int steps = 0; steps <= 4; ++steps) {
        EXPECT_EQ(Reel::StopShift(steps, 0), 0);
        EXPECT_EQ(Reel::StopShift(steps, 7), 0);
    }
    EXPECT_EQ(Reel::StopShift(3, 5), 2);
    EXPECT_EQ(Reel::StopShift(1, 6), -2);
    EXPECT_EQ(Reel::StopShift(0, 3), 0);
    EXPECT_EQ(Reel::StopShift(4, 3), 0);
}

TEST(Reel, InitReelsBuildsTheStripsAndPlacesTheReels)
{
    ReelRig rig;
    for (int reel = 1; reel <= 5; ++reel) {
        Reel& r = rig.Reel(reel);
        ASSERT_EQ(r.SymbolCount(), 25);
        // Columns start 150 pixels apart and are 128 wide, which leaves gaps of 22; reel 5 runs
        // from 600 to 728, the right edge of the box.
        EXPECT_EQ(r.Left(), 150 * (reel - 1));
        EXPECT_EQ(r.Top(), 0);
        for (int stop = 1; stop <= 25; ++stop) {
            EXPECT_EQ(r.SymbolIdAt(stop), StripSymbol(reel, stop));
            // Every stop holds its own copy of its symbol's picture.
            const Surface& copy = r.PictureCopy(stop);
            ASSERT_EQ(copy.Width(), 128);
            EXPECT_EQ(copy.Pixels(), rig.pictures[std::size_t(StripSymbol(reel, stop))].Pixels().Pixels());
        }
    }
    // Before the first game every reel stands on stop 1 (showing stops 25, 24 and 23).
    for (int reel = 1; reel <= 5; ++reel)
        EXPECT_EQ(rig.Reel(reel).CurrentSymbol(), 1) << reel;
}

// Checks both the strip table and the loaded reels against literal numbers, since comparing them
// only with each other would miss a change to the table itself.
TEST(Reel, TheFiveStripsStopByStop)
{
    // The game's strips: one row per stop 1..25, reels 1..5 left to right.
    const int strips[kStopsPerReel][kReelCount] = {
        { 11, 11, 11, 11, 11 },
        { 1, 3, 4, 7, 10 },
        { 7, 5, 10, 1, 3 },
        { 3, 10, 3, 2, 5 },
        { 4, 7, 5, 7, 4 },
        { 10, 0, 4, 3, 7 },
        { 7, 3, 3, 5, 10 },
        { 4, 7, 2, 10, 4 },
        { 10, 5, 10, 3, 5 },
        { 1, 3, 4, 0, 7 },
        { 9, 2, 0, 1, 1 },
        { 7, 1, 3, 3, 4 },
        { 1, 4, 1, 5, 9 },
        { 10, 9, 4, 10, 10 },
        { 7, 3, 10, 7, 1 },
        { 1, 10, 9, 9, 3 },
        { 5, 2, 4, 3, 0 },
        { 10, 7, 7, 1, 4 },
        { 7, 4, 10, 5, 1 },
        { 2, 2, 4, 7, 3 },
        { 10, 3, 3, 10, 4 },
        { 1, 7, 10, 1, 2 },
        { 7, 5, 4, 5, 10 },
        { 0, 4, 1, 10, 3 },
        { 10, 7, 3, 4, 1 },
    };
    ReelRig rig;
    for (int reel = 1; reel <= kReelCount; ++reel) {
        ASSERT_EQ(rig.Reel(reel).SymbolCount(), kStopsPerReel);
        for (int stop = 1; stop <= kStopsPerReel; ++stop) {
            SCOPED_TRACE(::testing::Message() << "reel " << reel << " stop " << stop);
            // This table is indexed by stop first and reel second, the reverse of ReelStrip.
            const int expected = strips[stop - 1][reel - 1];
            EXPECT_EQ(ReelStrip(reel)[std::size_t(stop - 1)], expected);
            EXPECT_EQ(rig.Reel(reel).SymbolIdAt(stop), expected);
        }
    }
}

// Starting at 25 and moving 18 symbols gives 43, which wraps to stop 18. The rows then show the
// three stops before it, 17, 16 and 15, which carry symbols 5, 1 and 7; order 1 shows them in that
// sequence and the other orders permute them.
TEST(Reel, ReelOneFromStop25With18SymbolsUnderEveryRowOrder)
{
    // Rows top to bottom under row orders 1..6.
    const int expected[6][3] = { { 5, 1, 7 }, { 1, 5, 7 }, { 1, 7, 5 }, { 5, 7, 1 }, { 7, 1, 5 }, { 7, 5, 1 } };
    ReelRig rig;
    Reel& reel = rig.Reel(1);
    for (int order = 1; order <= 6; ++order) {
        SCOPED_TRACE(order);
        rig.SetRowOrder(order);
        reel.StartSymbol(25);
        reel.SymbolsToAnimate(18);
        const int soundsBefore = SoundsNamed(rig.host, "QL-QuietClonk.wav");
        int ticks = 0;
        bool running = true;
        // The cap makes a reel that never stops fail the tick count below instead of hanging the
        // test.
        while (running && ticks < 1000) {
            running = reel.Animate(rig.target);
            ++ticks;
            if (running) {
                EXPECT_EQ(SoundsNamed(rig.host, "QL-QuietClonk.wav"), soundsBefore);
            }
        }
        // Each of the 18 symbols takes four quarter steps, hence 72 ticks. The call that returns
        // false is itself the last step, and the one that plays the stop sound.
        EXPECT_EQ(ticks, 72);
        EXPECT_EQ(SoundsNamed(rig.host, "QL-QuietClonk.wav"), soundsBefore + 1);
        EXPECT_EQ(reel.CurrentSymbol(), 18);
        EXPECT_EQ(reel.CurrentQuarter(), 4);
        EXPECT_EQ(reel.SymbolsLeft(), 0);
        for (int row = 1; row <= 3; ++row) {
            EXPECT_EQ(rig.SymbolInCell(1, row), expected[order - 1][row - 1]) << "row " << row;
            EXPECT_EQ(WindowFromStops({ 18, 1, 1, 1, 1 }, order)[0][std::size_t(row - 1)], expected[order - 1][row - 1])
                << "the machine scores what the reel shows, row " << row;
        }

        // A stopped reel moves nothing and stays silent.
        const std::vector<Pixel> before = rig.target.Canvas().Pixels();
        for (int extra = 0; extra < 3; ++extra)
            EXPECT_FALSE(reel.Animate(rig.target));
        EXPECT_EQ(rig.target.Canvas().Pixels(), before);
        EXPECT_EQ(SoundsNamed(rig.host, "QL-QuietClonk.wav"), soundsBefore + 1);
    }
    EXPECT_TRUE(rig.GapsUntouched());
}

TEST(Reel, EachTickScrollsTheColumnDownOneStripAndDrawsTheNextStripAtTheTop)
{
    ReelRig rig;
    Reel& reel = rig.Reel(3);
    reel.Repaint();
    reel.StartSymbol(10);
    reel.SymbolsToAnimate(5);
    const int left = reel.Left();
    for (int tick = 1; tick <= 20; ++tick) {
        SCOPED_TRACE(tick);
        // Copied by value because Animate draws on this same canvas. The quarter is also read
        // before the call, since Animate moves it on.
        const Surface before = rig.target.Canvas();
        const int quarter = reel.CurrentQuarter();
        reel.Animate(rig.target);
        const Surface& after = rig.target.Canvas();
        for (int y = 32; y < 384; ++y)
            for (int x = 0; x < 128; x += 9)
                ASSERT_EQ(after.At(left + x, y), before.At(left + x, y - 32)) << x << "," << y;
        // The top strip is quarter `quarter` of one symbol picture.
        const int id = (RedOf(after.At(left, 0)) - 10) / 18;
        // Quarters count down from 4 to 1, so a symbol enters bottom edge first: quarter 4 puts
        // picture rows 96 to 127 at the top, quarter 3 rows 64 to 95.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 128; ++x)
                ASSERT_EQ(after.At(left + x, y), PatternPixel(id, x, 32 * (quarter - 1) + y)) << x << "," << y;
    }
}

// Two ticks take the quarter from 4 to 2. StartSymbol must put it back to 4, or the next spin
// would begin partway through a picture.
TEST(Reel, StartSymbolInTheMiddleOfAStepStartsTheNextSpinOnASymbolBoundary)
{
    ReelRig rig;
    Reel& reel = rig.Reel(2);
    reel.StartSymbol(7);
    reel.SymbolsToAnimate(10);
    reel.Animate(rig.target);
    reel.Animate(rig.target);
    ASSERT_EQ(reel.CurrentQuarter(), 2);
    reel.StartSymbol(12);
    EXPECT_EQ(reel.CurrentQuarter(), 4);
    EXPECT_EQ(reel.CurrentSymbol(), 12);
}

// No row order has been set, so the rows show consecutive stops going backwards from the shown
// one. The second round of repaints must match the first pixel for pixel, so repainting may not
// pick a new position.
TEST(Reel, RepaintBeforeTheFirstGameShowsTheSameThreeConsecutiveStopsEveryTime)
{
    ReelRig rig(1234);
    for (int reel = 1; reel <= 5; ++reel)
        rig.Reel(reel).Repaint();
    const std::vector<Pixel> first = rig.target.Canvas().Pixels();
    for (int reel = 1; reel <= 5; ++reel) {
        const int shown = rig.Reel(reel).ShownSymbol();
        ASSERT_GE(shown, 1);
        EXPECT_EQ(rig.Reel(reel).ShownQuarter(), 1);
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(rig.SymbolInCell(reel, row), StripSymbol(reel, shown - (row - 1))) << reel << "," << row;
    }
    EXPECT_TRUE(rig.GapsUntouched());

    rig.ClearTarget();
    for (int reel = 1; reel <= 5; ++reel)
        rig.Reel(reel).Repaint();
    EXPECT_EQ(rig.target.Canvas().Pixels(), first);
}

TEST(Reel, AReelHoldsAtMostThirtyStopsAndAMissingPictureLeavesABlankCell)
{
    Reel reel;
    reel.AddSymbol(3, Picture());
    ASSERT_EQ(reel.PictureCopy(1).Width(), 128);
    ASSERT_EQ(reel.PictureCopy(1).Height(), 128);
    EXPECT_EQ(reel.PictureCopy(1).At(64, 64), kBack);
    // Together with the symbol added above this makes exactly 30, more than the 25 a strip needs.
    // One more must throw and leave the count unchanged.
    for (int k = 2; k <= Reel::kCapacity; ++k)
        reel.AddSymbol(k % 13, PatternPicture(k % 13));
    EXPECT_EQ(reel.SymbolCount(), 30);
    EXPECT_THROW(reel.AddSymbol(1, PatternPicture(1)), std::out_of_range);
    EXPECT_EQ(reel.SymbolCount(), 30);
}

} // namespace
} // namespace velmora
