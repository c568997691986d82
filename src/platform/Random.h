#pragma once
// The one interface every random draw of the game goes through: uniform 64-bit words, and a
// choice among 1..n scaled from them exactly (UniformScaling). Two kinds stand behind it:
// - SystemRandom, the outcome generator: every word straight from the operating system's
//   cryptographic generator. The game draws its reel stops, row order and cards from it alone.
// - SeededRandom, a fast reproducible generator: tests, the simulator and tools pass it for
//   outcomes, and the game uses one of its own, seeded from SystemRandom, for cosmetic draws (the
//   reels' blur), so that the animation never takes a word that could have become an outcome.
// Nothing is seeded or reseeded from the clock.

#include "platform/UniformScaling.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace velmora {

class Random {
public:
    virtual ~Random() = default;

    // A uniform 64-bit word.
    virtual std::uint64_t NextBits() = 0;

    // One of 1..n with exactly equal chance; n below 1 throws std::invalid_argument.
    int Choose(int n)
    {
        if (n < 1) [[unlikely]]
            ThrowNoValues(n);
        return int(UniformScaling<64>::Below([this] { return NextBits(); }, std::uint64_t(n))) + 1;
    }

private:
    [[noreturn, gnu::cold, gnu::noinline]] static void ThrowNoValues(int n)
    {
        throw std::invalid_argument("a random choice needs at least one value, not " + std::to_string(n));
    }

protected:
    Random() = default;
    Random(const Random&) = default;
    Random& operator=(const Random&) = default;
    Random(Random&&) = default;
    Random& operator=(Random&&) = default;
};

} // namespace velmora
