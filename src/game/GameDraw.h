#pragma once
// The draws that decide a game, made before its reels move: the five start stops (reel 1 first,
// each 1..25) and then the row order (1..6), each one choice from the machine's outcome
// generator. Each reel ends its spin kSymbolsToAnimate stops past its start. The machine and
// `velmora-math rng outcomes` both draw through this, so what a lab collects is what the game plays.

#include "paytable/PayMath.h"
#include "platform/Random.h"

#include <array>

namespace velmora {

struct GameDraw {
    std::array<int, kReelCount> startStops {};
    int rowOrder = 1;

    static GameDraw From(Random& outcomes);
    // Where each reel stops: its start stop moved on by its spin length, around the strip.
    std::array<int, kReelCount> StopStops() const;
};

} // namespace velmora
