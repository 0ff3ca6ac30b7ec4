// The input scripts the tests play (src/app/testdata: the first run's tutorial, the main road, the
// upgrades before a kill, the settings before a quit) tap the HUD's and the facility windows' buttons
// at fixed points of the 1080 x 1920 screen. The windows are laid out by their content, so these points are
// checked here against the buttons the scripts mean: a layout change that moves a button away from its tap
// fails this test with the button's place on screen, before a long script run misses it.
#include <string>

#include "facilities/facility_unlock_popup.h"
#include "facilities/normal_facility_popup.h"
#include "facilities/upgrade_button.h"
#include "hud/hud_window_names.h"
#include "hud/main_ui.h"
#include "layout/layout_test_support.h"
#include "testing/ui_driver.h"

namespace {

class ScriptTapsTest : public LateGameSceneTest {
protected:
    // The object on top at `point` is `target` or one of its parts.
    static void ExpectTapLandsOn(glm::vec2 point, engine::GameObject* target, const std::string& what) {
        ASSERT_NE(target, nullptr) << what;
        engine::Canvas::ForceUpdateCanvases();
        const engine::Rect rect = engine::RectTransformUtility::ScreenRect(
            dynamic_cast<engine::RectTransform*>(target->transform()));
        engine::GameObject* top = engine::testing::UIDriver::TopObjectAt(point);
        bool on = false;
        for (engine::Transform* t = top ? top->transform() : nullptr; t && !on; t = t->parent())
            on = t->gameObject() == target;
        EXPECT_TRUE(on) << what << ": the tap at (" << point.x << ", " << point.y << ") lands on "
                        << (top ? top->name() : std::string("nothing")) << "; the button is at x " << rect.xMin()
                        << " to " << rect.xMax() << ", y " << rect.yMin() << " to " << rect.yMax();
    }
    Popup* Open(const std::string& path) {
        Popup* popup = PopupSamples::Open(*PopupManager::Instance(), path);
        Seconds(0.8f);
        Settle();
        return popup;
    }
};

TEST_F(ScriptTapsTest, TheScriptsTapPointsLandOnTheFacilityWindowsButtons) {
    ASSERT_TRUE(StartIn(SystemLanguage::English));
    auto* facility = dynamic_cast<NormalFacilityPopup*>(Open(NormalFacilityPopup::TemplatePath));
    ASSERT_NE(facility, nullptr);
    ASSERT_TRUE(facility->UpgradeButtonMain);
    ExpectTapLandsOn({839, 417}, facility->UpgradeButtonMain->gameObject(), "the upgrade button");
    ExpectTapLandsOn({994, 947}, facility->closeButton->gameObject(), "the facility window's close button");
    CloseAllWindows();
    auto* unlock = dynamic_cast<FacilityUnlockPopup*>(Open(FacilityUnlockPopup::TemplatePath));
    ASSERT_NE(unlock, nullptr);
    ASSERT_TRUE(unlock->unlockButton);
    ExpectTapLandsOn({540, 632}, unlock->unlockButton->gameObject(), "the unlock window's build button");
}

TEST_F(ScriptTapsTest, TheScriptsTapPointLandsOnTheQuestionsNoButton) {
    ASSERT_TRUE(StartIn(SystemLanguage::English));
    // The graphics question the main road answers "no", and a question of one short line.
    for (const std::string& message : {Locale::Get("optimize.AutoLow"), std::string("?")}) {
        ConfirmPopup* question = PopupManager::Instance()->Confirm(Locale::Get("optimize.title.auto"),
                                                                   message, "Yes", "No", [] {});
        ASSERT_NE(question, nullptr);
        Seconds(0.8f);
        Settle();
        ExpectTapLandsOn({365, 713}, question->cancelButton->gameObject(), "the question's no button");
        CloseAllWindows();
    }
}

TEST_F(ScriptTapsTest, TheScriptsTapPointsLandOnTheHudsButtons) {
    ASSERT_TRUE(StartIn(SystemLanguage::English));
    Settle();
    engine::GameObject* hud = MainUI::Instance()->gameObject();
    auto button = [&](const std::string& name) -> engine::GameObject* {
        for (engine::Button* b : hud->GetComponentsInChildren<engine::Button>(true))
            if (b->gameObject()->name() == name) return b->gameObject();
        return nullptr;
    };
    ExpectTapLandsOn({104, 96}, button(hud_window_names::kQuestButton), "the quest button");
    ExpectTapLandsOn({277, 100}, button(hud_window_names::kCatsButton), "the cat list button");
    ExpectTapLandsOn({956, 1848}, button(hud_window_names::kSettingsButton), "the settings button");
}

}  // namespace
