// What the SDL host's presenters are told a new frame changes: one rectangle per run of changed
// columns, cut to its changed rows, every differing pixel inside one of them.

#include "sdlhost/SdlFrameChanges.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

namespace velmora {

// GoogleTest finds this overload through the namespace of its argument, so it stays in velmora and
// outside the unnamed namespace below; failed comparisons then print each rectangle's numbers.
void PrintTo(const Rect& r, std::ostream* os) { *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}"; }

namespace {

TEST(FrameChanges, AFirstFrameOrOneOfANewSizeIsTakenWhole)
{
    // An empty surface stands for nothing shown yet, so its size differs from the first frame's.
    Surface shown;
    const Surface first(80, 60, Rgb(1, 2, 3));
    // The 5 x 5 area is overruled: with no picture of equal size to compare against, the whole
    // frame is the one part.
    EXPECT_EQ(TakeChanges(shown, first, { 10, 10, 5, 5 }), std::vector<Rect>({ { 0, 0, 80, 60 } }));
    EXPECT_EQ(shown.At(0, 0), first.At(0, 0));
    const Surface larger(100, 60, Rgb(1, 2, 3));
    // Even an empty area yields the whole frame here, since the width went from 80 to 100.
    EXPECT_EQ(TakeChanges(shown, larger, {}), std::vector<Rect>({ { 0, 0, 100, 60 } }));
    EXPECT_EQ(shown.Width(), 100);
}

TEST(FrameChanges, EachRunOfChangedColumnsIsAPartCutToItsChangedRows)
{
    struct Case {
        const char* what;
        std::vector<Rect> painted; // filled in a new colour, in this order
        // Compared as a vector, so the order counts too: runs from left to right, and within a run
        // from top to bottom.
        std::vector<Rect> parts;
    };
    // Four unchanged columns or rows split a part, three do not. Columns 10 to 29 and 34 to 53
    // leave 30 to 33 between them and stay apart; starting at 33 leaves three, so both merge into
    // columns 10 to 52 and rows 5 to 49, which is { 10, 5, 43, 45 }.
    const Case cases[] = {
        { "nothing differs", {}, {} },
        { "one block", { { 10, 20, 5, 7 } }, { { 10, 20, 5, 7 } } },
        { "two reels side by side, 4 columns apart", { { 10, 10, 20, 40 }, { 34, 5, 20, 30 } },
            { { 10, 10, 20, 40 }, { 34, 5, 20, 30 } } },
        { "3 unchanged columns do not split", { { 10, 10, 20, 40 }, { 33, 5, 20, 30 } }, { { 10, 5, 43, 45 } } },
        { "one column, two runs of rows 4 apart", { { 10, 0, 8, 10 }, { 10, 14, 8, 6 } },
            { { 10, 0, 8, 10 }, { 10, 14, 8, 6 } } },
        { "3 unchanged rows do not split", { { 10, 0, 8, 10 }, { 12, 13, 2, 6 } }, { { 10, 0, 8, 19 } } },
        { "rows are cut per column run", { { 0, 0, 10, 5 }, { 20, 40, 10, 5 }, { 24, 47, 2, 2 } },
            { { 0, 0, 10, 5 }, { 20, 40, 10, 9 } } },
        { "the edges of the frame", { { 0, 0, 1, 1 }, { 79, 59, 1, 1 } }, { { 0, 0, 1, 1 }, { 79, 59, 1, 1 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface shown(80, 60, Rgb(0, 0, 0));
        Surface frame = shown;
        for (const Rect& r : c.painted)
            frame.FillRect(r, Rgb(200, 100, 50));
        EXPECT_EQ(TakeChanges(shown, frame, { 0, 0, 80, 60 }), c.parts);
        // The first call must have copied the changes into the shown frame, or the same parts
        // would come back.
        EXPECT_EQ(TakeChanges(shown, frame, { 0, 0, 80, 60 }), std::vector<Rect>()) << "taken twice";
    }
}

TEST(FrameChanges, AChangeInAlphaAloneIsAChange)
{
    Surface shown(16, 16, Rgb(9, 9, 9));
    Surface frame = shown;
    // The mask clears only the top byte, so comparing colours alone would miss this pixel.
    frame.Set(3, 4, frame.At(3, 4) & 0x00FFFFFFu);
    EXPECT_EQ(TakeChanges(shown, frame, { 0, 0, 16, 16 }), std::vector<Rect>({ { 3, 4, 1, 1 } }));
    EXPECT_EQ(shown.At(3, 4), frame.At(3, 4));
}

// Random frames: every pixel that differs inside the area given is in exactly one part, each
// part's edge rows hold a difference (and its edge columns one in some changed row), and afterwards the shown frame
// equals the new one inside the area and is untouched outside it.
TEST(FrameChanges, EveryDifferenceIsInOnePartAndOnlyTheAreaGivenIsTaken)
{
    // The fixed seed repeats the same rounds on each run, so a traced round number can be
    // reproduced.
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        Surface shown(64, 48, Rgb(0, 0, 0));
        for (int i = 0; i < 20; ++i)
            shown.Set(int(random() % 64), int(random() % 48), Pixel(random()));
        // TakeChanges writes into the shown frame, so the checks below need the old pixels kept
        // apart.
        const Surface before = shown;
        Surface frame = shown;
        const int changes = int(random() % 6);
        for (int i = 0; i < changes; ++i) {
            const Rect r { int(random() % 64), int(random() % 48), int(random() % 12) + 1, int(random() % 12) + 1 };
            frame.FillRect(r, Pixel(random()));
        }
        // The area may overhang the frame on any side but still meets it: at x -5 and width 10 it
        // covers columns 0 to 4.
        const Rect area { int(random() % 20) - 5, int(random() % 20) - 5, int(random() % 60) + 10,
            int(random() % 40) + 10 };
        const std::vector<Rect> parts = TakeChanges(shown, frame, area);

        const Rect inside = Intersect(area, { 0, 0, 64, 48 });
        auto differs = [&](int x, int y) { return before.At(x, y) != frame.At(x, y); };
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                // A one-pixel rectangle survives the intersection unchanged exactly when the pixel
                // lies in the area.
                const bool in = Intersect(inside, { x, y, 1, 1 }) == Rect { x, y, 1, 1 };
                ASSERT_EQ(shown.At(x, y), in ? frame.At(x, y) : before.At(x, y)) << x << ", " << y;
                int holding = 0;
                for (const Rect& p : parts)
                    holding += Intersect(p, { x, y, 1, 1 }).IsEmpty() ? 0 : 1;
                ASSERT_LE(holding, 1) << "parts overlap at " << x << ", " << y;
                if (in && differs(x, y)) {
                    ASSERT_EQ(holding, 1) << "a difference outside every part at " << x << ", " << y;
                }
            }
        }
        for (const Rect& p : parts) {
            ASSERT_FALSE(p.IsEmpty());
            ASSERT_EQ(Intersect(p, inside), p);
            // This looks over the area's full height, not just the part's rows: columns are
            // grouped before rows are cut, so the change that put an edge column in the run may
            // lie in another part of that run.
            auto anyInColumn = [&](int x) {
                for (int y = inside.y; y < inside.y + inside.h; ++y) {
                    if (differs(x, y))
                        return true;
                }
                return false;
            };
            // Rows are cut for each column run separately, so only a difference within the part's
            // own columns justifies its edge row.
            auto anyInRow = [&](int y) {
                for (int x = p.x; x < p.x + p.w; ++x) {
                    if (differs(x, y))
                        return true;
                }
                return false;
            };
            EXPECT_TRUE(anyInColumn(p.x) && anyInColumn(p.x + p.w - 1) && anyInRow(p.y) && anyInRow(p.y + p.h - 1))
                << "a loose part";
        }
    }
}

} // namespace
} // namespace velmora
