#include <gtest/gtest.h>

#include "cats/cat_ai_test_support.h"
#include "cats/cat_animator.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh_agent.h"

using engine::LogCapture;
using engine::LogLevel;
using Action = CatAI::CatAction;

namespace {

const char* const Rides[] = {"tubelent",     "springride", "cave",          "stoneMountainObservatory",
                             "balloonRider", "lightHouse", "hotAirBalloon", "catTree"};

class CatActivityRoutineTest : public CatActivityTest {
protected:
    // A ride at (8, 0, 0) with `seats` seats on the ground, and a resident beside it.
    Cat* PlaceRide(const std::string& key, int seats) {
        BuildGround();
        ride = BuildFacility(key, {8, 0, 0}, seats);
        return Resident({4, 0, -4});
    }
    // The same, the cat starting to use the ride.
    Cat* StartRide(const std::string& key, int seats = 1) {
        Cat* cat = PlaceRide(key, seats);
        cat->ai->targetFacility = engine::Ref<Facility>(ride);
        cat->ai->currentAction = Action::goToFacility;
        use = cat->ai->StartRoutine(cat->ai->UseFacility(engine::Ref<Facility>(ride)));
        return cat;
    }
    // Everything the ride changed is back: the cat on its own, visible, its agent on, the seat and
    // the facility's effect as they were.
    void ExpectPutRight(Cat* cat) {
        EXPECT_EQ(cat->transform()->parent(), nullptr);
        EXPECT_TRUE(cat->catRenderer->animator->gameObject()->activeSelf());
        EXPECT_FALSE(cat->fallowBone);
        EXPECT_TRUE(cat->ai->navMeshAgent->enabled());
        EXPECT_EQ(FreeSeats(*ride), ride->data->seatLevel);
        if (ride->facilityParticle) {
            EXPECT_TRUE(ride->facilityParticle->activeSelf());
        }
        EXPECT_FALSE(cat->ai->HoldsAnything());
    }
    // Steps until the cat has taken its seat on the ride (a second at most); whether it has.
    bool StepUntilSeated(const LogCapture& logs, const std::string& key) {
        return StepUntil([&] { return logs.Contains("take seat facility(" + key + ")."); }, 1);
    }
    // The cat, the ride (unless already gone) and the ground gone again, for the next ride.
    void ClearRide(Cat* cat) {
        engine::DestroyImmediate(cat->gameObject());
        if (ride) engine::DestroyImmediate(ride->gameObject());
        ride = nullptr;
        engine::DestroyImmediate(engine::GameObject::Find("ground"));
        FacilityManager::Instance()->facilities.clear();
        CatManager::Instance()->cats.clear();
        Step();
    }
    Facility* ride = nullptr;
    engine::RoutineHandle use;
};

TEST_F(CatActivityRoutineTest, EveryRideHasItsPointsSeatsAndStates) {
    struct Row {
        const char* key;
        size_t points;
        bool movingSeat;
        std::vector<const char*> states;
    };
    const Row rows[] = {
        {"tubelent", 5, false, {}},
        {"springride",
         4,
         true,
         {"idle", "sit_facility_springride_start", "sit_facility_springride_loop",
          "sit_facility_springride_end"}},
        {"cave", 1, false, {}},
        {"stoneMountainObservatory", 0, false, {"idle", "stoneMountainObservatory00_loop"}},
        {"balloonRider", 1, true, {"idle", "sit_facility_balloonRider_loop"}},
        {"lightHouse", 6, false, {}},
        {"hotAirBalloon", 2, true, {"idle", "hotAirBalloonAni"}},
        {"catTree", 2, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        Facility* f = BuildFacility(row.key);
        EXPECT_GE(f->eventPoints.size(), row.points);
        EXPECT_TRUE(f->enterTransform && f->exitTransform);
        if (row.movingSeat) {
            ASSERT_FALSE(f->facilityObject_seat.empty());
        }
        for (const char* state : row.states) {
            ASSERT_TRUE(f->facilityAnimator);
            EXPECT_TRUE(f->facilityAnimator->HasState(0, engine::Animator::StringToHash(state))) << state;
        }
    }
    EXPECT_TRUE(BuildFacility("cave")->facilityParticle);
    Facility* stone = BuildFacility("stoneMountainObservatory", {8, 0, 0}, 2);
    ASSERT_GE(stone->facilityObject_seat.size(), 2u);
    EXPECT_NE(stone->facilityObject_seat[1]->GetComponentInChildren<engine::Animator>(), nullptr);
    // The tube's start clip outlasts the 0.86 s the routine waits on it.
    Cat* cat = MakeCat("coco");
    EXPECT_GT(cat->animator->GetAnimationLength("stand_facility_tube_start"), 0.86f);
}

TEST_F(CatActivityRoutineTest, EachRideRunsToItsEndAndLeavesNothingBehind) {
    for (const char* key : Rides) {
        SCOPED_TRACE(key);
        LogCapture logs;
        Cat* cat = StartRide(key);
        ASSERT_TRUE(StepUntilSeated(logs, key));
        ASSERT_TRUE(StepUntil([&] { return logs.Contains("exit facility."); }, 150));
        ExpectPutRight(cat);
        EXPECT_EQ(cat->data->facilityUseCount, 1);
        EXPECT_EQ(logs.Count(LogLevel::Error), 0);
        ClearRide(cat);
    }
}

TEST_F(CatActivityRoutineTest, ATakeoverMidRideRepairsTheCatAndTheFacility) {
    // Seconds after taking the seat: in the tube, on the spring, in the cave, on the lookout, in
    // the air, on the tower, in the balloon, up the tree.
    const float midway[] = {14, 9, 14, 6, 9, 12, 16, 9};
    for (size_t i = 0; i < std::size(Rides); ++i) {
        SCOPED_TRACE(Rides[i]);
        Cat* cat = StartRide(Rides[i]);
        Step(static_cast<int>(midway[i] * 30), 1.0f / 30.0f);
        ASSERT_EQ(cat->ai->currentAction, Action::usingFacility);
        cat->ai->StopCurrentAction(true);
        ExpectPutRight(cat);
        const glm::vec3 here = cat->transform()->position();
        Step(60, 1.0f / 30.0f);
        EXPECT_LT(glm::distance(cat->transform()->position(), here), 0.5f) << "no tween carries it on";
        ClearRide(cat);
    }
}

TEST_F(CatActivityRoutineTest, ARideTakenAwayWhileTheCatWalksToItEndsQuietly) {
    for (const char* key : Rides) {
        SCOPED_TRACE(key);
        LogCapture logs;
        Cat* cat = StartRide(key);
        ASSERT_TRUE(StepUntilSeated(logs, key));
        Step(10);  // on its way to the ride
        ASSERT_NE(cat->ai->currentAction, Action::usingFacility);
        engine::DestroyImmediate(ride->gameObject());
        ride = nullptr;
        FacilityManager::Instance()->facilities.clear();
        EXPECT_TRUE(StepUntil([&] { return !use.IsRunning(); }, 10)) << "the ride ends";
        EXPECT_NE(cat->ai->currentAction, Action::usingFacility);
        EXPECT_EQ(logs.Count(LogLevel::Error), 0);
        ClearRide(cat);
    }
}

TEST_F(CatActivityRoutineTest, TheCatHidesInTheCaveForItsUsingTime) {
    Cat* cat = StartRide("cave");
    engine::GameObject* model = cat->catRenderer->animator->gameObject();
    ASSERT_TRUE(StepUntil([&] { return !model->activeSelf(); }, 40));
    EXPECT_FALSE(ride->facilityParticle->activeSelf()) << "the mist waits while the cat is inside";
    const double hidden = engine::Time::time();
    ASSERT_TRUE(StepUntil([&] { return model->activeSelf(); }, 40));
    EXPECT_NEAR(engine::Time::time() - hidden, ride->data->UsingTime(), 0.2);
    // Out to point 0 in 0.6 s.
    Step(20, 1.0f / 30.0f);
    EXPECT_LT(glm::distance(cat->transform()->position(), ride->eventPoints[0]->position()), 0.3f);
}

TEST_F(CatActivityRoutineTest, TheBalloonsIgnoreTheUsingTime) {
    struct Row {
        const char* key;
        float ride;
    };
    for (const Row& row : {Row{"balloonRider", 14}, Row{"hotAirBalloon", 25}}) {
        SCOPED_TRACE(row.key);
        Cat* cat = StartRide(row.key);
        ASSERT_TRUE(StepUntil([&] { return cat->transform()->parent() != nullptr; }, 40));
        const double boarded = engine::Time::time();
        ASSERT_TRUE(StepUntil([&] { return cat->transform()->parent() == nullptr; }, 40));
        EXPECT_NEAR(engine::Time::time() - boarded, row.ride + (row.ride == 14 ? 1.73f : 1.5f), 0.7);
        ClearRide(cat);
    }
}

TEST_F(CatActivityRoutineTest, TheTubeRideLastsTheTubesOwnUsingTime) {
    // A record keyed "tubelent" elsewhere in the save must not set this tube's ride.
    Cat* cat = StartRide("tubelent");
    // The 1 s move onto the slide's top (point 2), then the ride along the tube to point 3.
    ASSERT_TRUE(StepUntil(
        [&] { return glm::distance(cat->transform()->position(), ride->eventPoints[2]->position()) < 0.02f; },
        40));
    const glm::vec3 top = cat->transform()->position();
    const double start = engine::Time::time();
    ASSERT_TRUE(StepUntil(
        [&] { return glm::distance(cat->transform()->position(), ride->eventPoints[3]->position()) < 0.05f; },
        30));
    // This tube's record is in no save: a ride timed by a saved record keyed "tubelent" would take
    // no time at all.
    EXPECT_NEAR(engine::Time::time() - start, ride->data->UsingTime(), 0.6);
    EXPECT_GT(glm::distance(top, cat->transform()->position()), 1.0f);
}

TEST_F(CatActivityRoutineTest, TheStoneLookoutRefusesAThirdSeat) {
    Cat* cat = PlaceRide("stoneMountainObservatory", 3);
    ride->availableSeats[0]->gameObject()->SetActive(false);
    ride->availableSeats[1]->gameObject()->SetActive(false);
    LogCapture logs;
    cat->ai->StartRoutine(cat->ai->UseFacility(engine::Ref<Facility>(ride)));
    ASSERT_TRUE(StepUntil([&] { return logs.Contains("exit facility."); }, 60));
    EXPECT_EQ(logs.Count(LogLevel::Error, "StoneMountainActivity : facilitySeat index not match"), 1);
}

TEST_F(CatActivityRoutineTest, TheLighthouseFacingDependsOnTheSeat) {
    for (int seat : {0, 1}) {
        SCOPED_TRACE(seat);
        Cat* cat = PlaceRide("lightHouse", 2);
        ride->availableSeats[1 - seat]->gameObject()->SetActive(false);
        LogCapture logs;
        cat->ai->StartRoutine(cat->ai->UseFacility(engine::Ref<Facility>(ride)));
        // After the seat the cat walks to point 2, facing point 2's or point 5's direction.
        ASSERT_TRUE(StepUntil(
            [&] {
                return glm::distance(cat->transform()->position(), ride->eventPoints[2]->position()) < 0.05f;
            },
            60));
        const glm::vec3 want = ride->eventPoints[seat == 0 ? 2 : 5]->forward();
        EXPECT_GT(glm::dot(cat->transform()->forward(), want), 0.95f);
        ClearRide(cat);
    }
}

}  // namespace
