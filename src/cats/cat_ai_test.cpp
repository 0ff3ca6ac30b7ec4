#include "cats/cat_ai.h"

#include <climits>
#include <cmath>

#include <gtest/gtest.h>

#include "cats/cat_links.h"
#include "cats/cat_manager.h"
#include "cats/cat_test_support.h"
#include "cats/cat_visit_test_support.h"
#include "cats/slope_checker.h"
#include "foundation/world_layers.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"

using engine::LogCapture;
using engine::LogLevel;
using Action = CatAI::CatAction;

namespace {

// The cats' links with their null answers (the departure is the cat's own: cat_visit_test.cpp).
struct DepartureLinks : NullCatLinks {};

class CatAITest : public CatTestBase {
protected:
    CatAITest() {
        WorldLayers::Install();
        GameData::Instance()->Initialize();
        links = std::make_shared<DepartureLinks>();
        CatLinksPort::Install(links);
        engine::Random::Seed(7);
    }
    static void BuildGround(glm::vec3 centre = glm::vec3(0.0f), float half = 30) { BuildFlatGround(centre, half); }
    // A live cat whose behaviour is set up but not thinking.
    Cat* Resident(glm::vec3 at = glm::vec3(0.0f), CatType type = CatType::resident) {
        Cat* cat = MakeCat("coco", type);
        cat->transform()->set_position(at);
        cat->ai->Init(cat);
        return cat;
    }
    void CompleteTutorial() { PlayData::Data()->tutorialProgress = 0x7ff; }
    std::shared_ptr<DepartureLinks> links;
};

TEST_F(CatAITest, TheDefaultsAreTheBehavioursOwn) {
    Cat* cat = MakeCat("coco");
    const CatAI& ai = *cat->ai;
    EXPECT_EQ(ai.currentAction, Action::moveAround);
    EXPECT_FLOAT_EQ(ai.defaultFacilityCoolTime, 30);
    // A value below zero means that no cool-down is running, so a fresh cat may look for a
    // facility at once.
    EXPECT_FLOAT_EQ(ai.facilityCoolTime, -1);
    EXPECT_FLOAT_EQ(ai.walkSpeed, 2);
    EXPECT_FLOAT_EQ(ai.RunSpeed, 12);
    EXPECT_FLOAT_EQ(ai.avoidenceCheckInterval, 0.5f);
    EXPECT_EQ(ai.LineOffset, glm::vec3(0, 1, 0));
    EXPECT_FALSE(ai.facilityEnabled);
    EXPECT_TRUE(ai.slopeChecker);
}

TEST_F(CatAITest, TheActionTablesTellFreeBusyPettableAndHairball) {
    // In each row hairball is the opposite of busy. So is tryInteraction, except for the
    // interaction row: a cat being petted is busy and can still be petted.
    struct Row {
        Action action;
        bool busy, tryInteraction, hairball;
    };
    const Row rows[] = {
        {Action::moveAround, false, true, true},       {Action::idle_normal, false, true, true},
        {Action::idle_pair, true, false, false},       {Action::usingFacility, true, false, false},
        {Action::goToFacility, true, false, false},    {Action::outFromFacility, false, true, true},
        {Action::enterIsland, true, false, false},     {Action::exitIsland, true, false, false},
        {Action::invite, true, false, false},          {Action::interaction, true, true, false},
        {Action::eventMove, true, false, false},       {Action::goToActionDeco, true, false, false},
        {Action::usingActionDeco, true, false, false}, {Action::outFromActionDeco, false, true, true},
    };
    Cat* cat = MakeCat("coco");
    for (const Row& row : rows) {
        // The action is set by hand with no routine behind it, so the answers must come from the
        // action alone.
        cat->ai->currentAction = row.action;
        SCOPED_TRACE(static_cast<int>(row.action));
        EXPECT_EQ(cat->ai->IsBusy(), row.busy);
        EXPECT_EQ(cat->IsBusy(), row.busy);
        EXPECT_EQ(cat->ai->canTryInteraction(), row.tryInteraction);
        EXPECT_EQ(cat->ai->canInteraction(), row.tryInteraction);
        EXPECT_EQ(cat->ai->CanMakeHairball(), row.hairball);
    }
}

TEST_F(CatAITest, AgentPrioritiesOutsideTheFourGiveZero) {
    Cat* cat = MakeCat("coco");
    engine::NavMeshAgent* agent = cat->ai->navMeshAgent.get();
    cat->ai->SetAgentPriority(CatAI::AgentPriority::onMoving);
    EXPECT_EQ(agent->avoidancePriority(), 98);
    cat->ai->SetAgentPriority(CatAI::AgentPriority::notMoving);
    EXPECT_EQ(agent->avoidancePriority(), 1);
    // An unknown value doesn't keep the 1 set just before; it resets the priority to 0.
    cat->ai->SetAgentPriority(static_cast<CatAI::AgentPriority>(42));
    EXPECT_EQ(agent->avoidancePriority(), 0);
    // The masks are joined bit by bit: 1 | 8 | 16 = 25.
    EXPECT_EQ(CatAI::CombineAreaMask({1, 8, 16}), 25);
}

// A second loop would give the cat two decisions at a time. The second call is therefore refused
// with an error, and the first loop stays. After Think(false) a new loop may start.
TEST_F(CatAITest, ThinkTwiceLeavesOneLoopAndLogsOneError) {
    BuildGround();
    Cat* cat = Resident();
    LogCapture logs;
    cat->ai->Think(true);
    cat->ai->Think(true);
    EXPECT_EQ(logs.Count(LogLevel::Error, "is already thinking"), 1);
    EXPECT_TRUE(cat->ai->IsThinking());
    cat->ai->Think(false);
    EXPECT_FALSE(cat->ai->IsThinking());
    cat->ai->Think(true);
    EXPECT_TRUE(cat->ai->IsThinking());
}

// Switching the object off ends its routines but leaves the handle in place. Think must therefore
// ask whether the handle still runs, and not just whether there is one.
TEST_F(CatAITest, ALoopEndedBySwitchingTheCatOffStartsAgain) {
    BuildGround();
    Cat* cat = Resident();
    cat->ai->Think(true);
    cat->gameObject()->SetActive(false);
    Step();
    cat->gameObject()->SetActive(true);
    LogCapture logs;
    cat->ai->Think(true);  // the kept handle no longer runs
    EXPECT_EQ(logs.Count(LogLevel::Error, "is already thinking"), 0);
    EXPECT_TRUE(cat->ai->IsThinking());
}

TEST_F(CatAITest, BeforeTheFacilityStepEveryDecisionIsIdle) {
    Cat* cat = MakeCat("coco");
    cat->ai->facilityEnabled = false;
    // Both coin values are tried 20 times, as a single Idle could be luck.
    for (int coin : {0, 1})
        for (int i = 0; i < 20; ++i) EXPECT_EQ(cat->ai->ChooseActivity(coin), &CatAI::Idle);
    // The tutorial's own cat may look for a facility on the coin's 1.
    cat->ai->facilityEnabled = true;
    EXPECT_EQ(cat->ai->ChooseActivity(1), &CatAI::SearchFacility);
    EXPECT_EQ(cat->ai->ChooseActivity(0), &CatAI::Idle);
}

// Coin 1 would normally send the cat to a facility, so the cool-down alone has to keep it away.
// Nothing steps during the loop, so the 12 seconds stay as they are.
TEST_F(CatAITest, ACoolingCatNeverLooksForAFacility) {
    CompleteTutorial();
    Cat* cat = MakeCat("coco");
    cat->ai->facilityEnabled = true;
    cat->ai->facilityCoolTime = 12;
    int idle = 0, wander = 0, play = 0, deco = 0;
    for (int i = 0; i < 2700; ++i) {
        const CatAI::Activity a = cat->ai->ChooseActivity(1);
        ASSERT_NE(a, &CatAI::SearchFacility);
        idle += a == &CatAI::Idle, wander += a == &CatAI::MoveAround;
        play += a == &CatAI::PlayWithOtherCats, deco += a == &CatAI::SearchActionDeco;
    }
    // 50 : 50 : 10 : 25 of 135.
    EXPECT_NEAR(idle, 1000, 110);
    EXPECT_NEAR(wander, 1000, 110);
    EXPECT_NEAR(play, 200, 60);
    EXPECT_NEAR(deco, 500, 80);
    // Exactly 0 already counts as cooled down, so the choice must test for a value above 0.
    cat->ai->facilityCoolTime = 0;
    EXPECT_EQ(cat->ai->ChooseActivity(1), &CatAI::SearchFacility);
    // The cool-down counts down every frame without a floor.
    cat->ai->facilityCoolTime = 0.5f;
    Step(60);
    // As the value runs on below zero, code must compare it with 0 by order and not by equality.
    EXPECT_LT(cat->ai->facilityCoolTime, 0.0f);
}

// A loop state maps to the state that leads into it, and a state without such a start maps to
// itself. The list keeps the order and the size of the game data's list.
TEST_F(CatAITest, AnIdleLoopStateStartsFromItsStartState) {
    EXPECT_EQ(CatAI::IdleStartState(CatAnimState::lie_idle_sleep_loop), CatAnimState::lie_idle_sleep_start);
    EXPECT_EQ(CatAI::IdleStartState(CatAnimState::sit_idle_yawn), CatAnimState::sit_idle_yawn);
    Cat* cat = MakeCat("coco");
    const auto animations = cat->ai->IdleAnimations();
    ASSERT_EQ(animations.size(), GameData::Instance()->catIdleAnimations.size());
    EXPECT_EQ(Enums::Name(animations.front().entity), GameData::Instance()->catIdleAnimations.front().key);
}

TEST_F(CatAITest, IdleStopsTheAgentAndWaitsForTheAnimation) {
    BuildGround();
    Cat* cat = Resident({3, 0, 3});
    cat->ai->Think(true);
    Step(2);
    // The tutorial is not done: the first decision is an idle.
    EXPECT_EQ(cat->ai->currentAction, Action::idle_normal);
    // An idling cat has a priority of its own, 99; it is neither the 1 of notMoving nor the 98 of
    // onMoving.
    EXPECT_EQ(cat->ai->navMeshAgent->avoidancePriority(), 99);
    EXPECT_TRUE(cat->ai->navMeshAgent->isStopped());
    // The idle lasts until its animation is done, so this shows that the cat is still inside it.
    EXPECT_FALSE(cat->animator->aniFinished);
}

// The cat is given one of each thing a stop has to undo: a seat, a disabled agent, a slope check
// turned off, a tilt, a partner and a changed area mask. An unforced stop must leave them alone
// while the cat is busy; a forced one must undo them all.
TEST_F(CatAITest, AForcedStopGivesBackEverythingTheCatHolds) {
    BuildGround();
    Cat* cat = Resident({2, 0, 2});
    Cat* partner = Resident({3, 0, 2});
    cat->ai->Think(true);
    // A count instead of a flag shows that the seat is given back once and not twice.
    int seatsBack = 0;
    engine::GameObject* seat = engine::GameObject::Create("seat");
    cat->ai->currentAction = Action::usingFacility;
    cat->ai->HoldSeat(seat->transform(), [&seatsBack] { ++seatsBack; });
    cat->ai->DisableAgent();
    cat->ai->SetSlopeCheck(false);
    cat->catRenderer->targetTransform->set_localEulerAngles({20, 0, 10});
    // The partner must carry idle_pair, the mark of a cat that is still in the play, before it is
    // held.
    partner->ai->currentAction = Action::idle_pair;
    cat->ai->HoldPartner(partner->ai.get());
    cat->ai->SetAreaMask(16);

    cat->ai->StopCurrentAction(false);  // busy: nothing happens
    EXPECT_TRUE(cat->ai->IsThinking());
    EXPECT_EQ(seatsBack, 0);
    EXPECT_TRUE(cat->ai->HoldsAnything());

    cat->ai->StopCurrentAction(true);
    EXPECT_FALSE(cat->ai->IsThinking());
    EXPECT_EQ(seatsBack, 1);
    EXPECT_FALSE(cat->ai->facilitySeat);
    EXPECT_FALSE(cat->ai->HoldsAnything());
    EXPECT_TRUE(cat->ai->navMeshAgent->enabled());
    EXPECT_TRUE(cat->ai->slopeChecker->updateEnabled);
    const glm::vec3 tilt = cat->catRenderer->targetTransform->localEulerAngles();
    // An angle of zero may read back as 0 or as 360; adding 360 and taking the remainder turns
    // both into 0.
    EXPECT_NEAR(std::fmod(tilt.x + 360.0f, 360.0f), 0, 0.01f);
    EXPECT_EQ(cat->ai->navMeshAgent->areaMask(), GameData::Instance()->WalkableAreaMask);
    EXPECT_EQ(partner->ai->currentAction, Action::idle_normal);
    // The partner has no routine of its own during a play, so the stop has to start its loop
    // again.
    EXPECT_TRUE(partner->ai->IsThinking());
}

// Holding differs from stopping: the decision loop keeps running and the cat isn't busy, yet it
// stays in an idle on the spot.
TEST_F(CatAITest, AHeldCatStandsWhereItIsUntilLetGo) {
    BuildGround({0, 0, 0}, 20);
    CompleteTutorial();
    Cat* cat = Resident({0, 0, 0});
    cat->ai->Think(true);
    // Wandering, it is taken out of its walk or idle wherever it is.
    for (int i = 0; i < 30 * 120 && cat->ai->currentAction != Action::moveAround; ++i) Step(1, 1.0f / 30);
    ASSERT_EQ(cat->ai->currentAction, Action::moveAround);
    // Twenty frames, about 0.67 seconds, bring the cat into the middle of its walk, so the hold
    // has a real move to break off.
    Step(20, 1.0f / 30);
    cat->ai->HoldStill(true);
    // Two frames let the hold take effect before the place is noted; after that the cat may drift
    // no more than 0.05 in 40 seconds.
    Step(2, 1.0f / 30);
    const glm::vec3 held = cat->transform()->position();
    Step(30 * 40, 1.0f / 30);
    EXPECT_LT(glm::distance(cat->transform()->position(), held), 0.05f);
    EXPECT_EQ(cat->ai->currentAction, Action::idle_normal);
    EXPECT_FALSE(cat->ai->IsBusy());
    EXPECT_TRUE(cat->ai->IsThinking());
    // Let go, it decides again and walks on.
    cat->ai->HoldStill(false);
    // The next decisions are random and may be idles at first, so the cat gets 120 seconds to walk
    // away.
    Step(30 * 120, 1.0f / 30);
    EXPECT_GT(glm::distance(cat->transform()->position(), held), 1.0f);
}

// ---- moves ----

TEST_F(CatAITest, TheWalkOrRunFollowsTheDistance) {
    BuildGround({0, 0, 0}, 60);
    // Without this the walk would be 2.6 and not the 2 that the rows expect.
    CompleteTutorial();
    struct Row {
        float distance;
        float speedA, speedB;
    };
    // Short ways are walked at 2 and long ones run at 12. In between, at 20, the cat picks either
    // the walk or 8.4, which is 0.7 of the run speed.
    for (const Row& row : {Row{14.9f, 2, 2}, Row{40, 12, 12}, Row{20, 8.4f, 2}}) {
        int a = 0, b = 0;
        for (int i = 0; i < 40; ++i) {
            Cat* cat = Resident({-25, 0, 0});
            engine::Routine move = cat->ai->GoTo(glm::vec3(-25 + row.distance, 0, 0), 0);
            cat->ai->StartRoutine(std::move(move));
            // The speed is set before the routine's first wait, so it can be read right after the
            // start.
            const float speed = cat->ai->navMeshAgent->speed();
            a += std::abs(speed - row.speedA) < 1e-3f;
            b += std::abs(speed - row.speedB) < 1e-3f;
            ASSERT_TRUE(std::abs(speed - row.speedA) < 1e-3f || std::abs(speed - row.speedB) < 1e-3f)
                << speed;
            // Each cat is removed before the next one appears, since they all start at the same
            // spot.
            engine::Destroy(cat->gameObject());
            Step();
        }
        SCOPED_TRACE(row.distance);
        if (row.speedA != row.speedB) {
            // For the mixed distance each speed must come up at least 9 times in 40, so that
            // neither is a mere exception.
            EXPECT_GT(a, 8);
            EXPECT_GT(b, 8);
        }
    }
}

TEST_F(CatAITest, BeforeTheFacilityStepTheWalkIsFaster) {
    BuildGround();
    Cat* cat = Resident();
    // 2.6 is the walkSpeed of 2 times 1.3. The tutorial is looked up at each call, so the same cat
    // slows down as soon as it is finished.
    EXPECT_FLOAT_EQ(cat->ai->WalkSpeedNow(), 2.6f);
    CompleteTutorial();
    EXPECT_FLOAT_EQ(cat->ai->WalkSpeedNow(), 2.0f);
}

TEST_F(CatAITest, AWalkArrivesAndStopsTheAgent) {
    BuildGround();
    CompleteTutorial();
    Cat* cat = Resident({0, 0, 0});
    bool ended = false;
    // The routine takes its data as parameters because a coroutine copies these into its own
    // frame. The captures of a temporary lambda would be gone after the first wait.
    struct Runner {
        static engine::Routine Run(CatAI* ai, bool* ended) {
            engine::Routine walk = ai->WalkTo(glm::vec3(6, 0, 0), 0);
            co_await walk;
            *ended = true;
        }
    };
    cat->ai->StartRoutine(Runner::Run(cat->ai.get(), &ended));
    // Six units at speed 2 take about three seconds, so the frames given leave room for starting
    // and braking.
    Step(60 * 6);
    EXPECT_TRUE(ended);
    EXPECT_NEAR(glm::distance(cat->transform()->position(), glm::vec3(6, 0, 0)), 0, 0.3f);
    EXPECT_TRUE(cat->ai->navMeshAgent->isStopped());
}

// A move that takes too long is ended by placing the cat at the goal. Here the goal lies 30 units
// beyond the ground, so the cat must land on the nearest mesh point instead.
TEST_F(CatAITest, TheMoveLimitPutsTheCatOnTheMeshNotInTheSea) {
    BuildGround({0, 0, 0}, 10);
    CompleteTutorial();
    Cat* cat = Resident({0, 0, 0});
    cat->ai->walkSpeed = 0.01f;  // far too slow to get there in time
    bool ended = false;
    struct Runner {
        static engine::Routine Run(CatAI* ai, bool* ended) {
            engine::Routine walk = ai->WalkTo(glm::vec3(40, 0, 0), 0);  // out at sea
            co_await walk;
            *ended = true;
        }
    };
    cat->ai->StartRoutine(Runner::Run(cat->ai.get(), &ended));
    // The limit has to fall between 60 * 39 and 60 * 41 frames: still walking at the first, ended
    // by the second.
    Step(60 * 39);
    EXPECT_FALSE(ended);
    // At 0.01 units per second the cat covers not even half a unit in this time, so a jump to the
    // edge can only come from the limit.
    EXPECT_LT(cat->transform()->position().x, 5);
    Step(60 * 2);
    EXPECT_TRUE(ended);
    const glm::vec3 at = cat->transform()->position();
    // A search that finds no mesh may yield infinite coordinates, and an infinite x would pass the
    // lower bound below.
    ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.z));
    // The mesh's edge, kept an agent's radius in from the ground's.
    EXPECT_GT(at.x, 8.5f) << "the mesh point nearest to the target";
    engine::NavMeshHit hit;
    EXPECT_TRUE(engine::NavMesh::SamplePosition(at, hit, 0.3f, engine::NavMesh::AllAreas));
}

// Let down from a seat high above the ground (beyond where its agent looks for the mesh), a cat
// stands on the mesh under the seat, its agent on the mesh from the start: nothing logged, however
// often it climbs up and comes down again.
TEST_F(CatAITest, ACatLetDownFromAHighSeatStandsOnTheMeshUnderIt) {
    BuildGround();
    Cat* cat = Resident({2, 0, 2});
    LogCapture logs;
    for (int visit = 0; visit < 3; ++visit) {
        cat->ai->DisableAgent();
        cat->transform()->set_position({2, 7, 2});
        // Makes sure that the case is real: at a height of 7 the agent finds no mesh to stand on.
        EXPECT_FALSE(cat->ai->navMeshAgent->CanStandAt(cat->transform()->position()));
        Step(10);
        cat->ai->StopCurrentAction(true);  // taken off the seat: the agent back on
        EXPECT_TRUE(cat->ai->navMeshAgent->isOnNavMesh()) << "visit " << visit;
        const glm::vec3 at = cat->transform()->position();
        // The cat is let down straight: x and z stay and only the height changes.
        EXPECT_NEAR(at.x, 2, 0.05f);
        EXPECT_NEAR(at.z, 2, 0.05f);
        EXPECT_LT(at.y, 0.5f) << "on the ground, not in the air";
        EXPECT_TRUE(cat->ai->navMeshAgent->CanStandAt(at));
    }
    EXPECT_EQ(logs.Count(LogLevel::Warning, "navigation mesh"), 0);
}

// The steps are counted against avoidenceCheckInterval, 0.5 seconds. At 60 frames per second the
// first 40 frames are 0.67 seconds, enough for one check; all 70 are 1.17 seconds, enough for two.
TEST_F(CatAITest, TwoSlowChecksTurnAvoidanceOffUntilTheNextArrival) {
    BuildGround();
    Cat* cat = Resident({0, 0, 0});
    engine::NavMeshAgent* agent = cat->ai->navMeshAgent.get();
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    agent->set_isStopped(true);  // stuck: no speed at all
    for (int i = 0; i < 40; ++i) {
        Step();
        EXPECT_FALSE(cat->ai->IsArrived(0));
    }
    // One slow check so far: a warning, the avoidance kept.
    EXPECT_TRUE(cat->ai->avoidanceWarning);
    EXPECT_EQ(agent->obstacleAvoidanceType(), engine::ObstacleAvoidanceType::MedQualityObstacleAvoidance);
    for (int i = 0; i < 30; ++i) {
        Step();
        EXPECT_FALSE(cat->ai->IsArrived(0));
    }
    EXPECT_EQ(agent->obstacleAvoidanceType(), engine::ObstacleAvoidanceType::NoObstacleAvoidance);
    // The cat is put on its destination by hand, so the arrival itself has to clear the warning
    // and bring the avoidance back.
    cat->transform()->set_position({8, 0, 0});
    Step();
    EXPECT_TRUE(cat->ai->IsArrived(0));
    EXPECT_FALSE(cat->ai->avoidanceWarning);
    EXPECT_EQ(agent->obstacleAvoidanceType(), engine::ObstacleAvoidanceType::MedQualityObstacleAvoidance);
}

TEST_F(CatAITest, RandomPositionsLieOnTheMeshAndSamplingFarAwayKeepsThePoint) {
    BuildGround({0, 0, 0}, 20);
    Cat* cat = Resident();
    for (int i = 0; i < 50; ++i) {
        const glm::vec3 p = cat->ai->GetRandomPosition({0, 0, 0}, 10);
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
        // The points lie on the circle of radius 10 and not anywhere inside it; 0.3 allows for the
        // shift onto the mesh.
        EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), 10, 0.3f);
    }
    const glm::vec3 far(500, 0, 500);
    // No mesh lies within 60 of this point, so the point comes back unchanged and callers still
    // get finite coordinates.
    EXPECT_EQ(CatAI::SamplePosition(far, 60, GameData::Instance()->WalkableAreaMask), far);
    for (int i = 0; i < 50; ++i) {
        const float roam = CatAI::RoamDistance(), flee = CatAI::FleeDistance();
        // Both distances are whole numbers: 5 to 14 for roaming and 20 to 29 for fleeing.
        EXPECT_TRUE(roam >= 5 && roam <= 14 && roam == std::floor(roam));
        EXPECT_TRUE(flee >= 20 && flee <= 29 && flee == std::floor(flee));
    }
}

TEST_F(CatAITest, BeforeTheTutorialEndsWanderingStaysClose) {
    BuildGround();
    Cat* cat = Resident({0, 0, 0});
    for (int i = 0; i < 30; ++i) {
        cat->ai->StopCurrentAction(true);
        // Back at the origin, the length of the destination is also the distance the cat is about
        // to walk.
        cat->transform()->set_position({0, 0, 0});
        Step();
        cat->ai->StartRoutine(cat->ai->MoveAround());
        EXPECT_EQ(cat->ai->currentAction, Action::moveAround);
        const glm::vec3 target = cat->ai->navMeshAgent->destination();
        const float d = glm::length(glm::vec2(target.x, target.z));
        // The bounds are a quarter of the usual roaming distance: 5 / 4 = 1.25 and 14 / 4 = 3.5,
        // with 0.3 to spare for the mesh.
        EXPECT_TRUE(d >= 1.25f - 0.3f && d <= 3.5f + 0.3f) << d;
    }
}

TEST_F(CatAITest, ThinkingResidentsWanderOverTheIsland) {
    BuildGround({0, 0, 0}, 20);
    CompleteTutorial();
    std::vector<Cat*> cats;
    for (int i = 0; i < 3; ++i) {
        cats.push_back(Resident({static_cast<float>(i) * 2, 0, 0}));
        cats.back()->ai->Think(true);
    }
    std::vector<glm::vec3> start;
    for (Cat* c : cats) start.push_back(c->transform()->position());
    // 3600 frames of 1/30 second are two minutes, enough for several decisions by each cat.
    Step(60 * 60, 1.0f / 30);
    int moved = 0;
    for (size_t i = 0; i < cats.size(); ++i) {
        const glm::vec3 at = cats[i]->transform()->position();
        // The ground ends at 20, so half a unit is the slack before a cat counts as having left
        // it.
        EXPECT_LE(std::abs(at.x), 20.5f);
        EXPECT_LE(std::abs(at.z), 20.5f);
        moved += glm::distance(at, start[i]) > 1.0f;
        EXPECT_TRUE(cats[i]->ai->IsThinking());
    }
    // One of the three may have idled or come back close to its start, so two that moved are
    // enough.
    EXPECT_GE(moved, 2);
}

}  // namespace
