#pragma once
// The tables that decide what the game pays, as plain data: the reel strips, the pay lines, the
// row orders, the line pays, the wild, the scatters and the scatter pays. Written as one canonical
// text, their SHA-256 is the fingerprint that `velmora --version` prints and that velmora-math
// prints on the PAR sheet of the tables it analysed: equal fingerprints, same math.
//
// The canonical text is ASCII, one table row a line, each line ending in a line feed, numbers in
// decimal separated by single spaces, in this order:
//
//   velmora pay tables 1
//   strip R: <symbol at stop 1> ... <symbol at the last stop>        R = 1..5
//   line L: <visual row 1..3 on reel 1> ... <on reel 5>              L = 1..lines
//   row order O: <reel offset shown on visual row 1> <row 2> <row 3> O = 1..row orders
//   pays S: <run of 2> <run of 3> <run of 4> <run of 5>              S = 0..symbols - 1
//   wild: <symbol>
//   scatters: <symbol> ...                                           ascending
//   scatter pays: <pay for 0 scatters> ... <for 15 scatters>
//
// so `velmora-math par --tables | sha256sum` gives the fingerprint without trusting this code.

#include "paytable/PayMath.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace velmora {

struct PayMathTables {
    static constexpr int kMaxScatters = kReelCount * kRowCount;

    std::array<std::vector<Symbol>, kReelCount> strips;
    std::vector<std::array<int, kReelCount>> lines;     // visual row (1 = top) per reel
    std::vector<std::array<int, kRowCount>> rowOffsets; // reel offset shown on rows 1..3, per order
    std::vector<std::array<int, 4>> linePays;           // by symbol: multipliers of runs of 2..5
    Symbol wild = -1;
    std::vector<Symbol> scatters;
    std::array<int, kMaxScatters + 1> scatterPays {}; // by the number of scatters in the window

    // The game's own tables, read through the pay-math functions the game scores with.
    static PayMathTables OfTheGame();

    // Fills the row orders, line pays, scatters and scatter pays by asking a game's rules: row
    // orders 1..rowOrderCount, symbols 0..kSymbolIds - 1, scatter counts 0..kMaxScatters.
    struct Rules {
        int rowOrderCount = 0;
        std::function<int(int row, int order)> mapRow;
        std::function<int(int symbol, int run)> linePay;
        std::function<bool(Symbol)> isScatter;
        std::function<int(int scatterCount)> scatterPay;
    };
    void ReadRules(const Rules& rules);

    std::string CanonicalText() const;
    // SHA-256 of CanonicalText(), 64 lowercase hexadecimal digits.
    std::string Fingerprint() const;
};

} // namespace velmora
