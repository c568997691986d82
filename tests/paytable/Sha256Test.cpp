// SHA-256 against the published test vectors, messages that end at and around the block
// boundaries where the padding changes, and a message fed in pieces.

#include "paytable/PayMathSha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// Checks the hash in two ways: one-shot digests against literal hex strings, then one message
// streamed in pieces against its own one-shot digest. The generated messages have an exact length
// and cycle through ten digits, so length 12 gives 012345678901. The local hex helper puts a
// finished raw digest into the same lowercase form as the one-shot call, so the two compare as
// strings.
std::string Digits(std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text.push_back(char('0' + i % 10));
    return text;
}

std::string Hex(const Sha256::Digest& digest)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : digest) {
        // High half first, and always two characters, so 0x0a becomes "0a" and leading zeros
        // survive.
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0f]);
    }
    return text;
}

TEST(Sha256, PublishedVectorsAndBlockBoundaries)
{
    struct Case {
        std::string message;
        const char* digest;
    };
    // Lengths 119 and 120 are 64 + 55 and 64 + 56: the same padding boundary, met after one full
    // block.
    const std::vector<Case> cases {
        // FIPS 180-4 examples and the NIST test vectors.
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
        { "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopq"
          "rstu",
            "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1" },
        { std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0" },
        // 55 bytes leave room for the length in the last block, 56 do not; 64 fill a block.
        { Digits(55), "f34d5a0f80c0cbf84c8c0b90218c22637abd199965249da736a20143c8c9c9d9" },
        { Digits(56), "83aa034bda83e458a0dc9cbce0d4e354716aa0ff770ed37ac0ed2b292052e4af" },
        { Digits(63), "074f6e9ac301d5d1b6df6f1dfb8c6f89c187ea945d352ce6a29279a9c630680b" },
        { Digits(64), "9674d9e078535b7cec43284387a6ee39956188e735a85452b0050b55341cda56" },
        { Digits(65), "52774b57c10e45040a61c14d35c1c8ebefe880082313aa0a21ebb077734cd067" },
        { Digits(119), "d0cb70d05ff14123f114c0cca360c62077379cf1ac90e1bfafa9e9e4d827596a" },
        { Digits(120), "08642f0525963875af954100280fe3009293fa7e19c273444f31464c9b089243" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sha256::Hex(c.message), c.digest) << c.message.size() << " bytes";
}

TEST(Sha256, PiecesGiveTheDigestOfTheWholeAndFinishStartsAfresh)
{
    const std::string message = Digits(200);
    const std::string whole = Sha256::Hex(message);
    // One object serves all the rounds, so every round after the first also depends on Finish
    // having reset it.
    Sha256 hash;
    for (const std::size_t piece : { 1u, 7u, 63u, 64u, 65u }) {
        // The last piece may be short, since substr stops at the end: pieces of 63 start at 0, 63,
        // 126 and 189, the last holding 11 bytes.
        for (std::size_t at = 0; at < message.size(); at += piece)
            hash.Update(std::string_view(message).substr(at, piece));
        EXPECT_EQ(Hex(hash.Finish()), whole) << "pieces of " << piece;
    }
}

} // namespace
} // namespace velmora
