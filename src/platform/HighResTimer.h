#pragma once
// The periodic tick source of the spin: polled in a loop, it calls its OnTimer handler on each
// poll at which more than one interval (10 ms in the game) has passed since the last tick. Its
// Enabled property is the game's flag that the reels are spinning. It measures with the
// platform's high-resolution counter, or with the seconds clock when there is none.

#include "platform/PerformanceCounter.h"
#include "platform/TimerCore.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace velmora {

class HighResTimer {
public:
    // `yield` lets the window system handle pending events once (EventLoop::DoEvents in the game).
    HighResTimer(PerformanceCounter& counter, std::function<void()> yield, std::function<void()> onTimer = {});

    // Sets the interval and switches the timer off.
    void Reset(std::int32_t intervalMilliseconds);

    // One poll: calls OnTimer when the timer is on and the interval has elapsed; yields once
    // when the timer is off or the interval has not elapsed yet.
    void PollTimer();

    // How long until a poll would tick, read from the counter now: nothing when the timer is
    // off or runs on the seconds clock. For the polling loop, to wake in time for the tick.
    std::optional<Nanoseconds> TimeUntilDue();

    bool Enabled() const { return m_enabled; }
    // Switching the timer on again keeps the last tick's mark, so the first poll of a new spin
    // gives a tick at once.
    void SetEnabled(bool on) { m_enabled = on; }

    void SetOnTimer(std::function<void()> onTimer) { m_onTimer = std::move(onTimer); }

    bool HasCounter() const { return m_core.HasCounter(); }
    std::int32_t TicksPerInterval() const { return m_interval.ticks; }
    CounterValue LastCount() const { return m_lastTick.count; }

private:
    // True when more than the interval has passed since the last tick (the first poll marks the
    // time); yields once when not.
    bool IntervalElapsed();

    TimerCore m_core;
    std::function<void()> m_yield;
    std::function<void()> m_onTimer;
    TimerInterval m_interval;
    bool m_enabled = false;
    TimerReading m_lastTick;
};

} // namespace velmora
