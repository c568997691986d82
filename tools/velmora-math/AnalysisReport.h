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
    Fraction exactRtp;            // for the same line count
    double exactSdPerStake = 0.0; // standard deviation of one game's win per unit staked
    double exactHitFrequency = 0.0;
    Fraction exactTriggerChance;

    // Of the measured return: the exact spread of one game over the square root of the games, so
    // that a short run (a single game, whose own spread is nothing) gets its true width.
    double ReturnStandardError() const;
    // The 95% confidence interval of the return; a return is never below 0.
    double ReturnLow95() const;
    double ReturnHigh95() const;
};

} // namespace velmora::math
