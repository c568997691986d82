/*
 * Copies the figures of a finished count into one flat report and puts an error margin on a
 * simulated return. The margin joins two sources: the exact spread of one game and the number of
 * games played.
 */
#include "AnalysisReport.h"

#include <algorithm>
#include <cmath>

namespace velmora::math {

AnalysisReport AnalysisReport::Build(
    const GameModel& model, const Enumeration& enumeration, int threads, double seconds)
{
    AnalysisReport report;
    report.game = model.name;
    report.symbolNames = model.symbolNames;
    report.outcomes = enumeration.outcomes;
    report.positions = model.PositionCount();
    report.rowOrders = model.rowOrderCount;
    report.threads = threads;
    report.seconds = seconds;
    report.lineCounts = MathSummary::SummariseAll(enumeration);
    report.triggerChance = Fraction(enumeration.triggers, enumeration.outcomes);
    report.triggerScatters = model.triggerScatters;
    report.freeGamesAwarded = kFreeGamesAwarded;
    report.doubleUp = MathSummary::DoubleUp();
    // These rows build on the return of the last line count in the model's list, so its order
    // matters. With no line counts they stay empty, as back() needs an element.
    if (!report.lineCounts.empty())
        report.freeGames = MathSummary::FreeGames(report.lineCounts.back().rtp, report.triggerChance);
    return report;
}

double SimulationReport::ReturnStandardError() const
{
    // A spread of 10 over 1,000,000 games gives 10 / 1000 = 0.01. No games gives 0, not a division
    // by zero.
    return result.games == 0 ? 0.0 : exactSdPerStake / std::sqrt(double(result.games));
}

double SimulationReport::ReturnLow95() const { return std::max(0.0, result.Return() - kZ95 * ReturnStandardError()); }

double SimulationReport::ReturnHigh95() const { return result.Return() + kZ95 * ReturnStandardError(); }

std::string AnalysisReport::SymbolName(int symbol) const
{
    if (symbol >= 0 && std::size_t(symbol) < symbolNames.size())
        return symbolNames[std::size_t(symbol)];
    return "symbol " + std::to_string(symbol);
}

} // namespace velmora::math
