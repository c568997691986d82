#include "AnalysisReport.h"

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
    if (!report.lineCounts.empty())
        report.freeGames = MathSummary::FreeGames(report.lineCounts.back().rtp, report.triggerChance);
    return report;
}

std::string AnalysisReport::SymbolName(int symbol) const
{
    if (symbol >= 0 && std::size_t(symbol) < symbolNames.size())
        return symbolNames[std::size_t(symbol)];
    return "symbol " + std::to_string(symbol);
}

} // namespace velmora::math
