// The cats' tool scene as a player sees it: six cats on the grass, the guest's balloons and the
// rising treat label over the posing cat. With VELMORA_SCREENSHOT_DIR set the PNG is also written
// there for a look.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_animator.h"
#include "cats/cat_attach_ui.h"
#include "cats/cats_scene.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/png_io.h"
#include "platform/render/screen.h"
#include "platform/ui/ui_renderer.h"
#include "testing/test_support.h"

namespace {

using namespace engine;

class CatsPictureTest : public engine::testing::ShippedContentTest {
protected:
    void SetUp() override {
        screen_ = ScreenRenderer::CreateHeadless();
        if (!screen_) GTEST_SKIP() << "no EGL surfaceless display on this machine";
        screen_->Attach(engine());
        Screen::SetResolution(1080, 1920);
    }
    void TearDown() override {
        if (!screen_) return;
        screen_->Detach();
        screen_.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::unique_ptr<ScreenRenderer> screen_;
};

TEST_F(CatsPictureTest, SixCatsWithTheirBalloonsAndLabels) {
    const CatsScene scene = BuildCatsScene();
    ASSERT_EQ(scene.cats.size(), 6u);
    for (Cat* cat : scene.cats) ASSERT_NE(cat, nullptr);
    Step(30, 1.0f / 60);

    // Each does its thing.
    EXPECT_EQ(scene.cats[0]->animator->currentState.name, "lie_idle_sleep_start");
    EXPECT_EQ(scene.cats[2]->animator->currentState.name, "stand_walk");
    ASSERT_EQ(scene.cats[3]->animator->facilityObjects.size(), 1u);  // the rod
    EXPECT_EQ(scene.cats[3]->animator->facilityObjects[0]->name(), "fishingRod(Clone)");
    CatAttachUI* guest = scene.cats[5]->ui.get();
    EXPECT_TRUE(guest->GuestBalloonGO->activeInHierarchy());
    EXPECT_TRUE(guest->talkUI->activeInHierarchy());

    screen_->RenderFrame();
    auto frame = screen_->ReadLastFrame();
    ASSERT_TRUE(frame);
    Camera* cam = scene.camera;
    // Every cat stands inside the picture.
    for (Cat* cat : scene.cats) {
        const glm::vec3 p = cam->WorldToScreenPoint(cat->transform()->position());
        EXPECT_GT(p.z, 0);
        EXPECT_GT(p.x, 40);
        EXPECT_LT(p.x, frame->width - 40);
        EXPECT_GT(p.y, 40);
        EXPECT_LT(p.y, frame->height - 200);
    }
    // The guest's balloons are drawn over its head: without its world UI that part of the picture
    // changes (many pixels, clearly).
    const glm::vec3 head = cam->WorldToScreenPoint(guest->transform()->position());
    ASSERT_GT(head.z, 0);
    const int cx = static_cast<int>(head.x), cy = static_cast<int>(head.y);
    guest->Show(false);
    Step(1, 1.0f / 60);
    screen_->RenderFrame();
    auto bare = screen_->ReadLastFrame();
    ASSERT_TRUE(bare);
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(WritePngFile(*bare, std::string(dir) + "/cats_scene_bare.png"));
    }
    int changed = 0;
    for (int y = std::max(0, cy - 250); y < std::min(frame->height, cy + 50); ++y)
        for (int x = std::max(0, cx - 250); x < std::min(frame->width, cx + 250); ++x) {
            const uint8_t* a = frame->At(x, y);
            const uint8_t* b = bare->At(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) ++changed;
        }
    EXPECT_GT(changed, 8000);  // two balloons of well over a hundred pixels a side
    guest->Show(true);
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(WritePngFile(*frame, std::string(dir) + "/cats_scene.png"));
    }
    EXPECT_TRUE(WritePngFile(*frame, engine::testing::TestDataDir() + "/cats_scene.png"));
}

}  // namespace
