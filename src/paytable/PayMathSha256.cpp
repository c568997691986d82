/*
 * Computes SHA-256 over a message that may arrive in pieces. Update collects bytes in a 64-byte
 * block and hands each full block to Compress, which folds it into the eight state words. Finish
 * pads the last block, writes the state out as the digest and resets the object for the next
 * message. Between calls the block is never full, and both Update and Finish rely on that.
 */
#include "paytable/PayMathSha256.h"

#include <algorithm>
#include <bit>

namespace velmora {

namespace {

constexpr std::array<std::uint32_t, 64> kRoundConstants {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, //
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, //
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, //
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, //
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, //
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, //
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3, //
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2, //
};

constexpr std::array<std::uint32_t, 8> kInitialState {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19, //
};

// Built by shifts, so the result does not depend on the byte order of the machine. Each byte is
// widened to unsigned first, because a plain byte would promote to signed int before the shift by
// 24.
std::uint32_t BigEndianWord(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8
        | std::uint32_t(bytes[3]);
}

} // namespace

Sha256::Sha256() { Reset(); }

void Sha256::Reset()
{
    // The old block bytes may stay: with m_blockUsed at 0 they are overwritten by new data or by
    // the padding before Compress reads them.
    m_state = kInitialState;
    m_blockUsed = 0;
    m_messageBytes = 0;
}

void Sha256::Update(std::string_view bytes)
{
    m_messageBytes += bytes.size();
    for (const char byte : bytes) {
        // char may be signed, so the cast keeps bytes from 0x80 up at their unsigned value.
        m_block[m_blockUsed++] = static_cast<std::uint8_t>(byte);
        // Compressing at once, not on the next byte, leaves at least one free place for the marker
        // byte that Finish adds.
        if (m_blockUsed == m_block.size()) {
            Compress(m_block.data());
            m_blockUsed = 0;
        }
    }
}

Sha256::Digest Sha256::Finish()
{
    // The length covers the message alone, without padding, and is kept in bits: 3 bytes give 24.
    const std::uint64_t messageBits = m_messageBytes * 8;
    // A one bit, zeros up to 56 bytes into a block, then the message length in bits, big-endian.
    m_block[m_blockUsed++] = 0x80;
    // The length needs the last 8 bytes of a block. A 55-byte tail plus the marker fills exactly
    // 56 and fits; a 56-byte tail reaches 57, so this block is zero-filled and compressed and the
    // length goes into another.
    if (m_blockUsed > 56) {
        std::fill(m_block.begin() + std::ptrdiff_t(m_blockUsed), m_block.end(), std::uint8_t(0));
        Compress(m_block.data());
        m_blockUsed = 0;
    }
    std::fill(m_block.begin() + std::ptrdiff_t(m_blockUsed), m_block.begin() + 56, std::uint8_t(0));
    for (std::size_t i = 0; i < 8; ++i)
        m_block[56 + i] = std::uint8_t(messageBits >> (56 - 8 * i));
    Compress(m_block.data());

    Digest digest {};
    for (std::size_t word = 0; word < m_state.size(); ++word)
        for (std::size_t i = 0; i < 4; ++i)
            digest[word * 4 + i] = std::uint8_t(m_state[word] >> (24 - 8 * i));
    // Only after the digest has been copied out, since this overwrites the state.
    Reset();
    return digest;
}

void Sha256::Compress(const std::uint8_t* block)
{
    std::array<std::uint32_t, 64> schedule {};
    for (std::size_t i = 0; i < 16; ++i)
        schedule[i] = BigEndianWord(block + 4 * i);
    // Each word is made from words 2, 7, 15 and 16 places back, so they must be filled in
    // ascending order. The unsigned sums wrap at 32 bits, which the algorithm requires.
    for (std::size_t i = 16; i < 64; ++i) {
        const std::uint32_t before15 = schedule[i - 15];
        const std::uint32_t before2 = schedule[i - 2];
        const std::uint32_t sigma0 = std::rotr(before15, 7) ^ std::rotr(before15, 18) ^ (before15 >> 3);
        const std::uint32_t sigma1 = std::rotr(before2, 17) ^ std::rotr(before2, 19) ^ (before2 >> 10);
        schedule[i] = schedule[i - 16] + sigma0 + schedule[i - 7] + sigma1;
    }

    // These are copies; m_state keeps the values from before the block, to which the result is
    // added at the end.
    auto [a, b, c, d, e, f, g, h] = m_state;
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint32_t sum1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
        const std::uint32_t choose = (e & f) ^ (~e & g);
        const std::uint32_t first = h + sum1 + choose + kRoundConstants[i] + schedule[i];
        const std::uint32_t sum0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t second = sum0 + majority;
        // The order matters: each variable takes its neighbour's old value before that neighbour
        // is overwritten, and e needs d before d takes c.
        h = g;
        g = f;
        f = e;
        e = d + first;
        d = c;
        c = b;
        b = a;
        a = first + second;
    }
    const std::array<std::uint32_t, 8> added { a, b, c, d, e, f, g, h };
    for (std::size_t i = 0; i < m_state.size(); ++i)
        m_state[i] += added[i];
}

std::string Sha256::Hex(std::string_view bytes)
{
    Sha256 hash;
    hash.Update(bytes);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : hash.Finish()) {
        // High digit first, and both digits every time, so 0x0f becomes "0f" and the text keeps
        // its fixed length.
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0f]);
    }
    return text;
}

} // namespace velmora
