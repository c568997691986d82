#pragma once
// The two ways the machine can be played.

namespace velmora {

enum class GameType {
    Credits, // the player's credits are staked and wins are paid
    Percent, // payout measuring: stakes and wins are only counted, no money moves
};

} // namespace velmora
