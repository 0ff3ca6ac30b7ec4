#include "platform/core/clock.h"
#include "platform/core/frame_clock.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace engine {
namespace {

TEST(MonotonicClockTest, RunsForwardAndTestsCanFreezeAndAdvanceIt) {
    Engine engine;
    const double a = MonotonicClock::Seconds();
    const double b = MonotonicClock::Seconds();
    EXPECT_GE(b, a);
    MonotonicClock::Freeze();
    const double frozen = MonotonicClock::Seconds();
    engine.StepFrames(10, 0.1f);  // frames do not move it
    EXPECT_EQ(MonotonicClock::Seconds(), frozen);
    MonotonicClock::Advance(2.5);
    EXPECT_DOUBLE_EQ(MonotonicClock::Seconds(), frozen + 2.5);
    MonotonicClock::Advance(-10);  // never backwards
    EXPECT_DOUBLE_EQ(MonotonicClock::Seconds(), frozen + 2.5);
    // Setting the device's wall clock does not move it either.
    DeviceClock::SetUtcNow(DateTime::FromParts(1999, 1, 1));
    EXPECT_DOUBLE_EQ(MonotonicClock::Seconds(), frozen + 2.5);
    MonotonicClock::UseSystemClock();
    EXPECT_GE(MonotonicClock::Seconds(), b);
}

// Under the frame clock both clocks move by exactly the frames' time, whatever the machine does, and
// a skip moves them together; back on the system clock a skip is refused and nothing moves.
TEST(FrameClockTest, BothClocksFollowTheFramesAndSkipTogether) {
    Engine engine;
    const DateTime start = DateTime::FromParts(2027, 1, 4, 9, 0, 0, 0, DateTimeKind::Utc);
    FrameClock::Follow(engine, start);
    const double steady = MonotonicClock::Seconds();
    EXPECT_TRUE(FrameClock::following());
    EXPECT_EQ(DeviceClock::UtcOffsetMinutes(), 0);
    engine.StepFrames(120, 0.5f);
    EXPECT_EQ(DeviceClock::UtcNow().ticks, start.AddSeconds(60).ticks);
    EXPECT_DOUBLE_EQ(MonotonicClock::Seconds(), steady + 60.0);
    EXPECT_EQ(DeviceClock::Now().Hour(), 9);  // local time is UTC

    EXPECT_TRUE(FrameClock::Skip(7200));
    EXPECT_EQ(DeviceClock::UtcNow().ticks, start.AddSeconds(7260).ticks);
    EXPECT_DOUBLE_EQ(MonotonicClock::Seconds(), steady + 7260.0);
    EXPECT_FALSE(FrameClock::Skip(-1));

    DeviceClock::UseSystemClock();
    MonotonicClock::UseSystemClock();
    EXPECT_FALSE(FrameClock::following());
    const DateTime before = DeviceClock::UtcNow();
    EXPECT_FALSE(FrameClock::Skip(7200));
    engine.StepFrames(2, 0.5f);
    EXPECT_LT((DeviceClock::UtcNow() - before).TotalSeconds(), 60.0);  // the machine's clock again
}

}  // namespace
}  // namespace engine
