/*
 * Turns the stops of five reels into a scored window and credits. WindowFromStops reads the strips
 * through the row order, ScoreWindow works out the win of each pay line and adds the scatter pay,
 * and SpinCredits multiplies the played lines by the bet. The functions share only constant tables
 * and keep no state, so equal input gives equal results in any call order. Reels, rows, lines and
 * stops count from 1 and the arrays from 0, hence the many subtractions of one.
 */
#include "paytable/PayMath.h"

#include <algorithm>

namespace velmora {

namespace {

using Strip = std::array<Symbol, kStopsPerReel>;

// Each strip holds one wild and one scatter at least three stops apart, so a reel shows at most
// one of them and a window read from the strips counts at most five. Moving either symbol can
// break that.
constexpr std::array<Strip, kReelCount> kStrips { {
    { 11, 1, 7, 3, 4, 10, 7, 4, 10, 1, 9, 7, 1, 10, 7, 1, 5, 10, 7, 2, 10, 1, 7, 0, 10 },
    { 11, 3, 5, 10, 7, 0, 3, 7, 5, 3, 2, 1, 4, 9, 3, 10, 2, 7, 4, 2, 3, 7, 5, 4, 7 },
    { 11, 4, 10, 3, 5, 4, 3, 2, 10, 4, 0, 3, 1, 4, 10, 9, 4, 7, 10, 4, 3, 10, 4, 1, 3 },
    { 11, 7, 1, 2, 7, 3, 5, 10, 3, 0, 1, 3, 5, 10, 7, 9, 3, 1, 5, 7, 10, 1, 5, 10, 4 },
    { 11, 10, 3, 5, 4, 7, 10, 4, 5, 7, 1, 4, 9, 10, 1, 3, 0, 4, 1, 3, 4, 2, 10, 3, 1 },
} };

constexpr std::array<std::array<int, kReelCount>, kLineCount> kLines { {
    { 2, 2, 2, 2, 2 },
    { 1, 1, 1, 1, 1 },
    { 3, 3, 3, 3, 3 },
    { 1, 2, 3, 2, 1 },
    { 3, 2, 1, 2, 3 },
    { 1, 1, 2, 2, 2 },
    { 3, 3, 2, 2, 2 },
    { 2, 3, 3, 3, 3 },
    { 2, 1, 1, 1, 1 },
} };

// Offset shown on rows 1..3 for row orders 1..6.
constexpr std::array<std::array<int, kRowCount>, kRowOrderCount> kRowOffsets { {
    { 1, 2, 3 },
    { 2, 1, 3 },
    { 2, 3, 1 },
    { 1, 3, 2 },
    { 3, 2, 1 },
    { 3, 1, 2 },
} };

// Multipliers for runs of 2, 3, 4 and 5.
constexpr std::array<std::array<int, 4>, kSymbolIds> kPays { {
    { 0, 50, 250, 2500 },
    { 0, 10, 20, 200 },
    { 0, 20, 50, 250 },
    { 0, 5, 20, 100 },
    { 2, 5, 20, 100 },
    { 0, 20, 50, 250 },
    { 0, 10, 20, 100 },
    { 0, 10, 20, 200 },
    { 0, 0, 0, 0 },
    { 0, 0, 0, 0 },
    { 0, 10, 20, 100 },
    { 5, 100, 1000, 5000 },
    { 2, 5, 20, 100 },
    { 0, 0, 0, 0 },
} };

int RunOf(const LineSymbols& s) { return RunLength(s[0], s[1], s[2], s[3], s[4]); }

// The pay of a run of `run` symbols from reel 1 (nothing below two, or outside the table).
int RunPay(Symbol symbol, int run)
{
    // The index below is run - 2, so a shorter run must leave here. Nothing checks the upper end:
    // callers must pass a run of at most 5, as both calls in OwnLineWin do.
    if (run < 2 || symbol < 0 || symbol >= kSymbolIds)
        return 0;
    return kPays[std::size_t(symbol)][std::size_t(run - 2)];
}

// A line's own win as DescribeLineWin finds it, in one pass: the plain run of the first symbol,
// or the run of the first symbol that is not wild with the wilds standing in for it, whichever
// pays more. (A wild beyond where that run ends changes nothing; a line of five wilds is a plain
// run.)
int OwnLineWin(const LineSymbols& s)
{
    // Example: 11 11 7 7 3 has a plain run of two wilds, paying 5, and a run of four 7s with the
    // wilds standing in, paying 20, so the line wins 20. For 11 11 11 3 4 the plain run pays 100
    // and beats the 20 of four 3s.
    int plain = 1;
    while (plain < kReelCount && s[std::size_t(plain)] == s[0])
        ++plain;
    const int plainPay = RunPay(s[0], plain);
    int first = 0;
    while (first < kReelCount && s[std::size_t(first)] == kWild)
        ++first;
    // Five wilds leave no symbol to stand in for, and `first` would index past the end of the
    // line.
    if (first == kReelCount)
        return plainPay;
    const Symbol standIn = s[std::size_t(first)];
    // Everything before `first` is wild, so the run already covers those reels and the symbol
    // itself.
    int run = first + 1;
    while (run < kReelCount && (s[std::size_t(run)] == standIn || s[std::size_t(run)] == kWild))
        ++run;
    return std::max(plainPay, RunPay(standIn, run));
}

} // namespace

// A reel outside 1..5 makes at() throw std::out_of_range; reel 0 wraps to a huge index and is
// caught too. The reference is to a constant table and stays valid for the whole run of the
// program.
const std::array<Symbol, kStopsPerReel>& ReelStrip(int reel) { return kStrips.at(std::size_t(reel - 1)); }

const std::array<int, kReelCount>& LinePattern(int line) { return kLines.at(std::size_t(line - 1)); }

int MapRow(int row, int order)
{
    // 0 is free to mean "no such row or order" because the offsets in the table are 1..3.
    if (row < 1 || row > kRowCount || order < 1 || order > kRowOrderCount)
        return 0;
    return kRowOffsets[std::size_t(order - 1)][std::size_t(row - 1)];
}

int PayTable(int symbol, int run)
{
    // Unlike RunPay, this checks both ends of the run, as callers may pass any integers.
    if (symbol < 0 || symbol >= kSymbolIds || run < 2 || run > 5)
        return 0;
    return kPays[std::size_t(symbol)][std::size_t(run - 2)];
}

int RunLength(Symbol s1, Symbol s2, Symbol s3, Symbol s4, Symbol s5)
{
    // Each symbol is compared with the first and the first mismatch ends the count, so 7 7 3 7 7
    // gives 2.
    if (s2 != s1)
        return 1;
    if (s3 != s1)
        return 2;
    if (s4 != s1)
        return 3;
    if (s5 != s1)
        return 4;
    return 5;
}

LineWinDetail DescribeLineWin(const LineSymbols& symbols)
{
    // Starts as "nothing pays" and is replaced only by a pay above zero. A pair of 7s pays 0, so
    // it leaves symbol -1 and run 0.
    LineWinDetail best;
    const int plainRun = RunOf(symbols);
    if (plainRun >= 2) {
        const int pay = PayTable(symbols[0], plainRun);
        if (pay > 0)
            best = { pay, symbols[0], plainRun };
    }

    const auto firstPlain = std::find_if(symbols.begin(), symbols.end(), [](Symbol s) { return s != kWild; });
    const bool hasWild = std::find(symbols.begin(), symbols.end(), kWild) != symbols.end();
    // Without a wild the substitution would only repeat the plain run; with nothing but wilds
    // there is no symbol to put in their place.
    if (hasWild && firstPlain != symbols.end()) {
        const Symbol standIn = *firstPlain;
        LineSymbols substituted = symbols;
        std::replace(substituted.begin(), substituted.end(), kWild, standIn);
        // Wilds behind a break were replaced too, but only the leading run counts. For 11 11 4 7 1
        // the three 4s pay 5, the same as the two wilds, so the wild stays named.
        const int run = RunOf(substituted);
        const int pay = run >= 2 ? PayTable(standIn, run) : 0;
        // The plain run keeps a tie: the wild's own pay is the one the player sees.
        if (pay > best.win)
            best = { pay, standIn, run };
    }
    return best;
}

// Must give the same amount as DescribeLineWin for the same line; a change to the win rule belongs
// in both.
int LineWin(const LineSymbols& symbols) { return OwnLineWin(symbols); }

int ScatterPay(int scatterCount)
{
    if (!ScattersWin(scatterCount))
        return 0;
    // For the winning count, one more, and any more than that.
    constexpr std::array<int, 3> kScatterPays { 2, 20, 50 };
    // Three scatters take entry 0, four entry 1, five entry 2; the min keeps a larger count on the
    // last entry.
    return kScatterPays[std::size_t(std::min(scatterCount - kScattersThatWin, int(kScatterPays.size()) - 1))];
}

LineSymbols LineSymbolsOf(const WindowCells& cells, int line)
{
    const auto& pattern = LinePattern(line);
    LineSymbols symbols {};
    for (int reel = 0; reel < kReelCount; ++reel)
        symbols[std::size_t(reel)] = cells[std::size_t(reel)][std::size_t(pattern[std::size_t(reel)] - 1)];
    return symbols;
}

bool IsScatterSymbol(Symbol symbol) { return symbol == kScatter || symbol == kWild; }

int CountScatters(const WindowCells& cells)
{
    // Counts all fifteen cells, whether or not a pay line crosses them.
    int count = 0;
    for (const auto& reel : cells)
        count += int(std::count_if(reel.begin(), reel.end(), IsScatterSymbol));
    return count;
}

SpinScore ScoreWindow(const WindowCells& cells)
{
    SpinScore score;
    score.window = cells;
    score.scatterCount = CountScatters(cells);
    score.scatterPay = ScatterPay(score.scatterCount);
    for (int line = 1; line <= kLineCount; ++line) {
        const auto& pattern = kLines[std::size_t(line - 1)];
        LineSymbols symbols {};
        for (std::size_t reel = 0; reel < symbols.size(); ++reel)
            symbols[reel] = cells[reel][std::size_t(pattern[reel] - 1)];
        const int own = OwnLineWin(symbols);
        // Strictly below: with a scatter pay of 2, a line with no win of its own is marked, while
        // a pair of 4s, also worth 2, is not. Without a scatter pay no line is marked, as a win is
        // never negative.
        score.scatterDominated[std::size_t(line - 1)] = own < score.scatterPay;
        score.lineWins[std::size_t(line - 1)] = own + score.scatterPay;
    }
    return score;
}

std::int64_t SpinCredits(const SpinScore& score, int linesPlayed, int betPerLine)
{
    // The clamp keeps the loop inside lineWins: 12 lines count as 9, and a negative number pays
    // nothing.
    const int lines = std::clamp(linesPlayed, 0, kLineCount);
    std::int64_t total = 0;
    // The scatter pay is already in every line's win, so it grows with the lines played: three
    // scatters and no other win on 9 lines at 20 pay 9 x 2 x 20 = 360.
    for (int line = 0; line < lines; ++line)
        total += std::int64_t(score.lineWins[std::size_t(line)]) * betPerLine;
    return total;
}

int WrapStop(int stop)
{
    // The remainder keeps the sign of a negative number, so stop 0 gives -1, is lifted to 24 and
    // ends as 25.
    const int wrapped = (stop - 1) % kStopsPerReel;
    return (wrapped < 0 ? wrapped + kStopsPerReel : wrapped) + 1;
}

WindowCells WindowFromStops(const std::array<int, kReelCount>& currentSymbol, int rowOrder)
{
    WindowCells cells {};
    for (int reel = 1; reel <= kReelCount; ++reel) {
        const auto& strip = ReelStrip(reel);
        for (int row = 1; row <= kRowCount; ++row) {
            const int offset = MapRow(row, rowOrder);
            // Example: reel 1 at 1 under row order 1 has offsets 1, 2, 3, so stops 0, -1, -2 wrap
            // to 25, 24, 23 and show 10, 0, 7. The symbol at the current stop itself is not in the
            // window.
            const int stop = WrapStop(currentSymbol[std::size_t(reel - 1)] - offset);
            cells[std::size_t(reel - 1)][std::size_t(row - 1)] = strip[std::size_t(stop - 1)];
        }
    }
    return cells;
}

SpinScore ScoreStops(const std::array<int, kReelCount>& currentSymbol, int rowOrder)
{
    return ScoreWindow(WindowFromStops(currentSymbol, rowOrder));
}

} // namespace velmora
