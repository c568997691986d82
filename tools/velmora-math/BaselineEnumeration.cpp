/*
 * Scores one window for each reel position and row order, then books its win for each line count.
 * Scatter pay is summed once per line played and multiplied up after the loops.
 */
#include "BaselineEnumeration.h"

namespace velmora::math {

Enumeration BaselineEnumeration::Run(const GameModel& model, const std::vector<int>& firstReelStops)
{
    std::vector<int> firstStops = firstReelStops;
    // An empty list stands for the whole first reel. Stops count from 1 here.
    if (firstStops.empty())
        for (int stop = 1; stop <= model.StripLength(1); ++stop)
            firstStops.push_back(stop);

    // A largest win of 0 gives each histogram a single slot; CountWin lengthens it as bigger wins
    // turn up.
    Enumeration result(model.lineCounts, 0);
    std::uint64_t scatterWinsPerLine = 0;
    ReelStops stops {};
    for (int order = 1; order <= model.rowOrderCount; ++order)
        for (int s1 : firstStops)
            for (int s2 = 1; s2 <= model.StripLength(2); ++s2)
                for (int s3 = 1; s3 <= model.StripLength(3); ++s3)
                    for (int s4 = 1; s4 <= model.StripLength(4); ++s4)
                        for (int s5 = 1; s5 <= model.StripLength(5); ++s5) {
                            stops = { s1, s2, s3, s4, s5 };
                            const SpinScore score = model.scoreWindow(model.windowFromStops(stops, order));
                            ++result.outcomes;
                            if (score.scatterCount >= model.triggerScatters)
                                ++result.triggers;
                            ++result.scatterGames[std::size_t(score.scatterCount)];
                            scatterWinsPerLine += std::uint64_t(score.scatterPay);
                            // One score serves each line count: only the number of lines passed to
                            // SpinCredits changes, with a bet of 1 per line.
                            for (std::size_t i = 0; i < result.byLines.size(); ++i)
                                result.CountWin(i, std::size_t(SpinCredits(score, result.byLines[i].lines, 1)), 1);
                        }
    // A per-line sum of 40 becomes 360 for 9 lines.
    for (auto& totals : result.byLines)
        totals.scatterWins = std::uint64_t(totals.lines) * scatterWinsPerLine;
    result.Trim();
    return result;
}

} // namespace velmora::math
