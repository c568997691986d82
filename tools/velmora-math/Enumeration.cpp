/*
 * Holds the tallies of a count and the operations that fill, merge and compare them. Histograms
 * may differ in length while counting goes on; Add copes with that, and Trim brings them to a
 * common form at the end.
 */
#include "Enumeration.h"

#include <stdexcept>

namespace velmora::math {

// The slot number is the win itself: {5, 0, 2} gives 5*0 + 0*1 + 2*2 = 4.
std::uint64_t LineCountTotals::TotalWin() const
{
    std::uint64_t total = 0;
    for (std::size_t win = 0; win < histogram.size(); ++win)
        total += histogram[win] * win;
    return total;
}

Enumeration::Enumeration(const std::vector<int>& lineCounts, int maxWinPerLine)
{
    for (int lines : lineCounts) {
        LineCountTotals totals;
        totals.lines = lines;
        // The extra slot is for a win of 0: 9 lines at up to 100 each need 901 slots.
        totals.histogram.assign(std::size_t(lines) * std::size_t(maxWinPerLine) + 1, 0);
        byLines.push_back(std::move(totals));
    }
}

void Enumeration::Add(const Enumeration& other)
{
    // Entries are paired by position and only their number is checked, so both sides must list the
    // same line counts in the same order.
    if (other.byLines.size() != byLines.size())
        throw std::logic_error("adding enumerations of different line counts");
    outcomes += other.outcomes;
    triggers += other.triggers;
    for (std::size_t count = 0; count < scatterGames.size(); ++count)
        scatterGames[count] += other.scatterGames[count];
    for (std::size_t i = 0; i < byLines.size(); ++i) {
        auto& mine = byLines[i];
        const auto& theirs = other.byLines[i];
        if (theirs.histogram.size() > mine.histogram.size())
            mine.histogram.resize(theirs.histogram.size(), 0);
        for (std::size_t win = 0; win < theirs.histogram.size(); ++win)
            mine.histogram[win] += theirs.histogram[win];
        for (std::size_t symbol = 0; symbol < mine.runWins.size(); ++symbol)
            for (std::size_t run = 0; run < 4; ++run) {
                mine.runWins[symbol][run] += theirs.runWins[symbol][run];
                mine.runHits[symbol][run] += theirs.runHits[symbol][run];
            }
        mine.scatterWins += theirs.scatterWins;
    }
}

// Slot 0 stays even when empty: {5, 0, 2, 0} becomes {5, 0, 2}, and {0, 0} becomes {0}.
void Enumeration::Trim()
{
    for (auto& totals : byLines) {
        while (totals.histogram.size() > 1 && totals.histogram.back() == 0)
            totals.histogram.pop_back();
    }
}

void Enumeration::CountWin(std::size_t lineIndex, std::size_t win, std::uint64_t games)
{
    auto& histogram = byLines[lineIndex].histogram;
    if (win >= histogram.size())
        histogram.resize(win + 1, 0);
    histogram[win] += games;
}

// The pointer leads into byLines and lasts only until that vector changes; null means the line
// count was not counted.
const LineCountTotals* Enumeration::ForLines(int lines) const
{
    for (const auto& totals : byLines)
        if (totals.lines == lines)
            return &totals;
    return nullptr;
}

} // namespace velmora::math
