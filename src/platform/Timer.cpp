#include "platform/Timer.h"

#include "platform/EventLoop.h"
#include "platform/Window.h"

#include <limits>

namespace velmora {

Timer::Timer(Window& owner, int intervalMs, std::function<void()> handler, bool enabled)
    : m_loop(owner.GetLoop())
    , m_owner(&owner)
    , m_intervalMs(intervalMs)
    , m_handler(std::move(handler))
    , m_enabled(enabled)
    , m_last(m_loop.Now())
{
    m_loop.AddTimer(*this);
}

Timer::~Timer()
{
    *m_alive = false;
    m_loop.RemoveTimer(*this);
}

void Timer::SetEnabled(bool enabled)
{
    if (enabled && !m_enabled)
        m_last = m_loop.Now();
    m_enabled = enabled;
}

void Timer::SetInterval(int intervalMs)
{
    if (intervalMs == m_intervalMs)
        return;
    // A new interval starts counting afresh, as when the timer is switched on.
    m_intervalMs = intervalMs;
    m_last = m_loop.Now();
}

Nanoseconds Timer::Deadline() const
{
    if (!m_enabled || m_intervalMs <= 0)
        return kNever;
    const Nanoseconds interval = Nanoseconds(m_intervalMs) * kMillisecond;
    if (m_last > std::numeric_limits<Nanoseconds>::max() - interval)
        return kNever;
    return m_last + interval;
}

void Timer::Fire(Nanoseconds now)
{
    // The handler may destroy this timer (unloading and deleting its window), so it runs from a
    // copy and the timer is touched afterwards only if it still exists.
    const auto alive = m_alive;
    const auto handler = m_handler;
    struct Running {
        Timer& timer;
        const std::shared_ptr<bool>& alive;
        ~Running()
        {
            if (*alive)
                timer.m_running = false;
        }
    };
    m_running = true;
    m_last = now;
    Running guard { *this, alive };
    if (handler)
        handler();
}

} // namespace velmora
