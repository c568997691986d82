// The canonical text of the pay tables and its fingerprint: every table is in it, so changing
// any one entry changes the fingerprint.

#include "paytable/PayMathTables.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Pins the serialised pay tables by their opening lines and a few complete later lines, then
// changes one entry at a time and requires every resulting fingerprint to be distinct. The first
// test works on the text itself, so a failure can show which line moved; the second compares
// digests alone.
TEST(PayMathTables, TextOfTheGameTables)
{
    const std::string text = PayMathTables::OfTheGame().CanonicalText();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(
        text.rfind("velmora pay tables 1\nstrip 1: 11 1 7 3 4 10 7 4 10 1 9 7 1 10 7 1 5 10 7 2 10 1 7 0 10\n", 0), 0u)
        << text;
    for (const char* line :
        { "\nline 4: 1 2 3 2 1\n", "\nrow order 6: 3 1 2\n", "\npays 11: 5 100 1000 5000\n", "\npays 13: 0 0 0 0\n",
            "\nwild: 11\n", "\nscatters: 9 11\n", "\nscatter pays: 0 0 0 2 20 50 50 50 50 50 50 50 50 50 50 50\n" })
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(PayMathTables, AnyChangedEntryChangesTheFingerprint)
{
    using Change = std::function<void(PayMathTables&)>;
    // Each change must really alter a value: swapping two equal stops would leave the tables as
    // they were and fail the test.
    const std::vector<std::pair<const char*, Change>> changes {
        { "a symbol on reel 5", [](PayMathTables& t) { t.strips[4][24] = 7; } },
        { "two stops swapped on reel 3", [](PayMathTables& t) { std::swap(t.strips[2][1], t.strips[2][2]); } },
        { "a line's path", [](PayMathTables& t) { t.lines[8][4] = 2; } },
        { "a row order", [](PayMathTables& t) { std::swap(t.rowOffsets[0][0], t.rowOffsets[0][1]); } },
        { "a line pay", [](PayMathTables& t) { t.linePays[0][3] = 2501; } },
        { "the wild", [](PayMathTables& t) { t.wild = 12; } },
        { "a scatter symbol", [](PayMathTables& t) { t.scatters.pop_back(); } },
        { "a scatter pay", [](PayMathTables& t) { t.scatterPays[3] = 3; } },
    };
    const PayMathTables game = PayMathTables::OfTheGame();
    // Starting with the unchanged fingerprint catches a change that has no effect, as well as two
    // changes that collide.
    std::set<std::string> seen { game.Fingerprint() };
    for (const auto& [what, change] : changes) {
        // A fresh copy each time keeps the changes from adding up.
        PayMathTables changed = game;
        change(changed);
        EXPECT_TRUE(seen.insert(changed.Fingerprint()).second) << what;
    }
    EXPECT_EQ(game.Fingerprint().size(), 64u);
    EXPECT_EQ(game.Fingerprint(), PayMathTables::OfTheGame().Fingerprint());
}

} // namespace
} // namespace velmora
