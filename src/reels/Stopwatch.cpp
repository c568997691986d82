#include "reels/Stopwatch.h"

#include "reels/CounterHalves.h"

#include <cmath>

namespace velmora {

Stopwatch::Stopwatch(PerformanceCounter& counter)
    : m_counter(counter)
{
    m_hasCounter = m_counter.QueryFrequency(m_frequency);
}

void Stopwatch::SetTimeMark()
{
    if (m_hasCounter)
        m_counter.QueryCounter(m_markCount);
    else
        m_markTime = m_counter.SecondsClock();
}

bool Stopwatch::TimeUp(std::int32_t milliseconds)
{
    if (!m_hasCounter) {
        // Without a counter the mark is a seconds-clock reading, so the wait is measured on
        // that clock too; a clock that went back over midnight ends the wait.
        const float now = m_counter.SecondsClock();
        return now - m_markTime > float(milliseconds) / 1000.0f || now < m_markTime;
    }
    const CounterValue mark = m_markCount;
    const double ticks = std::floor(double(m_frequency.low) * double(milliseconds) / 1000.0);
    CounterValue now;
    m_counter.QueryCounter(now);
    if (HalvesJumped(mark, now))
        return true;
    return double(LowDifference(mark, now)) > ticks;
}

} // namespace velmora
