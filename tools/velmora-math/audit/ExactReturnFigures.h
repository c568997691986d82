#pragma once
// The exact figures the realised return is held against, from the exact count of every outcome
// of the game's tables: the game's menu gets them at build time (ExactReturnHeader writes them
// into a header), the audit at run time, from the same code.

#include "MathSummary.h"
#include "game/RealisedReturn.h"

#include <string>
#include <vector>

namespace velmora::math {

// From the summaries of every line count. Each line reads the same reels, so every line count
// returns the same per unit staked; tables that ever made them differ are refused (a message in
// `error`), as no single exact return would then stand for a mix of line counts.
ExactReturn ExactReturnOf(const std::vector<LineCountSummary>& summaries, std::string& error);

// The game's own tables, counted on `threads` threads.
ExactReturn ExactReturnOfGame(int threads, std::string& error);

} // namespace velmora::math
