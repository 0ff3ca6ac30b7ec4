// A picture of a facility window as a player sees it: the model island with a built facility above,
// its world label over it, the HUD's top bar, and the facility's window over the lower half. The
// picture is checked for what must show in it; with VELMORA_SCREENSHOT_DIR set the PNG is also
// written there for a look.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "facilities/facility_links.h"
#include "facilities/facility_window_test_support.h"
#include "facilities/normal_facility_popup.h"
#include "facilities/world_facility_ui.h"
#include "foundation/ui_style.h"
#include "platform/render/png_io.h"
#include "platform/ui/ui_renderer.h"
#include "world/models/models.h"
#include "world/models/showcase_scene.h"

using namespace engine;

namespace {

class FacilityWindowPictureTest : public FacilityWindowTest {
protected:
    void SetUp() override {
        FacilityWindowTest::SetUp();
        screen_ = ScreenRenderer::CreateHeadless();
        if (!screen_) GTEST_SKIP() << "no EGL surfaceless display on this machine";
        screen_->Attach(engine());
    }
    void TearDown() override {
        if (!screen_) return;
        screen_->Detach();
        screen_.reset();
        // The software rasteriser's worker threads wind down after the context goes.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    PixelImage Render() {
        screen_->RenderFrame();
        auto frame = screen_->ReadLastFrame();
        EXPECT_TRUE(frame);
        return frame ? *frame : PixelImage{};
    }
    static void Save(const PixelImage& picture, const std::string& name) {
        if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR"))
            EXPECT_TRUE(WritePngFile(picture, std::string(dir) + "/" + name));
        EXPECT_TRUE(WritePngFile(picture, engine::testing::TestDataDir() + "/" + name));
    }
    static glm::vec3 Pixel(const PixelImage& p, int x, int y) {
        const uint8_t* c = p.At(x, y);
        return glm::vec3(c[0], c[1], c[2]) / 255.0f;
    }

    std::unique_ptr<ScreenRenderer> screen_;
};

TEST_F(FacilityWindowPictureTest, TheWindowOfABuiltFacilityUnderItsBuildingAndLabel) {
    models::ShowcaseOptions options;
    options.buildings = 0;
    options.cats = 2;
    Camera* camera = models::BuildShowcaseScene(options);
    ASSERT_TRUE(camera);
    BuildIsland({"fishingSpot"});
    Facility* f = Find("fishingSpot");
    // The building's model under the facility, and the camera looking at it from the front.
    GameObject* building = models::BuildFacilityBuilding("fishingSpot", 3);
    ASSERT_TRUE(building);
    building->transform()->SetParent(f->transform(), false);
    f->transform()->set_position({0, 1, 0});
    camera->transform()->set_position({0, 10, -15});
    camera->transform()->LookAt({0, -1.0f, 0});
    Built("fishingSpot", 12);
    PlayData::SetGold(25000);
    WorldFacilityUI::Build();

    FacilityLinks::Get().openFacilityPopup(f);
    Seconds(1.2f);
    auto* window = FindObjectOfType<NormalFacilityPopup>();
    ASSERT_TRUE(window);
    ASSERT_TRUE(WorldFacilityUI::Current() && WorldFacilityUI::Current()->IsShown());
    const PixelImage shot = Render();
    Save(shot, "facility_window.png");

    // The panel's paper colour fills the lower half; the island shows above it.
    const glm::vec3 panel = Pixel(shot, 150, 1920 - 1395);
    EXPECT_NEAR(panel.r, UIStyle::Palette("panel").r, 0.03f);
    EXPECT_NEAR(panel.g, UIStyle::Palette("panel").g, 0.03f);
    const glm::vec3 world = Pixel(shot, 540, 1920 - 500);
    EXPECT_GT(glm::length(world - panel), 0.1f);
}

}  // namespace
