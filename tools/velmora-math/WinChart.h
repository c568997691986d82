#pragma once
// The win distribution as an SVG bar chart: one group of bars per band of win / stake, one bar
// per line count, heights on a log scale of the share of games.

#include "AnalysisReport.h"

#include <string>

namespace velmora::math {

class WinChart {
public:
    static std::string Svg(const AnalysisReport& report);
};

} // namespace velmora::math
