#include "paytable/PayMath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

namespace velmora {
namespace {

// A window of one symbol everywhere, with chosen cells overwritten.
WindowCells Filled(Symbol symbol)
{
    WindowCells cells {};
    for (auto& reel : cells)
        reel.fill(symbol);
    return cells;
}

// Puts `symbols` on the cells that pay line `line` shows.
void PutOnLine(WindowCells& cells, int line, const LineSymbols& symbols)
{
    for (int reel = 0; reel < kReelCount; ++reel)
        cells[std::size_t(reel)][std::size_t(LinePattern(line)[std::size_t(reel)] - 1)] = symbols[std::size_t(reel)];
}

TEST(PayMath, LineWinTable)
{
    struct Case {
        LineSymbols symbols;
        int win;
    };
    const std::vector<Case> cases {
        { { 7, 7, 7, 2, 7 }, 10 },
        { { 4, 4, 2, 11, 11 }, 2 },
        { { 11, 11, 3, 3, 3 }, 100 },  // plain 11,11 pays 5; as 3,3,3,3,3 it pays 100
        { { 11, 11, 11, 9, 3 }, 100 }, // the scatter cannot be stood in for profitably
        { { 3, 11, 11, 11, 11 }, 100 },
        { { 11, 11, 11, 11, 11 }, 5000 },
        { { 11, 4, 3, 3, 3 }, 2 },       // the wild stands only for 4
        { { 11, 11, 11, 11, 0 }, 2500 }, // five kiwis beat four wilds (1000)
        { { 0, 11, 0, 11, 0 }, 2500 },
        { { 5, 5, 5, 5, 5 }, 250 },
        { { 9, 9, 9, 9, 9 }, 0 },
        { { 3, 3, 7, 7, 7 }, 0 }, // a run of two tens pays nothing
        { { 1, 2, 1, 1, 1 }, 0 },
        { { 11, 9, 9, 9, 9 }, 0 },
        { { 10, 10, 10, 10, 11 }, 100 },
        { { 11, 2, 2, 2, 11 }, 250 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.symbols));
        EXPECT_EQ(LineWin(c.symbols), c.win);
        EXPECT_EQ(DescribeLineWin(c.symbols).win, c.win);
    }
}

// The one-pass line win the scorer uses pays every line of five symbols (those of the strips, and
// one on each side of the table) what the description of its paying run says.
TEST(PayMath, TheLineWinIsTheDescribedWinForEveryLine)
{
    int lines = 0;
    int paying = 0;
    LineSymbols s {};
    for (s[0] = -1; s[0] <= kSymbolIds; ++s[0])
        for (s[1] = -1; s[1] <= kSymbolIds; ++s[1])
            for (s[2] = -1; s[2] <= kSymbolIds; ++s[2])
                for (s[3] = -1; s[3] <= kSymbolIds; ++s[3])
                    for (s[4] = -1; s[4] <= kSymbolIds; ++s[4]) {
                        const int win = LineWin(s);
                        ++lines;
                        paying += win > 0 ? 1 : 0;
                        if (win != DescribeLineWin(s).win) {
                            ADD_FAILURE()
                                << ::testing::PrintToString(s) << ": " << win << " against " << DescribeLineWin(s).win;
                            return;
                        }
                    }
    EXPECT_EQ(lines, 16 * 16 * 16 * 16 * 16);
    EXPECT_GT(paying, 0);
}

TEST(PayMath, DescribeLineWinNamesThePayingRun)
{
    EXPECT_EQ(DescribeLineWin({ 11, 11, 3, 3, 3 }), (LineWinDetail { 100, 3, 5 }));
    EXPECT_EQ(DescribeLineWin({ 11, 11, 11, 9, 3 }), (LineWinDetail { 100, 11, 3 }));
    EXPECT_EQ(DescribeLineWin({ 11, 4, 3, 3, 3 }), (LineWinDetail { 2, 4, 2 }));
    // 11,11 pays 5 and 4,4,4 pays 5: the tie goes to the plain run.
    EXPECT_EQ(DescribeLineWin({ 11, 11, 4, 2, 2 }), (LineWinDetail { 5, 11, 2 }));
    EXPECT_EQ(DescribeLineWin({ 1, 2, 3, 4, 5 }), (LineWinDetail {}));
}

TEST(PayMath, MapRowTableAndOutside)
{
    const int expected[6][3] = { { 1, 2, 3 }, { 2, 1, 3 }, { 2, 3, 1 }, { 1, 3, 2 }, { 3, 2, 1 }, { 3, 1, 2 } };
    for (int order = 1; order <= 6; ++order)
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(MapRow(row, order), expected[order - 1][row - 1]) << "row " << row << " order " << order;
    for (const auto& [row, order] : std::vector<std::pair<int, int>> {
             { 0, 1 }, { 4, 1 }, { 1, 0 }, { 1, 7 }, { -1, -1 }, { std::numeric_limits<int>::max(), 3 } })
        EXPECT_EQ(MapRow(row, order), 0) << "row " << row << " order " << order;
}

TEST(PayMath, RunLength)
{
    EXPECT_EQ(RunLength(1, 2, 1, 1, 1), 1);
    EXPECT_EQ(RunLength(1, 1, 2, 1, 1), 2);
    EXPECT_EQ(RunLength(1, 1, 1, 2, 2), 3);
    EXPECT_EQ(RunLength(1, 1, 1, 1, 2), 4);
    EXPECT_EQ(RunLength(1, 1, 1, 1, 1), 5);
    EXPECT_EQ(RunLength(11, 3, 3, 3, 3), 1); // no wild logic here
}

TEST(PayMath, PayTableEdges)
{
    EXPECT_EQ(PayTable(11, 5), 5000);
    EXPECT_EQ(PayTable(4, 2), 2);
    EXPECT_EQ(PayTable(12, 2), 2);
    EXPECT_EQ(PayTable(0, 5), 2500);
    for (const auto& [symbol, run] :
        std::vector<std::pair<int, int>> { { 0, 1 }, { 0, 6 }, { -1, 3 }, { 14, 3 }, { 13, 5 }, { 9, 5 } })
        EXPECT_EQ(PayTable(symbol, run), 0) << symbol << " x" << run;
}

TEST(PayMath, PayTableEveryCell)
{
    // The published pay table, runs of 2, 3, 4 and 5 from reel 1, for symbols 0..13.
    const int table[kSymbolIds][4] = {
        { 0, 50, 250, 2500 },   // 0 kiwi fruit
        { 0, 10, 20, 200 },     // 1 K
        { 0, 20, 50, 250 },     // 2 mango
        { 0, 5, 20, 100 },      // 3 ten
        { 2, 5, 20, 100 },      // 4 nine
        { 0, 20, 50, 250 },     // 5 strawberries
        { 0, 10, 20, 100 },     // 6 A (on no strip)
        { 0, 10, 20, 200 },     // 7 Q
        { 0, 0, 0, 0 },         // 8 tulip (on no strip)
        { 0, 0, 0, 0 },         // 9 apple: pays only as a scatter
        { 0, 10, 20, 100 },     // 10 J
        { 5, 100, 1000, 5000 }, // 11 koala, the wild
        { 2, 5, 20, 100 },      // 12 lorikeet (on no strip)
        { 0, 0, 0, 0 },         // 13
    };
    for (int symbol = 0; symbol < kSymbolIds; ++symbol) {
        for (int run = 2; run <= 5; ++run) {
            SCOPED_TRACE(::testing::Message() << "symbol " << symbol << " x" << run);
            const int pay = table[symbol][run - 2];
            EXPECT_EQ(PayTable(symbol, run), pay);
            // And on a line: the run followed by a symbol that breaks it and pays nothing, not even
            // with wilds standing in for it.
            LineSymbols line {};
            line.fill(Symbol(symbol == 8 ? 13 : 8));
            for (int reel = 0; reel < run; ++reel)
                line[std::size_t(reel)] = Symbol(symbol);
            EXPECT_EQ(LineWin(line), pay);
        }
    }
}

TEST(PayMath, ScatterPays)
{
    // The pay, and whether the scatters win (are framed, arm the free games), by their count.
    struct Case {
        int count;
        int pay;
        bool win;
    };
    const Case cases[] = { { 0, 0, false }, { 1, 0, false }, { 2, 0, false }, { 3, 2, true }, { 4, 20, true },
        { 5, 50, true }, { 6, 50, true }, { 7, 50, true }, { 15, 50, true } };
    for (const Case& c : cases) {
        EXPECT_EQ(ScatterPay(c.count), c.pay) << c.count;
        EXPECT_EQ(ScattersWin(c.count), c.win) << c.count;
    }
}

TEST(PayMath, TwoScattersPayNothing)
{
    WindowCells cells = Filled(3);
    cells[0][0] = kScatter;
    cells[4][2] = kWild;
    cells[1] = { 1, 2, 4 };
    const SpinScore score = ScoreWindow(cells);
    EXPECT_EQ(score.scatterCount, 2);
    EXPECT_EQ(score.scatterPay, 0);
    EXPECT_EQ(score.lineWins[0], 0); // 3,2,3,3,3 on the middle row: broken at reel 2
    for (bool dominated : score.scatterDominated)
        EXPECT_FALSE(dominated);
}

TEST(PayMath, ThreeScattersAddTwoToEveryLine)
{
    // No line can win: every reel shows three different symbols in an order no line follows.
    WindowCells cells {};
    cells[0] = { 1, 2, 3 };
    cells[1] = { 4, 5, 7 };
    cells[2] = { 1, 2, 3 };
    cells[3] = { 4, 5, 7 };
    cells[4] = { 1, 2, 3 };
    cells[0][1] = kScatter;
    cells[2][0] = kWild;
    cells[4][2] = kWild;
    const SpinScore score = ScoreWindow(cells);
    EXPECT_EQ(score.scatterCount, 3);
    EXPECT_EQ(score.scatterPay, 2);
    for (int line = 0; line < kLineCount; ++line) {
        EXPECT_EQ(score.lineWins[std::size_t(line)], 2) << "line " << line + 1;
        EXPECT_TRUE(score.scatterDominated[std::size_t(line)]) << "line " << line + 1;
    }
    EXPECT_EQ(SpinCredits(score, 9, 2), 36);
    EXPECT_EQ(SpinCredits(score, 1, 2), 4);
}

TEST(PayMath, ThreeScattersDoNotFlagALineThatWinsTwoOrMore)
{
    WindowCells cells {};
    cells[0] = { 4, 1, 2 };
    cells[1] = { 4, 2, 5 };
    cells[2] = { 1, 2, 3 };
    cells[3] = { 9, 5, 7 };
    cells[4] = { 9, 2, 9 };
    const SpinScore score = ScoreWindow(cells);
    ASSERT_EQ(score.scatterCount, 3);
    // Line 2 (top row) reads 4,4,1,9,9: own win 2, not below the scatter pay.
    EXPECT_EQ(score.lineWins[1], 4);
    EXPECT_FALSE(score.scatterDominated[1]);
    EXPECT_EQ(score.lineWins[0], 2);
    EXPECT_TRUE(score.scatterDominated[0]);
}

TEST(PayMath, FourScattersOnTopOfALineWin)
{
    WindowCells cells {};
    cells[0] = { 9, 7, 1 };
    cells[1] = { 11, 7, 2 };
    cells[2] = { 9, 7, 3 };
    cells[3] = { 11, 4, 5 };
    cells[4] = { 1, 2, 3 };
    const SpinScore score = ScoreWindow(cells);
    ASSERT_EQ(score.scatterCount, 4);
    EXPECT_EQ(score.scatterPay, 20);
    EXPECT_EQ(score.lineWins[0], 30); // Q,Q,Q pays 10
    EXPECT_TRUE(score.scatterDominated[0]);
    EXPECT_EQ(score.lineWins[1], 20 + 0); // 9,11,9,11,1: the scatter pays nothing on a line
}

TEST(PayMath, FiveWildsWithFiveScattersIsTheTopLine)
{
    WindowCells cells = Filled(3);
    PutOnLine(cells, 4, { 11, 11, 11, 11, 11 });
    const SpinScore score = ScoreWindow(cells);
    EXPECT_EQ(score.scatterCount, 5);
    EXPECT_EQ(score.lineWins[3], 5050);
    EXPECT_FALSE(score.scatterDominated[3]);
    // The other lines: runs of tens with wilds standing in, plus 50.
    EXPECT_EQ(score.lineWins[0], 100 + 50); // 3,11,3,11,3 reads five tens
    EXPECT_EQ(
        SpinCredits(score, 9, 20), std::int64_t(20) * [&] {
            std::int64_t sum = 0;
            for (int win : score.lineWins)
                sum += win;
            return sum;
        }());
}

TEST(PayMath, SpinCreditsIsExactAndCountsOnlyPlayedLines)
{
    SpinScore score;
    score.lineWins = { 5050, 5050, 5050, 5050, 5050, 5050, 5050, 5050, 5050 };
    EXPECT_EQ(SpinCredits(score, 9, 20), std::int64_t(909000));
    EXPECT_EQ(SpinCredits(score, 1, 20), std::int64_t(101000));
    score.lineWins = { 1, 10, 100, 1000, 10000, 7, 70, 700, 7000 };
    EXPECT_EQ(SpinCredits(score, 1, 20), 20);
    EXPECT_EQ(SpinCredits(score, 3, 1), 111);
    EXPECT_EQ(SpinCredits(score, 5, 2), 22222);
    EXPECT_EQ(SpinCredits(score, 7, 5), 5 * 11188);
    EXPECT_EQ(SpinCredits(score, 9, 10), 10 * 18888);
}

TEST(PayMath, StripsHoldOneWildOneScatterOneKiwi)
{
    for (int reel = 1; reel <= kReelCount; ++reel) {
        const auto& strip = ReelStrip(reel);
        EXPECT_EQ(strip[0], kWild);
        for (Symbol symbol : { kWild, kScatter, Symbol(0) })
            EXPECT_EQ(std::count(strip.begin(), strip.end(), symbol), 1) << "reel " << reel << " symbol " << symbol;
    }
    EXPECT_EQ(ReelStrip(1)[17], 10);
    EXPECT_EQ(ReelStrip(5)[24], 1);
}

TEST(PayMath, WrapStop)
{
    EXPECT_EQ(WrapStop(0), 25);
    EXPECT_EQ(WrapStop(-2), 23);
    EXPECT_EQ(WrapStop(26), 1);
    EXPECT_EQ(WrapStop(25 + 50), 25);
    EXPECT_EQ(WrapStop(13), 13);
}

TEST(PayMath, WindowFromStopsReadsBackwardsUnderEveryRowOrder)
{
    // Reel 1 at stop 18 shows stops 17, 16, 15 at offsets 1, 2, 3: strawberries, K, Q.
    const std::vector<std::array<Symbol, 3>> rowsByOrder { { 5, 1, 7 }, { 1, 5, 7 }, { 1, 7, 5 }, { 5, 7, 1 },
        { 7, 1, 5 }, { 7, 5, 1 } };
    for (int order = 1; order <= 6; ++order) {
        const WindowCells cells = WindowFromStops({ 18, 1, 1, 1, 1 }, order);
        EXPECT_EQ(cells[0], rowsByOrder[std::size_t(order - 1)]) << "order " << order;
    }
}

TEST(PayMath, AScoreCarriesTheWindowItScored)
{
    // The win display frames the scatters of this window: it must be the one paid.
    for (int order = 1; order <= kRowOrderCount; ++order) {
        SCOPED_TRACE(order);
        const std::array<int, kReelCount> stops { 2, 9, 17, 25, 1 + 4 * order };
        const WindowCells cells = WindowFromStops(stops, order);
        const SpinScore byStops = ScoreStops(stops, order);
        EXPECT_EQ(byStops.window, cells);
        EXPECT_EQ(ScoreWindow(cells).window, cells);
        EXPECT_EQ(byStops.lineWins, ScoreWindow(cells).lineWins);
        EXPECT_EQ(byStops.scatterCount, CountScatters(cells));
    }
}

TEST(PayMath, WindowFromStopsWrapsBelowStopOne)
{
    // Stop 1 shows 25, 24, 23; stop 3 shows 2, 1, 25.
    const WindowCells cells = WindowFromStops({ 1, 3, 1, 3, 2 }, 1);
    EXPECT_EQ(cells[0], (std::array<Symbol, 3> { 10, 0, 7 }));
    EXPECT_EQ(cells[1], (std::array<Symbol, 3> { 3, 11, 7 }));
    EXPECT_EQ(cells[3], (std::array<Symbol, 3> { 7, 11, 4 }));
    EXPECT_EQ(cells[4], (std::array<Symbol, 3> { 11, 1, 3 }));
}

TEST(PayMath, LineSymbolsFollowThePatterns)
{
    WindowCells cells {};
    for (int reel = 0; reel < kReelCount; ++reel)
        for (int row = 0; row < kRowCount; ++row)
            cells[std::size_t(reel)][std::size_t(row)] = Symbol(10 * (reel + 1) + row + 1);
    EXPECT_EQ(LineSymbolsOf(cells, 1), (LineSymbols { 12, 22, 32, 42, 52 }));
    EXPECT_EQ(LineSymbolsOf(cells, 4), (LineSymbols { 11, 22, 33, 42, 51 }));
    EXPECT_EQ(LineSymbolsOf(cells, 5), (LineSymbols { 13, 22, 31, 42, 53 }));
    EXPECT_EQ(LineSymbolsOf(cells, 6), (LineSymbols { 11, 21, 32, 42, 52 }));
    EXPECT_EQ(LineSymbolsOf(cells, 7), (LineSymbols { 13, 23, 32, 42, 52 }));
    EXPECT_EQ(LineSymbolsOf(cells, 8), (LineSymbols { 12, 23, 33, 43, 53 }));
    EXPECT_EQ(LineSymbolsOf(cells, 9), (LineSymbols { 12, 21, 31, 41, 51 }));
}

} // namespace
} // namespace velmora
