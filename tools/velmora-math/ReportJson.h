#pragma once
// The reports as JSON for other programs. Exact fractions are given as decimal strings, since
// their parts can exceed the integers a JSON reader keeps exactly.

#include "AnalysisReport.h"

#include <string>

namespace velmora::math {

class ReportJson {
public:
    static std::string Analysis(const AnalysisReport& report);
    static std::string Simulation(const SimulationReport& report);
};

} // namespace velmora::math
