#pragma once
// A stopwatch on the high-resolution counter: set a time mark, then poll TimeUp until the given
// number of milliseconds has passed (the double-up's 500 ms wait). The periodic tick of the spin
// is HighResTimer's.

#include "platform/PerformanceCounter.h"
#include "platform/TimerCore.h"

#include <cstdint>

namespace velmora {

class Stopwatch {
public:
    // Reads the counter frequency.
    explicit Stopwatch(PerformanceCounter& counter);

    // Stores the present time as the mark.
    void SetTimeMark();

    // True when more than `milliseconds` have passed since the mark. Never moves the mark.
    bool TimeUp(std::int32_t milliseconds);

private:
    TimerCore m_core;
    TimerReading m_mark;
};

} // namespace velmora
