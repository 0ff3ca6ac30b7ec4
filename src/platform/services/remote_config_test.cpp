/*
 * Runs the remote configuration through its public interface, with a JSON file in the test data
 * folder playing the operator. Most tests follow one path: write the file, start a fetch, step the
 * engine so that the queued answer arrives, activate, then read values. Failed and cancelled
 * fetches are checked to leave nothing to activate. The clock starts at a fixed time, so the cache
 * test decides itself how old the last fetch is.
 */
#include "platform/services/remote_config.h"

#include <fstream>

#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "testing/test_support.h"

namespace engine {
namespace {

class RemoteConfigTest : public testing::EngineTest {
protected:
    void SetUp() override {
        Application::Facts().persistentDataPath = testing::TestDataDir();
        DeviceClock::SetUtcNow(DateTime::FromParts(2026, 1, 2, 3, 4, 5, 0, DateTimeKind::Utc));
    }
    // Gives the clock back, so the fixed time does not leak into later tests.
    void TearDown() override { DeviceClock::UseSystemClock(); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // fetch reads it. Opening truncates, so each call replaces what was published before.
    void Publish(const std::string& json) {
        std::ofstream(testing::TestDataDir() + "/remote_config.json") << json;
    }
    // The callback writes to locals by reference, so it has to run before this returns; the single
    // Step delivers it, and the last expectation checks that.
    FetchOutcome FetchNow(RemoteConfig& rc, TimeSpan expiry = {}) {
        FetchOutcome got;
        bool done = false;
        rc.FetchAsync(expiry, [&](const FetchOutcome& o) {
            got = o;
            done = true;
        });
        EXPECT_FALSE(done) << "the answer arrives through the main-thread queue";
        Step();
        EXPECT_TRUE(done);
        return got;
    }
};

TEST_F(RemoteConfigTest, TypedValuesAndTheirSources) {
    RemoteConfig& rc = RemoteConfig::DefaultInstance();
    // The string and the integer are spelled with their exact types, so each picks its own
    // alternative of the variant without a conversion.
    rc.SetDefaults({{"text", std::string("hello")}, {"count", int64_t{5}}, {"flag", true}, {"ratio", 0.25}});
    EXPECT_EQ(rc.GetValue("text").StringValue(), "hello");
    EXPECT_EQ(rc.GetValue("count").LongValue(), 5);
    EXPECT_TRUE(rc.GetValue("flag").BooleanValue());
    EXPECT_DOUBLE_EQ(rc.GetValue("ratio").DoubleValue(), 0.25);
    EXPECT_EQ(rc.GetValue("count").Source(), ValueSource::DefaultValue);
    EXPECT_EQ(rc.GetValue("none").Source(), ValueSource::StaticValue);
    EXPECT_EQ(rc.GetValue("none").LongValue(), 0);

    // Published over the defaults: a number, a word for a boolean, a key without a default, a
    // nested object and a null. "text" is left out to show that its default survives activation.
    Publish(R"({"count": 9, "flag": "off", "ratio": 1.5, "extra": "x", "obj": {"a": 1}, "nothing": null})");
    EXPECT_TRUE(FetchNow(rc).Succeeded());
    EXPECT_EQ(rc.GetValue("count").LongValue(), 5) << "fetched values wait for activation";
    EXPECT_TRUE(rc.ActivateFetched());
    EXPECT_FALSE(rc.ActivateFetched()) << "nothing new to activate";
    EXPECT_EQ(rc.GetValue("count").LongValue(), 9);
    EXPECT_EQ(rc.GetValue("count").Source(), ValueSource::RemoteValue);
    EXPECT_FALSE(rc.GetValue("flag").BooleanValue());
    EXPECT_DOUBLE_EQ(rc.GetValue("ratio").DoubleValue(), 1.5);
    EXPECT_EQ(rc.GetValue("text").Source(), ValueSource::DefaultValue);
    // An object is kept as compact JSON text, so the space after the colon is gone.
    EXPECT_EQ(rc.GetValue("obj").StringValue(), R"({"a":1})");
    // A null counts as no value, and this key has no default to fall back on.
    EXPECT_EQ(rc.GetValue("nothing").Source(), ValueSource::StaticValue);
    EXPECT_EQ(rc.lastFetchStatus(), LastFetchStatus::Success);
}

TEST_F(RemoteConfigTest, ValueConversions) {
    // An empty optional means that the text must be refused for that type.
    struct Case {
        const char* text;
        std::optional<int64_t> asLong;
        std::optional<bool> asBool;
    };
    // Blanks around a number are accepted, "1" and "0" serve both types, and case does not matter
    // for words. Empty text is false but not a number, and the last text is above the int64_t
    // maximum of 9223372036854775807.
    for (const Case& c :
         {Case{"42", 42, std::nullopt}, Case{" -7 ", -7, std::nullopt}, Case{"1", 1, true},
          Case{"0", 0, false}, Case{"TRUE", std::nullopt, true}, Case{"no", std::nullopt, false},
          Case{"2.5", std::nullopt, std::nullopt}, Case{"", std::nullopt, false},
          Case{"99999999999999999999", std::nullopt, std::nullopt}}) {
        ConfigValue v(c.text, ValueSource::RemoteValue);
        EXPECT_EQ(v.TryLongValue(), c.asLong) << c.text;
        EXPECT_EQ(v.TryBooleanValue(), c.asBool) << c.text;
    }
    // Numbers only: words a reader takes for infinity or not-a-number are no value.
    for (const char* text : {"inf", "-inf", "nan", "1e999"})
        EXPECT_EQ(ConfigValue(text, ValueSource::RemoteValue).TryDoubleValue(), std::nullopt) << text;
    EXPECT_EQ(ConfigValue("1e-3", ValueSource::RemoteValue).TryDoubleValue(), 0.001);
    // Capturing starts after the Try calls, so the one warning counted belongs to LongValue.
    LogCapture logs;
    EXPECT_EQ(ConfigValue("abc", ValueSource::RemoteValue).LongValue(), 0);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
}

TEST_F(RemoteConfigTest, MissingOrBrokenFilesAreFailedFetches) {
    RemoteConfig& rc = RemoteConfig::DefaultInstance();
    LogCapture logs;
    // Nothing has been published yet in this test, so the file is missing.
    FetchOutcome missing = FetchNow(rc);
    EXPECT_TRUE(missing.IsFaulted);
    EXPECT_TRUE(missing.IsCompleted);
    // Valid JSON, but an array has no keys to read values from.
    Publish("[1, 2]");
    EXPECT_TRUE(FetchNow(rc).IsFaulted);
    Publish("{ broken");
    EXPECT_TRUE(FetchNow(rc).IsFaulted);
    // One error line for each failure: missing, array, broken.
    EXPECT_EQ(logs.Count(LogLevel::Error, "[RemoteConfig] fetch failed"), 3);
    EXPECT_FALSE(rc.ActivateFetched());
    EXPECT_EQ(rc.lastFetchStatus(), LastFetchStatus::Failure);
}

TEST_F(RemoteConfigTest, ADeeplyNestedFileIsRefusedNotFollowed) {
    RemoteConfig& rc = RemoteConfig::DefaultInstance();
    // 100000 nested arrays could exhaust the stack of a reader that recurses per level. The valid
    // "a" beside them does not rescue the fetch.
    Publish(R"({"a":1,"deep":)" + std::string(100000, '[') + std::string(100000, ']') + "}");
    LogCapture logs;
    const FetchOutcome outcome = FetchNow(rc);
    EXPECT_TRUE(outcome.IsFaulted);
    EXPECT_NE(outcome.error.find("nested deeper"), std::string::npos) << outcome.error;
    EXPECT_EQ(logs.Count(LogLevel::Error, "[RemoteConfig] fetch failed"), 1);
}

TEST_F(RemoteConfigTest, CancelledFetchReportsCancellation) {
    RemoteConfig& rc = RemoteConfig::DefaultInstance();
    Publish(R"({"a": 1})");
    FetchOutcome got;
    const uint64_t id = rc.FetchAsync({}, [&](const FetchOutcome& o) { got = o; });
    // Cancelled before Step, while the answer still waits in the queue; the callback runs all the
    // same and carries the cancellation.
    rc.CancelFetch(id);
    Step();
    EXPECT_TRUE(got.IsCanceled);
    EXPECT_FALSE(got.Succeeded());
    EXPECT_FALSE(rc.ActivateFetched());
}

TEST_F(RemoteConfigTest, CacheExpiryAnswersFromTheLastFetch) {
    RemoteConfig& rc = RemoteConfig::DefaultInstance();
    Publish(R"({"a": 1})");
    FetchNow(rc, TimeSpan::FromMinutes(10));
    rc.ActivateFetched();
    Publish(R"({"a": 2})");
    // The clock has not moved, so the last fetch is younger than ten minutes and the 2 in the file
    // is not seen.
    FetchNow(rc, TimeSpan::FromMinutes(10));
    rc.ActivateFetched();
    EXPECT_EQ(rc.GetValue("a").LongValue(), 1) << "still cached";
    FetchNow(rc, TimeSpan{0});
    rc.ActivateFetched();
    EXPECT_EQ(rc.GetValue("a").LongValue(), 2) << "a zero expiry always asks";
    Publish(R"({"a": 3})");
    // Eleven minutes is past the ten-minute expiry, so the next fetch reads the file.
    DeviceClock::Advance(TimeSpan::FromMinutes(11));
    FetchNow(rc, TimeSpan::FromMinutes(10));
    rc.ActivateFetched();
    EXPECT_EQ(rc.GetValue("a").LongValue(), 3);
    // No time passes after the previous fetch, so only developer mode can explain the 4.
    rc.SetDeveloperMode(true);
    Publish(R"({"a": 4})");
    FetchNow(rc, TimeSpan::FromMinutes(10));
    rc.ActivateFetched();
    EXPECT_EQ(rc.GetValue("a").LongValue(), 4) << "developer mode skips the cache";
}

TEST_F(RemoteConfigTest, FreshEngineGetsAFreshService) {
    RemoteConfig::DefaultInstance().SetDefaults({{"k", int64_t{1}}});
    // The old engine goes first; assigning the new one directly would construct it while the old
    // one still lived.
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    EXPECT_EQ(RemoteConfig::DefaultInstance().GetValue("k").Source(), ValueSource::StaticValue);
}

}  // namespace
}  // namespace engine
