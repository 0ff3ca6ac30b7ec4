// A picture of the quest window as a player sees it on the main scene: the main quest's row with its
// picture and description, the day's three daily rows (one reached and claimable, one claimed) and
// the all-clear row counting down to the next reset. With VELMORA_SCREENSHOT_DIR set the PNG is also
// written there for a look.
#include <gtest/gtest.h>

#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/ui_style.h"
#include "game/main_scene_test_support.h"
#include "game/world_content.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "quests/quest_manager.h"
#include "quests/quest_popup.h"
#include "records/quest_status.h"
#include "testing/picture_capture.h"
#include "testing/test_support.h"
#include "world/game_manager.h"

using engine::DateTime;

namespace {

class QuestWindowPictureTest : public MainScenePictureTest {};

TEST_F(QuestWindowPictureTest, TheMainRowThreeDailiesAndTheAllClearCountdown) {
    // 19:20 local: the day's reset is 4 h 40 min away.
    engine::DeviceClock::SetUtcOffsetMinutes(0);
    engine::DeviceClock::SetUtcNow(
        DateTime::FromParts(2026, 12, 27, 19, 20, 0).WithKind(engine::DateTimeKind::Utc));
    SaveData save;
    save.tutorialProgress = 2047;
    save.golds = 125000;
    save.canShowDailyQuest = true;
    save.mainQuest = std::make_shared<QuestStatus>("levelUpFishingSpot10");
    for (const char* id : {"watchAd", "hairBall", "catInteraction"})
        save.dailyQuests.push_back(std::make_shared<QuestStatus>(id));
    auto fishing = std::make_shared<FacilityData>("fishingSpot");
    fishing->level = 6;
    save.facilityDatas.push_back(fishing);
    ASSERT_TRUE(PlayData::Load(save));
    SaveService::Commit(SaveReason::localSave);
    SaveService::ForgetMark();
    engine::SceneManager::LoadScene("main");
    for (int i = 0; i < 600 && !PlayData::Data()->dailyAllQuest; ++i) Step();
    ASSERT_TRUE(QuestManager::HasInstance());
    NetworkTimeSynchronizer::set_Synced(true);
    QuestManager::Instance()->Init();
    SaveData& s = *PlayData::Data();
    ASSERT_EQ(s.dailyQuests.size(), 3u);
    // The day so far: an ad watched and claimed, two hair balls of five, a petting goal reached.
    s.dailyQuests[0]->UpdateQuest(1);
    s.dailyQuests[0]->CompleteQuest();
    s.dailyQuests[1]->questProgress = 2;
    s.dailyQuests[2]->UpdateQuest(3);
    Step(600);  // the opening session's windows come and go
    // The ad quest's reward window is tapped away before the quest window opens.
    for (int i = 0; i < 20 && PopupManager::Instance()->IsRewardPopupOpen(); ++i) {
        if (auto* reward = dynamic_cast<RewardPopup*>(PopupManager::Instance()->CurrentRewardPopup.get()))
            if (reward->nextButton) reward->nextButton->Press();
        Step(30);
    }
    ASSERT_FALSE(PopupManager::Instance()->IsRewardPopupOpen());

    QuestPopup* window = QuestPopup::Open();
    ASSERT_TRUE(window);
    Step(60);
    ASSERT_EQ(window->dailyQuestItems.size(), 3u);
    const engine::PixelImage shot = capture.Render();
    capture.Save(shot, "quest_window.png");
    EXPECT_EQ(window->mainQuestItem->questName->text(),
              Locale::Get("quest.title.levelUpFishingSpot10", Locale::Get("facilityName.fishingSpot")));
    EXPECT_EQ(window->mainQuestItem->questProgressText->text(), "6/10");
    EXPECT_TRUE(window->dailyQuestItems[0]->completed->activeSelf());
    EXPECT_TRUE(window->dailyQuestItems[2]->getRewardButton->interactable());
    EXPECT_EQ(window->dailyAllQuestItem->questProgressText->text().substr(0, 3), "04:");
    // The window's paper fills the middle of the picture.
    const glm::vec3 paper = engine::testing::PictureCapture::Pixel(shot, 60, 960);
    EXPECT_NEAR(paper.r, UIStyle::Palette("panel").r, 0.08f);
}

}  // namespace
