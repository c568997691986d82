/*
 * Boils an exact enumeration of the game down to one return, one standard deviation and one root
 * mean square per unit staked. Failure shows only in `error`, which success leaves untouched, so
 * callers pass it in empty.
 */
#include "ExactReturnFigures.h"

#include "ExactAnalysis.h"
#include "GameModel.h"

#include <cmath>

namespace velmora::math {

ExactReturn ExactReturnOf(const std::vector<LineCountSummary>& summaries, std::string& error)
{
    ExactReturn exact;
    if (summaries.empty()) {
        error = "no line count to take the exact return from";
        return exact;
    }
    const Fraction& rtp = summaries.front().rtp;
    for (const LineCountSummary& summary : summaries) {
        if (!(summary.rtp == rtp)) {
            error = "the return differs between line counts (" + std::to_string(summaries.front().lines) + " and "
                + std::to_string(summary.lines) + " lines), so no single exact return stands for the games played";
            // `exact` may already hold the spread of earlier line counts here, so only `error`
            // tells that it is unusable.
            return exact;
        }
        // The widest spread is kept, with the root mean square from the same summary: deviation
        // 1.2 and mean 0.5 give sqrt(1.44 + 0.25) = 1.3.
        if (summary.sdPerStake >= exact.sdPerStake) {
            exact.sdPerStake = summary.sdPerStake;
            const double mean = summary.rtp.ToDouble();
            exact.rootMeanSquarePerStake = std::sqrt(summary.sdPerStake * summary.sdPerStake + mean * mean);
        }
    }
    exact.rtp = rtp.ToDouble();
    return exact;
}

ExactReturn ExactReturnOfGame(int threads, std::string& error)
{
    const GameModel model = GameModel::Velmora();
    EnumerationOptions options;
    options.threads = threads;
    const Enumeration enumeration = ExactAnalysis(model).Run(options);
    return ExactReturnOf(MathSummary::SummariseAll(enumeration), error);
}

} // namespace velmora::math
