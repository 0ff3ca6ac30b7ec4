#include "player/auto_save_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "foundation/prefs_access.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "player/play_data.h"
#include "player/player_ports_test_support.h"
#include "player/player_test_support.h"
#include "player/progress.h"
#include "player/save_commit.h"
#include "player/wallet.h"

namespace {

class AutoSaveTest : public PlayerTest {
protected:
    AutoSaveTest() {
        LoadNew();
        Progress::SetTutorialComplete(TutorialProgress::Complete);
        manager = engine::GameObject::Create("AutoSaveManager")->AddComponent<AutoSaveManager>();
        account = InstallCloudSaveAccount();
    }
    static void SetOnline(bool online) {
        engine::Application::Facts().internetReachability =
            online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                   : engine::NetworkReachability::NotReachable;
    }
    // Whole seconds of frames at 10 frames a second.
    void Seconds(int s) { Step(s * 10, 0.1f); }

    AutoSaveManager* manager = nullptr;
    std::shared_ptr<FakeCloudSaveAccount> account;
};

TEST_F(AutoSaveTest, TheFirstServerSaveComesOnTheFirstFrameAfterMoreThanTheInterval) {
    manager->saveTime = 3;
    Step(30, 0.1f);  // about 3 s: not more than the interval yet
    EXPECT_EQ(account->sent.size(), 0u);
    // The first of these frames brings the timer to about 3.1 s, which saves and resets it; the
    // second leaves about 0.1 s, hence the bound of 0.2 below.
    Step(2, 0.1f);
    EXPECT_EQ(account->sent.size(), 1u);
    EXPECT_LT(manager->timer, 0.2f);
}

TEST_F(AutoSaveTest, OfflineEveryIntervalIsWrittenLocallyAndTheFirstFrameOnlineSends) {
    manager->saveTime = 300;
    SetOnline(false);
    Wallet::SetGem(5);
    Seconds(301);
    EXPECT_EQ(account->sent.size(), 0u);
    EXPECT_NE(PlayData::GetRawJsonString().find("\"gems\":5"),
              std::string::npos);  // written locally all the same
    Wallet::SetGem(6);
    Seconds(300);
    EXPECT_NE(PlayData::GetRawJsonString().find("\"gems\":6"), std::string::npos);
    EXPECT_EQ(account->sent.size(), 0u);

    SetOnline(true);
    Step(1, 0.1f);
    EXPECT_EQ(account->sent.size(), 1u);  // once on the first online frame
    Seconds(299);
    EXPECT_EQ(account->sent.size(), 1u);
    Seconds(2);
    EXPECT_EQ(account->sent.size(), 2u);  // then again after another interval
}

TEST_F(AutoSaveTest, DuringAConflictTheServerSaveDoesNothingButTheTimerIsReset) {
    manager->saveTime = 1;
    PlayData::set_isSaveRestricted(true);
    // Two seconds pass the one-second interval, so a timer below 1 can only mean it was reset even
    // though nothing was sent.
    Seconds(2);
    EXPECT_EQ(account->sent.size(), 0u);
    EXPECT_LT(manager->timer, 1.0f);
}

// Whatever spends or grants is written within a moment of the first change, whatever the interval;
// the changes of that moment share one write.
TEST_F(AutoSaveTest, WhatIsSpentOrGrantedIsWrittenWithinAMomentInOneWrite) {
    manager->saveTime = 300;
    SaveService::Commit(SaveReason::localSave);
    int writes = 0;
    PlayData::saveStepProbe() = [&](PlayData::SaveStep step) {
        if (step == PlayData::SaveStep::Done) ++writes;
    };
    struct Action {
        const char* name;
        std::function<void()> act;
    };
    const Action actions[] = {
        {"gold spent", [] { Wallet::AddGold(-10); }},
        {"treats", [] { Wallet::AddChuru(2, "test"); }},
        {"an item", [] { Wallet::AddInvenItem("woolBall_00", 3, "test"); }},
        {"a costume", [] { Wallet::AddCostumeItem("hat", 1, "test"); }},
        {"a decoration resource", [] { Wallet::AddDecoResource("wood", 4); }},
    };
    const int frames = static_cast<int>(SaveCommit::DelaySeconds * 10);
    for (const Action& a : actions) {
        SCOPED_TRACE(a.name);
        writes = 0;
        const std::string before = PlayData::GetRawJsonString();
        for (int tap = 0; tap < frames - 2; ++tap) {
            a.act();
            Step(1, 0.1f);
        }
        EXPECT_EQ(writes, 0);
        EXPECT_TRUE(SaveCommit::IsPending());
        Step(3, 0.1f);
        EXPECT_EQ(writes, 1);
        EXPECT_FALSE(SaveCommit::IsPending());
        EXPECT_NE(PlayData::GetRawJsonString(), before);
        Step(30, 0.1f);
        EXPECT_EQ(writes, 1) << "nothing more to write";
    }
    const std::optional<SaveData> saved = SaveData::LoadFromString(PlayData::GetRawJsonString());
    ASSERT_TRUE(saved);
    EXPECT_DOUBLE_EQ(saved->golds, Wallet::Golds().Value());
    EXPECT_LT(saved->golds, 500.0);
}

// Gold earned by the facilities waits for the next save point; a save refused while a conflict is
// open is not asked again every frame.
TEST_F(AutoSaveTest, EarnedGoldWaitsAndARefusedWriteIsAskedOnce) {
    manager->saveTime = 300;
    Wallet::AddGold(25);
    EXPECT_FALSE(SaveCommit::IsPending());
    EXPECT_TRUE(SaveService::IsMarked());

    PlayData::set_isSaveRestricted(true);
    Wallet::AddGold(-5);
    ASSERT_TRUE(SaveCommit::IsPending());
    engine::LogCapture log;
    Seconds(5);
    EXPECT_FALSE(SaveCommit::IsPending());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Resolve save conflict first"), 1);
    EXPECT_TRUE(SaveService::IsMarked()) << "the change waits for the next save point";
}

TEST_F(AutoSaveTest, QuittingSendsOnceMore) {
    // The default interval is nowhere near over, so the one send comes from the quit handler.
    engine().NotifyQuit();
    Step();
    EXPECT_EQ(account->sent.size(), 1u);
}

}  // namespace
