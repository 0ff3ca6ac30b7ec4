// Pictures of the grade window as a player reaches it on the main scene: a tap on the grade line of
// a grade-3 resident's detail window, the grade-3 reward claimed (the reward window over the grade
// window), then the grade window again with that reward received. With VELMORA_SCREENSHOT_DIR set
// the PNGs are also written there.
#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_manager.h"
#include "cats/grade_info_popup.h"
#include "cats/grade_reward_button.h"
#include "foundation/popup_manager.h"
#include "game/main_scene_test_support.h"
#include "platform/core/core.h"
#include "platform/ui/selectable.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "testing/picture_capture.h"
#include "testing/ui_driver.h"
#include "world/camera_controller.h"

namespace {

class GradeWindowPictureTest : public MainScenePictureTest {};

TEST_F(GradeWindowPictureTest, TheGradeWindowFromACatsWindowWithAGradeRewardClaimed) {
    SaveData save = VeteranSave({"marina", "catHouse", "fishingSpot"}, {"ashort"}, 250000);
    CatData& record = *save.residentCatDatas[0];
    record.grade = 3;
    record.level = 12;
    record.gradeRewardStatus = {GradeRewardStatus::None,        GradeRewardStatus::None,
                                GradeRewardStatus::Received,    GradeRewardStatus::Available,
                                GradeRewardStatus::GradeNotMet, GradeRewardStatus::GradeNotMet};
    StoreSaveOnDisk(save);
    engine::SceneManager::LoadScene("main");
    auto ready = [] {
        CameraController* cam = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
        return cam && !cam->onEventSequence && CatManager::HasInstance() &&
               !CatManager::Instance()->cats.empty();
    };
    for (int i = 0; i < 1200 && !ready(); ++i) Step();
    Step(600);  // the opening session's windows come and go
    ASSERT_TRUE(ready());
    Cat* cat = CatManager::Instance()->cats.front().get();
    if (cat->ai) {
        cat->ai->facilityEnabled = false;
        cat->ai->StopCurrentAction(true);
        cat->ai->Think(true);
    }
    cat->onClick();
    Step(120);
    CatInfoPopup* window = CatInfoPopup::Current();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->gradeInfoButton && window->gradeInfoButton->gameObject()->activeInHierarchy());

    // The player taps the grade line.
    engine::testing::UIDriver ui(engine());
    ui.TapAt(engine::testing::UIDriver::ScreenCenterOf(window->gradeInfoButton->gameObject()));
    Step(60);
    auto* grades = engine::FindObjectOfType<GradeInfoPopup>();
    ASSERT_NE(grades, nullptr) << "the tap on the grade line opened the grade window";
    ASSERT_EQ(grades->rewardButtons.size(), 4u);
    GradeRewardButton* third = grades->rewardButtons[1].get();
    ASSERT_EQ(third->Status(), GradeRewardStatus::Available);

    const int gems = PlayData::Data()->gems;
    ui.TapAt(engine::testing::UIDriver::ScreenCenterOf(third->gameObject()));
    Step(120);
    EXPECT_EQ(PlayData::Data()->gems, gems + third->Amount());
    EXPECT_EQ(third->Status(), GradeRewardStatus::Received);
    auto* reward = engine::FindObjectOfType<RewardPopup>();
    ASSERT_NE(reward, nullptr) << "the claimed gems are shown";
    capture.Save(capture.Render(), "grade_window_claimed.png");

    // The player taps on through the reward window until it is gone.
    for (int i = 0; i < 10 && engine::FindObjectOfType<RewardPopup>(); ++i) {
        RewardPopup* open = engine::FindObjectOfType<RewardPopup>();
        if (open->nextButton && open->nextButton->gameObject()->activeInHierarchy())
            ui.TapAt(engine::testing::UIDriver::ScreenCenterOf(open->nextButton->gameObject()));
        else if (open->closeButton && open->closeButton->gameObject()->activeInHierarchy())
            ui.TapAt(engine::testing::UIDriver::ScreenCenterOf(open->closeButton->gameObject()));
        Step(90);
    }
    ASSERT_EQ(engine::FindObjectOfType<RewardPopup>(), nullptr);
    EXPECT_TRUE(third->rewardReceived->activeSelf());
    capture.Save(capture.Render(), "grade_window_received.png");
}

}  // namespace
