// Pictures of the cat detail window as a player sees it on the main scene: the default layout over
// the focused resident, and the middle of a rub with the panel slid down, the gauge half full and
// the hearts and hair flying. With VELMORA_SCREENSHOT_DIR set the PNGs are also written there.
#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_interaction.h"
#include "cats/cat_manager.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "game/main_scene_test_support.h"
#include "game/world_content.h"
#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "records/facility_data.h"
#include "testing/picture_capture.h"
#include "testing/test_support.h"
#include "testing/ui_driver.h"
#include "world/camera_controller.h"

namespace {

using State = CatInteraction::InteractionState;

class CatWindowPictureTest : public MainScenePictureTest {
protected:

    Cat* StartWithAResident() {
        SaveData save;
        save.tutorialProgress = 2047;
        save.golds = 250000;
        for (const char* key : {"marina", "catHouse", "fishingSpot"}) {
            auto f = std::make_shared<FacilityData>();
            f->key = key;
            f->level = 8;
            save.facilityDatas.push_back(f);
        }
        auto cat = std::make_shared<CatData>("ashort");
        cat->type = CatType::resident;
        cat->grade = 2;
        cat->level = 7;
        cat->xp = 3;
        cat->costumeNormalCount = 1;
        save.residentCatDatas.push_back(cat);
        EXPECT_TRUE(PlayData::Load(save));
        SaveService::Commit(SaveReason::localSave);
        SaveService::ForgetMark();
        engine::SceneManager::LoadScene("main");
        auto ready = [] {
            CameraController* cam = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
            return cam && !cam->onEventSequence && CatManager::HasInstance() &&
                   !CatManager::Instance()->cats.empty();
        };
        for (int i = 0; i < 1200 && !ready(); ++i) Step();
        Step(600);  // the opening session's windows come and go
        Cat* resident = ready() ? CatManager::Instance()->cats.front().get() : nullptr;
        // The resident keeps off the facilities (a cat on a seat is not to be petted) and is free now.
        if (resident && resident->ai) {
            resident->ai->facilityEnabled = false;
            resident->ai->StopCurrentAction(true);
            resident->ai->Think(true);
        }
        return resident;
    }
    static CatInfoPopup* Window() { return CatInfoPopup::Current(); }
};

TEST_F(CatWindowPictureTest, TheDefaultLayoutOverTheFocusedCatAndTheMiddleOfARub) {
    Cat* cat = StartWithAResident();
    ASSERT_NE(cat, nullptr);
    cat->OnClick();
    Step(120);
    CatInfoPopup* window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->defaultWindow->activeSelf());
    const engine::PixelImage shot = capture.Render();
    capture.Save(shot, "cat_window.png");
    EXPECT_EQ(window->levelText->text(), "Lv.7");

    // The petting: look up, then a rub (the refusal's draw made to come out as a rub).
    CatInteraction* petting = cat->gameObject()->GetComponent<CatInteraction>();
    cat->OnClick();
    Step(80);
    SeedTheNextPettingAsARub();
    cat->OnClick();
    ASSERT_EQ(petting->interActionState, State::rub);
    Step(150);
    engine::testing::UIDriver ui(*engine_);
    engine::GameObject* point = petting->catInteractionCollision[petting->rubPointIndex].get();
    for (int i = 0; i < 200 && petting->rubGauge < 0.5f; ++i) {
        const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(point->transform()->position());
        ui.Drag({screen.x - 30, screen.y}, {screen.x + 30, screen.y}, 0.1f);
    }
    ASSERT_GE(petting->rubGauge, 0.5f);
    ASSERT_LT(petting->rubGauge, 1.0f);
    EXPECT_TRUE(window->isMovedDown);
    ASSERT_TRUE(petting->hairParticle);
    auto* hair = petting->hairParticle->GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(hair, nullptr);
    EXPECT_GT(hair->particleCount(), 0);
    const engine::PixelImage rub = capture.Render();
    capture.Save(rub, "cat_window_rub.png");
}

// The same window in the languages with the longest words: every label stays inside the window.
TEST_F(CatWindowPictureTest, TheDefaultLayoutInGermanAndRussian) {
    Cat* cat = StartWithAResident();
    ASSERT_NE(cat, nullptr);
    const std::pair<SystemLanguage, const char*> languages[] = {
        {SystemLanguage::German, "cat_window_de.png"}, {SystemLanguage::Russian, "cat_window_ru.png"}};
    for (const auto& [language, file] : languages) {
        Locale::SetLocale(language);
        cat->OnClick();
        Step(120);
        CatInfoPopup* window = Window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->levelUpButtonText->text(), Locale::Get("catInfoPopup.upGradeBtn.churu"));
        const engine::PixelImage shot = capture.Render();
        capture.Save(shot, file);
        window->Close();
        Step(120);
    }
}

}  // namespace
