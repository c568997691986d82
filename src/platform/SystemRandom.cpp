/*
 * Turns a byte-reading function, getrandom unless the caller supplies another, into whole 64-bit
 * words. NextBits hands an eight-byte array to Fill, which keeps calling the reader until the
 * array is full or throws, so a partly filled word is never returned.
 */
#include "platform/SystemRandom.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

#include <sys/random.h>

namespace velmora {

namespace {

ssize_t ReadKernelGenerator(void* buffer, std::size_t length) { return ::getrandom(buffer, length, 0); }

} // namespace

SystemRandom::SystemRandom() : m_read(ReadKernelGenerator) { }

SystemRandom::SystemRandom(ReadFunction read) : m_read(std::move(read)) { }

std::uint64_t SystemRandom::NextBits()
{
    unsigned char bytes[sizeof(std::uint64_t)] {};
    Fill(bytes, sizeof bytes);
    return std::bit_cast<std::uint64_t>(bytes);
}

void SystemRandom::Fill(void* buffer, std::size_t length)
{
    auto* next = static_cast<unsigned char*>(buffer);
    std::size_t left = length;
    while (left > 0) {
        const ssize_t got = m_read(next, left);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Saved at once, because building the message may itself change errno.
            const int error = errno;
            throw RandomFailure("the operating system's random generator failed (getrandom: "
                + std::string(std::strerror(error)) + "); no game is drawn from anything else");
        }
        // Zero bytes would repeat the loop without progress; a count above `left` would wrap the
        // unsigned subtraction below.
        if (got == 0 || std::size_t(got) > left)
            throw RandomFailure("the operating system's random generator returned " + std::to_string(got)
                + " bytes for " + std::to_string(left) + "; no game is drawn from anything else");
        next += got;
        left -= std::size_t(got);
    }
}

} // namespace velmora
