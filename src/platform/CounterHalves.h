#pragma once
// Comparisons on high-resolution counter values as the game's timers make them: only the two
// signed 32-bit halves are ever compared or subtracted, never the whole 64-bit number.

#include "platform/PerformanceCounter.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace velmora {

constexpr int SignOf(std::int32_t value) { return (value > 0) - (value < 0); }

// True when the high halves differ or the low halves lie on different sides of zero: the
// timers then count the interval as elapsed at once, however little time has passed.
constexpr bool HalvesJumped(CounterValue earlier, CounterValue later)
{
    return earlier.high != later.high || SignOf(earlier.low) != SignOf(later.low);
}

// Low half of `later` minus low half of `earlier`. The halves have the same sign whenever the
// timers subtract them, but the difference is formed in 64 bits so it can never overflow.
constexpr std::int64_t LowDifference(CounterValue earlier, CounterValue later)
{
    return std::int64_t(later.low) - std::int64_t(earlier.low);
}

// Int(milliseconds x F / 1000), rounded down, F being the low half of the frequency taken as a
// signed number; kept within 32 bits whatever the frequency.
inline std::int32_t TicksForInterval(std::int32_t milliseconds, CounterValue frequency)
{
    const double ticks = std::floor(double(milliseconds) * double(frequency.low) / 1000.0);
    constexpr auto kLowest = double(std::numeric_limits<std::int32_t>::min());
    constexpr auto kHighest = double(std::numeric_limits<std::int32_t>::max());
    if (ticks < kLowest)
        return std::numeric_limits<std::int32_t>::min();
    if (ticks > kHighest)
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(ticks);
}

} // namespace velmora
