#pragma once
// Exact enumeration of every outcome of a game: each reel position under each row order, for
// every line count, giving the full distribution of the win per game.
//
// Instead of scoring 25^5 x 6 windows one by one it walks the reels left to right and stops as
// soon as every line's win is settled (see LineTables); the reels left over then only matter
// through their scatters, whose counts are tallied per reel once. Work is split over threads by
// (row order, reel-1 stop); the integer tallies add up to the same figures whatever the split.

#include "Enumeration.h"
#include "GameModel.h"
#include "LineTables.h"

#include <vector>

namespace velmora::math {

struct EnumerationOptions {
    int threads = 1;
    std::vector<int> firstReelStops; // reel-1 stops (1-based) to cover; empty covers all
};

class ExactAnalysis {
public:
    explicit ExactAnalysis(const GameModel& model);

    Enumeration Run(const EnumerationOptions& options) const;

    const LineTables& Tables() const { return m_tables; }
    int MaxWinPerLine() const { return m_maxWinPerLine; }

    // Scatter counts that reels depth..5 (depth 0-based) add, as game counts by total.
    const std::vector<std::uint64_t>& TailScatters(int order, int depth) const
    {
        return m_tailScatters[std::size_t(order)][std::size_t(depth)];
    }
    std::uint64_t TailPositions(int depth) const { return m_tailPositions[std::size_t(depth)]; }
    const std::vector<int>& LineCounts() const { return m_lineCounts; }
    int TriggerScatters() const { return m_triggerScatters; }

private:
    LineTables m_tables;
    std::vector<int> m_lineCounts;
    int m_triggerScatters = 0;
    int m_maxWinPerLine = 0;
    std::vector<std::array<std::vector<std::uint64_t>, kReelCount + 1>> m_tailScatters;
    std::array<std::uint64_t, kReelCount + 1> m_tailPositions {};
};

} // namespace velmora::math
