#pragma once
// What tests reach inside a machine: the state, set directly to start from a given moment (the view
// is not told), and what the game in progress (or the last one) drew and scored.

#include "game/GameState.h"
#include "game/Machine.h"
#include "paytable/PayMath.h"

#include <array>
#include <cstdint>

namespace velmora {

struct MachineStateAccess {
    static GameState& State(Machine& machine) { return machine.m_state; }
    // Where the reels of the game in progress (or the last one) stop, its score and its win.
    static const std::array<int, kReelCount>& StopStops(const Machine& machine) { return machine.m_stopStops; }
    static const SpinScore& LastScore(const Machine& machine) { return machine.m_score; }
    static std::int64_t LastGameWin(const Machine& machine) { return machine.m_lastGameWin; }
};

} // namespace velmora
