#pragma once
// The game's one random generator: xoshiro256** producing doubles in [0, 1).
// Seeded once, from the operating system's entropy in the game, or from a given seed in tests
// and tools. It is never reseeded from the clock: time-of-day seeds make outcomes predictable
// and repeat the same draw within one clock step, which is unfair in a game of chance.
// Header-only and free of SDL, so velmora-math draws exactly as the game does.

#include <cstdint>
#include <fstream>
#include <random>

namespace velmora {

class Random {
public:
    explicit Random(std::uint64_t seed) { Seed(seed); }

    static Random FromEntropy()
    {
        std::uint64_t seed = 0;
        std::ifstream urandom("/dev/urandom", std::ios::binary);
        if (!urandom.read(reinterpret_cast<char*>(&seed), sizeof seed)) {
            std::random_device device;
            seed = (std::uint64_t(device()) << 32) ^ device();
        }
        return Random(seed);
    }

    // Uniform in [0, 1) with 53 random bits.
    double Next() { return double(NextBits() >> 11) * 0x1.0p-53; }

    // Int(r * n) + 1: a choice among 1..n with equal chance.
    int Choose(int n) { return int(Next() * n) + 1; }

    std::uint64_t NextBits()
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

    void Seed(std::uint64_t seed)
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

    std::uint64_t m_s[4] {};
};

} // namespace velmora
