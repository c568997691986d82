// The exact scaling of random words to a choice: every value gets the same number of words, and
// the words rejected are exactly the ones that would have favoured some values.

#include "platform/UniformScaling.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace velmora {
namespace {

__extension__ using Wide = unsigned __int128;

// Every word of a small width, once each: each value of 0..bound-1 is given by exactly
// floor(2^bits / bound) of them and 2^bits mod bound are drawn again.
template<int Bits> void ExpectEveryValueEquallyOften(std::uint64_t bound)
{
    const std::uint64_t words = std::uint64_t(1) << Bits;
    std::vector<std::uint64_t> hits(bound, 0);
    std::uint64_t rejected = 0;
    for (std::uint64_t word = 0; word < words; ++word) {
        const auto choice = UniformScaling<Bits>::Scale(word, bound);
        if (!choice) {
            ++rejected;
            continue;
        }
        ASSERT_LT(*choice, bound) << "word " << word;
        ++hits[*choice];
    }
    for (std::uint64_t value = 0; value < bound; ++value)
        ASSERT_EQ(hits[value], words / bound) << Bits << " bits, bound " << bound << ", value " << value;
    EXPECT_EQ(rejected, words % bound) << Bits << " bits, bound " << bound;
}

TEST(UniformScaling, EveryValueGetsTheSameNumberOfWords)
{
    // Divisors of the word count (nothing rejected), the game's 4, 6 and 25, primes, a bound just
    // past half the words (nearly half rejected) and the whole word range.
    for (const std::uint64_t bound : { 1u, 2u, 3u, 4u, 5u, 6u, 7u, 25u, 100u, 129u, 255u, 256u })
        ExpectEveryValueEquallyOften<8>(bound);
    for (const std::uint64_t bound : { 3u, 6u, 25u, 1000u, 2049u, 4095u, 4096u })
        ExpectEveryValueEquallyOften<12>(bound);
    for (const std::uint64_t bound : { 25u, 6u, 32769u, 65535u })
        ExpectEveryValueEquallyOften<16>(bound);
}

// The inverse of an odd number modulo 2^64, by Newton's iteration.
std::uint64_t InverseOfOdd(std::uint64_t odd)
{
    std::uint64_t inverse = odd;
    for (int i = 0; i < 6; ++i)
        inverse *= 2 - odd * inverse;
    return inverse;
}

// At 64 bits the words cannot be enumerated; the threshold is checked against 2^64 mod bound
// worked out in 128-bit arithmetic, and the words right at it: the low part of word * bound one
// below the threshold is rejected, at the threshold accepted with the high part as the choice.
TEST(UniformScaling, RejectsExactlyBelowTheThresholdAt64Bits)
{
    const Wide twoTo64 = Wide(1) << 64;
    for (const std::uint64_t bound : { std::uint64_t(3), std::uint64_t(25), std::uint64_t(1'000'000'007),
             (std::uint64_t(1) << 63) + 1, ~std::uint64_t(0) - 2, ~std::uint64_t(0) }) {
        const auto threshold = std::uint64_t(twoTo64 % bound);
        ASSERT_EQ(UniformScaling<64>::Threshold(bound), threshold) << bound;
        ASSERT_GT(threshold, 0u) << bound;
        const std::uint64_t inverse = InverseOfOdd(bound);
        const std::uint64_t lastRejected = (threshold - 1) * inverse; // word * bound = threshold - 1 mod 2^64
        const std::uint64_t firstAccepted = threshold * inverse;
        EXPECT_EQ(UniformScaling<64>::Scale(lastRejected, bound), std::nullopt) << bound;
        const auto accepted = UniformScaling<64>::Scale(firstAccepted, bound);
        ASSERT_TRUE(accepted.has_value()) << bound;
        EXPECT_EQ(*accepted, std::uint64_t((Wide(firstAccepted) * bound) >> 64)) << bound;
        EXPECT_LT(*accepted, bound);
    }
    // A power of two divides the words evenly: no word is rejected, the top bits are the choice.
    for (const int bits : { 0, 2, 5, 63 }) {
        const std::uint64_t bound = std::uint64_t(1) << bits;
        EXPECT_EQ(UniformScaling<64>::Threshold(bound), 0u) << bound;
        EXPECT_EQ(UniformScaling<64>::Scale(0, bound), std::optional<std::uint64_t>(0)) << bound;
        EXPECT_EQ(UniformScaling<64>::Scale(~std::uint64_t(0), bound), std::optional<std::uint64_t>(bound - 1));
    }
}

// Words from a list, counted.
class ListedWords final : public Random {
public:
    explicit ListedWords(std::vector<std::uint64_t> words) : m_words(std::move(words)) { }
    std::uint64_t NextBits() override { return m_words.at(m_drawn++); }
    std::size_t Drawn() const { return m_drawn; }

private:
    std::vector<std::uint64_t> m_words;
    std::size_t m_drawn = 0;
};

// A rejected word is drawn again, as often as it takes; an accepted one is used at once.
TEST(UniformScaling, ChooseDrawsAgainAfterARejectedWord)
{
    // For 3 values, the word 0 is rejected (2^64 mod 3 = 1), the largest word gives 3.
    ListedWords words({ 0, 0, ~std::uint64_t(0), 5 });
    EXPECT_EQ(words.Choose(3), 3);
    EXPECT_EQ(words.Drawn(), 3u);
    EXPECT_EQ(words.Choose(3), 1);
    EXPECT_EQ(words.Drawn(), 4u);
}

TEST(UniformScaling, AChoiceWithoutValuesIsRefused)
{
    ListedWords words({ 1, 2, 3 });
    for (const int n : { 0, -1, -25 })
        EXPECT_THROW(words.Choose(n), std::invalid_argument) << n;
    EXPECT_EQ(words.Drawn(), 0u);
    EXPECT_THROW(UniformScaling<8>::Below([] { return std::uint64_t(0); }, 257), std::invalid_argument);
}

} // namespace
} // namespace velmora
