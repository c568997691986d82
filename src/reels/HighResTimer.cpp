/*
 * Produces a periodic tick by polling. Reset sets the interval and leaves the timer off; once it
 * is on, each PollTimer compares the present with the mark of the last tick, then either moves the
 * mark and calls the handler or yields. TimeUntilDue reads the same mark without moving it, so a
 * caller can learn how long the next tick is away.
 */
#include "reels/HighResTimer.h"

#include "reels/CounterHalves.h"

#include <cmath>

namespace velmora {

HighResTimer::HighResTimer(PerformanceCounter& counter, std::function<void()> yield, std::function<void()> onTimer)
    : m_counter(counter)
    , m_yield(std::move(yield))
    , m_onTimer(std::move(onTimer))
{
}

void HighResTimer::Reset(std::int32_t intervalMilliseconds)
{
    CounterValue frequency;
    m_hasCounter = m_counter.QueryFrequency(frequency);
    if (m_hasCounter) {
        m_ticksPerInterval = TicksForInterval(intervalMilliseconds, frequency);
        m_ticksPerSecond = double(frequency.low);
    }
    m_intervalSeconds = float(intervalMilliseconds) / 1000.0f;
    m_enabled = false;
}

void HighResTimer::PollTimer()
{
    if (!m_enabled) {
        if (m_yield)
            m_yield();
        return;
    }
    const bool elapsed = m_hasCounter ? CounterElapsed() : ClockElapsed();
    if (elapsed && m_onTimer)
        m_onTimer();
}

std::optional<Nanoseconds> HighResTimer::TimeUntilDue()
{
    // Without a mark there is nothing to count from; the first poll on the counter sets it.
    if (!m_enabled || !m_hasCounter || m_ticksPerSecond <= 0 || m_lastCount.low == 0)
        return std::nullopt;
    CounterValue now;
    m_counter.QueryCounter(now);
    if (HalvesJumped(m_lastCount, now))
        return Nanoseconds(0);
    // A tick comes once more than the interval's ticks have passed.
    const std::int64_t ticksLeft = std::int64_t(m_ticksPerInterval) + 1 - LowDifference(m_lastCount, now);
    if (ticksLeft <= 0)
        return Nanoseconds(0);
    // Rounded up so that a wait of this length does not end before the tick is due: 1 tick left at
    // 3,000,000 per second gives 334 ns, not 333.
    return Nanoseconds(std::ceil(double(ticksLeft) * 1e9 / m_ticksPerSecond));
}

bool HighResTimer::CounterElapsed()
{
    m_counter.QueryCounter(m_nowCount);
    if (m_lastCount.low == 0)
        m_lastCount = m_nowCount;
    const bool elapsed
        = HalvesJumped(m_lastCount, m_nowCount) || LowDifference(m_lastCount, m_nowCount) > m_ticksPerInterval;
    if (elapsed) {
        // The mark moves to the present, not by one interval, so a late poll gives one tick and no
        // burst: with 100 ticks per interval, a poll 250 after the mark fires once.
        m_lastCount = m_nowCount;
        return true;
    }
    if (m_yield)
        m_yield();
    return false;
}

bool HighResTimer::ClockElapsed()
{
    const float now = m_counter.SecondsClock();
    if (m_lastTime == 0)
        m_lastTime = now;
    // The seconds clock starts again at midnight; a clock that went back counts as a tick, so
    // the reels never freeze.
    if (now - m_lastTime > m_intervalSeconds || now < m_lastTime) {
        m_lastTime = now;
        return true;
    }
    if (m_yield)
        m_yield();
    return false;
}

} // namespace velmora
