// The first cat's visit with the game's own cat window: the player taps the cat where it is drawn
// (on its boat only its head shows above the cabin) and its window opens.
#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_info_popup.h"
#include "foundation/popup_manager.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "testing/test_support.h"
#include "testing/ui_driver.h"
#include "tutorial/tutorial_manager.h"
#include "world/camera_controller.h"

namespace {

class TutorialCatTapTest : public engine::testing::ShippedContentTest {
protected:
    TutorialCatTapTest() {
        RegisterWorldContent();
        InstallGame();
    }

    // The fresh start, stepped until the tutorial cat is there and pointed at (at most a minute).
    Cat* ArrivedCat() {
        engine::SceneManager::LoadScene("main");
        Step(3);
        ui = std::make_unique<engine::testing::UIDriver>(engine());
        for (int i = 0; i < 3600; ++i) {
            TutorialManager* t = TutorialManager::HasInstance() ? TutorialManager::Instance() : nullptr;
            CatAI* ai = t ? t->TutorialCat() : nullptr;
            CameraController* cam = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
            if (ai && cam && !cam->onEventSequence && Progress::CanOpenCatInfoPopup()) {
                Step(120);  // the camera's move to the cat
                return ai->GetComponent<Cat>();
            }
            Step();
        }
        return nullptr;
    }

    static CatInfoPopup* OpenWindow() {
        return PopupManager::HasInstance() ? CatInfoPopup::Current() : nullptr;
    }

    static engine::Transform* Named(engine::Transform* root, const std::string& name) {
        if (root->gameObject()->name() == name) return root;
        for (int i = 0; i < root->childCount(); ++i)
            if (engine::Transform* found = Named(root->GetChild(i), name)) return found;
        return nullptr;
    }

    // Where a part of the cat's model is on the screen.
    static glm::vec2 OnScreen(Cat* cat, const char* bone) {
        engine::Transform* part = Named(cat->transform(), bone);
        EXPECT_NE(part, nullptr) << bone;
        const glm::vec3 world = part ? part->position() : cat->transform()->position();
        const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }

    std::unique_ptr<engine::testing::UIDriver> ui;
};

TEST_F(TutorialCatTapTest, ATapOnTheVisitingCatsHeadOpensItsWindow) {
    Cat* cat = ArrivedCat();
    ASSERT_NE(cat, nullptr) << "the tutorial cat never arrived";
    ASSERT_EQ(OpenWindow(), nullptr);
    // The top of the head: on the boat the body hides behind the cabin.
    ui->TapAt(OnScreen(cat, "Bip001 HeadNub"));
    Step(3);
    CatInfoPopup* window = OpenWindow();
    ASSERT_NE(window, nullptr) << "a tap on the cat's head did not open its window";
    EXPECT_EQ(window->cat.get(), cat);
}

TEST_F(TutorialCatTapTest, ATapOnTheWaterBesideTheCatOpensNothing) {
    Cat* cat = ArrivedCat();
    ASSERT_NE(cat, nullptr) << "the tutorial cat never arrived";
    const glm::vec2 head = OnScreen(cat, "Bip001 HeadNub");
    ui->TapAt(head + glm::vec2(-150.0f, 0.0f));
    Step(3);
    EXPECT_EQ(OpenWindow(), nullptr);
}

}  // namespace
