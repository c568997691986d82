#pragma once
// What a new frame really changes against the frame last shown, for the SDL host's presenters.
// Plain pixel work, kept apart so it can be checked without a display.

#include "platform/Surface.h"

#include <vector>

namespace velmora {

// Brings `shown` (the frame last shown) up to `frame`, which differs from it only inside
// `changed`, and returns where the pixels really differed: one rectangle per run of changed
// columns (runs a few unchanged columns apart are one), cut to the rows that changed in it
// (rows a few unchanged rows apart count as one run). The reel box is marked changed whole on
// every tick while only the reels still turning change, each in its own column: a rectangle per
// turning reel, and nothing for the stopped ones or the gaps between reels. Every differing
// pixel lies in one of the rectangles, and the rectangles do not overlap. A frame of a new size
// (or the first) is taken whole.
std::vector<Rect> TakeChanges(Surface& shown, const Surface& frame, Rect changed);

// Unchanged columns (and rows) fewer than these do not split a changed part in two: a split
// costs a request to the display and the scaler's reach across the seam twice.
inline constexpr int kChangeColumnGap = 4;
inline constexpr int kChangeRowGap = 4;

} // namespace velmora
