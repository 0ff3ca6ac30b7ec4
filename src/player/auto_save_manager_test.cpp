#include "player/auto_save_manager.h"

#include <gtest/gtest.h>

#include "foundation/prefs_access.h"
#include "platform/app/application.h"
#include "player/play_data.h"
#include "player/player_test_support.h"

namespace {

class AutoSaveTest : public PlayerTest {
protected:
    AutoSaveTest() {
        LoadNew();
        PlayData::SetTutorialComplete(TutorialProgress::Complete);
        manager = engine::GameObject::Create("AutoSaveManager")->AddComponent<AutoSaveManager>();
        PlayData::cloudSave().saveData = [this](const std::string&) { ++sends; };
    }
    static void SetOnline(bool online) {
        engine::Application::Facts().internetReachability =
            online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                   : engine::NetworkReachability::NotReachable;
    }
    // Whole seconds of frames at 10 frames a second.
    void Seconds(int s) { Step(s * 10, 0.1f); }

    AutoSaveManager* manager = nullptr;
    int sends = 0;
};

TEST_F(AutoSaveTest, TheFirstServerSaveComesOnTheFirstFrameAfterMoreThanTheInterval) {
    manager->saveTime = 3;
    Step(30, 0.1f);  // about 3 s: not more than the interval yet
    EXPECT_EQ(sends, 0);
    Step(2, 0.1f);
    EXPECT_EQ(sends, 1);
    EXPECT_LT(manager->timer, 0.2f);
}

TEST_F(AutoSaveTest, OfflineEveryIntervalIsWrittenLocallyAndTheFirstFrameOnlineSends) {
    manager->saveTime = 300;
    SetOnline(false);
    PlayData::SetGem(5);
    Seconds(301);
    EXPECT_EQ(sends, 0);
    EXPECT_NE(PlayData::GetRawJsonString().find("\"gems\":5"),
              std::string::npos);  // written locally all the same
    PlayData::SetGem(6);
    Seconds(300);
    EXPECT_NE(PlayData::GetRawJsonString().find("\"gems\":6"), std::string::npos);
    EXPECT_EQ(sends, 0);

    SetOnline(true);
    Step(1, 0.1f);
    EXPECT_EQ(sends, 1);  // once on the first online frame
    Seconds(299);
    EXPECT_EQ(sends, 1);
    Seconds(2);
    EXPECT_EQ(sends, 2);  // then again after another interval
}

TEST_F(AutoSaveTest, DuringAConflictTheServerSaveDoesNothingButTheTimerIsReset) {
    manager->saveTime = 1;
    PlayData::set_isSaveRestricted(true);
    Seconds(2);
    EXPECT_EQ(sends, 0);
    EXPECT_LT(manager->timer, 1.0f);
}

TEST_F(AutoSaveTest, QuittingSendsOnceMore) {
    engine().NotifyQuit();
    Step();
    EXPECT_EQ(sends, 1);
}

}  // namespace
