// Pictures of the cat windows and the hair balls as a player sees them: hair balls on the grass
// beside the cats, the all-kinds cat list sorted by rarity, and a facility window with two favourite
// cats. Each picture is checked for what must show in it; with VELMORA_SCREENSHOT_DIR set the PNGs
// are also written there for a look.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_list_item.h"
#include "cats/cat_manager.h"
#include "cats/cat_test_support.h"
#include "cats/cats_popup.h"
#include "cats/cats_scene.h"
#include "cats/favorite_cat_list.h"
#include "cats/hair_ball.h"
#include "facilities/facility_links.h"
#include "facilities/facility_window_test_support.h"
#include "facilities/normal_facility_popup.h"
#include "foundation/popup_manager.h"
#include "foundation/ui_style.h"
#include "foundation/widgets.h"
#include "models/models.h"
#include "models/showcase_scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "player/save_data.h"
#include "testing/picture_capture.h"
#include "player/wallet.h"

using namespace engine;

namespace {

using Capture = engine::testing::PictureCapture;

// The share of pixels of a box around a screen point that differ clearly between two pictures.
int Changed(const PixelImage& a, const PixelImage& b, glm::vec2 centre, int half) {
    int changed = 0;
    for (int y = std::max(0, static_cast<int>(centre.y) - half);
         y < std::min(a.height, static_cast<int>(centre.y) + half); ++y)
        for (int x = std::max(0, static_cast<int>(centre.x) - half);
             x < std::min(a.width, static_cast<int>(centre.x) + half); ++x) {
            const uint8_t* p = a.At(x, y);
            const uint8_t* q = b.At(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++changed;
        }
    return changed;
}

class CatWorldPictureTest : public CatTestBase {
protected:
    void SetUp() override {
        Screen::SetResolution(1080, 1920);
        if (!capture.Attach(engine())) GTEST_SKIP() << "no EGL surfaceless display on this machine";
    }
    void TearDown() override { capture.Detach(); }
    Capture capture;
};

TEST_F(CatWorldPictureTest, HairBallsLieOnTheGrassBesideTheCats) {
    const CatsScene scene = BuildCatsScene();
    ASSERT_EQ(scene.cats.size(), 6u);
    auto* roster = GameObject::Create("CatManager")->AddComponent<CatManager>();
    for (Cat* cat : scene.cats) roster->cats.emplace_back(cat);
    auto* manager = GameObject::Create("HairBallManager")->AddComponent<HairBallManager>();
    HairBallManager::RegisterTemplates();
    Step(30);
    const PixelImage bare = capture.Render();
    // One ball beside each of four cats, coloured after it, lying still on the ground.
    for (int i = 0; i < 4; ++i) {
        Cat* cat = scene.cats[static_cast<size_t>(i)];
        manager->MakeHairBall(1);
        GameObject* ball = manager->currentHairBalls.back().get();
        ASSERT_NE(ball, nullptr);
        ball->GetComponent<HairBall>()->SetTexture(cat);
        if (auto* body = ball->GetComponent<Rigidbody>()) body->set_isKinematic(true);
        // In front of the cat, a step towards the camera and aside, so the cat hides no ball.
        const glm::vec3 at = cat->transform()->position();
        glm::vec3 toCamera = scene.camera->transform()->position() - at;
        toCamera.y = 0;
        toCamera = glm::normalize(toCamera);
        const glm::vec3 aside(toCamera.z, 0, -toCamera.x);
        ball->transform()->set_position(at + toCamera * 1.1f + aside * 0.5f);
    }
    Step(2);
    const PixelImage shot = capture.Render();
    capture.Save(shot, "hair_balls.png");
    // Every ball inside the picture is drawn there (at least three of the four are in view).
    int inView = 0;
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 centre = manager->currentHairBalls[static_cast<size_t>(i)]->transform()->position();
        const glm::vec3 p = scene.camera->WorldToScreenPoint(centre + glm::vec3(0, 0.22f, 0));
        if (p.z <= 0 || p.x < 40 || p.x > shot.width - 40 || p.y < 40 || p.y > shot.height - 40) continue;
        ++inView;
        EXPECT_GT(Changed(shot, bare, {p.x, p.y}, 30), 200) << "ball " << i;
    }
    EXPECT_GE(inView, 3);
}

TEST_F(CatWorldPictureTest, TheAllKindsListSortedByRarity) {
    const CatsScene scene = BuildCatsScene();
    PopupManager::Build();
    GameObject::Create("CatManager")->AddComponent<CatManager>();
    auto resident = std::make_shared<CatData>("miso");
    resident->type = CatType::resident;
    resident->level = 12;
    resident->grade = 3;
    PlayData::Data()->residentCatDatas.push_back(resident);
    CatsPopup* window = CatsPopup::Open();
    ASSERT_NE(window, nullptr);
    Step(3);
    window->tabButtons[1]->GetComponent<Button>()->onClick.Invoke();
    window->sortButton->onClick.Invoke();
    ASSERT_EQ(window->sortMode, CatSortMode::Rarity);
    Step(40);
    const PixelImage shot = capture.Render();
    capture.Save(shot, "cats_popup_all_rarity.png");
    const auto rows = window->allList->GetList();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front()->Data->key, "nabi");
    EXPECT_EQ(rows.front()->catName->text(), Locale::Get("catName.nabi"));
    // The window's paper fills the middle of the picture.
    const glm::vec3 paper = Capture::Pixel(shot, 60, 960);
    EXPECT_NEAR(paper.r, UIStyle::Palette("panel").r, 0.05f);
}

class FavouritesPictureTest : public FacilityWindowTest {
protected:
    void SetUp() override {
        FacilityWindowTest::SetUp();
        if (!capture.Attach(engine())) GTEST_SKIP() << "no EGL surfaceless display on this machine";
    }
    void TearDown() override { capture.Detach(); }
    Capture capture;
};

TEST_F(FavouritesPictureTest, AFacilityWindowWithTwoFavouriteCats) {
    PlayData::Data()->currentIslandIndex = 1;
    PlayData::Data()->canAddFavoriteCat = true;
    Facility* f = StageFishingSpot();
    ASSERT_TRUE(f);
    f->data->favoriteCats = {"coco", "nabi"};
    f->data->favoriteLevel = 2;
    Wallet::SetGold(25000);
    FacilityWindowsPort::Get().OpenFacilityPopup(f);
    Seconds(1.2f);
    auto* window = FindObjectOfType<NormalFacilityPopup>();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->favoriteCatLock->activeSelf());
    const PixelImage shot = capture.Render();
    capture.Save(shot, "facility_window_favourites.png");
    auto* list = window->favoriteCatList->GetComponentInChildren<FavoriteCatList>();
    ASSERT_NE(list, nullptr);
    const auto slots = list->GetList();
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_TRUE(slots[0]->IsOccupied());
    EXPECT_TRUE(slots[1]->IsOccupied());
    EXPECT_TRUE(slots[2]->IsSlotAvailable());
    // The two portraits are drawn: their slots differ from the empty one on offer.
    const glm::vec2 a = engine::testing::UIDriver::ScreenCenterOf(slots[0]->gameObject());
    const glm::vec2 c = engine::testing::UIDriver::ScreenCenterOf(slots[2]->gameObject());
    const glm::vec3 occupied = Capture::Pixel(shot, static_cast<int>(a.x), static_cast<int>(a.y));
    const glm::vec3 empty = Capture::Pixel(shot, static_cast<int>(c.x), static_cast<int>(c.y));
    EXPECT_GT(glm::length(occupied - empty), 0.05f);
}

}  // namespace
