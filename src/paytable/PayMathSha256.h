#pragma once
// SHA-256 (FIPS 180-4), small and dependency-free, for the fingerprint of the pay tables
// (PayMathTables.h). Part of the pure pay-math library, which the game and velmora-math share, so
// both print the same fingerprint from the same code.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();

    // Adds bytes to the message; any split of a message into pieces gives the same digest.
    void Update(std::string_view bytes);
    // Pads the message, returns its digest and starts a new, empty message.
    Digest Finish();

    // The digest of `bytes` as 64 lowercase hexadecimal digits, as sha256sum prints it.
    static std::string Hex(std::string_view bytes);

private:
    void Compress(const std::uint8_t* block);
    void Reset();

    std::array<std::uint32_t, 8> m_state {};
    std::array<std::uint8_t, 64> m_block {};
    std::size_t m_blockUsed = 0;
    std::uint64_t m_messageBytes = 0;
};

} // namespace velmora
