/*
 * Runs cats through whole facility uses on a small built ground and checks what they hold, play
 * and log on the way. Most tests start a use, step simulated time until the cat is seated or has
 * left, then compare free seats, agent state and current action. The recurring rule is that
 * whatever a cat takes, be it a seat, a waiting seat's name or the switched-off agent, comes back
 * both after a normal exit and after a forced stop. The log line for the exit serves as the marker
 * that the celebration is over.
 */
#include <cfloat>

#include <gtest/gtest.h>

#include "cats/cat_ai_test_support.h"
#include "cats/cat_animator.h"
#include "foundation/enums.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh_agent.h"

using engine::LogCapture;
using engine::LogLevel;
using Action = CatAI::CatAction;

namespace {

// A component of the tutorial's that runs its routines.
struct Runner : engine::Component {};

// Sets the same target and action that SearchFacility would, which lets a test pick the facility
// instead of relying on the random draw.
class CatFacilityUseTest : public CatActivityTest {
protected:
    // Starts the whole use of the facility on the cat, as the think loop's search does.
    static void Use(Cat* cat, Facility* f) {
        cat->ai->targetFacility = engine::Ref<Facility>(f);
        cat->ai->currentAction = Action::goToFacility;
        cat->ai->StartRoutine(cat->ai->UseFacility(engine::Ref<Facility>(f)));
    }
    // Needs both the action and the animation state, so a cat still walking to its seat doesn't
    // count.
    static bool Seated(Cat* cat, const std::string& state) {
        return cat->ai->currentAction == Action::usingFacility && cat->animator->currentState.name == state;
    }
};

// A facility may list several states, as the sunbed and the cafe do; the order in the row must
// match too.
TEST_F(CatFacilityUseTest, EachFacilityCarriesItsOwnSeatStates) {
    struct Row {
        const char* key;
        std::vector<CatAnimState> states;
    };
    using S = CatAnimState;
    const Row rows[] = {
        {"fishingSpot", {S::sit_facility_fishing}},
        {"scratcher", {S::sit_facility_scratcher}},
        {"sunbed", {S::lie_facility_sunbed01, S::lie_facility_sunbed02}},
        {"cafe", {S::sit_facility_fancyRestaurant_start, S::sit_facility_drinkshop_start}},
        {"ship01", {S::sit_facility_waterfallObservatory_start}},
        {"ship02", {S::sit_facility_waterfallObservatory_start}},
        {"ship03", {S::sit_facility_waterfallObservatory_start}},
    };
    // The trace names the key in a failure message, since the rows share the same checks.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        Facility* f = AttachFacility(models::BuildFacilityBuilding(row.key, 1));
        EXPECT_EQ(f->ActivityAnims, row.states);
        // Every state named has a clip in the cats' controller.
        Cat* cat = MakeCat("coco");
        for (CatAnimState s : row.states) EXPECT_GT(cat->animator->GetAnimationLength(Enums::Name(s)), 0);
    }
}

// Follows one use from start to end: seat taken, agent off, using time, seat back, exit,
// celebration, cool-down.
TEST_F(CatFacilityUseTest, ACatFishesForTheUsingTimeThenLeavesCelebratesAndCoolsDown) {
    BuildGround();
    Facility* f = BuildFacility("fishingSpot");
    Cat* cat = Resident({-2, 0, 0});
    LogCapture logs;
    Use(cat, f);
    // The spot has three seats, so two free ones show that the seat is taken before the cat has
    // walked anywhere.
    EXPECT_EQ(FreeSeats(*f), 2) << "a seat is taken at once";
    ASSERT_TRUE(StepUntil([&] { return Seated(cat, "sit_facility_fishing"); }, 20));
    EXPECT_TRUE(logs.Contains("Cat (coco) take seat facility(fishingSpot)."));
    EXPECT_FALSE(cat->ai->navMeshAgent->enabled()) << "the agent is off on the seat";
    EXPECT_FALSE(cat->ai->slopeChecker->updateEnabled);
    // The rod, as the island scene's state behaviour hangs it on the paw.
    cat->animator->AttachObject({"sit_facility_fishing"});
    // Thirty steps of a thirtieth make one second, which the next time stamp subtracts again to
    // get the moment of sitting down.
    Step(30, 1.0f / 30.0f);
    EXPECT_FALSE(cat->animator->facilityObjects.empty());
    const double seated = engine::Time::time() - 1;
    // CommonSeatActivity turns the agent on as soon as the animation finishes, so this marks the
    // end of the stay.
    ASSERT_TRUE(StepUntil([&] { return cat->ai->navMeshAgent->enabled(); }, 60));
    // The margin of 1.5 s leaves room for the animation to run a little past the set time.
    EXPECT_NEAR(engine::Time::time() - seated, f->data->UsingTime(), 1.5) << "the row's using time";
    EXPECT_EQ(FreeSeats(*f), 3) << "the seat is given back before the walk to the exit";
    ASSERT_TRUE(StepUntil([&] { return logs.Contains("Cat (coco) exit facility."); }, 30));
    // LeaveFacility sets outFromFacility right after the log line and goes straight on into
    // MoveAround, so the later action is the one seen here.
    EXPECT_EQ(cat->ai->currentAction, Action::moveAround) << "out of the facility and wandering off";
    EXPECT_FLOAT_EQ(cat->ai->facilityCoolTime, 30) << "the cool-down starts after the celebration";
    EXPECT_EQ(cat->data->facilityUseCount, 1);
    EXPECT_TRUE(cat->animator->facilityObjects.empty()) << "nothing stays attached after fishing";
    EXPECT_TRUE(cat->ai->navMeshAgent->enabled());
    EXPECT_TRUE(cat->ai->slopeChecker->updateEnabled);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

// A hold on a busy cat takes effect once the use is over: the fishing, the exit and the
// celebration still happen, but the wander does not.
TEST_F(CatFacilityUseTest, AHeldCatKeepsFishingThenStandsInsteadOfWanderingOff) {
    BuildGround();
    // Sets the low eleven bits of the progress.
    PlayData::Data()->tutorialProgress = 0x7ff;
    Facility* f = BuildFacility("fishingSpot");
    Cat* cat = Resident({-2, 0, 0});
    cat->ai->facilityEnabled = true;
    // With no cool-down left, the think loop is free to choose the facility by itself.
    cat->ai->facilityCoolTime = 0;
    LogCapture logs;
    cat->ai->Think(true);
    ASSERT_TRUE(StepUntil([&] { return Seated(cat, "sit_facility_fishing"); }, 120));
    cat->ai->HoldStill(true);
    Step(10, 1.0f / 30.0f);
    EXPECT_TRUE(Seated(cat, "sit_facility_fishing")) << "the hold takes nothing from a busy cat";
    ASSERT_TRUE(StepUntil([&] { return logs.Contains("Cat (coco) exit facility."); }, 90));
    Step(10, 1.0f / 30.0f);
    const glm::vec3 stood = cat->transform()->position();
    // Thirty seconds of standing, long enough for a wander to show as movement.
    Step(30 * 30, 1.0f / 30.0f);
    EXPECT_LT(glm::distance(cat->transform()->position(), stood), 0.05f) << "no wander after the use";
    EXPECT_EQ(cat->ai->currentAction, Action::idle_normal);
    EXPECT_EQ(FreeSeats(*f), 3);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

// Unlike a cat on its seat, one that is still walking is stopped by the hold and loses the seat it
// had reserved.
TEST_F(CatFacilityUseTest, AHeldCatOnItsWayToAFacilityStopsAndGivesTheSeatBack) {
    BuildGround();
    PlayData::Data()->tutorialProgress = 0x7ff;
    // Facility and cat are placed 24 units apart, so the cat is still on its way when the hold
    // comes.
    Facility* f = BuildFacility("fishingSpot", {12, 0, 0});
    Cat* cat = Resident({-12, 0, 0});
    cat->ai->facilityEnabled = true;
    cat->ai->facilityCoolTime = 0;
    cat->ai->Think(true);
    ASSERT_TRUE(StepUntil([&] { return cat->ai->currentAction == Action::goToFacility; }, 120));
    Step(10, 1.0f / 30.0f);
    // Makes sure the seat really was taken, otherwise the final count of three would prove
    // nothing.
    ASSERT_EQ(FreeSeats(*f), 2);
    cat->ai->HoldStill(true);
    Step(15, 1.0f / 30.0f);  // a running cat's agent slows to a stop
    const glm::vec3 stood = cat->transform()->position();
    Step(30 * 20, 1.0f / 30.0f);
    EXPECT_LT(glm::distance(cat->transform()->position(), stood), 0.05f);
    EXPECT_EQ(cat->ai->currentAction, Action::idle_normal);
    EXPECT_EQ(FreeSeats(*f), 3) << "the seat taken for the walk is given back";
}

// With one seat and two cats, the second must go through the waiting seat and then the swap to the
// real one.
TEST_F(CatFacilityUseTest, AFullFacilityPutsTheNextCatOnAWaitingSeatUntilASeatFrees) {
    BuildGround();
    Facility* f = BuildFacility("scratcher", {8, 0, 0}, 1);
    Cat* first = Resident({0, 0, 2}, "coco");
    Cat* second = Resident({0, 0, -2}, "miso");
    Use(first, f);
    Use(second, f);
    EXPECT_EQ(FreeSeats(*f), 0);
    // One of two waiting seats is left, the other being held by the second cat.
    EXPECT_EQ(FreeWaitingSeats(*f), 1);
    // The pointer is kept to recognise the swap later, when facilitySeat points elsewhere.
    engine::Transform* waiting = second->ai->facilitySeat.get();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->gameObject()->name(), CatAI::WaitingSeatName("Cat (miso)"));
    ASSERT_TRUE(StepUntil([&] { return Seated(second, "sit_idle_wait"); }, 20));
    ASSERT_TRUE(StepUntil([&] { return second->ai->facilitySeat.get() != waiting; }, 60));
    EXPECT_TRUE(waiting->gameObject()->activeSelf()) << "the waiting seat is free again";
    // A search backwards from position 0 that yields 0 is a test for the prefix.
    EXPECT_EQ(waiting->gameObject()->name().rfind("waitingSeat", 0), 0u) << "with its old name back";
    EXPECT_EQ(second->ai->facilitySeat.get(), f->availableSeats[0].get());
    ASSERT_TRUE(StepUntil([&] { return Seated(second, "sit_facility_scratcher"); }, 20));
}

// Seat and both waiting seats are taken up front without a cat, so the facility has nothing left
// to offer.
TEST_F(CatFacilityUseTest, AFacilityWithNoSeatLeftEndsTheSearchAtOnceWithoutACoolDown) {
    BuildGround();
    Facility* f = BuildFacility("scratcher", {8, 0, 0}, 1);
    f->TakeSeat();
    f->TakeWaitingSeat();
    f->TakeWaitingSeat();
    Cat* cat = Resident();
    // A negative start value makes a cool-down set by mistake visible.
    cat->ai->facilityCoolTime = -1;
    engine::RoutineHandle search = cat->ai->StartRoutine(cat->ai->SearchFacility());
    // Six steps are 0.2 s, just past the 0.1 s that SearchFacility waits before it chooses.
    Step(6, 1.0f / 30.0f);
    EXPECT_FALSE(search.IsRunning());
    // SearchFacility sets the target once a facility is picked, so an empty one shows that the
    // refusal came before any use began.
    EXPECT_FALSE(cat->ai->targetFacility);
    EXPECT_EQ(cat->ai->navMeshAgent->areaMask(), GameData::Instance()->WalkableAreaMask);
    EXPECT_LT(cat->ai->facilityCoolTime, 0) << "no cool-down after a failed search";
}

// The stop cuts CommonSeatActivity off in its wait, before the lines that turn the agent back on,
// so the agent must return by another way.
TEST_F(CatFacilityUseTest, AForcedStopOnTheSeatGivesBackTheSeatAndTheAgent) {
    BuildGround();
    Facility* f = BuildFacility("fishingSpot");
    Cat* cat = Resident({2, 0, 0});
    Use(cat, f);
    ASSERT_TRUE(StepUntil([&] { return Seated(cat, "sit_facility_fishing"); }, 20));
    cat->ai->StopCurrentAction(true);
    EXPECT_EQ(FreeSeats(*f), 3);
    EXPECT_FALSE(cat->ai->facilitySeat);
    EXPECT_TRUE(cat->ai->navMeshAgent->enabled());
    EXPECT_FALSE(cat->ai->HoldsAnything());
}

// The rename is undone by the seat's release callback, not by the interrupted routine.
TEST_F(CatFacilityUseTest, AWaitingCatForcedAwayGivesTheWaitingSeatBackWithItsName) {
    BuildGround();
    Facility* f = BuildFacility("scratcher", {8, 0, 0}, 1);
    // Takes the single seat, which leaves the cat only a waiting one.
    f->TakeSeat();
    Cat* cat = Resident({2, 0, 0});
    Use(cat, f);
    engine::Transform* waiting = cat->ai->facilitySeat.get();
    ASSERT_NE(waiting, nullptr);
    Step(10, 1.0f / 30.0f);
    cat->ai->StopCurrentAction(true);
    EXPECT_TRUE(waiting->gameObject()->activeSelf());
    EXPECT_EQ(waiting->gameObject()->name().rfind("waitingSeat", 0), 0u);
}

// Covers the FLT_MAX branch of SeatLoopTime.
TEST_F(CatFacilityUseTest, BeforeTheTutorialsFirstUseTheSeatLastsUntilTheTutorialEndsIt) {
    BuildGround();
    // These bits leave UseFacilityAndReward incomplete.
    PlayData::Data()->tutorialProgress = 1 | 2 | 4;
    Facility* f = BuildFacility("fishingSpot");
    Cat* cat = Resident({2, 0, 0});
    LogCapture logs;
    Use(cat, f);
    ASSERT_TRUE(StepUntil([&] { return Seated(cat, "sit_facility_fishing"); }, 20));
    EXPECT_EQ(logs.Count(LogLevel::Warning, "tutorial usefacility: time set to max value"), 1);
    // StepUntil is expected to run out here: in 80 s the action must not change.
    EXPECT_FALSE(StepUntil([&] { return cat->ai->currentAction != Action::usingFacility; }, 80))
        << "still fishing long after the using time";
    // Ends the stay by hand, as the wait in CommonSeatActivity looks at nothing but this flag.
    cat->animator->aniFinished = true;
    EXPECT_TRUE(StepUntil([&] { return logs.Contains("exit facility."); }, 30));
}

// The routine belongs to the runner, while the search inside it runs on the cat; facilities start
// switched off to show that the call enables them.
TEST_F(CatFacilityUseTest, TheTutorialsUseRunsOnItsOwnComponentAndHandsTheCatBack) {
    BuildGround();
    BuildFacility("fishingSpot");
    Cat* cat = Resident({2, 0, 0});
    cat->ai->facilityEnabled = false;
    engine::GameObject* tutorial = engine::GameObject::Create("tutorial");
    auto* runner = tutorial->AddComponent<Runner>();
    LogCapture logs;
    engine::RoutineHandle use = runner->StartRoutine(cat->ai->TutorialUseFacility());
    // Already true without a step, because the routine runs up to its first wait when started.
    EXPECT_TRUE(cat->ai->facilityEnabled);
    EXPECT_TRUE(logs.Contains("!!!TutorialUseFacility!!!"));
    ASSERT_TRUE(StepUntil([&] { return Seated(cat, "sit_facility_fishing"); }, 20));
    // The outer routine lasts as long as the search it waits for.
    EXPECT_TRUE(use.IsRunning());
    ASSERT_TRUE(StepUntil([&] { return !use.IsRunning(); }, 120));
    EXPECT_TRUE(cat->ai->IsThinking()) << "the cat thinks again";
}

// Pins both lookup tables, including the empty result for none and a key that has no activity of
// its own.
TEST_F(CatFacilityUseTest, SeatedTalkFollowsTheScoreType) {
    EXPECT_EQ(CatAI::SeatedTalk(ScoreType::relax), CatTalkSituation::Relax);
    EXPECT_EQ(CatAI::SeatedTalk(ScoreType::nature), CatTalkSituation::Relax);
    EXPECT_EQ(CatAI::SeatedTalk(ScoreType::attraction), CatTalkSituation::Enjoying);
    EXPECT_EQ(CatAI::SeatedTalk(ScoreType::food), CatTalkSituation::Eating);
    EXPECT_EQ(CatAI::SeatedTalk(ScoreType::none), std::nullopt);
    for (const char* key : {"tubelent", "springride", "cave", "stoneMountainObservatory", "balloonRider",
                            "lightHouse", "hotAirBalloon", "catTree"})
        EXPECT_TRUE(CatAI::HasOwnActivity(key)) << key;
    EXPECT_FALSE(CatAI::HasOwnActivity("fishingSpot"));
}

}  // namespace
