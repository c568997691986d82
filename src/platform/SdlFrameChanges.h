#pragma once
// What a new frame really changes against the frame last shown, for the SDL host's presenters.
// Plain pixel work, kept apart so it can be checked without a display.

#include "platform/Surface.h"

namespace velmora {

// Brings `shown` (the frame last shown) up to `frame`, which differs from it only inside
// `changed`, and returns the bounds of the pixels that really differed. The reel box is marked
// changed whole on every tick while only the reels still turning change: what is scaled and
// sent is cut to them. A frame of a new size (or the first) is taken whole.
Rect TakeChanges(Surface& shown, const Surface& frame, Rect changed);

} // namespace velmora
