// The input scripts the tests play (src/app/testdata: the first run's tutorial, the main road, the
// upgrades before a kill) tap the facility windows' buttons at fixed points of the 1080 x 1920
// screen. The windows are laid out by their content, so these points are checked here against the
// buttons the scripts mean: a layout change that moves a button away from its tap fails this test
// with the button's place on screen, before a long script run misses it.
#include <string>

#include "facilities/facility_unlock_popup.h"
#include "facilities/normal_facility_popup.h"
#include "facilities/upgrade_button.h"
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

}  // namespace
