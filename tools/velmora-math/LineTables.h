#pragma once
// Precomputed tables that turn a game's line scoring into lookups.
//
// Every line's symbols are written as a number in base A (A = symbols found on the strips):
// reel 1 is the most significant digit. For each prefix of 1..5 reels the table tells whether the
// line's win is already settled whatever the remaining reels show, and if so what it is. A run
// broken on reel 2 settles the line there, so the exact enumeration can stop descending as soon
// as every line is settled and finish the remaining reels with their scatter counts alone.
//
// The same digits give the simulator a spin's win as a handful of additions and lookups.

#include "GameModel.h"

#include <cstdint>
#include <vector>

namespace velmora::math {

class LineTables {
public:
    static constexpr int kMaxScatters = kReelCount * kRowCount;
    static constexpr int kLineSlots = 16; // lines padded so a reel's digits fill whole vectors

    explicit LineTables(const GameModel& model);

    int AlphabetSize() const { return m_alphabetSize; }
    int LineCount() const { return m_lineCount; }
    int RowOrderCount() const { return m_rowOrderCount; }
    int StripLength(int reel) const { return m_stripLengths[std::size_t(reel)]; }

    // Digit of the symbol that line `line` (0-based) shows on reel `reel` (0-based) standing at
    // `stopIndex` (0-based) under row order `order` (0-based).
    std::uint8_t Digit(int order, int reel, int stopIndex, int line) const
    {
        return m_digits[CellBase(order, reel, stopIndex) + std::size_t(line)];
    }
    // The same digit already weighted by its place, for summing a whole line at once.
    const std::uint32_t* PlacedDigits(int order, int reel, int stopIndex) const
    {
        return &m_placed[CellBase(order, reel, stopIndex)];
    }
    int Scatters(int order, int reel, int stopIndex) const
    {
        return m_scatters[(std::size_t(order) * kReelCount + std::size_t(reel)) * m_maxStrip + std::size_t(stopIndex)];
    }
    int ScatterPayOf(int count) const { return m_scatterPays[std::size_t(count)]; }

    // Prefix tables: depth 1..5, index = digits of reels 1..depth.
    struct Prefix {
        bool settled = false;
        LineWinDetail detail;
    };
    const Prefix& PrefixAt(int depth, std::uint32_t index) const { return m_prefixes[std::size_t(depth)][index]; }
    int FullLineWin(std::uint32_t index) const { return m_fullWins[index]; }
    int MaxLineWin() const { return m_maxLineWin; }

    // A spin's win in bets per line over lines 1..lines, and its scatters; stops and order 0-based.
    struct SpinTally {
        int win = 0;
        int scatters = 0;
    };
    SpinTally Spin(const std::array<int, kReelCount>& stopIndex, int order, int lines) const;

private:
    std::size_t CellBase(int order, int reel, int stopIndex) const
    {
        return ((std::size_t(order) * kReelCount + std::size_t(reel)) * m_maxStrip + std::size_t(stopIndex))
            * kLineSlots;
    }

    int m_alphabetSize = 0;
    int m_lineCount = 0;
    int m_rowOrderCount = 0;
    std::size_t m_maxStrip = 0;
    std::array<int, kReelCount> m_stripLengths {};
    std::vector<std::uint8_t> m_digits;
    std::vector<std::uint32_t> m_placed;
    std::vector<std::uint8_t> m_scatters;
    std::array<int, kMaxScatters + 1> m_scatterPays {};
    std::array<std::vector<Prefix>, kReelCount + 1> m_prefixes;
    std::vector<std::int16_t> m_fullWins; // 200 KB for Velmora: stays in the level-2 cache
    int m_maxLineWin = 0;
};

} // namespace velmora::math
