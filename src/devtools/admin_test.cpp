#include "devtools/admin.h"

#include <gtest/gtest.h>

#include "foundation/prefs_access.h"
#include "game/player_installation.h"
#include "platform/app/application.h"
#include "player/play_data.h"
#include "player/player_test_support.h"

namespace {

class AdminTest : public PlayerTest {
protected:
    static void StoreOldSave() {
        SaveData old;
        old.version = 3;  // a beta record: the migration schedules the full reset
        old.gems = 777;
        old.playingTime = 123456;
        auto marina = std::make_shared<FacilityData>();
        marina->key = "marina";
        marina->level = 1;
        old.facilityDatas.push_back(marina);
        engine::PlayerPrefs::SetString(PlayData::SaveFileName, old.ToJsonText());
    }
    // A new run on the same data folder, as after the process was killed.
    void Restart() {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        GameData::Instance()->initialGolds = 500;
    }
};

TEST_F(AdminTest, TheScheduledResetRunsAtTheEndOfIslandSetUpOnce) {
    InstallPlayerPorts();  // the game's full reset is the developer tools'
    StoreOldSave();
    ASSERT_TRUE(PlayData::Load());
    EXPECT_TRUE(Admin::IsResetScheduled());
    EXPECT_EQ(PlayData::Gems().Value(), 777);  // the old record until the hook runs

    Admin::RunOnInit();
    EXPECT_FALSE(Admin::IsResetScheduled());
    EXPECT_FALSE(PlayData::IsFullResetPending());
    EXPECT_FALSE(Admin::onInit());
    EXPECT_EQ(PlayData::Gems().Value(), 0);
    auto stored = SaveData::LoadFromString(PlayData::GetRawJsonString());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->gems, 0);
    EXPECT_DOUBLE_EQ(stored->playingTime, 0);
    Admin::RunOnInit();  // one shot
    EXPECT_EQ(PlayData::Gems().Value(), 0);
}

TEST_F(AdminTest, AKillBeforeTheResetRanLeavesItScheduledForTheNextRun) {
    StoreOldSave();
    ASSERT_TRUE(PlayData::Load());  // the migrated record is written stamped 17 ...
    ASSERT_NE(PlayData::GetRawJsonString().find("\"version\":17"), std::string::npos);
    Restart();  // ... and the run ends before island set-up
    ASSERT_TRUE(PlayData::Load());
    EXPECT_EQ(PlayData::Gems().Value(), 777);
    Admin::Instance()->Init();
    ASSERT_TRUE(Admin::IsResetScheduled());
    Admin::RunOnInit();
    EXPECT_EQ(PlayData::Gems().Value(), 0);
    Restart();
    ASSERT_TRUE(PlayData::Load());
    EXPECT_EQ(PlayData::Gems().Value(), 0);
    Admin::Instance()->Init();
    EXPECT_FALSE(Admin::IsResetScheduled());
}

TEST_F(AdminTest, ScheduledTwiceTheResetIsInstalledOnce) {
    LoadNew();
    int before = 0;
    Admin::onInit() = [&] { ++before; };
    Admin::ResetAllData();
    Admin::ResetAllData();
    Admin::RunOnInit();
    EXPECT_EQ(before, 1);  // what was installed before still runs, once
    Admin::RunOnInit();
    EXPECT_EQ(before, 2);
}

TEST_F(AdminTest, DevelopmentFlagsExistOnlyInDevelopmentBuilds) {
    Admin* admin = Admin::Instance();
    admin->set_showDevItems(true);
    engine::Application::Facts().isDevelopmentBuild = false;
    EXPECT_FALSE(admin->showDevItems());
    admin->Init();
    EXPECT_FALSE(admin->adminToolsEnabled());
    engine::Application::Facts().isDevelopmentBuild = true;
    EXPECT_EQ(admin->showDevItems(), kDevelopmentToolsCompiled);
    admin->Init();
    EXPECT_EQ(admin->adminToolsEnabled(), kDevelopmentToolsCompiled);
}

}  // namespace
