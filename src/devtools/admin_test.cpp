#include "devtools/admin.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/prefs_access.h"
#include "game/player_installation.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/app/development_build.h"
#include "player/play_data.h"
#include "player/wallet.h"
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
    EXPECT_EQ(Wallet::Gems().Value(), 777);  // the old record until the hook runs

    Admin::RunOnInit();
    EXPECT_FALSE(Admin::IsResetScheduled());
    EXPECT_FALSE(PlayData::IsFullResetPending());
    EXPECT_EQ(Wallet::Gems().Value(), 0);
    auto stored = SaveData::LoadFromString(PlayData::GetRawJsonString());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->gems, 0);
    EXPECT_DOUBLE_EQ(stored->playingTime, 0);
    Admin::RunOnInit();  // one shot
    EXPECT_EQ(Wallet::Gems().Value(), 0);
}

TEST_F(AdminTest, AKillBeforeTheResetRanLeavesItScheduledForTheNextRun) {
    StoreOldSave();
    ASSERT_TRUE(PlayData::Load());  // the migrated record is written stamped 17 ...
    ASSERT_NE(PlayData::GetRawJsonString().find("\"version\":17"), std::string::npos);
    Restart();  // ... and the run ends before island set-up
    ASSERT_TRUE(PlayData::Load());
    EXPECT_EQ(Wallet::Gems().Value(), 777);
    Admin::Instance()->Init();
    ASSERT_TRUE(Admin::IsResetScheduled());
    Admin::RunOnInit();
    EXPECT_EQ(Wallet::Gems().Value(), 0);
    Restart();
    ASSERT_TRUE(PlayData::Load());
    EXPECT_EQ(Wallet::Gems().Value(), 0);
    Admin::Instance()->Init();
    EXPECT_FALSE(Admin::IsResetScheduled());
}

TEST_F(AdminTest, ScheduledTwiceTheResetRunsOnce) {
    InstallPlayerPorts();
    LoadNew();
    Admin::ResetAllData();
    Admin::ResetAllData();
    ASSERT_TRUE(Admin::IsResetScheduled());
    engine::LogCapture log;
    Admin::RunOnInit();
    EXPECT_FALSE(Admin::IsResetScheduled());
    Admin::RunOnInit();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "ResetAllData: the save is replaced with a new record"), 1);
}

TEST_F(AdminTest, TheFlagsStartOnAndTakeEffectOnlyInADevelopmentBuild) {
    Admin* admin = Admin::Instance();
    EXPECT_FALSE(admin->Enabled);
    EXPECT_TRUE(admin->bShowAdmin);
    EXPECT_TRUE(admin->showDevItems);
    EXPECT_TRUE(admin->showPath);
    // A run as players have it: the tools off, the season window's developer objects hidden, the
    // two list flags still set but without effect.
    engine::Application::Facts().isDevelopmentBuild = false;
    admin->Init();
    EXPECT_FALSE(admin->Enabled);
    EXPECT_FALSE(admin->bShowAdmin);
    EXPECT_TRUE(admin->showDevItems);
    EXPECT_FALSE(admin->ShowDevItems());
    EXPECT_FALSE(admin->ShowPath());
    engine::Application::Facts().isDevelopmentBuild = true;
    admin->bShowAdmin = true;
    DevItemsSwitchPort::Install(std::make_shared<AdminDevItemsSwitch>());
    admin->Init();
    // A build for players has no development run whatever the fact says.
    EXPECT_EQ(admin->Enabled, engine::kDevelopmentBuild);
    EXPECT_EQ(admin->bShowAdmin, engine::kDevelopmentBuild);
    EXPECT_EQ(admin->ShowDevItems(), engine::kDevelopmentBuild);
    EXPECT_EQ(GameData::ShowDevItems(), engine::kDevelopmentBuild);
}

}  // namespace
