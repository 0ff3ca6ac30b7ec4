// A picture of a facility window as a player sees it: the model island with a built facility above,
// its world label over it, the HUD's top bar, and the facility's window over the lower half. The
// picture is checked for what must show in it; with VELMORA_SCREENSHOT_DIR set the PNG is also
// written there for a look.
#include "facilities/facility_links.h"
#include "facilities/facility_window_test_support.h"
#include "facilities/normal_facility_popup.h"
#include "facilities/world_facility_ui.h"
#include "foundation/ui_style.h"
#include "models/models.h"
#include "models/showcase_scene.h"
#include "testing/picture_capture.h"
#include "player/wallet.h"

using namespace engine;

namespace {

class FacilityWindowPictureTest : public FacilityWindowTest {
protected:
    void SetUp() override {
        FacilityWindowTest::SetUp();
        if (!capture.Attach(engine())) GTEST_SKIP() << "no EGL surfaceless display on this machine";
    }
    void TearDown() override { capture.Detach(); }

    engine::testing::PictureCapture capture;
};

TEST_F(FacilityWindowPictureTest, TheWindowOfABuiltFacilityUnderItsBuildingAndLabel) {
    Facility* f = StageFishingSpot();
    ASSERT_TRUE(f);
    Wallet::SetGold(25000);
    WorldFacilityUI::Build();

    FacilityWindowsPort::Get().OpenFacilityPopup(f);
    Seconds(1.2f);
    auto* window = FindObjectOfType<NormalFacilityPopup>();
    ASSERT_TRUE(window);
    ASSERT_TRUE(WorldFacilityUI::Current() && WorldFacilityUI::Current()->IsShown());
    const PixelImage shot = capture.Render();
    capture.Save(shot, "facility_window.png");

    // The panel's paper colour inside its left edge at half its height, the panel in the lower half;
    // the island shows above it.
    Canvas::ForceUpdateCanvases();
    const Rect sheet =
        RectTransformUtility::ScreenRect(dynamic_cast<RectTransform*>(window->mainPannelTrans.get()));
    EXPECT_LT(sheet.yMax(), 1920 * 0.6f) << "the window leaves the building above it in view";
    const glm::vec3 panel = engine::testing::PictureCapture::Pixel(shot, static_cast<int>(sheet.xMin()) + 16,
                                                                   static_cast<int>(sheet.center().y));
    EXPECT_NEAR(panel.r, UIStyle::Palette("panel").r, 0.03f);
    EXPECT_NEAR(panel.g, UIStyle::Palette("panel").g, 0.03f);
    const glm::vec3 world = engine::testing::PictureCapture::Pixel(shot, 540, 1920 - 500);
    EXPECT_GT(glm::length(world - panel), 0.1f);
}

}  // namespace
