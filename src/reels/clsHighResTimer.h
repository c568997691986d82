#pragma once
// A stopwatch on the high-resolution counter: set a time mark, then poll TimeUp until the given
// number of milliseconds has passed (the double-up's 500 ms wait). It also offers the interval
// check of HighResTimer through Elapsed, without a tick handler.

#include "platform/PerformanceCounter.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace velmora {

class clsHighResTimer {
public:
    // Reads the counter frequency; the timer starts switched off.
    clsHighResTimer(PerformanceCounter& counter, std::function<void()> yield);

    // Stores the present time as the mark.
    void SetTimeMark();

    // True when more than `milliseconds` have passed since the mark. Never moves the mark.
    bool TimeUp(std::int32_t milliseconds);

    // Sets the interval only; the timer stays on or off as it was.
    void HighResTimerInit(std::int32_t milliseconds);

    // When enabled, whether the interval has elapsed; when not, yields once and gives nothing
    // (which reads as false).
    std::optional<bool> Elapsed();

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool torF) { m_enabled = torF; }

    bool HasCounter() const { return m_hasCounter; }
    std::int32_t TicksPerInterval() const { return m_ticksPerInterval; }

private:
    bool CounterElapsed();
    bool ClockElapsed();

    PerformanceCounter& m_counter;
    std::function<void()> m_yield;
    CounterValue m_frequency;
    bool m_hasCounter = false;
    std::int32_t m_ticksPerInterval = 0;
    float m_intervalSeconds = 0;
    bool m_enabled = false;
    CounterValue m_lastCount;
    CounterValue m_nowCount;
    float m_lastTime = 0;
    CounterValue m_markCount;
    float m_markTime = 0;
};

} // namespace velmora
