// Visits on the real main scene: a prepared marina slot sends its visitor by boat, the visitor lands
// with its gift, roams, and sails home when its time runs out, freeing its berth; an invited guest
// gets its ceremony at the cat house, the HUD comes back and the new resident is named for free,
// also when the cat house lacks its ceremony points.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_manager.h"
#include "cats/cat_visit.h"
#include "cats/name_edit_popup.h"
#include "facilities/boat.h"
#include "facilities/cat_house_invite_fx.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/marina_manager.h"
#include "game/main_scene_test_support.h"
#include "hud/main_ui.h"
#include "platform/core/core.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "player/wallet.h"
#include "player/world_drop.h"
#include "records/facility_data.h"
#include "world/camera_controller.h"

namespace {

using Action = CatAI::CatAction;

class VisitSceneTest : public MainSceneTest {
protected:
    void Start() {
        StoreSave(VisitorReady());
        ASSERT_TRUE(LoadMainScene(3));
    }
    // Sends the slot's visitor and steps until it has greeted; answers it.
    Cat* Visitor() {
        CatManager* roster = CatManager::Instance();
        const size_t before = roster->cats.size();
        EXPECT_TRUE(MarinaManager::Instance()->InviteCat(0));
        EXPECT_EQ(roster->cats.size(), before + 1);
        if (roster->cats.size() != before + 1) return nullptr;
        Cat* cat = roster->cats.back().get();
        for (int i = 0;
             i < 60 * 60 && cat->ai->currentAction != Action::outFromFacility && !cat->ai->IsThinking(); ++i)
            Step();
        return cat;
    }
    static int Drops() {
        const auto& drops = WorldDrop::currentDrops();
        return static_cast<int>(std::count_if(drops.begin(), drops.end(),
                                              [](const engine::Ref<WorldDrop>& d) { return bool(d); }));
    }
    static int Boats() {
        const auto& all = BoatManager::Instance()->allBoats;
        return static_cast<int>(std::count_if(all.begin(), all.end(), [](const auto& b) { return bool(b); }));
    }
    static bool HudShown() {
        MainUI* hud = MainUI::HasInstance() ? MainUI::Instance() : nullptr;
        if (!hud || hud->UICanvasGroups.empty()) return false;
        return std::all_of(hud->UICanvasGroups.begin(), hud->UICanvasGroups.end(),
                           [](const auto& g) { return g && g->alpha() > 0.99f && g->interactable; });
    }
};

TEST_F(VisitSceneTest, APreparedSlotsVisitorLandsWithOneGiftRoamsAndSailsHome) {
    Start();
    const int dropsBefore = Drops();
    Cat* cat = Visitor();
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->data->type, CatType::guest);
    EXPECT_FALSE(cat->ai->IsRidingBoat());
    EXPECT_EQ(Drops(), dropsBefore + 1) << "one gift";
    EXPECT_EQ(Boats(), 1);
    EXPECT_EQ(MarinaManager::GetMarinaSlotData(0)->phase, CatVisitPhase::Idle);
    // It roams.
    Seconds(20);
    EXPECT_TRUE(cat->ai->IsThinking() || cat->ai->currentAction == Action::moveAround);
    // Its time runs out: home by boat at its next free decision (after the use of a facility it may
    // be at), and the berth is free.
    engine::Ref<Cat> held(cat);
    cat->data->remainTime = -1;
    for (int i = 0; i < 60 * 300 && held; ++i) Step();
    EXPECT_FALSE(held) << "still on the island: action " << static_cast<int>(cat->ai->currentAction)
                       << (cat->ai->IsThinking() ? ", thinking" : ", not thinking") << ", at "
                       << cat->transform()->position().x << ", " << cat->transform()->position().z;
    EXPECT_EQ(Boats(), 0);
    EXPECT_TRUE(CatManager::Instance()->GuestCatDatas.empty());
}

TEST_F(VisitSceneTest, TheCeremonyPlaysAtTheCatHouseAndTheHudComesBack) {
    Start();
    Cat* guest = Visitor();
    ASSERT_NE(guest, nullptr);
    Facility* house = FacilityManager::Instance()->CatHouse();
    ASSERT_NE(house, nullptr);
    ASSERT_GE(house->eventPoints.size(), 2u);
    CatHouseInviteFX* fx = house->GetComponentInChildren<CatHouseInviteFX>(true);
    ASSERT_NE(fx, nullptr);
    // The residents free at this moment (none at a facility), so all three watch.
    for (Cat* c : CatManager::Instance()->ResidentCats()) {
        c->ai->StopCurrentAction(true);
        c->ai->currentAction = Action::idle_normal;
    }
    int finished = 0;
    CatVisitEvents::onInviteEventFinished() += [&](Cat&) { ++finished; };
    ASSERT_EQ(CatManager::Instance()->InviteCat(guest->data), guest);
    EXPECT_TRUE(CameraController::Instance()->onEventSequence);
    EXPECT_EQ(guest->ai->currentAction, Action::invite);
    // The new resident stands in its place with the banner shown and an audience on the seats.
    Seconds(9);
    EXPECT_LT(glm::distance(guest->transform()->position(), house->eventPoints[1]->position()), 1.0f);
    EXPECT_TRUE(fx->addtionalFx->activeSelf());
    int watching = 0;
    for (Cat* c : CatManager::Instance()->ResidentCats())
        if (c != guest && c->ai->currentAction == Action::invite) ++watching;
    EXPECT_EQ(watching, 3);
    for (int i = 0; i < 60 * 60 && finished == 0; ++i) Step();
    Step(90);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(CameraController::Instance()->onEventSequence);
    EXPECT_TRUE(HudShown());
    EXPECT_FALSE(fx->addtionalFx->activeSelf());
    for (Cat* c : CatManager::Instance()->ResidentCats()) EXPECT_TRUE(c->ai->IsThinking());

    // The new resident's rename window is open, free: no price shown, and it takes with no gold.
    auto* rename = engine::FindObjectOfType<NameEditPopup>();
    ASSERT_NE(rename, nullptr);
    EXPECT_TRUE(rename->invite);
    EXPECT_EQ(rename->data, guest->data);
    EXPECT_FALSE(rename->resourceGroup->activeSelf());
    Wallet::SetGold(0);
    rename->nameInputField->set_text("Mochi");
    rename->confirmButton->onClick.Invoke();
    Step(60);
    EXPECT_EQ(engine::FindObjectOfType<NameEditPopup>(), nullptr);
    EXPECT_EQ(guest->data->name, "Mochi") << "named with no gold at all";
    EXPECT_TRUE(HudShown());
}

TEST_F(VisitSceneTest, ACatHouseWithoutItsPointsStillEndsTheCeremony) {
    Start();
    Cat* guest = Visitor();
    ASSERT_NE(guest, nullptr);
    Facility* house = FacilityManager::Instance()->CatHouse();
    // No seats and a single event point.
    for (int i = 0; i < 5; ++i)
        if (engine::Transform* seat = house->transform()->Find("inviteEventSeat" + std::to_string(i)))
            engine::DestroyImmediate(seat->gameObject());
    house->eventPoints.resize(1);
    engine::LogCapture logs;
    int finished = 0;
    CatVisitEvents::onInviteEventFinished() += [&](Cat&) { ++finished; };
    ASSERT_EQ(CatManager::Instance()->InviteCat(guest->data), guest);
    for (int i = 0; i < 60 * 60 && finished == 0; ++i) Step();
    Step(90);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(logs.Count(engine::LogLevel::Error, "of its two event points"), 1);
    EXPECT_FALSE(CameraController::Instance()->onEventSequence);
    EXPECT_TRUE(HudShown());
    for (Cat* c : CatManager::Instance()->ResidentCats()) {
        EXPECT_TRUE(c->ai->IsThinking());
        EXPECT_NE(c->ai->currentAction, Action::invite) << "no audience is left frozen";
    }
}

}  // namespace
