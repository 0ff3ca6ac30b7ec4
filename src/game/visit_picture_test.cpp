// Pictures of a visit and of a meal on the real main scene, from a prepared save (written to
// VELMORA_SCREENSHOT_DIR when it is set, for a look): a guest on the beach with its balloon and its
// gift; its invite ceremony with the banner, the new resident at the cat house's event point and the
// audience on their seats; the residents eating at the meal place. Each picture is checked for what
// a player must see in it.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_manager.h"
#include "cats/cat_meal_manager.h"
#include "cats/cat_talk.h"
#include "facilities/cat_house_invite_fx.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/marina_manager.h"
#include "game/main_scene_test_support.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/world_drop.h"
#include "testing/picture_capture.h"
#include "testing/ui_driver.h"

namespace {

using Action = CatAI::CatAction;

class VisitPictureTest : public MainSceneTest {
protected:
    void SetUp() override {
        if (!capture.Attach(engine())) GTEST_SKIP() << "no EGL surfaceless display on this machine";
    }
    void TearDown() override { capture.Detach(); }

    // Three residents and a visitor ready in the marina's first slot, the player back at once.
    static SaveData Prepared() {
        SaveData save = VisitorReady();
        save.lastOnlineDate = engine::FormatDateTime(engine::DeviceClock::UtcNow());
        return save;
    }
    bool Start() {
        StoreSave(Prepared());
        // The server clock and the time requests, as the host makes them before the first scene.
        NetworkTimeSynchronizer::Instance();
        NetworkManager::Instance();
        return LoadMainScene(3);
    }
    // Where a world point shows on the screen; false behind the camera or off the picture.
    static bool OnScreen(glm::vec3 world, glm::vec3* at = nullptr) {
        const glm::vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
        if (at) *at = p;
        return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x < engine::Screen::width() &&
               p.y < engine::Screen::height();
    }
    void Picture(const std::string& name) { capture.Save(capture.Render(), name); }

    engine::testing::PictureCapture capture;
};

TEST_F(VisitPictureTest, AGuestOnTheBeachWithItsBalloonAndItsGift) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(MarinaManager::Instance()->InviteCat(0));
    Cat* guest = CatManager::Instance()->cats.back().get();
    // Landed and greeting: the Visit line is up and the gift lies beside it.
    auto gifts = [] {
        const auto& drops = WorldDrop::currentDrops();
        return std::count_if(drops.begin(), drops.end(), [](const auto& d) { return bool(d); });
    };
    for (int i = 0; i < 60 * 60 && gifts() == 0; ++i) Step();
    ASSERT_FALSE(guest->ai->IsRidingBoat());
    ASSERT_EQ(gifts(), 1);
    Step(30);
    EXPECT_TRUE(OnScreen(guest->transform()->position())) << "the guest is in the picture";
    const auto& drops = WorldDrop::currentDrops();
    auto gift = std::find_if(drops.begin(), drops.end(), [](const auto& d) { return bool(d); });
    ASSERT_NE(gift, drops.end());
    glm::vec3 giftAt;
    EXPECT_TRUE(OnScreen((*gift)->transform()->position(), &giftAt))
        << "the gift is in the picture: " << giftAt.x << ", " << giftAt.y << ", " << giftAt.z << " world "
        << (*gift)->transform()->position().x << ", " << (*gift)->transform()->position().y << ", "
        << (*gift)->transform()->position().z << " cat " << guest->transform()->position().x << ", "
        << guest->transform()->position().z;
    ASSERT_NE(guest->catTalk, nullptr);
    EXPECT_TRUE(guest->catTalk->IsTalking()) << "the balloon is up";
    Picture("visit_guest_on_the_beach.png");
}

TEST_F(VisitPictureTest, TheCeremonyWithTheBannerTheNewResidentAndTheAudience) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(MarinaManager::Instance()->InviteCat(0));
    Cat* guest = CatManager::Instance()->cats.back().get();
    for (int i = 0;
         i < 60 * 60 && guest->ai->currentAction != Action::outFromFacility && !guest->ai->IsThinking(); ++i)
        Step();
    // The residents free at this moment, so they all watch.
    for (Cat* c : CatManager::Instance()->ResidentCats()) {
        c->ai->StopCurrentAction(true);
        c->ai->currentAction = Action::idle_normal;
    }
    ASSERT_EQ(CatManager::Instance()->InviteCat(guest->data), guest);
    Facility* house = FacilityManager::Instance()->CatHouse();
    ASSERT_NE(house, nullptr);
    CatHouseInviteFX* fx = house->GetComponentInChildren<CatHouseInviteFX>(true);
    ASSERT_NE(fx, nullptr);
    for (int i = 0; i < 60 * 20 && !fx->addtionalFx->activeSelf(); ++i) Step();
    ASSERT_TRUE(fx->addtionalFx->activeSelf()) << "the banner is up";
    Step(60);
    EXPECT_TRUE(OnScreen(guest->transform()->position())) << "the new resident is in the picture";
    int watching = 0;
    for (Cat* c : CatManager::Instance()->ResidentCats())
        if (c != guest && c->ai->currentAction == Action::invite) {
            ++watching;
            EXPECT_TRUE(OnScreen(c->transform()->position()))
                << c->gameObject()->name() << " watches off the picture";
        }
    EXPECT_EQ(watching, 3);
    Picture("visit_invite_ceremony.png");
}

TEST_F(VisitPictureTest, TheResidentsEatAtTheMealPlace) {
    ASSERT_TRUE(Start());
    CatMealManager* meals = CatMealManager::Instance();
    ASSERT_TRUE(meals->IsBound());
    auto* bowl = engine::FindObjectOfType<CatMealCollider>();
    ASSERT_NE(bowl, nullptr);
    glm::vec3 screen;
    ASSERT_TRUE(OnScreen(bowl->transform()->position() + glm::vec3(0, 0.3f, 0), &screen));
    // The residents roam the lawn (none at a facility), so all of them come; a cat busy at a
    // facility is not called.
    for (Cat* c : CatManager::Instance()->ResidentCats()) {
        c->ai->facilityEnabled = false;
        c->ai->StopCurrentAction(true);
        c->ai->Think(true);
    }
    ASSERT_TRUE(meals->giveMealUI && meals->giveMealUI->activeInHierarchy()) << "the first meal is due";
    engine::testing::UIDriver ui(*engine_);
    ui.TapAt({screen.x, screen.y});
    Step(30);

    ASSERT_FALSE(CatMealManager::IsTimeOver()) << "the tap on the bowl gave the meal";
    auto eating = [] {
        int n = 0;
        for (Cat* c : CatManager::Instance()->ResidentCats())
            if (c->ai->currentAction == Action::eventMove && c->animator &&
                c->animator->currentState.name.find("eat") != std::string::npos)
                ++n;
        return n;
    };
    // The cats free at the meal walk from wherever they were, so they sit down one after another;
    // each eats for a few rounds of its clip, long enough for the others to join.
    auto walking = [] {
        int n = 0;
        for (Cat* c : CatManager::Instance()->ResidentCats())
            if (c->ai->currentAction == Action::eventMove && c->animator &&
                c->animator->currentState.name.find("eat") == std::string::npos)
                ++n;
        return n;
    };
    for (int i = 0; i < 60 * 40 && (eating() < 2 || walking() > 0); ++i) Step();
    std::string states;
    for (Cat* c : CatManager::Instance()->ResidentCats())
        states += " " + std::to_string(static_cast<int>(c->ai->currentAction)) + "/" +
                  (c->animator ? c->animator->currentState.name : std::string("-"));
    EXPECT_GE(eating(), 2) << "the cats eat together:" << states;
    EXPECT_EQ(walking(), 0) << states;
    Step(30);
    for (Cat* c : CatManager::Instance()->ResidentCats())
        if (c->ai->currentAction == Action::eventMove) {
            EXPECT_TRUE(OnScreen(c->transform()->position()))
                << c->gameObject()->name() << " eats off the picture";
        }
    Picture("meal_cats_eating.png");
}

}  // namespace
