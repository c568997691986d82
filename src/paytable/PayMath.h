#pragma once
// The game's pay math as pure functions: reel strips, pay lines, row orders, the pay table,
// line wins with the wild substituting, and the scatter pay. No reel object, window or
// platform behind them: the game's scoring and velmora-math both call these, so that the
// game and its analysis can never disagree.

#include <array>
#include <cstdint>

namespace velmora {

using Symbol = std::int16_t;

inline constexpr int kReelCount = 5;
inline constexpr int kStopsPerReel = 25;
inline constexpr int kRowCount = 3;
inline constexpr int kLineCount = 9;
inline constexpr int kRowOrderCount = 6;
inline constexpr Symbol kWild = 11;   // substitutes on a line, and also counts as a scatter
inline constexpr Symbol kScatter = 9; // pays only as a scatter
inline constexpr int kSymbolIds = 14; // pay table rows 0..13

// The wager: the bet per line and the number of lines played, in the order of their buttons.
// A value added here needs its button pictures in the asset list; the rows lay themselves out.
inline constexpr std::array kBetsPerLine { 1, 2, 5, 10, 20 };
inline constexpr std::array kLineChoices { 1, 3, 5, 7, 9 };

// Whole symbols each reel runs past its start stop in a spin: they come to rest one after
// another from left to right.
inline constexpr std::array<int, kReelCount> kSymbolsToAnimate { 18, 26, 34, 42, 50 };

// Scatters (and wilds) in the window that win: from this many on they pay, they are framed on
// the reels and they arm the free games.
inline constexpr int kScattersThatWin = 3;
constexpr bool ScattersWin(int scatterCount) { return scatterCount >= kScattersThatWin; }

// How many free games three or more scatters award. The game's rule is none: the trigger only
// arms a series (FreeGamesToGo goes from -1 to 0).
inline constexpr int kFreeGamesAwarded = 0;

// Reel strips: ReelStrip(reel)[stop - 1], reel 1..5, stop 1..25.
const std::array<Symbol, kStopsPerReel>& ReelStrip(int reel);

// LinePattern(line)[reel - 1] is the visual row (1 = top) that pay line 1..9 takes on that reel.
const std::array<int, kReelCount>& LinePattern(int line);

// Reel offset (1..3, as GetResult takes it) that shows visual row 1..3 under row order 1..6;
// 0 for any other row or order.
int MapRow(int row, int order);

// Multiplier of a run of `run` (2..5) equal symbols from reel 1; 0 outside the table.
int PayTable(int symbol, int run);

// Length 1..5 of the leading run of symbols equal to the first.
int RunLength(Symbol s1, Symbol s2, Symbol s3, Symbol s4, Symbol s5);

using LineSymbols = std::array<Symbol, kReelCount>;

// A line's own win in multiples of the bet per line: the larger of the plain win and the win
// with every wild standing in for the leftmost symbol that is not wild.
int LineWin(const LineSymbols& symbols);

// A line's own win with the symbol and run that pay it (symbol -1 and run 0 when nothing pays).
// On a tie the plain run is the one named.
struct LineWinDetail {
    int win = 0;
    Symbol symbol = -1;
    int run = 0;
    friend bool operator==(const LineWinDetail&, const LineWinDetail&) = default;
};
LineWinDetail DescribeLineWin(const LineSymbols& symbols);

// Scatter pay in multiples of the bet per line, added to every line: 0, 0, 0, 2, 20, 50...
int ScatterPay(int scatterCount);

// The reel window: Cells[reel - 1][row - 1], visual rows top to bottom.
using WindowCells = std::array<std::array<Symbol, kRowCount>, kReelCount>;

// Symbols that pay line 1..9 shows in a window.
LineSymbols LineSymbolsOf(const WindowCells& cells, int line);

// Whether a symbol counts as a scatter (the scatter and the wild).
bool IsScatterSymbol(Symbol symbol);

// Scatters (symbols 9 and 11) among the fifteen cells.
int CountScatters(const WindowCells& cells);

struct SpinScore {
    WindowCells window {};                            // the window scored
    std::array<int, kLineCount> lineWins {};          // own win plus the scatter pay, lines 1..9 at [0..8]
    std::array<bool, kLineCount> scatterDominated {}; // own win below the scatter pay
    int scatterCount = 0;
    int scatterPay = 0;
};

// Scores all nine lines of a window, the scatter pay added to every line.
SpinScore ScoreWindow(const WindowCells& cells);

// Credits a spin pays: the sum of lineWins x betPerLine over lines 1..linesPlayed, exact in 64 bits.
std::int64_t SpinCredits(const SpinScore& score, int linesPlayed, int betPerLine);

// Any stop number wrapped into 1..25 (0 is 25, 26 is 1).
int WrapStop(int stop);

// The window that stopped reels show: reel r with CurrentSymbol c shows at offset k (1..3) the
// stop c - k wrapped into 1..25; visual row r shows offset MapRow(r, rowOrder).
WindowCells WindowFromStops(const std::array<int, kReelCount>& currentSymbol, int rowOrder);

// The score of the window that reels stopped on these stops show under the row order.
SpinScore ScoreStops(const std::array<int, kReelCount>& currentSymbol, int rowOrder);

} // namespace velmora
