/*
 * Runs two independent measurements on one time source, which the constructor picks once by asking
 * for the counter frequency. SetTimeMark and TimeUp work on the mark, while HighResTimerInit and
 * Elapsed work on the last reading, so neither pair disturbs the other. Elapsed restarts its own
 * interval when it reports true.
 */
#include "reels/clsHighResTimer.h"

#include "reels/CounterHalves.h"

#include <cmath>

namespace velmora {

clsHighResTimer::clsHighResTimer(PerformanceCounter& counter, std::function<void()> yield)
    : m_counter(counter)
    , m_yield(std::move(yield))
{
    m_hasCounter = m_counter.QueryFrequency(m_frequency);
}

void clsHighResTimer::SetTimeMark()
{
    if (m_hasCounter)
        m_counter.QueryCounter(m_markCount);
    else
        m_markTime = m_counter.SecondsClock();
}

bool clsHighResTimer::TimeUp(std::int32_t milliseconds)
{
    if (!m_hasCounter) {
        // Without a counter the mark is a seconds-clock reading, so the wait is measured on
        // that clock too; a clock that went back over midnight ends the wait.
        const float now = m_counter.SecondsClock();
        return now - m_markTime > float(milliseconds) / 1000.0f || now < m_markTime;
    }
    const CounterValue mark = m_markCount;
    // The product is formed in double, so it can't overflow a 32-bit integer: a low half of
    // 3,000,000 and 500 ms give 1,500,000 ticks.
    const double ticks = std::floor(double(m_frequency.low) * double(milliseconds) / 1000.0);
    CounterValue now;
    m_counter.QueryCounter(now);
    if (HalvesJumped(mark, now))
        return true;
    return double(LowDifference(mark, now)) > ticks;
}

void clsHighResTimer::HighResTimerInit(std::int32_t milliseconds)
{
    if (m_hasCounter)
        m_ticksPerInterval = TicksForInterval(milliseconds, m_frequency);
    m_intervalSeconds = float(milliseconds) / 1000.0f;
}

std::optional<bool> clsHighResTimer::Elapsed()
{
    if (!m_enabled) {
        if (m_yield)
            m_yield();
        return std::nullopt;
    }
    return m_hasCounter ? CounterElapsed() : ClockElapsed();
}

bool clsHighResTimer::CounterElapsed()
{
    m_counter.QueryCounter(m_nowCount);
    // A zero low half means no interval has begun, so the first poll starts one at its own
    // reading.
    if (m_lastCount.low == 0)
        m_lastCount = m_nowCount;
    const bool elapsed = HalvesJumped(m_lastCount, m_nowCount)
        || LowDifference(m_lastCount, m_nowCount) > m_ticksPerInterval;
    if (elapsed) {
        // The next interval starts at this reading, not at the moment the last one ran out, so
        // late polls push later ticks back.
        m_lastCount = m_nowCount;
        return true;
    }
    if (m_yield)
        m_yield();
    return false;
}

bool clsHighResTimer::ClockElapsed()
{
    const float now = m_counter.SecondsClock();
    if (m_lastTime == 0)
        m_lastTime = now;
    if (now - m_lastTime > m_intervalSeconds || now < m_lastTime) {
        m_lastTime = now;
        return true;
    }
    if (m_yield)
        m_yield();
    return false;
}

} // namespace velmora
