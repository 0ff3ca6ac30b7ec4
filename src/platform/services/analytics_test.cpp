#include "platform/services/analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/test_support.h"

namespace engine {
namespace {

using AnalyticsTest = testing::EngineTest;

TEST_F(AnalyticsTest, EveryServiceAppendsItsEventsOneLineEach) {
    // The explicit types choose the alternative of AnalyticsValue: 25 goes in as a whole number,
    // "box" as text.
    AnalyticsService::App().LogEvent("i_get_reward", {{"key", std::string("box")}, {"lv", int64_t{25}}});
    AnalyticsService::Crash().LogEvent("i_get_reward", {{"key", std::string("box")}});
    AnalyticsService::Attribution().LogEvent("gold_earning_10s", {{"value", 1.5}});
    auto events = AnalyticsService::ReadEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["service"], "app");
    EXPECT_EQ(events[0]["params"]["lv"], 25);
    EXPECT_EQ(events[1]["service"], "crash");
    EXPECT_EQ(events[2]["service"], "attribution");
    EXPECT_DOUBLE_EQ(events[2]["params"]["value"].get<double>(), 1.5);
}

TEST_F(AnalyticsTest, ADisabledServiceSendsNothing) {
    AnalyticsService::App().SetCollectionEnabled(false);
    AnalyticsService::App().LogEvent("x");
    // An empty list covers the whole file, so it would show an event from another service too.
    EXPECT_TRUE(AnalyticsService::ReadEvents().empty());
}

// The file stays open between events; one removed (a cleared data folder) is made again by the
// next event rather than written into where nobody reads it.
TEST_F(AnalyticsTest, AnEventsFileRemovedIsMadeAgain) {
    const std::string path = AnalyticsService::eventsPath();
    AnalyticsService::App().LogEvent("first");
    std::filesystem::remove(path);
    AnalyticsService::App().LogEvent("second");
    auto events = AnalyticsService::ReadEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "second");
}

}  // namespace
}  // namespace engine
