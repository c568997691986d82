#pragma once
// A reproducible generator: xoshiro256** (Blackman and Vigna), its 256-bit state spread from a
// 64-bit seed by splitmix64. Fast and statistically sound, but not secret: a handful of outputs
// give away its whole state, so the game never draws an outcome from it. Tests, the simulator and
// tools draw outcomes from it with a seed; the game draws only the reels' cosmetic blur from one.
// A copy continues the same stream, which lets a test look ahead at the next draws.
// Header-only, so the simulator's draws inline.

#include "platform/Random.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora {

class SeededRandom final : public Random {
public:
    explicit SeededRandom(std::uint64_t seed)
    {
        // splitmix64 spreads any seed, 0 included, over the whole state.
        for (auto& word : m_s) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    // The generator that continues from `state` (xoshiro's four words, not all zero): for a test
    // that works a state out from the outputs.
    static SeededRandom FromState(const std::array<std::uint64_t, 4>& state)
    {
        SeededRandom random(0);
        for (std::size_t i = 0; i < state.size(); ++i)
            random.m_s[i] = state[i];
        return random;
    }

    std::uint64_t NextBits() final
    {
        const std::uint64_t result = Rotl(m_s[1] * 5, 7) * 9;
        const std::uint64_t t = m_s[1] << 17;
        m_s[2] ^= m_s[0];
        m_s[3] ^= m_s[1];
        m_s[1] ^= m_s[2];
        m_s[0] ^= m_s[3];
        m_s[2] ^= t;
        m_s[3] = Rotl(m_s[3], 45);
        return result;
    }

private:
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint64_t m_s[4] {};
};

} // namespace velmora
