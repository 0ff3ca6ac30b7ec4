/*
 * Checks how a gathering matches cats to seats, using real cats on a built ground and bare objects
 * as seats. Most tests read the result straight after the call, since a seat is taken before its
 * cat walks; the opening test steps the scene to measure how long the seat stays held. The last
 * test builds an island model by name to check how the lists are filled.
 */
#include "cats/cat_event_move_manager.h"

#include <gtest/gtest.h>

#include "cats/cat_ai_test_support.h"
#include "cats/cat_animator.h"

using Action = CatAI::CatAction;

namespace {

// The manager is created after the base fixture is built, and the pointer is borrowed from its
// game object.
class CatEventMoveManagerTest : public CatActivityTest {
protected:
    CatEventMoveManagerTest() {
        manager = engine::GameObject::Create("CatEventMoveManager")->AddComponent<CatEventMoveManager>();
    }
    // `count` seats in a row from (0, 0, 10) along +x.
    std::vector<engine::Ref<engine::Transform>> Seats(int count) {
        std::vector<engine::Ref<engine::Transform>> out;
        for (int i = 0; i < count; ++i) {
            engine::GameObject* go = engine::GameObject::Create("seat" + std::to_string(i));
            // Two units apart: seat 3 stands at (6, 0, 10).
            go->transform()->set_position({static_cast<float>(i) * 2, 0, 10});
            out.emplace_back(go->transform());
        }
        return out;
    }
    CatEventMoveManager* manager = nullptr;
};

TEST_F(CatEventMoveManagerTest, TheNearestFreeCatsTakeTheFirstFreeSeats) {
    BuildGround();
    Cat* far = Resident({0, 0, -10}, "coco");
    // The distance to the first seat decides: this cat is 4 units from (0, 0, 10), the other 20.
    // They were made in the opposite order, so creation order can't pass for nearness.
    Cat* near = Resident({0, 0, 6}, "miso");
    const auto seats = Seats(5);
    manager->CallEventCat(seats, CatAnimState::sit_event_happy, 5);
    EXPECT_EQ(near->ai->facilitySeat.get(), seats[0].get());
    EXPECT_EQ(far->ai->facilitySeat.get(), seats[1].get());
    EXPECT_EQ(near->ai->currentAction, Action::eventMove);
    // Five seats less the two taken leave three.
    EXPECT_EQ(CatEventMoveManager::GetAvailableSeats(seats).size(), 3u);
    // A second gathering on the same seats finds no free cat: the walkers are not chosen again.
    manager->CallEventCat(seats, CatAnimState::sit_event_happy, 5);
    EXPECT_EQ(CatEventMoveManager::GetAvailableSeats(seats).size(), 3u);
}

TEST_F(CatEventMoveManagerTest, TakenSeatsAreSkippedAndBusyCatsNeverCalled) {
    BuildGround();
    Cat* busy = Resident({0, 0, 9}, "coco");
    // Both occupied cats stand within 1.5 units of the first seat and the free one 10 away, so a
    // choice by distance alone would pick the wrong cats.
    busy->ai->currentAction = Action::usingFacility;
    Cat* pairing = Resident({1, 0, 9}, "butter");
    pairing->ai->currentAction = Action::idle_pair;
    Cat* free = Resident({0, 0, 0}, "miso");
    const auto seats = Seats(3);
    CatEventMoveManager::TakeSeat(seats[0].get());
    manager->CallEventCat(seats, CatAnimState::sit_event_happy, 5);
    // The single free cat gets the second seat, because the list of free seats starts after the
    // taken one.
    EXPECT_EQ(free->ai->facilitySeat.get(), seats[1].get());
    EXPECT_EQ(busy->ai->currentAction, Action::usingFacility);
    EXPECT_EQ(pairing->ai->currentAction, Action::idle_pair);
    EXPECT_FALSE(seats[0]->gameObject()->activeSelf());
    CatEventMoveManager::ReturnSeat(seats[0].get());
    EXPECT_TRUE(seats[0]->gameObject()->activeSelf());
}

TEST_F(CatEventMoveManagerTest, NoSeatOrNoCatDoesNothing) {
    BuildGround();
    Cat* cat = Resident({0, 0, 0});
    // An empty list must return before its first seat is read.
    manager->CallEventCat({}, CatAnimState::sit_event_happy, 5);
    manager->CallCatXmasEvent();
    manager->CallCatMealEvent();
    EXPECT_NE(cat->ai->currentAction, Action::eventMove);
    const auto seats = Seats(2);
    // Seats exist here but all are taken, which has to end the call just like an empty list.
    for (const auto& s : seats) CatEventMoveManager::TakeSeat(s.get());
    manager->CallEventCat(seats, CatAnimState::sit_event_happy, 5);
    EXPECT_NE(cat->ai->currentAction, Action::eventMove);
}

TEST_F(CatEventMoveManagerTest, TheOpeningGatheringLastsFiveSecondsFromArrival) {
    BuildGround();
    Cat* cat = Resident({0, 0, 8});
    const auto seats = Seats(1);
    manager->CallOpenCongratulationEvent(seats);
    ASSERT_EQ(cat->ai->facilitySeat.get(), seats[0].get());
    // The clock starts when the event clip does, so the time spent walking is left out of the
    // measurement.
    ASSERT_TRUE(StepUntil([&] { return cat->animator->currentState.name == "sit_event_happy"; }, 20));
    const double arrived = engine::Time::time();
    // The seat becoming active again marks the end of the event. The one-second tolerance below
    // covers the frames around both moments.
    ASSERT_TRUE(StepUntil([&] { return seats[0]->gameObject()->activeSelf(); }, 20));
    EXPECT_NEAR(engine::Time::time() - arrived, CatEventMoveManager::OpenCongratulationTime, 1.0);
}

TEST_F(CatEventMoveManagerTest, TheListsComeFromTheCurrentIslandsSpots) {
    // The object's name has to equal the current island's key, because that is how the manager
    // looks the model up.
    engine::GameObject* island = engine::GameObject::Create("velmora01");
    engine::GameObject* spots = engine::GameObject::Create("CatEventSeats", island->transform());
    // Each kind has its own count, 2, 1 and 3, so a list filled from the wrong prefix would show.
    for (const char* name : {"catMealSeat0", "catMealSeat1", "inviteEventSeat0", "xMasEventSeat0",
                             "xMasEventSeat1", "xMasEventSeat2"})
        engine::GameObject::Create(name, spots->transform());
    manager->BindCurrentIsland();
    EXPECT_EQ(manager->catMealSeats.size(), 2u);
    EXPECT_EQ(manager->inviteEventSeats.size(), 1u);
    EXPECT_EQ(manager->xMasEventSeats.size(), 3u);
}

}  // namespace
