#pragma once
// The time of day, for what a person reads back later (when a game of the journal was played).
// Nothing is timed or seeded with it: intervals come from Host::Now. The host is the game's wall
// clock; tests give a fixed one.

#include <cstdint>

namespace velmora {

class WallClock {
public:
    virtual ~WallClock() = default;
    // Seconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t SecondsSince1970() = 0;
};

} // namespace velmora
