#pragma once
// A wall clock that stands where a test puts it, for machines built without a host.

#include "platform/WallClock.h"

#include <cstdint>

namespace velmora::test {

class FixedWallClock : public WallClock {
public:
    static constexpr std::int64_t kStart = 1'767'225'600; // 2026-01-01 00:00 UTC

    std::int64_t SecondsSince1970() override { return seconds; }

    std::int64_t seconds = kStart;
};

} // namespace velmora::test
