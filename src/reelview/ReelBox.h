#pragma once
// The reel box: five reels of 128 x 128 symbols side by side, 22 pixels apart, on the dark grey
// that also shows wherever the game area has nothing of its own. Every window that shows reels
// (the main window, the recall of the last games) lays them out from here.

#include "paytable/PayMath.h"
#include "platform/Surface.h"

namespace velmora {

inline constexpr int kSymbolSide = 128;
inline constexpr int kReelPitch = 150; // the left edge of one reel to the next
inline constexpr int kReelBoxWidth = (kReelCount - 1) * kReelPitch + kSymbolSide;
inline constexpr int kReelBoxHeight = kRowCount * kSymbolSide;
inline constexpr Pixel kReelBoxBackColour = Rgb(64, 64, 64);

} // namespace velmora
