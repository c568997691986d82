#pragma once
// The one measure of time both of the game's timers use (HighResTimer's periodic tick and the
// Stopwatch's wait): readings of the high-resolution counter, or of the seconds clock when the
// machine has no counter, and whether more than an interval lies between two readings.

#include "platform/PerformanceCounter.h"

#include <cstdint>

namespace velmora {

// One reading of the present: the counter's value, or the seconds clock's without a counter.
struct TimerReading {
    CounterValue count;
    float seconds = 0;
};

// An interval in both units: counter ticks (from the low half of the frequency, see
// TicksForInterval) and seconds of the fallback clock.
struct TimerInterval {
    std::int32_t ticks = 0;
    float seconds = 0;
};

class TimerCore {
public:
    explicit TimerCore(PerformanceCounter& counter) : m_counter(counter) { }

    // Asks for the counter frequency; without a counter every reading is the seconds clock's.
    void ReadFrequency();
    bool HasCounter() const { return m_hasCounter; }
    // Ticks per second of the counter, its frequency's low half; 0 before ReadFrequency.
    double TicksPerSecond() const { return m_ticksPerSecond; }

    TimerInterval IntervalOf(std::int32_t milliseconds) const;
    // Reads the counter, or the seconds clock without one: one query either way.
    TimerReading Now() const;
    // True when a reading holds a time at all (the game's timers take a zero reading for "no
    // mark yet").
    bool IsSet(const TimerReading& reading) const
    {
        return m_hasCounter ? reading.count.low != 0 : reading.seconds != 0;
    }

    // True when more than `interval` lies between `mark` and `now`. On the counter that is also
    // the case whenever the halves jumped (see HalvesJumped); on the seconds clock, whenever
    // the clock went back (it starts again at midnight), so a wait never hangs.
    bool MoreThan(const TimerInterval& interval, const TimerReading& mark, const TimerReading& now) const;

private:
    PerformanceCounter& m_counter;
    bool m_hasCounter = false;
    CounterValue m_frequency;
    double m_ticksPerSecond = 0;
};

} // namespace velmora
