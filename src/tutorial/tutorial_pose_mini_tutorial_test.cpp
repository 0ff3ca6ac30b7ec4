// The pose mini tutorial on the real main scene, started by its quest at launch: a cat below level
// 10 is turned away, a cat of level 10 opens its first pose slot under the pointer, is touched, and
// plays the pose from the window's list.
#include "cats/cat_interaction.h"
#include "costumes/cat_pose_ui.h"
#include "records/quest_status.h"
#include "tutorial/tutorial_test_support.h"
#include "player/progress.h"

namespace {

class TutorialPoseMiniTutorialTest : public TutorialPlayTest {
protected:
    static SaveData OnThePoseQuest(std::initializer_list<std::pair<const char*, int>> residents) {
        SaveData save = Prepared(1535, 10, 2);
        for (const auto& [kind, level] : residents) {
            auto cat = std::make_shared<CatData>(kind);
            cat->type = CatType::resident;
            cat->grade = 1;
            cat->level = level;
            save.residentCatDatas.push_back(cat);
        }
        save.mainQuest = std::make_shared<QuestStatus>("startPose");
        save.mainQuest->questPhase = QuestPhase::Started;
        return save;
    }
    bool PoseStarted() {
        return StepUntil([] { return Tutorial() && Tutorial()->currentMiniTutorial == MiniTutorial::Pose; }, 20);
    }
    static Cat* CatOfKind(const std::string& kind) {
        if (!CatManager::HasInstance()) return nullptr;
        for (const auto& cat : CatManager::Instance()->cats)
            if (cat && cat->data && cat->data->key == kind) return cat.get();
        return nullptr;
    }
    // The cat kept free to be touched while the test plays.
    static void Hold(Cat* cat) {
        if (!cat || !cat->ai) return;
        cat->ai->facilityEnabled = false;
        cat->ai->StopCurrentAction(true);
        cat->ai->Think(true);
    }
    bool TapObject(engine::GameObject* go) {
        if (!go || !engine::testing::UIDriver::IsVisible(go)) return false;
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(go));
        Seconds(0.4f);
        return true;
    }
    void CloseRewardWindows() {
        for (int i = 0; i < 3 && PopupManager::Instance()->IsRewardPopupOpen(); ++i) {
            PopupManager::Instance()->CurrentRewardPopup->Close();
            Seconds(1);
        }
    }
};

TEST_F(TutorialPoseMiniTutorialTest, ALevelTenCatOpensItsFirstSlotAndPlaysThePoseFromTheList) {
    StoreSave(OnThePoseQuest({{"ashort", 10}}));
    Start();
    ASSERT_TRUE(PoseStarted());
    ASSERT_TRUE(StepUntil([] { return CatOfKind("ashort") != nullptr; }, 20));
    Cat* cat = CatOfKind("ashort");
    Hold(cat);
    Seconds(1);
    // A tap on the cat opens its window (the camera on it).
    cat->OnClick();
    Seconds(1);
    ASSERT_NE(CatWindow(), nullptr);
    CatPoseUI* poses = CatPoseUI::Of(*CatWindow());
    ASSERT_NE(poses, nullptr);
    ASSERT_NE(poses->FirstPoseSlot(), nullptr);
    EXPECT_TRUE(Pointers()->IsOn()) << "the first slot is pointed at";
    ASSERT_TRUE(TapObject(poses->FirstPoseSlot()->gameObject()));
    ASSERT_EQ(cat->data->poseDatas.size(), 1u) << "the slot opened for free";
    CloseRewardWindows();
    ASSERT_TRUE(PressToastOf("tutorial.pose.catpose1", 4));
    // The cat touched: it looks up.
    cat->OnClick();
    Seconds(0.5f);
    EXPECT_EQ(cat->gameObject()->GetComponent<CatInteraction>()->interActionState, CatInteraction::InteractionState::start);
    ASSERT_TRUE(PressToastOf("tutorial.pose.catpose2", 4));
    EXPECT_TRUE(CatWindow()->preventClose) << "the window is held while the pose is chosen";
    poses = CatPoseUI::Of(*CatWindow());
    ASSERT_NE(poses->FirstPoseRow(), nullptr);
    ASSERT_TRUE(TapObject(poses->FirstPoseRow()->gameObject()));
    CatInteraction* interaction = cat->gameObject()->GetComponent<CatInteraction>();
    EXPECT_TRUE(interaction->PoseRoutine().IsRunning());
    ASSERT_TRUE(PressToastOf("tutorial.pose.complete", 4));
    ASSERT_TRUE(StepUntil([] { return Progress::IsMiniTutorialComplete(MiniTutorial::Pose); }, 3));
    EXPECT_FALSE(CatWindow()->preventClose);
    EXPECT_FALSE(Tutorial()->IsTutorialPose());
}

TEST_F(TutorialPoseMiniTutorialTest, WithoutACatOfLevelTenItWaitsHoldingNothingThenTurnsAwayACatBelowIt) {
    StoreSave(OnThePoseQuest({{"ashort", 9}}));
    engine::LogCapture log;
    Start();
    ASSERT_TRUE(StepUntil([] { return Tutorial() && Tutorial()->IsMiniTutorialRunning(MiniTutorial::Pose); }, 20));
    Seconds(1);
    EXPECT_TRUE(log.Contains("!!!no cat with level 10!"));
    EXPECT_TRUE(Tutorial()->IsMiniTutorialRunning(MiniTutorial::Pose));
    EXPECT_FALSE(Tutorial()->IsTutorialPose()) << "while it waits, petting and screenshots are not held";
    ASSERT_TRUE(StepUntil([] { return CatOfKind("ashort") != nullptr; }, 20));
    Cat* cat = CatOfKind("ashort");
    CatInfoPopup::Open(cat);
    Seconds(1);
    EXPECT_EQ(ToastsOf(Locale::Get("tutorial.pose.catwrong")), 0) << "it waits for a cat of level 10 first";
    CatWindow()->Close();
    Seconds(1);
    // A resident of level 10 comes; the one below it is still turned away.
    auto older = std::make_shared<CatData>("butter");
    older->type = CatType::resident;
    older->grade = 1;
    older->level = 10;
    PlayData::Data()->residentCatDatas.push_back(older);
    Seconds(0.5f);
    EXPECT_TRUE(Tutorial()->IsTutorialPose());
    CatInfoPopup::Open(cat);
    ASSERT_TRUE(PressToastOf("tutorial.pose.catwrong", 4));
    EXPECT_FALSE(Progress::IsMiniTutorialComplete(MiniTutorial::Pose));
}

}  // namespace
