/*
 * Measures intervals on the counter or, when QueryFrequency reports none, on the seconds clock.
 * ReadFrequency makes that choice and has to run first: an IntervalOf taken before it holds 0
 * ticks.
 */
#include "platform/TimerCore.h"

#include "platform/CounterHalves.h"

namespace velmora {

void TimerCore::ReadFrequency()
{
    CounterValue frequency;
    m_hasCounter = m_counter.QueryFrequency(frequency);
    if (m_hasCounter) {
        m_frequency = frequency;
        m_ticksPerSecond = double(frequency.low);
    }
}

TimerInterval TimerCore::IntervalOf(std::int32_t milliseconds) const
{
    TimerInterval interval;
    if (m_hasCounter)
        interval.ticks = TicksForInterval(milliseconds, m_frequency);
    interval.seconds = float(milliseconds) / 1000.0f;
    return interval;
}

TimerReading TimerCore::Now() const
{
    TimerReading reading;
    if (m_hasCounter)
        m_counter.QueryCounter(reading.count);
    else
        reading.seconds = m_counter.SecondsClock();
    return reading;
}

bool TimerCore::MoreThan(const TimerInterval& interval, const TimerReading& mark, const TimerReading& now) const
{
    if (m_hasCounter)
        return HalvesJumped(mark.count, now.count) || LowDifference(mark.count, now.count) > interval.ticks;
    // With a mark at 86399 s and a reading of 1 s the difference is negative, so only the second
    // test can end the wait.
    return now.seconds - mark.seconds > interval.seconds || now.seconds < mark.seconds;
}

} // namespace velmora
