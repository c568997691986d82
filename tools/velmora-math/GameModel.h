#pragma once
// A slot game described by what its math needs: strips, pay lines, row orders, line and scatter
// pays, and how a window is built and scored. Velmora() is the game itself, wired to the
// pay-math functions the game calls; tests build small games of their own to check the
// enumeration against results worked out by hand.

#include "paytable/PayMath.h"
#include "paytable/PayMathTables.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmora::math {

using ReelStops = std::array<int, kReelCount>; // stops 1..strip length, reel 1 first

struct GameModel {
    std::string name;
    std::vector<std::string> symbolNames; // by symbol id, for reports; may be empty
    std::array<std::vector<Symbol>, kReelCount> strips;
    std::vector<std::array<int, kReelCount>> lines; // visual row 1..3 per reel, at most kLineCount lines
    std::vector<int> lineCounts;                    // the line counts a player can play
    std::vector<int> betsPerLine { 1 };             // the bets per line a player can choose
    int rowOrderCount = 1;
    ReelStops spinSteps {}; // symbols each reel runs past its start stop

    std::function<int(int row, int order)> mapRow;
    std::function<LineWinDetail(const LineSymbols&)> describeLine;
    // The pay table that describeLine pays from: multiplier of a run of 2..5 of a symbol.
    std::function<int(int symbol, int run)> linePay;
    Symbol wild = -1; // the symbol that stands in on a line; -1 for none
    std::function<bool(Symbol)> isScatter;
    std::function<int(int scatterCount)> scatterPay;
    int triggerScatters = 3; // scatters that arm the free-games trigger

    // The whole-window path, as the game scores a spin. The straightforward enumeration uses these.
    std::function<WindowCells(const ReelStops& stops, int order)> windowFromStops;
    std::function<SpinScore(const WindowCells&)> scoreWindow;

    static GameModel Velmora();

    // Symbol that reel 1..5 shows at visual row 1..3 when it stands at `stop` under `order`.
    Symbol CellSymbol(int reel, int stop, int row, int order) const;
    int StripLength(int reel) const { return int(strips[std::size_t(reel - 1)].size()); }
    std::uint64_t PositionCount() const; // product of the strip lengths
    std::uint64_t OutcomeCount() const { return PositionCount() * std::uint64_t(rowOrderCount); }
    int MaxLineCount() const;
    int MaxScatterPay() const;
    // The tables as the game's fingerprint reads them (symbols 0..kSymbolIds - 1).
    PayMathTables Tables() const;

    // Window and score built from the parts above, for models that have no game code behind them.
    WindowCells WindowOf(const ReelStops& stops, int order) const;
    SpinScore ScoreFromParts(const WindowCells& cells) const;
    // Fills windowFromStops and scoreWindow with WindowOf and ScoreFromParts.
    void UsePartsForWindows();
};

} // namespace velmora::math
