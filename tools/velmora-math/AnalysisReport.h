#pragma once
// Everything the tool reports, gathered once and written as text, JSON or a chart.

#include "Enumeration.h"
#include "GameModel.h"
#include "MathSummary.h"
#include "Simulator.h"

#include <string>
#include <vector>

namespace velmora::math {

struct AnalysisReport {
    std::string game;
    std::vector<std::string> symbolNames;
    std::uint64_t outcomes = 0;
    std::uint64_t positions = 0;
    int rowOrders = 0;
    int threads = 0;
    double seconds = 0.0;
    std::vector<LineCountSummary> lineCounts;
    Fraction triggerChance;
    int triggerScatters = 3;
    int freeGamesAwarded = 0;
    std::vector<DoubleUpRow> doubleUp;
    std::vector<FreeGamesRow> freeGames;

    static AnalysisReport Build(const GameModel& model, const Enumeration& enumeration, int threads, double seconds);
    std::string SymbolName(int symbol) const;
};

struct SimulationReport {
    std::string game;
    SimulationOptions options;
    SimulationResult result;
    double seconds = 0.0;
    Fraction exactRtp; // for the same line count
    double exactHitFrequency = 0.0;
    Fraction exactTriggerChance;
};

} // namespace velmora::math
