#include "platform/Stopwatch.h"

namespace velmora {

Stopwatch::Stopwatch(PerformanceCounter& counter) : m_core(counter) { m_core.ReadFrequency(); }

void Stopwatch::SetTimeMark() { m_mark = m_core.Now(); }

bool Stopwatch::TimeUp(std::int32_t milliseconds)
{
    // Without a counter the mark is a seconds-clock reading, so the wait is measured on that
    // clock too.
    return m_core.MoreThan(m_core.IntervalOf(milliseconds), m_mark, m_core.Now());
}

} // namespace velmora
