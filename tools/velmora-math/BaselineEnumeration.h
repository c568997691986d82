#pragma once
// The straightforward enumeration: every reel position under every row order, each window built
// and scored the way the game scores a spin (the model's windowFromStops and scoreWindow, for
// Velmora the game's WindowFromStops and ScoreWindow). Slow, and the reference that the fast
// enumeration must match figure for figure. It does not split line wins by symbol.

#include "Enumeration.h"
#include "GameModel.h"

#include <vector>

namespace velmora::math {

class BaselineEnumeration {
public:
    static Enumeration Run(const GameModel& model, const std::vector<int>& firstReelStops = {});
};

} // namespace velmora::math
