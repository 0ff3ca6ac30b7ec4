#include "platform/core/clock.h"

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

}  // namespace
}  // namespace engine
