/*
 * Turns polls of a counter into periodic ticks. While the timer is on, a poll compares the counter
 * with the mark of the last tick, then either moves the mark and calls the handler or yields once.
 * The wait estimate reads the same mark and interval without changing them.
 */
#include "platform/HighResTimer.h"

#include "platform/CounterHalves.h"

#include <cmath>

namespace velmora {

HighResTimer::HighResTimer(PerformanceCounter& counter, std::function<void()> yield, std::function<void()> onTimer)
    : m_core(counter)
    , m_yield(std::move(yield))
    , m_onTimer(std::move(onTimer))
{
}

void HighResTimer::Reset(std::int32_t intervalMilliseconds)
{
    m_core.ReadFrequency();
    const TimerInterval interval = m_core.IntervalOf(intervalMilliseconds);
    // Without a counter the tick count of an earlier interval is kept; it is not used.
    if (m_core.HasCounter())
        m_interval.ticks = interval.ticks;
    m_interval.seconds = interval.seconds;
    m_enabled = false;
}

void HighResTimer::PollTimer()
{
    if (!m_enabled) {
        if (m_yield)
            m_yield();
        return;
    }
    if (IntervalElapsed() && m_onTimer)
        m_onTimer();
}

std::optional<Nanoseconds> HighResTimer::TimeUntilDue()
{
    // There is also no estimate before a first poll has set the mark, nor for a frequency that the
    // division below could not use.
    if (!m_enabled || !m_core.HasCounter() || m_core.TicksPerSecond() <= 0 || !m_core.IsSet(m_lastTick))
        return std::nullopt;
    const CounterValue now = m_core.Now().count;
    if (HalvesJumped(m_lastTick.count, now))
        return Nanoseconds(0);
    // A tick comes once more than the interval's ticks have passed.
    const std::int64_t ticksLeft = std::int64_t(m_interval.ticks) + 1 - LowDifference(m_lastTick.count, now);
    if (ticksLeft <= 0)
        return Nanoseconds(0);
    // Rounded up so that a wait of this length does not end short of the tick. With 10000 interval
    // ticks and 9998 gone, 3 are left: 3000 ns at 1 MHz.
    return Nanoseconds(std::ceil(double(ticksLeft) * 1e9 / m_core.TicksPerSecond()));
}

bool HighResTimer::IntervalElapsed()
{
    const TimerReading now = m_core.Now();
    if (!m_core.IsSet(m_lastTick))
        m_lastTick = now;
    if (m_core.MoreThan(m_interval, m_lastTick, now)) {
        // The mark moves to this poll, not on by one interval, so a poll 35 ms late gives one tick
        // and no burst.
        m_lastTick = now;
        return true;
    }
    if (m_yield)
        m_yield();
    return false;
}

} // namespace velmora
