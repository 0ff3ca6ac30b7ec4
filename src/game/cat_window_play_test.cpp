// A resident on the real main scene with its own links: a tap on the cat focuses the camera and
// opens its window with its figures; a tap on the focused cat begins petting, rubbing the glowing
// spot fills the gauge and pays a minute of the island's income without bonus.
#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_interaction.h"
#include "cats/cat_manager.h"
#include "facilities/facility_manager.h"
#include "foundation/popup_manager.h"
#include "game/main_scene_test_support.h"
#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "player/play_data.h"
#include "testing/ui_driver.h"
#include "world/camera_controller.h"
#include "world/game_manager.h"

namespace {

using State = CatInteraction::InteractionState;

class CatWindowPlayTest : public MainSceneTest {
protected:
    // The main scene with one resident, stepped until it stands on the island.
    Cat* Start() {
        if (!LoadMainScene(1)) return nullptr;
        Cat* cat = CatManager::Instance()->cats.front().get();
        // The resident keeps off the facilities (a cat on a seat is not to be petted) and is free now.
        if (cat && cat->ai) {
            cat->ai->facilityEnabled = false;
            cat->ai->StopCurrentAction(true);
            cat->ai->Think(true);
        }
        return cat;
    }
    static CatInfoPopup* Window() { return CatInfoPopup::Current(); }
};

TEST_F(CatWindowPlayTest, TappingAResidentOpensItsWindowAndRubbingItPaysAMinuteOfIncome) {
    StoreSave(Veteran({"ashort"}));
    Cat* cat = Start();
    ASSERT_NE(cat, nullptr);
    CameraController* cam = CameraController::Instance();
    cat->OnClick();
    Step(90);
    EXPECT_EQ(cam->cameraMode, CameraController::CameraMode::focus);
    EXPECT_EQ(cam->cameraTarget.get(), cat->transform());
    CatInfoPopup* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->cat.get(), cat);
    EXPECT_EQ(window->nameText->text(), cat->data->Name());
    EXPECT_EQ(window->levelText->text(), "Lv.1");

    // The first tap on the focused cat: it looks up and waits.
    CatInteraction* petting = cat->gameObject()->GetComponent<CatInteraction>();
    ASSERT_NE(petting, nullptr);
    cat->OnClick();
    EXPECT_EQ(petting->interActionState, State::start);
    Step(80);
    // The second: a rub this time (the draw of the refusal made to come out as a rub).
    SeedTheNextPettingAsARub();
    cat->OnClick();
    ASSERT_EQ(petting->interActionState, State::rub);
    Step(150);
    EXPECT_TRUE(window->rubGaugeGO->activeSelf());
    EXPECT_TRUE(window->isMovedDown);

    FacilityManager* facilities = FacilityManager::Instance();
    const double minute = facilities->GetElapseTimeGoldEarningWithoutBonus(60);
    ASSERT_GT(minute, 0);
    GoldChanges gold;
    engine::testing::UIDriver ui(*engine_);
    engine::GameObject* point = petting->catInteractionCollision[petting->rubPointIndex].get();
    for (int i = 0; i < 200 && petting->rubGauge < 1; ++i) {
        const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(point->transform()->position());
        ui.Drag({screen.x - 30, screen.y}, {screen.x + 30, screen.y}, 0.1f);
    }
    EXPECT_GE(petting->rubGauge, 1.0f);
    Step(600);
    EXPECT_GE(gold.Count(minute, 1e-6), 1) << "a minute of income";
    EXPECT_TRUE(petting->isRubCoolTime);
    EXPECT_EQ(petting->interActionState, State::none);
    EXPECT_FALSE(window->isMovedDown);
}

}  // namespace
