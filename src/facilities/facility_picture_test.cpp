// The island as a player sees it after the first builds: the fishing spot built and grown past its
// first major level, the cat house and the marina built, the scratcher still a sign, and the world
// label over the fishing spot with a payout rising. With VELMORA_SCREENSHOT_DIR set the PNG is also
// written there for a look.
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "facilities/facility_manager.h"
#include "facilities/facility_world_test_support.h"
#include "facilities/world_facility_ui.h"
#include "platform/render/camera.h"
#include "platform/render/png_io.h"
#include "platform/ui/ui_renderer.h"
#include "world/world_test_support.h"
#include "player/wallet.h"

namespace {

using namespace engine;

class FacilityPictureTest : public WorldTest {
protected:
    void SetUp() override {
        screen_ = ScreenRenderer::CreateHeadless();
        if (!screen_) GTEST_SKIP() << "no EGL surfaceless display on this machine";
        screen_->Attach(engine());
        UseRealFacilityLinks();
    }
    void TearDown() override {
        if (!screen_) return;
        screen_->Detach();
        screen_.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::unique_ptr<ScreenRenderer> screen_;
};

TEST_F(FacilityPictureTest, ABuiltFacilityWithItsLabelOnTheIsland) {
    ASSERT_NE(StartMainScene(), nullptr);
    FacilityManager* manager = FacilityManager::Instance();
    ASSERT_NE(manager, nullptr);
    Wallet::SetGold(1e6);
    ASSERT_TRUE(manager->UnlockFacility("fishingSpot", true, false));
    ASSERT_TRUE(manager->UnlockFacility("catHouse", false, false));
    Facility* fishing = manager->FindFacility("fishingSpot");
    while (fishing->data->level < 12) ASSERT_TRUE(fishing->Upgrade());
    Step(200, 1.0f / 30);  // the drop-in and the presentations end

    // The camera looks at the fishing spot from the front, as a focus would.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const glm::vec3 target = fishing->transform()->position() + glm::vec3(0, 1.2f, 0);
    cam->transform()->set_position(target + glm::vec3(7, 5, -8));
    cam->transform()->LookAt(target);

    WorldFacilityUI* label = WorldFacilityUI::Current();
    ASSERT_NE(label, nullptr);
    label->Show(fishing);
    fishing->data->remainGoldEarningTime = 0.02f;
    Step(12, 1.0f / 30);  // a payout and its label on its way up
    EXPECT_TRUE(label->IsShown());
    // Three quarters of the interval gone.
    fishing->data->remainGoldEarningTime = fishing->data->FacilityBaseData()->goldEarningInterval * 0.25f;
    label->LateUpdate();

    screen_->RenderFrame();
    auto frame = screen_->ReadLastFrame();
    ASSERT_TRUE(frame);
    // The label's bar stands over the building, at the middle of the picture's width.
    const glm::vec3 bar = cam->WorldToScreenPoint(label->progressBar->transform()->position());
    ASSERT_GT(bar.z, 0);
    const uint8_t* c = frame->At(static_cast<int>(bar.x), static_cast<int>(bar.y));
    EXPECT_GT(c[0], 150);  // the bar's warm yellow
    EXPECT_LT(c[2], 120);
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(WritePngFile(*frame, std::string(dir) + "/facility_label.png"));
    }
    EXPECT_TRUE(WritePngFile(*frame, engine::testing::TestDataDir() + "/facility_label.png"));
}

}  // namespace
