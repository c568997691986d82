#include "platform/HighResTimer.h"
#include "platform/Stopwatch.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace velmora {
namespace {

// A counter the test sets by hand: a frequency (or none), the two halves, the seconds clock.
class FakeCounter : public PerformanceCounter {
public:
    bool hasCounter = true;
    std::int64_t frequency = 10'000'000;
    CounterValue count { 1000, 0 };
    float seconds = 100.0f;
    int reads = 0;

    bool QueryFrequency(CounterValue& f) override
    {
        f = HostCounter::Split(hasCounter ? frequency : 0);
        return hasCounter;
    }
    void QueryCounter(CounterValue& c) override
    {
        ++reads;
        c = count;
    }
    float SecondsClock() override { return seconds; }

    void Advance(std::int32_t ticks) { count.low += ticks; }
};

struct TimerRig {
    FakeCounter counter;
    int yields = 0;
    int ticks = 0;
    HighResTimer timer { counter, [this] { ++yields; }, [this] { ++ticks; } };
};

TEST(HighResTimer, IntervalInCounterTicksIsRoundedDown)
{
    struct Case {
        std::int64_t frequency;
        std::int32_t milliseconds;
        std::int32_t ticks;
    };
    const Case cases[] = {
        { 10'000'000, 10, 100'000 },
        { 3'579'545, 10, 35'795 },
        { 3'579'545, 500, 1'789'772 },
        { 1'193'182, 10, 11'931 },
        // The low half of a frequency above 2^31 reads negative; the product never overflows.
        { 0x8000'0000LL, 10, -21'474'837 },
        { 0x7FFF'FFFFLL, 2'000'000'000, 0x7FFF'FFFF },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        TimerRig rig;
        rig.counter.frequency = c.frequency;
        rig.timer.Reset(c.milliseconds);
        EXPECT_TRUE(rig.timer.HasCounter());
        EXPECT_EQ(rig.timer.TicksPerInterval(), c.ticks);
        EXPECT_FALSE(rig.timer.Enabled());
    }
}

TEST(HighResTimer, TicksOnlyAfterMoreThanOneIntervalAndYieldsOtherwise)
{
    TimerRig rig;
    rig.timer.Reset(10);
    rig.timer.SetEnabled(true);

    rig.timer.PollTimer(); // the first check only takes the mark
    EXPECT_EQ(rig.ticks, 0);
    EXPECT_EQ(rig.yields, 1);

    rig.counter.Advance(100'000); // exactly one interval: not yet
    rig.timer.PollTimer();
    EXPECT_EQ(rig.ticks, 0);
    EXPECT_EQ(rig.yields, 2);

    rig.counter.Advance(1);
    rig.timer.PollTimer();
    EXPECT_EQ(rig.ticks, 1);
    EXPECT_EQ(rig.yields, 2); // a tick does not yield

    // The mark moved to that poll: late polls are not caught up.
    rig.counter.Advance(350'000);
    rig.timer.PollTimer();
    rig.timer.PollTimer();
    EXPECT_EQ(rig.ticks, 2);
    EXPECT_EQ(rig.timer.LastCount().low, 1000 + 450'001);
}

TEST(HighResTimer, AJumpOfTheHighHalfOrOfTheLowHalfsSignTicksAtOnce)
{
    struct Case {
        const char* name;
        CounterValue from;
        CounterValue to;
    };
    const Case cases[] = {
        { "low half turns negative", { 2'147'483'000, 0 }, { -2'147'483'000, 0 } },
        { "low half reaches zero", { -5, 3 }, { 0, 3 } },
        { "high half steps", { 5000, 0 }, { 5001, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimerRig rig;
        rig.timer.Reset(10);
        rig.timer.SetEnabled(true);
        rig.counter.count = c.from;
        rig.timer.PollTimer();
        ASSERT_EQ(rig.ticks, 0);
        rig.counter.count = c.to;
        rig.timer.PollTimer();
        EXPECT_EQ(rig.ticks, 1);
    }
}

TEST(HighResTimer, ASwitchedOffTimerNeverTicksAndKeepsItsMark)
{
    TimerRig rig;
    rig.timer.Reset(10);
    rig.timer.SetEnabled(true);
    rig.timer.PollTimer();
    rig.counter.Advance(100'001);
    rig.timer.PollTimer();
    ASSERT_EQ(rig.ticks, 1);
    const CounterValue mark = rig.timer.LastCount();

    rig.timer.SetEnabled(false);
    const int readsBefore = rig.counter.reads;
    for (int poll = 0; poll < 50; ++poll) {
        rig.counter.Advance(1'000'000);
        rig.timer.PollTimer();
    }
    EXPECT_EQ(rig.ticks, 1);
    EXPECT_EQ(rig.yields, 1 + 50);
    EXPECT_EQ(rig.counter.reads, readsBefore); // an off timer does not even read the counter

    // Switched on again, the old mark is still there: the first poll of a new spin ticks at once.
    rig.timer.SetEnabled(true);
    EXPECT_EQ(rig.timer.LastCount().low, mark.low);
    rig.timer.PollTimer();
    EXPECT_EQ(rig.ticks, 2);
}

TEST(HighResTimer, WithoutACounterTheSecondsClockGivesTheTicks)
{
    TimerRig rig;
    rig.counter.hasCounter = false;
    rig.timer.Reset(10);
    EXPECT_FALSE(rig.timer.HasCounter());
    rig.timer.SetEnabled(true);
    rig.counter.seconds = 100.0f;
    rig.timer.PollTimer();
    EXPECT_EQ(rig.ticks, 0);
    rig.counter.seconds = 100.005f;
    rig.timer.PollTimer();
    EXPECT_EQ(rig.ticks, 0);
    rig.counter.seconds = 100.02f;
    rig.timer.PollTimer();
    EXPECT_EQ(rig.ticks, 1);
    // Midnight: the clock starts again near zero; the ticks go on.
    rig.counter.seconds = 0.001f;
    rig.timer.PollTimer();
    EXPECT_EQ(rig.ticks, 2);
    rig.counter.seconds = 0.02f;
    rig.timer.PollTimer();
    EXPECT_EQ(rig.ticks, 3);
    EXPECT_EQ(rig.counter.reads, 0);
}

TEST(Stopwatch, TimeUpTurnsTrueOnTheFirstCheckMoreThanTheGivenTimeAfterTheMark)
{
    struct Case {
        std::int64_t frequency;
        std::int32_t ticksIn500ms;
    };
    for (const Case c : { Case { 10'000'000, 5'000'000 }, Case { 3'579'545, 1'789'772 } }) {
        SCOPED_TRACE(c.frequency);
        FakeCounter counter;
        counter.frequency = c.frequency;
        Stopwatch stopwatch(counter);
        counter.count = { 77, 0 };
        stopwatch.SetTimeMark();
        EXPECT_FALSE(stopwatch.TimeUp(500));
        counter.Advance(c.ticksIn500ms);
        EXPECT_FALSE(stopwatch.TimeUp(500));
        EXPECT_FALSE(stopwatch.TimeUp(500)); // checking never moves the mark
        counter.Advance(1);
        EXPECT_TRUE(stopwatch.TimeUp(500));
        EXPECT_TRUE(stopwatch.TimeUp(500));
    }
}

TEST(Stopwatch, TimeUpOnACounterJumpAndWithoutACounter)
{
    FakeCounter counter;
    Stopwatch stopwatch(counter);
    counter.count = { 2'147'483'000, 0 };
    stopwatch.SetTimeMark();
    counter.count = { -2'147'483'000, 0 };
    EXPECT_TRUE(stopwatch.TimeUp(500));

    FakeCounter noCounter;
    noCounter.hasCounter = false;
    Stopwatch clockWatch(noCounter);
    noCounter.seconds = 200.0f;
    clockWatch.SetTimeMark();
    noCounter.seconds = 200.4f;
    EXPECT_FALSE(clockWatch.TimeUp(500));
    noCounter.seconds = 200.6f;
    EXPECT_TRUE(clockWatch.TimeUp(500));
    EXPECT_EQ(noCounter.reads, 0);
}

} // namespace
} // namespace velmora
