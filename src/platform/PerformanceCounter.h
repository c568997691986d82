#pragma once
// The high-resolution counter as the game's timers read it: 10 000 000 ticks per second,
// a 64-bit value handed out as two signed 32-bit halves, low half first.

#include "platform/Host.h"

#include <cstdint>

namespace velmora {

struct CounterValue {
    std::int32_t low = 0;
    std::int32_t high = 0;
};

class PerformanceCounter {
public:
    virtual ~PerformanceCounter() = default;
    // False when the machine has no counter (then the timers use the seconds clock).
    virtual bool QueryFrequency(CounterValue& frequency) = 0;
    virtual void QueryCounter(CounterValue& count) = 0;
    // Seconds since midnight, the fallback clock.
    virtual float SecondsClock() = 0;
};

// The counter on the host's monotonic clock.
class HostCounter : public PerformanceCounter {
public:
    static constexpr std::int64_t kFrequency = 10'000'000;
    explicit HostCounter(Host& host) : m_host(host) { }
    bool QueryFrequency(CounterValue& frequency) override
    {
        frequency = Split(kFrequency);
        return true;
    }
    void QueryCounter(CounterValue& count) override { count = Split(m_host.Now() / 100); }
    float SecondsClock() override { return float(double(m_host.Now() % (86'400 * 1'000'000'000LL)) / 1e9); }

    static CounterValue Split(std::int64_t value)
    {
        return { std::int32_t(std::uint32_t(std::uint64_t(value) & 0xFFFFFFFFu)), std::int32_t(value >> 32) };
    }

private:
    Host& m_host;
};

} // namespace velmora
