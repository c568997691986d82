#pragma once
// Exact scaling of uniform random words to a choice among `bound` values, by rejection: every
// value gets exactly the same number of words, and the few words left over are drawn again. A
// word w of WordBits bits is multiplied by the bound; the high part of the product is the choice,
// and the word is rejected when the low part falls below 2^WordBits mod bound (D. Lemire, "Fast
// random integer generation in an interval", 2019). That threshold needs a division only when the
// low part is below the bound, so a draw costs one multiplication almost always.
//
// WordBits is 64 for every generator of the game; the smaller widths let a test enumerate every
// word and count what each value gets.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace velmora {

template<int WordBits> class UniformScaling {
    static_assert(WordBits >= 1 && WordBits <= 64);

public:
    static constexpr std::uint64_t kWordMask = WordBits == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << WordBits) - 1;

    // Words 0 .. Threshold(bound) - 1 of each bound-sized run of products are the ones rejected:
    // 2^WordBits mod bound of them in all. `bound` is 1 .. 2^WordBits.
    static constexpr std::uint64_t Threshold(std::uint64_t bound)
    {
        // (2^WordBits - bound) mod bound, computed in WordBits-bit arithmetic.
        return ((kWordMask - bound + 1) & kWordMask) % bound;
    }

    // The choice 0 .. bound - 1 that `word` gives, or nothing when it is one of the rejected.
    static constexpr std::optional<std::uint64_t> Scale(std::uint64_t word, std::uint64_t bound)
    {
        const Product product = Multiply(word & kWordMask, bound);
        if (!Accepted(product, bound)) [[unlikely]]
            return std::nullopt;
        return product.high;
    }

    // Draws words from `nextWord` until one is accepted; the choice 0 .. bound - 1. A bound of 0,
    // or one past 2^WordBits, is a fault of the caller's and throws std::invalid_argument.
    template<typename NextWord> static std::uint64_t Below(NextWord&& nextWord, std::uint64_t bound)
    {
        if (bound == 0 || (WordBits < 64 && bound > kWordMask + 1)) [[unlikely]]
            ThrowBadBound();
        for (;;) {
            // Scale without its std::optional, which kept the simulator's loop from running as fast.
            const Product product = Multiply(nextWord() & kWordMask, bound);
            if (Accepted(product, bound)) [[likely]]
                return product.high;
        }
    }

private:
    // Out of line, so that the draw itself stays small enough to inline into the simulator's loop.
    [[noreturn, gnu::cold, gnu::noinline]] static void ThrowBadBound()
    {
        throw std::invalid_argument("a random choice needs 1 to 2^" + std::to_string(WordBits) + " values");
    }

    struct Product {
        std::uint64_t high = 0; // the product's bits from WordBits up
        std::uint64_t low = 0;  // its low WordBits bits
    };

    // The threshold's division is needed only when the low part is below the bound.
    static constexpr bool Accepted(const Product& product, std::uint64_t bound)
    {
        return product.low >= bound || product.low >= Threshold(bound);
    }

    static constexpr Product Multiply(std::uint64_t word, std::uint64_t bound)
    {
        __extension__ using Wide = unsigned __int128;
        const Wide product = Wide(word) * Wide(bound);
        return { std::uint64_t(product >> WordBits), std::uint64_t(product) & kWordMask };
    }
};

} // namespace velmora
