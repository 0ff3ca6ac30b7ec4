/*
 * Checks how a port falls back to its null object, using a small counter interface whose null
 * answers 0 and whose fake answers a chosen number.
 */
#include "foundation/port.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace {

struct Counter {
    virtual ~Counter() = default;
    virtual int Count() const = 0;
};
struct NullCounter final : Counter {
    int Count() const override { return 0; }
};
using CounterPort = Port<Counter, NullCounter>;

struct FixedCounter final : Counter {
    explicit FixedCounter(int n) : n_(n) {}
    int Count() const override { return n_; }
    int n_;
};

TEST(PortTest, AnswersTheNullObjectUntilInstalledAndAfterReset) {
    engine::Engine engine;
    EXPECT_FALSE(CounterPort::IsInstalled());
    EXPECT_EQ(CounterPort::Get().Count(), 0);
    CounterPort::Install(std::make_shared<FixedCounter>(7));
    EXPECT_TRUE(CounterPort::IsInstalled());
    EXPECT_EQ(CounterPort::Get().Count(), 7);
    // Installing again replaces the earlier fake directly, with no Reset in between.
    CounterPort::Install(std::make_shared<FixedCounter>(9));
    EXPECT_EQ(CounterPort::Get().Count(), 9);
    CounterPort::Reset();
    EXPECT_EQ(CounterPort::Get().Count(), 0);
}

TEST(PortTest, AFreshEngineStartsWithTheNullObject) {
    {
        // The inner scope destroys the first engine with its fake still installed, so the 0 read
        // below comes from the new engine's own slot and not from a Reset.
        engine::Engine first;
        CounterPort::Install(std::make_shared<FixedCounter>(3));
        EXPECT_EQ(CounterPort::Get().Count(), 3);
    }
    engine::Engine second;
    EXPECT_FALSE(CounterPort::IsInstalled());
    EXPECT_EQ(CounterPort::Get().Count(), 0);
}

}  // namespace
