#include "platform/services/ads.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "testing/test_support.h"

using namespace engine;

namespace {

using LocalAdsTest = engine::testing::EngineTest;

// The stand-in with its events recorded in order.
struct Recorder {
    // The callbacks capture this, so a Recorder has to stay where it was built: a copy would go on
    // writing into the original's list.
    LocalAdsSdk sdk;
    std::vector<std::string> events;
    Recorder() {
        RewardedAdEvents e;
        e.onLoaded = [this](const std::string&) { events.push_back("loaded"); };
        e.onFailed = [this](const std::string&, const std::string&) { events.push_back("failed"); };
        e.onShown = [this](const std::string&) { events.push_back("shown"); };
        e.onFailedToPlay = [this](const std::string&, const std::string&) { events.push_back("failedToPlay"); };
        e.onReceivedReward = [this](const std::string&, const std::string&, float) { events.push_back("reward"); };
        e.onClosed = [this](const std::string&) { events.push_back("closed"); };
        sdk.SetRewardedEvents(e);
        sdk.Initialize("unit-1");
    }
    // Seconds pass in frames of 1/60 s.
    void Run(double seconds) {
        // Calls Update about 60 times per simulated second; 0.4 seconds is roughly 24 frames.
        // Rounding can add a frame, so the tests keep their times clear of the exact limits.
        for (double t = 0; t < seconds; t += 1.0 / 60) sdk.Update(1.0 / 60);
    }
};

// Returns the event names in file order and passes over lines that are not JSON objects. The log
// is only appended to, so it holds what several Recorders in one test have written.
std::vector<std::string> LogEvents() {
    std::vector<std::string> out;
    std::ifstream in(LocalAdsSdk::RequestLogPath());
    for (std::string line; std::getline(in, line);) {
        const auto json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_object()) out.push_back(json.value("event", ""));
    }
    return out;
}

// Bypasses WriteConfig so that malformed text can be stored. The temporary stream is closed at the
// end of the statement, before anything reads the file.
void WriteText(const std::string& text) { std::ofstream(LocalAdsSdk::ConfigPath()) << text; }

TEST_F(LocalAdsTest, EachOutcomeRaisesItsEventsInOrderAfterTheFileSaysSoManySeconds) {
    struct Case {
        LocalAdsConfig::Outcome outcome;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {LocalAdsConfig::Outcome::Complete, {"loaded", "shown", "reward", "closed"}},
        {LocalAdsConfig::Outcome::Skip, {"loaded", "shown", "closed"}},
        {LocalAdsConfig::Outcome::FailToPlay, {"loaded", "failedToPlay"}},
        {LocalAdsConfig::Outcome::RewardAfterClose, {"loaded", "shown", "closed", "reward"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(LocalAdsConfig::OutcomeName(c.outcome));
        LocalAdsConfig config;
        config.loadSeconds = 0.5;
        config.watchSeconds = 1.0;
        config.outcome = c.outcome;
        ASSERT_TRUE(LocalAdsSdk::WriteConfig(config));
        Recorder r;
        r.sdk.RequestRewardedVideo("unit-1");
        // 0.4 seconds is short of the 0.5 second load; the further 0.2 makes 0.6 and passes it. In
        // the same way 1.1 seconds outlasts the 1.0 second ad.
        r.Run(0.4);
        EXPECT_FALSE(r.sdk.HasRewardedVideo("unit-1")) << "still loading";
        r.Run(0.2);
        ASSERT_TRUE(r.sdk.HasRewardedVideo("unit-1"));
        r.sdk.ShowRewardedVideo("unit-1");
        r.Run(1.1);
        // Compares the complete list, so an extra event fails the case as surely as a missing or
        // misplaced one.
        EXPECT_EQ(r.events, c.events);
    }
}

TEST_F(LocalAdsTest, NoFillAndTheFirstFailedLoadsFailAndEveryRequestIsLogged) {
    LocalAdsConfig config;
    config.loadSeconds = 0;
    config.failLoads = 2;
    ASSERT_TRUE(LocalAdsSdk::WriteConfig(config));
    Recorder r;
    for (int i = 0; i < 3; ++i) {
        // A failed load returns to Idle, which is what lets the next request start. Requests see
        // 0, 1 and 2 failures used against failLoads = 2, so the third one loads.
        r.sdk.RequestRewardedVideo("unit-1");
        r.Run(0.05);
    }
    EXPECT_EQ(r.events, (std::vector<std::string>{"failed", "failed", "loaded"}));
    config.fill = false;
    ASSERT_TRUE(LocalAdsSdk::WriteConfig(config));
    // A new Recorder is needed: the first still holds a loaded ad and would ignore another
    // request.
    Recorder none;
    none.sdk.RequestRewardedVideo("unit-1");
    none.Run(0.05);
    EXPECT_EQ(none.events, (std::vector<std::string>{"failed"}));
    const auto logged = LogEvents();
    // Covers both Recorders: three requests and one make 4, and two failures and one make 3.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "request"), 4);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "failed"), 3);
}

TEST_F(LocalAdsTest, TheDeviceOfflineLoadsNothing) {
    // No config file is written, so the defaults would fill the request after 1 second; the
    // missing network alone causes the failure.
    Application::Facts().internetReachability = NetworkReachability::NotReachable;
    Recorder r;
    r.sdk.RequestRewardedVideo("unit-1");
    r.Run(2);
    EXPECT_EQ(r.events, (std::vector<std::string>{"failed"}));
}

TEST_F(LocalAdsTest, ShowingWithoutALoadedAdFailsToPlay) {
    Recorder r;
    r.sdk.ShowRewardedVideo("unit-1");
    // The event arrives within the show call itself, so no frames are run.
    EXPECT_EQ(r.events, (std::vector<std::string>{"failedToPlay"}));
}

TEST_F(LocalAdsTest, ABrokenFileIsLoggedAndTheDefaultsApply) {
    // In order: text that is not JSON, JSON that is not an object, a wrong type, an unknown
    // outcome, a negative time and a count that is not whole.
    const std::string bad[] = {"not json", "[1,2]", R"({"fill": "yes"})", R"({"outcome": "explode"})",
                               R"({"watchSeconds": -3})", R"({"failLoads": 1.5})"};
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        WriteText(text);
        const LocalAdsConfig read = LocalAdsSdk::ReadConfig();
        EXPECT_TRUE(read.fill);
        EXPECT_EQ(read.outcome, LocalAdsConfig::Outcome::Complete);
        EXPECT_DOUBLE_EQ(read.watchSeconds, LocalAdsConfig{}.watchSeconds);
        EXPECT_EQ(read.failLoads, 0);
    }
    // loadSeconds and failLoads are left out, which is allowed, and the whole number 4 is accepted
    // for a time in seconds.
    WriteText(R"({"fill": false, "outcome": "skip", "watchSeconds": 4})");
    const LocalAdsConfig good = LocalAdsSdk::ReadConfig();
    EXPECT_FALSE(good.fill);
    EXPECT_EQ(good.outcome, LocalAdsConfig::Outcome::Skip);
    EXPECT_DOUBLE_EQ(good.watchSeconds, 4.0);
}

}  // namespace
