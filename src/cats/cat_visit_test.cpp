/*
 * Plays out boat visits in a small simulated harbour and checks cats, boats, gifts and logs after
 * stepping the engine by hand. A visit runs from SpawnBoatCat through the leap ashore and the
 * greeting at the entry point to free wandering. Setting remainTime below zero then starts the way
 * back to a parked boat and out to sea. The fixture's CatManager, BoatManager and link counter are
 * the state these tests share, so the table test clears boats, drops and counter between its rows.
 * Waits are loops with a step limit, which lets a stuck cat fail an expectation instead of hanging
 * the run.
 */
#include <algorithm>
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_links.h"
#include "cats/cat_manager.h"
#include "cats/cat_visit_test_support.h"
#include "facilities/boat.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh_agent.h"
#include "player/world_drop.h"

using engine::LogCapture;
using engine::LogLevel;
using Action = CatAI::CatAction;

namespace {

// Counts the tutorial's arrival flags.
struct ArrivalLinks : NullCatLinks {
    int arrivals = 0;
    void SetFirstTimeArrived() override { ++arrivals; }
};

// Ground from z -30 to 30; the harbour south of it: two berths out at sea, their land points on the
// shore, the entry point inland.
class CatArrivalTest : public CatVisitTestBase {
protected:
    // Berths and land points are pushed in pairs, so one index names both: index 0 is the berth at
    // x -3, z -36 and the shore point at x -3, z -27. The ground ends at z -30, which leaves
    // berths off the mesh and land points three units inside it. One step passes before a test
    // body begins.
    CatArrivalTest() {
        BuildGround();
        links = std::make_shared<ArrivalLinks>();
        CatLinksPort::Install(links);
        manager = engine::GameObject::Create("CatManager")->AddComponent<CatManager>();
        engine::GameObject* harbour = engine::GameObject::Create("Harbour");
        boats = harbour->AddComponent<BoatManager>();
        for (float x : {-3.0f, 3.0f}) {
            boats->parkingPoint.emplace_back(Point("berth", {x, 0.05f, -36}));
            boats->landPoints.emplace_back(Point("land", {x, 0, -27}));
        }
        boats->boatSpawnPosition = engine::Ref<engine::Transform>(Point("spawn", {0, 0.05f, -60}));
        boats->startPoint = engine::Ref<engine::Transform>(Point("start", {20, 0.05f, -70}));
        boats->entryPoint = engine::Ref<engine::Transform>(Point("entry", {0, 0, -18}));
        Step();
    }
    // The record starts as ready. Spawning by boat turns it into guest, and a completed departure
    // turns it back to ready.
    std::shared_ptr<CatData> Guest(const char* key = "coco") {
        auto record = std::make_shared<CatData>(key);
        record->type = CatType::ready;
        return record;
    }
    // Sends a guest by boat and steps until it has greeted at the entry point.
    Cat* LandedGuest(const char* key = "coco") {
        // EXPECT is used here because gtest's ASSERT macros return without a value and so cannot
        // stand in a function that returns a Cat*.
        EXPECT_TRUE(manager->SpawnBoatCat(Guest(key), "visitCatRewardNormal"));
        Cat* cat = manager->cats.back().get();
        // At 60 steps a second this allows 40 seconds, 2400 steps, for the crossing, the walk and
        // the greeting. The wait ends at outFromFacility, the action that follows enterIsland.
        for (int i = 0; i < 60 * 40 && cat->ai->currentAction != Action::outFromFacility; ++i) Step();
        EXPECT_NE(cat->ai->currentAction, Action::enterIsland) << "the guest never reached the entry point";
        return cat;
    }
    // Counts references that still point at a live drop, because the list can hold entries whose
    // object has been destroyed.
    static int Drops() {
        const auto& drops = WorldDrop::currentDrops();
        return static_cast<int>(std::count_if(drops.begin(), drops.end(),
                                              [](const engine::Ref<WorldDrop>& d) { return bool(d); }));
    }
    // Counts live references and not the size of allBoats, so an entry left behind by a destroyed
    // boat does not pass for an occupied berth.
    int LiveBoats() const {
        return static_cast<int>(std::count_if(boats->allBoats.begin(), boats->allBoats.end(),
                                              [](const engine::Ref<Boat>& b) { return bool(b); }));
    }
    // Kept under its concrete type so that tests can read and reset arrivals on the same object
    // the port calls.
    std::shared_ptr<ArrivalLinks> links;
    CatManager* manager = nullptr;
    BoatManager* boats = nullptr;
};

TEST_F(CatArrivalTest, AGuestJumpsAshoreWalksToTheEntryPointAndLeavesOneGift) {
    CompleteTutorial();
    // Capturing starts before the spawn because the arrival message is both the signal that ends a
    // later wait and something the test counts.
    LogCapture logs;
    ASSERT_TRUE(manager->SpawnBoatCat(Guest(), "visitCatRewardNormal"));
    Cat* cat = manager->cats.back().get();
    EXPECT_FALSE(cat->ai->navMeshAgent->enabled()) << "aboard, the agent waits switched off";
    for (int i = 0; i < 60 * 15 && cat->ai->currentAction != Action::enterIsland; ++i) Step();
    ASSERT_EQ(cat->ai->currentAction, Action::enterIsland);
    EXPECT_EQ(cat->data->type, CatType::guest);
    EXPECT_EQ(boats->allBoats[0]->boatState, Boat::BoatState::parking);
    // Off the boat with a leap onto its land point.
    Seconds(0.6f);
    // 0.6 seconds comes to 37 steps, early enough to catch the jump clip still playing while the
    // cat already counts as off the boat.
    EXPECT_EQ(cat->animator->currentState.name, "stand_jump_forward");
    EXPECT_FALSE(cat->ai->IsRidingBoat());
    Seconds(2.0f);
    EXPECT_NEAR(glm::distance(cat->transform()->position(), glm::vec3(-3, 0, -27)), 0, 1.0f);
    // Then to the entry point, where it greets and drops its gift.
    for (int i = 0; i < 60 * 20 && logs.Count(LogLevel::Warning, "arrived at entrypoint.") == 0; ++i) Step();
    EXPECT_EQ(logs.Count(LogLevel::Warning, "Cat (coco) arrived at entrypoint."), 1);
    EXPECT_NEAR(glm::distance(cat->transform()->position(), glm::vec3(0, 0, -18)), 0, 1.0f);
    EXPECT_EQ(Drops(), 1);
    EXPECT_EQ(cat->ai->navMeshAgent->areaMask(), GameData::Instance()->WalkableAreaMask);
    EXPECT_EQ(links->arrivals, 0) << "the tutorial's visit step is done";
    // Six seconds of greeting, a first wander, then its own life.
    Seconds(5);
    // 301 steps after the arrival message the six-second greeting, 360 steps, is still running, so
    // the action must not have changed yet.
    EXPECT_EQ(cat->ai->currentAction, Action::enterIsland);
    for (int i = 0; i < 60 * 45 && !cat->ai->IsThinking(); ++i) Step();
    EXPECT_TRUE(cat->ai->IsThinking());
    EXPECT_EQ(Drops(), 1) << "one gift a visit";
}

TEST_F(CatArrivalTest, OnlyAGuestLeavesAGiftAndOnlyBeforeTheVisitStepIsTheTutorialTold) {
    struct Row {
        CatType type;
        bool visitStepDone;
        int drops, flags;
    };
    // The remaining pair, a guest with the visit step done, is covered by the test above: one gift
    // and no flag.
    for (const Row row : {Row{CatType::guest, false, 1, 1}, Row{CatType::tutorial, false, 0, 1},
                          Row{CatType::tutorial, true, 0, 0}}) {
        SCOPED_TRACE(static_cast<int>(row.type));
        PlayData::Data()->tutorialProgress = row.visitStepDone ? 0x7ff : 0x1;
        links->arrivals = 0;
        // Drops go at once, without waiting for a step, so that the count for this row starts from
        // zero.
        for (auto& d : WorldDrop::currentDrops())
            if (d) engine::DestroyImmediate(d->gameObject());
        WorldDrop::currentDrops().clear();
        const std::string reward = "visitCatRewardNormal";
        // A null reward goes with the tutorial cat, while the guest's string lives in this scope
        // until the row ends.
        Cat* cat = manager->SpawnBoatVisitCat(Guest("butter"), row.type,
                                              row.type == CatType::guest ? &reward : nullptr);
        ASSERT_NE(cat, nullptr);
        for (int i = 0; i < 60 * 40 && cat->ai->currentAction != Action::outFromFacility; ++i) Step();
        EXPECT_EQ(Drops(), row.drops);
        EXPECT_EQ(links->arrivals, row.flags);
        manager->DespawnCat(cat);
        engine::Destroy(cat->gameObject());
        // There are two berths and three rows, so each row's boat is removed before the next one
        // spawns. The step afterwards lets the pending destruction happen.
        for (auto& b : boats->allBoats)
            if (b) engine::Destroy(b->gameObject());
        boats->allBoats.clear();
        Step();
    }
}

TEST_F(CatArrivalTest, AGuestWhoseTimeRanOutSailsHomeAndFreesItsBerth) {
    CompleteTutorial();
    Cat* cat = LandedGuest();
    ASSERT_EQ(LiveBoats(), 1);
    // The record is shared and outlives the cat, so its type can still be read at the end. The
    // engine reference beside it turns false when the cat is destroyed.
    std::shared_ptr<CatData> record = cat->data;
    engine::Ref<Cat> held(cat);
    record->remainTime = -1;
    LogCapture logs;
    for (int i = 0; i < 60 * 60 && cat->ai->currentAction != Action::exitIsland; ++i) Step();
    ASSERT_EQ(cat->ai->currentAction, Action::exitIsland);
    EXPECT_EQ(boats->allBoats[0]->boatState, Boat::BoatState::waitForLeaving);
    // To the boat's land point, a leap aboard, then out to sea.
    for (int i = 0; i < 60 * 60 && held && !cat->ai->IsRidingBoat(); ++i) Step();
    ASSERT_TRUE(held);
    EXPECT_TRUE(cat->ai->IsRidingBoat());
    EXPECT_FALSE(cat->ai->navMeshAgent->enabled());
    for (int i = 0; i < 60 * 30 && held; ++i) Step();
    EXPECT_FALSE(held) << "the cat is gone with its boat";
    EXPECT_EQ(LiveBoats(), 0) << "the berth is free";
    EXPECT_TRUE(manager->GuestCatDatas.empty());
    EXPECT_TRUE(manager->cats.empty());
    EXPECT_EQ(record->type, CatType::ready);
    EXPECT_EQ(logs.Count(LogLevel::Error, ""), 0);
}

// Six visits share two berths, so a boat left behind by each would use up the harbour by the
// third. Even visits use coco and odd ones butter, which brings both records back for repeat
// visits.
TEST_F(CatArrivalTest, SixVisitsInARowNeverFillTheHarbour) {
    CompleteTutorial();
    for (int visit = 0; visit < 6; ++visit) {
        SCOPED_TRACE(visit);
        Cat* cat = LandedGuest(visit % 2 ? "butter" : "coco");
        engine::Ref<Cat> held(cat);
        cat->data->remainTime = -1;
        for (int i = 0; i < 60 * 120 && held; ++i) Step();
        ASSERT_FALSE(held);
        EXPECT_EQ(LiveBoats(), 0);
        EXPECT_TRUE(manager->GuestCatDatas.empty());
    }
}

TEST_F(CatArrivalTest, AVisitorWithoutAParkedBoatKeepsItsPlaceAndAsksAgain) {
    CompleteTutorial();
    Cat* cat = LandedGuest();
    // Its boat is gone (sunk, say): no parked boat is left.
    engine::Destroy(boats->allBoats[0]->gameObject());
    boats->allBoats.clear();
    Step();
    cat->data->remainTime = -1;
    LogCapture logs;
    Seconds(30);
    EXPECT_GE(logs.Count(LogLevel::Error, "No Boat available!!!"), 2) << "asked at more than one decision";
    EXPECT_NE(cat->ai->currentAction, Action::exitIsland);
    EXPECT_TRUE(cat->ai->IsThinking()) << "the cat goes on with its life meanwhile";
    // A boat moors again: the next decision takes it.
    Boat* boat = boats->SpawnBoat();
    boat->transform()->set_position(boats->parkingPoint[0]->position());
    boat->boatState = Boat::BoatState::parking;
    for (int i = 0; i < 60 * 30 && cat->ai->currentAction != Action::exitIsland; ++i) Step();
    EXPECT_EQ(cat->ai->currentAction, Action::exitIsland);
}

TEST_F(CatArrivalTest, ABusyVisitorLeavesOnceFreeAndAsksOnce) {
    CompleteTutorial();
    Cat* cat = LiveCat({0, 0, 0}, CatType::guest);
    // LiveCat builds the cat without the manager, so the record and the cat are entered in its
    // lists by hand, as a guest the manager knows.
    manager->GuestCatDatas.push_back(cat->data);
    manager->cats.emplace_back(cat);
    Boat* boat = boats->SpawnBoat();
    boat->transform()->set_position(boats->parkingPoint[0]->position());
    boat->boatState = Boat::BoatState::parking;
    cat->data->remainTime = -1;
    cat->ai->currentAction = Action::interaction;  // still being petted: busy
    cat->ai->Think(true);
    Step(60);
    EXPECT_EQ(boat->boatState, Boat::BoatState::parking) << "no departure beside a busy action";
    // Wandering can be interrupted, so the departure held back during the petting can now go
    // ahead.
    cat->ai->currentAction = Action::moveAround;
    for (int i = 0; i < 60 * 30 && cat->ai->currentAction != Action::exitIsland; ++i) Step();
    EXPECT_EQ(cat->ai->currentAction, Action::exitIsland);
    EXPECT_EQ(boat->boatState, Boat::BoatState::waitForLeaving);
    EXPECT_FALSE(cat->ai->IsThinking()) << "the departure took the cat over";
}

TEST_F(CatArrivalTest, ResidentsAndTheTutorialCatNeverLeave) {
    Cat* resident = LiveCat({0, 0, 0});
    // The negative time would send a guest home, which leaves the cat's type as the reason it
    // stays.
    resident->data->remainTime = -5;
    Cat* tutorial = LiveCat({2, 0, 0}, CatType::tutorial);
    EXPECT_EQ(tutorial->data->remainTime, INT_MAX);
    LogCapture logs;
    // Asked directly, a resident refuses and logs one error. The steps below then check that its
    // own decisions do not lead there either.
    EXPECT_FALSE(resident->ExitIsland());
    EXPECT_EQ(logs.Count(LogLevel::Error, "!!! resident cat is leaving !!!"), 1);
    resident->ai->Think(true);
    tutorial->ai->Think(true);
    Step(120);
    EXPECT_NE(resident->ai->currentAction, Action::exitIsland);
    EXPECT_NE(tutorial->ai->currentAction, Action::exitIsland);
}

TEST_F(CatArrivalTest, InvitingAGuestOnItsWayToTheBoatSendsTheBoatAwayEmpty) {
    CompleteTutorial();
    Cat* cat = LandedGuest();
    cat->data->remainTime = -1;
    for (int i = 0; i < 60 * 60 && cat->ai->currentAction != Action::exitIsland; ++i) Step();
    ASSERT_EQ(cat->ai->currentAction, Action::exitIsland);
    // Half a second into the walk the cat is still on foot, so the invitation arrives before
    // boarding.
    Step(30);
    ASSERT_FALSE(cat->ai->IsRidingBoat());
    // A reference is held because the boat is destroyed during the wait below, and a raw pointer
    // could not show that.
    engine::Ref<Boat> boat(boats->allBoats[0].get());
    ASSERT_EQ(boat->boatState, Boat::BoatState::waitForLeaving);
    LogCapture logs;
    ASSERT_EQ(manager->InviteCat(cat->data), cat);
    EXPECT_EQ(cat->ai->currentAction, Action::invite);
    EXPECT_EQ(boat->boatState, Boat::BoatState::moving) << "the boat sails at once";
    for (int i = 0; i < 60 * 20 && boat; ++i) Step();
    EXPECT_FALSE(boat) << "the empty boat is removed";
    EXPECT_EQ(LiveBoats(), 0);
    EXPECT_FALSE(cat->ai->IsRidingBoat());
}

TEST_F(CatArrivalTest, AGuestInvitedAboardIsPutAtTheEntryPointAndItsBoatSinks) {
    CompleteTutorial();
    ASSERT_TRUE(manager->SpawnBoatCat(Guest(), "visitCatRewardNormal"));
    Cat* cat = manager->cats.back().get();
    // Half a second after the spawn the boat is still at sea with the cat aboard, unlike the
    // previous test, where the cat is ashore.
    Step(30);
    ASSERT_TRUE(cat->ai->IsRidingBoat());
    engine::Ref<Boat> boat(boats->allBoats[0].get());
    ASSERT_EQ(manager->InviteCat(cat->data), cat);
    EXPECT_FALSE(cat->ai->IsRidingBoat());
    EXPECT_EQ(cat->ai->currentAction, Action::invite);
    Seconds(13);
    EXPECT_FALSE(boat) << "sunk and removed";
    EXPECT_EQ(LiveBoats(), 0);
}

TEST_F(CatArrivalTest, AHappyActionOnlyTakesAFreeCat) {
    Cat* cat = LiveCat();
    // Using a facility and walking to one both count as busy, so the call must leave the animation
    // alone. The idle cat further down is the accepted case.
    cat->ai->currentAction = Action::usingFacility;
    cat->ai->TryHappyAction();
    EXPECT_NE(cat->animator->currentState.name, "sit_event_happy");
    EXPECT_EQ(cat->ai->currentAction, Action::usingFacility);
    cat->ai->currentAction = Action::goToFacility;
    cat->ai->TryHappyAction();
    EXPECT_NE(cat->animator->currentState.name, "sit_event_happy");
    cat->ai->currentAction = Action::idle_normal;
    cat->ai->Think(true);
    cat->ai->TryHappyAction();
    // Thinking stops as soon as the action is taken and resumes within the roughly five seconds
    // stepped below, so no decision cuts the animation short.
    EXPECT_FALSE(cat->ai->IsThinking());
    // After the stance change, if any.
    Seconds(1);
    EXPECT_EQ(cat->animator->currentState.name, "sit_event_happy");
    EXPECT_FALSE(cat->ai->IsThinking());
    Seconds(4);
    EXPECT_TRUE(cat->ai->IsThinking());
}

}  // namespace
