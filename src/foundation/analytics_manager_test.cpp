// The analytics start-up: logging on at once, the cloud client's dependency check answered on the
// main thread, the second and attribution services started with the edition's keys, and only after
// the check the cloud account and the ready flag; a failed check leaves the service not ready for
// the run while events are still sent.
#include "foundation/analytics_manager.h"

#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/services/analytics.h"
#include "testing/test_support.h"

namespace {

// Keeps a count, not a flag, so that a test can tell a cloud account started once from one started
// again by a second Init.
struct CountingStartUp final : AnalyticsStartUp {
    int started = 0;
    void StartCloudAccount() override { ++started; }
};

class AnalyticsStartUpTest : public engine::testing::ShippedContentTest {
protected:
    AnalyticsStartUpTest() {
        engine::Application::Facts().identifier = "com.orlevak.velmora";
        startUp = std::make_shared<CountingStartUp>();
        AnalyticsStartUpPort::Install(startUp);
    }
    static int AppEvents(const std::string& name) {
        int n = 0;
        // Each comparison pair yields 0 or 1, so n grows by one for each event of this name sent
        // to the app service; copies sent to the other services are not counted.
        for (auto& e : engine::AnalyticsService::ReadEvents()) n += e["service"] == "app" && e["event"] == name;
        return n;
    }
    std::shared_ptr<CountingStartUp> startUp;
};

TEST_F(AnalyticsStartUpTest, TheCloudAccountStartsOnlyAfterTheDependencyCheckAndBeforeReady) {
    engine::LogCapture log;
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    analytics->Init();
    EXPECT_TRUE(AnalyticsManager::isLogEnabled()) << "logging is on from the first step";
    EXPECT_FALSE(analytics->IsInitialized());
    EXPECT_EQ(startUp->started, 0) << "the check answers on the main thread, not inside Init";
    EXPECT_TRUE(log.Contains("AnalyticsManager Init Started: "));
    Step(3);
    EXPECT_EQ(startUp->started, 1);
    EXPECT_TRUE(analytics->IsInitialized());
    EXPECT_TRUE(log.Contains("AnalyticsManager Init Finished: "));
    // A second Init runs the start-up again, yet the count has to stay at 1.
    analytics->Init();
    Step(3);
    EXPECT_EQ(startUp->started, 1) << "the cloud account starts once a run";
}

TEST_F(AnalyticsStartUpTest, AFailedCheckLeavesTheServiceNotReadyForTheRunButEventsAreSent) {
    // The status has to be set before the service exists, since its first frames already ask for
    // it.
    engine::CloudClient::SetDependencyStatus(engine::DependencyStatus::UnavailableMissing);
    engine::LogCapture log;
    // The service starts itself on its first frame, as the loading screen has it.
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    // Far more frames than the 3 that are enough when the check succeeds, so "not ready" here
    // cannot just mean "not yet".
    Step(120);
    EXPECT_FALSE(analytics->IsInitialized());
    EXPECT_EQ(startUp->started, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "UnavailableMissing"), 1);
    AnalyticsManager::LogEvent("m_tutorial_start");
    EXPECT_EQ(AppEvents("m_tutorial_start"), 1);
}

TEST_F(AnalyticsStartUpTest, TheSecondAndAttributionServicesStartWithTheEditionsKeys) {
    AnalyticsManager::Instance()->Init();
    EXPECT_TRUE(engine::AnalyticsService::Crash().started());
    EXPECT_EQ(engine::AnalyticsService::Crash().key(), AnalyticsManager::FLURRY_API_KEY_ANDROID());
    EXPECT_FALSE(AnalyticsManager::FLURRY_API_KEY_ANDROID().empty()) << "a setting of the edition";
    EXPECT_EQ(engine::AnalyticsService::Attribution().key(),
              AnalyticsManager::APPSFLYER_DEV_KEY() + ":com.orlevak.velmora");
    // The key is worked out from the identifier at each call, so changing it after Init already
    // empties the answer.
    engine::Application::Facts().identifier = "com.example.other";
    EXPECT_TRUE(AnalyticsManager::FLURRY_API_KEY_ANDROID().empty()) << "neither edition: no key";
}

TEST_F(AnalyticsStartUpTest, NothingIsSentBeforeTheStartUpAndNamesAreCutAtFortyCharacters) {
    // An event logged before Init is dropped, not queued: the same name is logged again below and
    // the count is 1, not 2.
    AnalyticsManager::LogEvent("before_start");
    AnalyticsManager::Instance()->Init();
    AnalyticsManager::LogEvent("before_start");
    EXPECT_EQ(AppEvents("before_start"), 1);
    const std::string forty(40, 'a');
    EXPECT_EQ(AnalyticsManager::TrimEventName(forty), forty);
    EXPECT_EQ(AnalyticsManager::TrimEventName(forty + "b"), forty);
    // A named vector, so that the disposed parameters can still be looked at after the call.
    std::vector<EventParam> params{EventParam("lv", int32_t{25}), EventParam("id", "cafe")};
    AnalyticsManager::LogEvent("m_facility_upgrade", params);
    for (const EventParam& p : params) {
        EXPECT_TRUE(p.name.empty());
        EXPECT_TRUE(p.disposed);
    }
}

}  // namespace
