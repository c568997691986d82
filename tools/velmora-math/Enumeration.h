#pragma once
// What an enumeration of every outcome of a game gathers: for each line count the number of
// games that win each amount, and the totals the return splits into.

#include "paytable/PayMath.h"

#include <array>
#include <cstdint>
#include <vector>

namespace velmora::math {

struct LineCountTotals {
    int lines = 0;
    // histogram[w] = games that win w bets per line (the scatter pay included).
    std::vector<std::uint64_t> histogram;
    // Line wins summed over every game on lines 1..lines, by the symbol and run that paid them.
    std::array<std::array<std::uint64_t, 4>, kSymbolIds> runWins {};
    // How often each symbol's run of 2..5 pays a line, over every game on lines 1..lines.
    std::array<std::array<std::uint64_t, 4>, kSymbolIds> runHits {};
    // Scatter pays summed over every game, times the lines played.
    std::uint64_t scatterWins = 0;

    std::uint64_t TotalWin() const;
    friend bool operator==(const LineCountTotals&, const LineCountTotals&) = default;
};

struct Enumeration {
    Enumeration() = default;
    Enumeration(const std::vector<int>& lineCounts, int maxWinPerLine);

    std::uint64_t outcomes = 0;
    std::uint64_t triggers = 0; // games with enough scatters to arm the free-games trigger
    // scatterGames[n]: games that show n scatters in the window.
    std::array<std::uint64_t, kReelCount * kRowCount + 1> scatterGames {};
    std::vector<LineCountTotals> byLines;

    void Add(const Enumeration& other);
    // Drops the empty top of every histogram, so that enumerations compare by content.
    void Trim();
    // Counts one game that wins `win` bets per line with `lines` lines.
    void CountWin(std::size_t lineIndex, std::size_t win, std::uint64_t games);
    const LineCountTotals* ForLines(int lines) const;

    friend bool operator==(const Enumeration&, const Enumeration&) = default;
};

} // namespace velmora::math
