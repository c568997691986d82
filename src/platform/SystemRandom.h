#pragma once
// The game's outcome generator: every 64-bit word is read from the operating system's
// cryptographic generator (getrandom(2) on Linux, a ChaCha20-based generator that the kernel
// seeds and reseeds from its entropy sources). The program keeps no state of its own to seed,
// reseed, leak or copy: a word is not known to anyone before it is drawn, and past words say
// nothing of the next even to one who knows the algorithm.
//
// getrandom waits until the kernel's generator is seeded once after boot, is restarted when a
// signal interrupts it, and is read again for what a short read left out. Any other failure
// throws RandomFailure: the game then stops with its message (main catches it) rather than draw
// from anything predictable. No other source is ever tried.

#include "platform/Random.h"

#include <cstddef>
#include <functional>
#include <stdexcept>

#include <sys/types.h>

namespace velmora {

class RandomFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SystemRandom final : public Random {
public:
    // Reads `length` bytes into `buffer` as getrandom(buffer, length, 0) does: the bytes read, or
    // -1 with errno set.
    using ReadFunction = std::function<ssize_t(void* buffer, std::size_t length)>;

    SystemRandom();
    // With another read in place of getrandom, for tests of interrupted, short and failed reads.
    explicit SystemRandom(ReadFunction read);

    std::uint64_t NextBits() final;

    // Fills `buffer` completely from the generator, or throws RandomFailure.
    void Fill(void* buffer, std::size_t length);

private:
    ReadFunction m_read;
};

} // namespace velmora
