// The cats joined to the rest of the assembled game on the real main scene: a tap on another cat
// while a facility window is open hands over to the cat's window; the placement editor holds the
// taps on cats, the meal place and hair balls; hair balls are made round the island the player is
// on; the detail window's grade line opens the grade window, whose rewards are claimed there; the
// costume button hands over to the dress-up window of the same cat.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_attach_ui.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_manager.h"
#include "cats/cat_meal_manager.h"
#include "cats/grade_info_popup.h"
#include "cats/grade_reward_button.h"
#include "cats/hair_ball.h"
#include "costumes/cat_costume_popup.h"
#include "decorations/edit_mode_popup.h"
#include "decorations/floating_edit_popup.h"
#include "facilities/facility.h"
#include "facilities/facility_base_popup.h"
#include "facilities/facility_collider.h"
#include "facilities/facility_manager.h"
#include "foundation/game_data.h"
#include "foundation/popup_manager.h"
#include "game/main_scene_test_support.h"
#include "hud/main_ui.h"
#include "platform/core/core.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "player/play_data.h"
#include "player/save_data.h"
#include "quests/quest_manager.h"
#include "records/facility_data.h"
#include "records/quest_status.h"
#include "tutorial/tutorial_test_support.h"
#include "world/camera_controller.h"

namespace {

class CatLinksPlayTest : public MainSceneTest {
protected:
    // The main scene from the stored save, its cats kept off the facilities and free now.
    bool Start(size_t cats) {
        if (!LoadMainScene(cats)) return false;
        for (const auto& cat : CatManager::Instance()->cats)
            if (cat && cat->ai) {
                cat->ai->facilityEnabled = false;
                cat->ai->StopCurrentAction(true);
                cat->ai->Think(true);
            }
        return true;
    }
    static Cat* CatOf(const std::string& key) {
        for (const auto& cat : CatManager::Instance()->cats)
            if (cat && cat->data && cat->data->key == key) return cat.get();
        return nullptr;
    }
    static CatInfoPopup* CatWindow() { return CatInfoPopup::Current(); }
    static FacilityBasePopup* FacilityWindow() {
        return PopupManager::Instance()->CurrentFacilityPopup.get();
    }
    static CameraController* Cam() { return CameraController::Instance(); }
    // The HUD's lower groups (the top bar stays in most hand-overs) are showing.
    static bool HudShown() {
        if (!MainUI::HasInstance()) return false;
        const auto& groups = MainUI::Instance()->UICanvasGroups;
        return groups.size() > 1 && groups[1] && groups[1]->alpha() > 0.5f;
    }
    // The player taps a built facility's tap area.
    void TapFacility(const std::string& key) {
        Facility* facility = FacilityManager::Instance()->FindFacility(key);
        ASSERT_NE(facility, nullptr) << key;
        auto* collider = facility->GetComponentInChildren<FacilityCollider>();
        ASSERT_NE(collider, nullptr) << key;
        collider->onClick();
        Seconds(1.5f);
    }
};

// Two residents: the first one's window opens, a facility is tapped (its window takes over), then a
// tap on the second cat flies the camera on to it and its window replaces the facility window; the
// HUD stays hidden throughout and comes back only when the cat's window closes.
TEST_F(CatLinksPlayTest, ATapOnACatWhileAFacilityWindowIsOpenHandsOverToTheCatsWindow) {
    // A player far down the main road, at a quest that opens no mini tutorial: while one runs, a tap
    // on another cat is held for its steps.
    SaveData save = Veteran({"ashort", "butter"});
    save.mainQuest = std::make_shared<QuestStatus>("levelUpShip01_30");
    save.mainQuest->questPhase = QuestPhase::Started;
    StoreSave(save);
    ASSERT_TRUE(Start(2));
    Cat* first = CatOf("ashort");
    Cat* second = CatOf("butter");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    TapFacility("fishingSpot");
    FacilityBasePopup* facilityWindow = FacilityWindow();
    ASSERT_NE(facilityWindow, nullptr) << "the fishing spot's window opens";
    ASSERT_EQ(Cam()->cameraMode, CameraController::CameraMode::focus);
    EXPECT_FALSE(HudShown());

    second->onClick();
    Seconds(1.5f);
    EXPECT_EQ(FacilityWindow(), nullptr) << "the facility window gave way";
    ASSERT_NE(CatWindow(), nullptr) << "the cat's window took over";
    EXPECT_EQ(CatWindow()->cat.get(), second);
    EXPECT_EQ(Cam()->cameraMode, CameraController::CameraMode::focus);
    EXPECT_EQ(Cam()->cameraTarget.get(), second->transform());
    EXPECT_FALSE(HudShown()) << "the hand-over keeps the HUD hidden";

    CatWindow()->Close();
    Seconds(1.5f);
    EXPECT_EQ(CatWindow(), nullptr);
    EXPECT_EQ(Cam()->cameraMode, CameraController::CameraMode::normal);
    EXPECT_TRUE(HudShown());
}

// While the placement editor holds a decoration, a tap on a cat, on the meal place or on a hair ball
// does nothing, and a treat given to a cat shows no label over its hidden sign; once the decoration
// is put back the same taps act again.
TEST_F(CatLinksPlayTest, ThePlacementEditorHoldsTheTapsOnCatsTheMealAndHairBalls) {
    SaveData save = Veteran({"ashort"});
    save.canInstallDeco = true;
    save.decoData.StoreDeco("bench", 1);
    StoreSave(save);
    ASSERT_TRUE(Start(1));
    Cat* cat = CatOf("ashort");
    ASSERT_NE(cat, nullptr);
    ASSERT_TRUE(CatMealManager::IsTimeOver()) << "the first meal is due at once";
    auto* meal = engine::FindObjectOfType<CatMealCollider>();
    ASSERT_NE(meal, nullptr);
    HairBallManager* hairBalls = HairBallManager::Instance();
    ASSERT_NE(hairBalls, nullptr);
    hairBalls->DestroyAll();
    hairBalls->MakeHairBall(1);
    ASSERT_EQ(hairBalls->currentHairBalls.size(), 1u);
    const engine::Ref<engine::GameObject> ballObject = hairBalls->currentHairBalls.front();
    auto* ball = ballObject->GetComponent<HairBall>();
    ASSERT_NE(ball, nullptr);

    EditModePopup* edit = EditModePopup::Open();
    ASSERT_NE(edit, nullptr);
    Seconds(1.2f);
    const DecoItem* bench = GameData::FindDecoItem("bench");
    ASSERT_NE(bench, nullptr);
    FloatingEditPopup* editor = FloatingEditPopup::Open(edit, *bench, nullptr);
    ASSERT_NE(editor, nullptr);
    Seconds(0.5f);
    ASSERT_TRUE(FloatingEditPopup::IsOn());

    cat->onClick();
    meal->onClick();
    ball->onClick();
    Seconds(1.5f);
    EXPECT_EQ(CatWindow(), nullptr) << "no cat window under the editor";
    EXPECT_NE(Cam()->cameraTarget.get(), cat->transform());
    EXPECT_TRUE(CatMealManager::IsTimeOver()) << "no meal given";
    EXPECT_TRUE(ballObject) << "the hair ball lies on";
    // The treat's label stays off while the cats' signs are hidden for the editor.
    ASSERT_TRUE(cat->ui);
    ASSERT_FALSE(cat->ui->gameObject()->activeSelf()) << "edit mode hides the cats' signs";
    const float labelShown = cat->ui->lastDisplayedTime;
    cat->AddXp(1);
    EXPECT_EQ(cat->ui->lastDisplayedTime, labelShown);

    editor->Close();
    Seconds(0.5f);
    ASSERT_FALSE(FloatingEditPopup::IsOn());
    ball->onClick();
    Seconds(0.5f);
    EXPECT_FALSE(ballObject) << "collected once the editor let go";
}

// On the second island the quest's hair balls and those of time away lie round that island, not
// round the first one at the world's middle.
TEST_F(CatLinksPlayTest, HairBallsAreMadeRoundTheIslandThePlayerIsOn) {
    SaveData save =
        VeteranSave({"marina", "ship01", "ship02", "catHouse", "atelier"}, {"ashort", "butter"}, 1e9);
    save.currentIslandIndex = 1;
    StoreSave(save);
    ASSERT_TRUE(Start(2));
    const glm::vec3 centre = CatManager::IslandCentre();
    ASSERT_GT(glm::length(glm::vec2(centre.x, centre.z)), 20.0f) << "the second island stands out at sea";
    HairBallManager* hairBalls = HairBallManager::Instance();
    // In one frame, so the spawn loop adds none meanwhile.
    hairBalls->DestroyAll();
    // An hour away with two residents: two hair balls; the quest's open action adds its own.
    hairBalls->MakeOfflineHairBall(60);
    ASSERT_EQ(hairBalls->currentHairBalls.size(), 2u);
    ASSERT_TRUE(QuestManager::HasInstance());
    QuestManager::Instance()->ResetHairBall();
    ASSERT_EQ(hairBalls->currentHairBalls.size(), static_cast<size_t>(2 + QuestManager::ResetHairBallCount));
    for (const auto& ball : hairBalls->currentHairBalls) {
        ASSERT_TRUE(ball);
        const glm::vec3 at = ball->transform()->position();
        EXPECT_LT(glm::length(glm::vec2(at.x - centre.x, at.z - centre.z)), CatManager::SpawnRange + 1.0f)
            << at.x << ", " << at.z;
    }
}

// A resident of grade 3: the lock over its grade line is gone (a reward waits); a tap on the line
// opens the grade window, grade 2 received, grade 3 ready, grades 4 and 5 locked; claiming grade 3
// adds its gems and marks it received in the save, and the detail window shows its lock again.
TEST_F(CatLinksPlayTest, TheGradeLineOpensTheGradeWindowWhereAGradeRewardIsClaimed) {
    SaveData save = Veteran({"ashort"});
    save.residentCatDatas[0]->grade = 3;
    save.residentCatDatas[0]->gradeRewardStatus = {
        GradeRewardStatus::None,      GradeRewardStatus::None,        GradeRewardStatus::Received,
        GradeRewardStatus::Available, GradeRewardStatus::GradeNotMet, GradeRewardStatus::GradeNotMet};
    StoreSave(save);
    ASSERT_TRUE(Start(1));
    Cat* cat = CatOf("ashort");
    ASSERT_NE(cat, nullptr);
    cat->onClick();
    Seconds(1.5f);
    CatInfoPopup* window = CatWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->gradeInfoButton);
    EXPECT_FALSE(window->gradeRewardLockImage->gameObject()->activeSelf());

    window->gradeInfoButton->Press();
    Seconds(1);
    auto* grades = engine::FindObjectOfType<GradeInfoPopup>();
    ASSERT_NE(grades, nullptr) << "the grade window opened over the cat's window";
    EXPECT_EQ(grades->catData, cat->data);
    ASSERT_EQ(grades->rewardButtons.size(), 4u);
    const GradeRewardStatus expected[] = {GradeRewardStatus::Received, GradeRewardStatus::Available,
                                          GradeRewardStatus::GradeNotMet, GradeRewardStatus::GradeNotMet};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(grades->rewardButtons[i]->Status(), expected[i]) << i;

    const int gems = PlayData::Data()->gems;
    const int amount = cat->data->GradeUpGemReward(3);
    ASSERT_GT(amount, 0);
    grades->rewardButtons[1]->rewardButton->Press();
    Seconds(1);
    EXPECT_EQ(PlayData::Data()->gems, gems + amount);
    EXPECT_EQ(grades->rewardButtons[1]->Status(), GradeRewardStatus::Received);
    EXPECT_EQ(cat->data->gradeRewardStatus[3], GradeRewardStatus::Received);
    EXPECT_TRUE(window->gradeRewardLockImage->gameObject()->activeSelf()) << "nothing more to claim";
    const auto stored = SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->residentCatDatas[0]->gradeRewardStatus[3], GradeRewardStatus::Received);
}

// The detail window's costume button hands over to the dress-up window of the same cat: the camera
// keeps the cat while one window follows the other, and closing the dress-up window brings the HUD
// back and lets the camera go.
TEST_F(CatLinksPlayTest, TheCostumeButtonHandsOverToTheDressUpWindowOfTheSameCat) {
    StoreSave(Veteran({"ashort"}));
    ASSERT_TRUE(Start(1));
    Cat* cat = CatOf("ashort");
    ASSERT_NE(cat, nullptr);
    cat->onClick();
    Seconds(1.5f);
    CatInfoPopup* window = CatWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->changePopupButton);
    EXPECT_TRUE(window->changePopupButton->gameObject()->activeInHierarchy());
    window->changePopupButton->onClick.Invoke();
    Seconds(1);
    EXPECT_EQ(CatWindow(), nullptr);
    CatCostumePopup* dressUp = CatCostumePopup::Current();
    ASSERT_NE(dressUp, nullptr);
    EXPECT_EQ(dressUp->cat.get(), cat);
    EXPECT_EQ(Cam()->cameraMode, CameraController::CameraMode::focus);
    dressUp->Close();
    Seconds(1.5f);
    EXPECT_EQ(Cam()->cameraMode, CameraController::CameraMode::normal);
    EXPECT_TRUE(HudShown());
}

}  // namespace

namespace {

class CatLinksTutorialTest : public TutorialPlayTest {};

// At the tutorial's invite step the invite button sets the step's own flag; the flag of the invite
// ceremony's end is left to the ceremony, so the name step waits until the ceremony's camera
// sequence is over.
TEST_F(CatLinksTutorialTest, TheInviteSetsTheStepsFlagAndTheNameStepWaitsForTheCeremony) {
    StoreSave(Prepared(127, 10, 2));
    Start();
    ASSERT_TRUE(PressToastOf("tutorial.invitecat0", 20)) << "no invite message";
    Cat* cat = ArrivedCat();
    ASSERT_NE(cat, nullptr);
    ASSERT_TRUE(StepUntil([] { return Pointers()->IsOn(); }, 10)) << "the cat was never pointed at";
    Seconds(1.5f);
    TapCat(cat);
    ASSERT_TRUE(StepUntil([] { return CatWindow() != nullptr; }, 2)) << "the cat's window did not open";
    Seconds(0.5f);
    ASSERT_TRUE(TapIn(CatWindow()->gameObject(), "inviteButton"));
    TutorialManager* tutorial = Tutorial();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->firstTimeInvite);
    EXPECT_FALSE(tutorial->firstTimeInviteEvent) << "the ceremony has not played yet";

    const std::string nameMessage = Locale::Get("tutorial.nameedit0");
    bool nameDuringCeremony = false;
    bool sawCeremony = false;
    auto nameShown = [&] {
        for (MessagePopup* toast : engine::FindObjectsOfType<MessagePopup>())
            if (toast->messageText && toast->messageText->text() == nameMessage) return true;
        return false;
    };
    for (int i = 0; i < 60 * 40 && !nameShown(); ++i) {
        Frame();
        const bool ceremony = CameraController::Instance()->onEventSequence;
        sawCeremony = sawCeremony || ceremony;
        nameDuringCeremony = nameDuringCeremony || (ceremony && nameShown());
    }
    ASSERT_TRUE(nameShown()) << "the name step never came";
    EXPECT_TRUE(sawCeremony) << "the invite ceremony played";
    EXPECT_TRUE(tutorial->firstTimeInviteEvent);
    EXPECT_FALSE(nameDuringCeremony) << "the name step waited for the ceremony";
}

}  // namespace
