#include "foundation/game_data_manager.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/services/remote_config.h"
#include "testing/test_support.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

class GameDataManagerTest : public engine::testing::ShippedContentTest {
protected:
    // The data path is the folder Publish writes to, and the version is the text expected in the
    // Coupon line below.
    void SetUp() override {
        engine::Application::Facts().persistentDataPath = engine::testing::TestDataDir();
        engine::Application::Facts().version = "1.4.2";
    }
    // Call it before Init, which starts the fetch. The temporary stream closes the file at the end
    // of the statement.
    void Publish(const std::string& json) {
        std::ofstream(engine::testing::TestDataDir() + "/remote_config.json") << json;
    }
};

TEST_F(GameDataManagerTest, InitRunsOnceAndBringsUpTablesAndTexts) {
    GameData::Instance()->useRemoteConfig = false;
    GameDataManager::Init();
    EXPECT_TRUE(GameDataManager::Initialized());
    EXPECT_TRUE(Locale::Initialized());
    EXPECT_NE(CatBaseData::Find(GameData::TutorialCatKey), nullptr);
    EXPECT_TRUE(Locale::IsExist("countUnit_local"));
    // Capturing starts after the first Init, so only the second call's messages would be counted.
    LogCapture logs;
    GameDataManager::Init();
    EXPECT_TRUE(logs.Entries().empty()) << "a second Init does nothing";
}

TEST_F(GameDataManagerTest, WithoutRemoteConfigTheDefaultsArePrinted) {
    GameData::Instance()->useRemoteConfig = false;
    LogCapture logs;
    GameDataManager::Init();
    Step(2);
    const std::vector<std::string> expected = {"[Remote Config] Coupon: 1.4.2", "[Remote Config] game_version: 1",
                                               "[Remote Config] game_version(force): 1", "[Remote Config] log_level: 2",
                                               "[Remote Config] UseNumberFormatAlphabet: False"};
    std::vector<std::string> warnings;
    for (const auto& e : logs.Entries())
        if (e.level == LogLevel::Warning) warnings.push_back(e.message);
    EXPECT_EQ(warnings, expected);
    EXPECT_EQ(GameDataManager::dbLogLevel(), 4) << "the event-log level is left as it was";
    EXPECT_FALSE(GameData::IsRemoteConfigFetched());
}

TEST_F(GameDataManagerTest, LogLevelMapping) {
    // Remote 2 and 3 become 4 and 8, while 7 and -1 take the CouponGift fallback.
    const std::pair<int64_t, int> cases[] = {{0, 0}, {1, 1}, {2, 4}, {3, 8}, {7, 4}, {-1, 4}};
    for (auto [remote, level] : cases) EXPECT_EQ(GameDataManager::ToDBLogLevel(remote), level) << remote;
}

TEST_F(GameDataManagerTest, FetchedValuesAreActivatedAndSetTheLogLevel) {
    GameData::Instance()->useRemoteConfig = true;
    Publish(R"({"game_version": 12, "db_log_level": 3, "use_number_format_alphabet": "true"})");
    GameDataManager::Init();
    EXPECT_EQ(GameData::RemoteConfigGameVersion(), 1) << "the answer arrives on the main thread";
    Step();
    EXPECT_TRUE(GameData::IsRemoteConfigFetched());
    EXPECT_EQ(GameData::RemoteConfigGameVersion(), 12);
    EXPECT_EQ(GameData::RemoteConfigForceUpdateGameVersion(), 1);
    EXPECT_TRUE(GameData::RemoteConfigUseNumberFormatAlphabet());
    EXPECT_EQ(GameDataManager::dbLogLevel(), 8);
}

TEST_F(GameDataManagerTest, FailedFetchKeepsThePreviousValues) {
    GameData::Instance()->useRemoteConfig = true;
    Publish("{ not json");
    LogCapture logs;
    GameDataManager::Init();
    Step();
    EXPECT_FALSE(GameData::IsRemoteConfigFetched());
    EXPECT_EQ(GameData::RemoteConfigLogLevel(), 2);
    EXPECT_EQ(GameDataManager::dbLogLevel(), 4);
    // A failed fetch still counts as completed; only the faulted flag tells it apart.
    EXPECT_TRUE(logs.Contains("fetch completed: True, cancelled: False, faulted: True"));
    EXPECT_GE(logs.Count(LogLevel::Error, "not a JSON object"), 1);
}

TEST_F(GameDataManagerTest, OfflineSkipsTheFetch) {
    GameData::Instance()->useRemoteConfig = true;
    engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    // If the fetch ran despite the missing network, the version would become 12.
    Publish(R"({"game_version": 12})");
    GameDataManager::Init();
    Step();
    EXPECT_EQ(GameData::RemoteConfigGameVersion(), 1);
}

}  // namespace
