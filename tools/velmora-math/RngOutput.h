#pragma once
// What `velmora-math rng` writes for a lab's tests of the outcome generator, drawn through the
// game's own code from the generator it is given (the game's SystemRandom in the tool):
// - raw: the generator's 64-bit words, each as 8 bytes little-endian, nothing between them;
// - outcomes: one game a line as the machine draws it (GameDraw), the five start stops 1..25 and
//   the row order 1..6, then the suit 0..3 of one double-up card (DrawCardSuit) drawn after it,
//   as a player who gambles every win once would have it drawn.

#include "CommandLine.h"

#include <cstdint>
#include <ostream>

namespace velmora {
class Random;
}

namespace velmora::math {

class RngOutput {
public:
    // `count` words or games of the game's own outcome generator, SystemRandom.
    static bool WriteFromOutcomeGenerator(RngOutputKind kind, std::uint64_t count, std::ostream& out);
    // Each returns false as soon as `out` fails (a closed pipe, a full disk).
    static bool WriteRaw(Random& outcomes, std::uint64_t words, std::ostream& out);
    static bool WriteOutcomes(Random& outcomes, std::uint64_t games, std::ostream& out);
    // The words of one call to WriteRaw's buffer, and its header line for outcomes.
    static constexpr std::uint64_t kWordsPerWrite = 4096;
    static constexpr const char* kOutcomesHeader = "# stop1 stop2 stop3 stop4 stop5 row_order card_suit";
};

} // namespace velmora::math
