// Whether past outputs predict the next: the attack that recovers a xoshiro256** state from five
// consecutive 64-bit outputs (its update is linear over GF(2), and each output gives away the
// state word it scrambles) predicts the seeded generator's stream exactly, and finds nothing to
// predict in the game's outcome generator.

#include "platform/SeededRandom.h"
#include "platform/SystemRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {
namespace {

constexpr int kStateBits = 256;
using Combination = std::bitset<kStateBits>; // which bits of the first state a bit is the XOR of
using SymbolicWord = std::array<Combination, 64>;

SymbolicWord ShiftLeft(const SymbolicWord& word, int k)
{
    SymbolicWord shifted {};
    for (int bit = k; bit < 64; ++bit)
        shifted[std::size_t(bit)] = word[std::size_t(bit - k)];
    return shifted;
}

SymbolicWord RotateLeft(const SymbolicWord& word, int k)
{
    SymbolicWord rotated {};
    for (int bit = 0; bit < 64; ++bit)
        rotated[std::size_t(bit)] = word[std::size_t((bit - k + 64) % 64)];
    return rotated;
}

void XorInto(SymbolicWord& into, const SymbolicWord& other)
{
    for (std::size_t bit = 0; bit < 64; ++bit)
        into[bit] ^= other[bit];
}

std::uint64_t InverseOfOdd(std::uint64_t odd)
{
    std::uint64_t inverse = odd;
    for (int i = 0; i < 6; ++i)
        inverse *= 2 - odd * inverse;
    return inverse;
}

// The output is rotl(s1 * 5, 7) * 9: multiplying by 9 and 5 is invertible modulo 2^64, so each
// output names its s1 exactly.
std::uint64_t ScrambledWordOf(std::uint64_t output)
{
    const std::uint64_t rotated = output * InverseOfOdd(9);
    return ((rotated >> 7) | (rotated << 57)) * InverseOfOdd(5);
}

// The state before the first of `outputs` when one explains them all, by Gaussian elimination
// over GF(2); nothing when no state does (or, with fewer equations than bits, when many do).
std::optional<std::array<std::uint64_t, 4>> RecoverState(const std::vector<std::uint64_t>& outputs)
{
    std::array<SymbolicWord, 4> s {};
    for (std::size_t word = 0; word < 4; ++word)
        for (std::size_t bit = 0; bit < 64; ++bit)
            s[word][bit].set(word * 64 + bit);

    struct Equation {
        Combination bits;
        bool value = false;
    };
    std::vector<Equation> equations;
    for (const std::uint64_t output : outputs) {
        const std::uint64_t s1 = ScrambledWordOf(output);
        for (int bit = 0; bit < 64; ++bit)
            equations.push_back({ s[1][std::size_t(bit)], ((s1 >> bit) & 1) != 0 });
        // xoshiro256**'s update, on the symbols.
        const SymbolicWord t = ShiftLeft(s[1], 17);
        XorInto(s[2], s[0]);
        XorInto(s[3], s[1]);
        XorInto(s[1], s[2]);
        XorInto(s[0], s[3]);
        XorInto(s[2], t);
        s[3] = RotateLeft(s[3], 45);
    }

    std::vector<int> pivotOf(kStateBits, -1);
    std::size_t row = 0;
    for (int column = 0; column < kStateBits && row < equations.size(); ++column) {
        std::size_t pivot = row;
        while (pivot < equations.size() && !equations[pivot].bits.test(std::size_t(column)))
            ++pivot;
        if (pivot == equations.size())
            continue;
        std::swap(equations[row], equations[pivot]);
        for (std::size_t other = 0; other < equations.size(); ++other) {
            if (other != row && equations[other].bits.test(std::size_t(column))) {
                equations[other].bits ^= equations[row].bits;
                equations[other].value ^= equations[row].value;
            }
        }
        pivotOf[std::size_t(column)] = int(row);
        ++row;
    }
    for (std::size_t rest = row; rest < equations.size(); ++rest)
        if (equations[rest].value)
            return std::nullopt; // 0 = 1: no state gives these outputs
    if (row < std::size_t(kStateBits))
        return std::nullopt;

    std::array<std::uint64_t, 4> state {};
    for (int column = 0; column < kStateBits; ++column)
        if (equations[std::size_t(pivotOf[std::size_t(column)])].value)
            state[std::size_t(column / 64)] |= std::uint64_t(1) << (column % 64);
    return state;
}

// What the attack makes of five outputs of `random`: the next `count` words it predicts, or
// nothing when it finds no state.
struct Attack {
    std::optional<std::vector<std::uint64_t>> predicted;
    std::vector<std::uint64_t> actual;
};

Attack AttackFiveOutputs(Random& random, int count)
{
    std::vector<std::uint64_t> observed(5);
    for (std::uint64_t& word : observed)
        word = random.NextBits();
    Attack attack;
    for (int i = 0; i < count; ++i)
        attack.actual.push_back(random.NextBits());
    if (const auto state = RecoverState(observed)) {
        SeededRandom replica = SeededRandom::FromState(*state);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(replica.NextBits(), observed[std::size_t(i)]) << "the state found does not give the outputs";
        attack.predicted.emplace();
        for (int i = 0; i < count; ++i)
            attack.predicted->push_back(replica.NextBits());
    }
    return attack;
}

// The seeded generator, anywhere in its stream: five outputs give its state, and the next ten
// thousand words come as predicted. This is what a player who saw five raw words of a generator
// like it could do.
TEST(StatePrediction, FiveOutputsPredictTheSeededGenerator)
{
    for (const std::uint64_t seed :
        { std::uint64_t(0), std::uint64_t(1), std::uint64_t(20240611), ~std::uint64_t(0) }) {
        SeededRandom random(seed);
        for (std::uint64_t skip = 0; skip < seed % 1000; ++skip)
            random.NextBits();
        const Attack attack = AttackFiveOutputs(random, 10'000);
        ASSERT_TRUE(attack.predicted.has_value()) << "seed " << seed << ": no state found";
        EXPECT_EQ(*attack.predicted, attack.actual) << "seed " << seed;
    }
}

// The game's outcome generator: five of its words are explained by no xoshiro state at all (320
// equations on 256 unknowns hold by chance with odds of 2^-64), and nothing it draws next is
// predicted.
TEST(StatePrediction, FiveOutputsPredictNothingOfTheOutcomeGenerator)
{
    SystemRandom outcomes;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const Attack attack = AttackFiveOutputs(outcomes, 1000);
        if (!attack.predicted)
            continue;
        int right = 0;
        for (std::size_t i = 0; i < attack.actual.size(); ++i)
            right += (*attack.predicted)[i] == attack.actual[i] ? 1 : 0;
        ADD_FAILURE() << "a state was found for the outcome generator; it predicted " << right << " of 1000 words";
    }
}

} // namespace
} // namespace velmora
