/*
 * Checks the harbour's boats through the fixture's `boats` manager: where berths and land points
 * lie, how berths are handed out and freed, how a sail ends, and which boat a leaving guest gets.
 * Boats come either from SpawnBoat, with the parked state set by hand, or from SpawnBoatVisitCat,
 * whose sail Run carries on. Log lines are checked through a LogCapture opened before the call
 * that writes them.
 */
#include "facilities/boat.h"

#include "facilities/marina_test_support.h"

using engine::LogCapture;

TEST_F(MarinaTest, TheHarbourHasSevenBerthsWithLandPointsInTheWater) {
    ASSERT_EQ(boats->parkingPoint.size(), static_cast<size_t>(BoatManager::BerthCount));
    ASSERT_EQ(boats->landPoints.size(), boats->parkingPoint.size());
    EXPECT_GE(BoatManager::BerthCount, 7);
    for (size_t i = 0; i < boats->parkingPoint.size(); ++i) {
        EXPECT_LT(boats->parkingPoint[i]->position().y, 0.2f);
        EXPECT_GT(boats->landPoints[i]->position().y, 0.1f) << "land point " << i << " is on the shore";
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(glm::distance(boats->parkingPoint[i]->position(), boats->parkingPoint[j]->position()),
                      1.0f);
    }
}

TEST_F(MarinaTest, EveryBoatKeepsABerthAndLandPointOfItsOwn) {
    Boat* a = boats->SpawnBoat();
    Boat* b = boats->SpawnBoat();
    Boat* c = boats->SpawnBoat();
    EXPECT_EQ(a->parkingIndex, 0);
    EXPECT_EQ(b->parkingIndex, 1);
    EXPECT_EQ(c->parkingIndex, 2);
    // The first boat leaves: the next one takes its free berth, not the third boat's.
    boats->RemoveBoat(a);
    // RemoveBoat gets the pointer while the object still exists; `a` must not be used after this
    // line.
    engine::DestroyImmediate(a->gameObject());
    Boat* d = boats->SpawnBoat();
    // The lowest free berth is taken, not the number of boats: two boats remain here, so a count
    // would give 2, which `c` still holds.
    EXPECT_EQ(d->parkingIndex, 0);
    EXPECT_NE(boats->GetLandPoint(d), boats->GetLandPoint(c));
    EXPECT_NE(boats->GetParkPosition(d), boats->GetParkPosition(c));
    // The others keep theirs.
    EXPECT_EQ(boats->GetParkPosition(c), boats->parkingPoint[2]->position());
    EXPECT_EQ(boats->GetLandPoint(b), boats->landPoints[1]->position());

    while (!boats->IsFull()) ASSERT_NE(boats->SpawnBoat(), nullptr);
    LogCapture log;
    EXPECT_EQ(boats->SpawnBoat(), nullptr);
    EXPECT_TRUE(log.Contains("boat seat is full!!!"));
    EXPECT_EQ(boats->SpawnBoatVisitCat(nullptr), nullptr);
}

TEST_F(MarinaTest, ArrivalRunsOnceAndASinkingBoatEndsItsSail) {
    int arrived = 0;
    Boat* boat = boats->SpawnBoatVisitCat([&] { ++arrived; });
    ASSERT_NE(boat, nullptr);
    Run(5);
    EXPECT_EQ(arrived, 1);
    // Asking again after the callback has run still answers true but must not run it a second
    // time.
    EXPECT_TRUE(boat->IsArrived());
    EXPECT_EQ(arrived, 1);
    // Only the horizontal heading turns towards a point at another height.
    EXPECT_NEAR(boat->transform()->forward().y, 0.0f, 1e-3f);

    // A second boat sinks while it sails: the sequence ends quietly and the boat is gone.
    int second = 0;
    // Held by a Ref because the boat is destroyed during the run (0.5 s of delay plus 1.5 s of
    // sinking): a raw pointer would dangle, while the Ref turns false.
    engine::Ref<Boat> sinking(boats->SpawnBoatVisitCat([&] { ++second; }));
    sinking->Submerge(0.5f);
    LogCapture log;
    Run(4);
    EXPECT_FALSE(sinking);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(boats->allBoats.size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(MarinaTest, LeavingGuestsTakeTheLastParkedBoat) {
    Boat* moving = boats->SpawnBoat();
    LogCapture log;
    // The one boat is still moving, so it does not count as parked.
    EXPECT_EQ(boats->GetLastParkingBoat(), nullptr);
    EXPECT_TRUE(log.Contains("No Boat available!!!"));
    Boat* first = boats->SpawnBoat();
    Boat* second = boats->SpawnBoat();
    first->boatState = Boat::BoatState::parking;
    second->boatState = Boat::BoatState::parking;
    EXPECT_EQ(boats->parkingBoats(), (std::vector<Boat*>{first, second}));
    EXPECT_EQ(boats->GetLastParkingBoat(), second);
    EXPECT_EQ(second->boatState, Boat::BoatState::waitForLeaving);
    EXPECT_EQ(moving->boatState, Boat::BoatState::moving);
    boats->RemoveBoat(second);
    boats->RemoveBoat(second);
    EXPECT_TRUE(log.Contains("no boat in list!"));
}
