#pragma once
// The human-readable reports: tables for a terminal.

#include "AnalysisReport.h"

#include <string>

namespace velmora::math {

class ReportText {
public:
    static std::string Analysis(const AnalysisReport& report);
    static std::string Simulation(const SimulationReport& report);
};

} // namespace velmora::math
