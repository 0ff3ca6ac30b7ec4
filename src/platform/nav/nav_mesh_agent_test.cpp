/*
 * Drives navigation agents on a small test island, one engine step at a time, and judges them by
 * their transform, their path state and the warnings they log. SetUp builds the island for each
 * test, Agent places an object and gives it the component, and StepUntil polls a condition between
 * steps. Some checks come right after a call, to pin down what changes at once; others follow more
 * steps, once the crowd has planned or moved. Conditions given to StepUntil often record things
 * along the way too, such as a strip entered or the closest approach.
 */
#include "platform/nav/nav_mesh_agent.h"

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/nav/nav_test_island.h"
#include "testing/test_support.h"

using namespace engine;
using engine::testing::TestIsland;

namespace {

class NavMeshAgentTest : public engine::testing::EngineTest {
protected:
    void SetUp() override { island = engine::testing::BuildTestIsland(); }
    // The position is set before the component is added, because the agent looks for the mesh
    // where its object stands as soon as it is switched on. Tests rely on this when they ask
    // isOnNavMesh without a step in between.
    NavMeshAgent* Agent(const std::string& name, glm::vec3 at) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(at);
        return go->AddComponent<NavMeshAgent>();
    }
    // Steps until `done` or `seconds` have passed; answers whether `done` came true.
    template <class F>
    bool StepUntil(F done, float seconds) {
        // Sixty steps count as one second, so 5 seconds are at most 300 steps. The condition is
        // asked before each step and once more after the last, so one that records what it sees
        // gets the starting position and the final one too.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // Distance over the ground (the mesh lies a cell height above the boxes' tops).
    static float Gap(NavMeshAgent* a, glm::vec3 p) {
        // Leaving y out keeps the height offset of the mesh from spoiling tolerances as tight as
        // 1e-4.
        const glm::vec3 d = a->transform()->position() - p;
        return glm::length(glm::vec2(d.x, d.z));
    }
    TestIsland island;
};

TEST_F(NavMeshAgentTest, AgentWalksToItsDestinationAndStopsThere) {
    NavMeshAgent* agent = Agent("cat", glm::vec3(-10, 0, 0));
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination(glm::vec3(-10, 0, 4.0f)));
    // The request is only waiting here: the agent already counts as having a path, but the path is
    // pending until a step lets the crowd plan it.
    EXPECT_TRUE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    Step();
    EXPECT_FALSE(agent->pathPending());
    // The way is 4 units long and one frame at the default speed of 3.5 uses up about 0.06 at
    // most, so more than 3.5 must be left.
    EXPECT_GT(agent->remainingDistance(), 3.5f);
    Step(10);
    EXPECT_GT(glm::length(agent->velocity()), 0.5f);
    EXPECT_GT(agent->velocity().z, 0.0f);
    ASSERT_TRUE(StepUntil([&] { return Gap(agent, agent->destination()) < 1e-4f; }, 5));
    Step(5);
    EXPECT_LT(Gap(agent, agent->destination()), 1e-4f) << "it stays where it arrived";
    EXPECT_NEAR(agent->remainingDistance(), 0.0f, 1e-3f);
    EXPECT_NEAR(agent->transform()->eulerAngles().y, 0.0f, 5.0f) << "it turned to face its way (+z)";

    // Off the mesh there is no destination.
    EXPECT_FALSE(agent->SetDestination(glm::vec3(0, 60, 0)));
}

TEST_F(NavMeshAgentTest, AgentsReachTheirGoalsAroundEachOther) {
    struct Trip {
        glm::vec3 from, to;
    };
    // Two pairs swap places, one along z = -1 and one along x = 7. Their lines cross at (7, 0,
    // -1), and all four agents get there at about the same time, so none can simply walk straight
    // on.
    const std::vector<Trip> trips = {{{3, 0, -1}, {11, 0, -1}},
                                     {{11, 0, -1}, {3, 0, -1}},
                                     {{7, 0, -4.5f}, {7, 0, 2}},
                                     {{7, 0, 2}, {7, 0, -4.5f}}};
    std::vector<NavMeshAgent*> agents;
    for (size_t i = 0; i < trips.size(); ++i) {
        agents.push_back(Agent("cat" + std::to_string(i), trips[i].from));
        agents.back()->set_speed(3);
        ASSERT_TRUE(agents.back()->SetDestination(trips[i].to));
    }
    float closest = 100;
    // The gaps are measured on each poll, before the arrival test, so a brief overlap on the way
    // is caught as well. Arrival has two limits: the agent must have reached its own destination,
    // and that destination must still lie near the point the trip asked for.
    auto allThere = [&] {
        for (size_t i = 0; i < agents.size(); ++i)
            for (size_t j = i + 1; j < agents.size(); ++j)
                closest = std::min(closest, glm::length(agents[i]->transform()->position() -
                                                        agents[j]->transform()->position()));
        for (size_t i = 0; i < agents.size(); ++i)
            if (Gap(agents[i], agents[i]->destination()) > 0.05f || Gap(agents[i], trips[i].to) > 0.5f)
                return false;
        return true;
    };
    EXPECT_TRUE(StepUntil(allThere, 20));
    // Two radii of 0.5 touch at a distance of 1.0, so 0.6 allows some squeezing but not walking
    // through one another.
    EXPECT_GT(closest, 0.6f) << "they steered round each other (radii 0.5 each)";
}

// The straight way along z = -2 leads through a strip between x = -7.5 and -4.5. Once its area is
// taken out of the mask, the agent has to pass that stretch of x at a z of 2.5 or more.
TEST_F(NavMeshAgentTest, AMaskChangeMidPathTakesTheOtherWay) {
    NavMeshAgent* agent = Agent("cat", glm::vec3(-11, 0, -2));
    ASSERT_TRUE(agent->SetDestination(glm::vec3(-3, 0, -2)));
    Step(3);
    // The agent must still be well short of the strip when the mask changes, or it could already
    // have stepped into it on the old way.
    ASSERT_LT(agent->transform()->position().x, -9.5f);
    // Each bit of the mask stands for one area number, so this clears the one area and leaves the
    // others walkable.
    agent->set_areaMask(~(1 << TestIsland::kSafe));
    bool enteredStrip = false;
    const bool arrived = StepUntil(
        [&] {
            const glm::vec3 p = agent->transform()->position();
            if (p.x > -7.5f && p.x < -4.5f && p.z < 2.5f) enteredStrip = true;
            return Gap(agent, agent->destination()) < 0.05f;
        },
        15);
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(enteredStrip) << "the strip is no longer the agent's to walk";
    EXPECT_EQ(agent->areaMask(), ~(1 << TestIsland::kSafe));
}

TEST_F(NavMeshAgentTest, AWayAskedForAgainIsPlannedAtOnceAndAStopAfterItHolds) {
    NavMeshAgent* agent = Agent("cat", glm::vec3(-11, 0, -2));
    // At speed 2, ten steps cover at most a third of a unit out of 8, so the agent is still under
    // way at each change below.
    agent->set_speed(2);
    ASSERT_TRUE(agent->SetDestination(glm::vec3(-3, 0, -2)));
    Step(10);
    ASSERT_FALSE(agent->pathPending());
    // A mask change plans the way again: it is being planned as soon as it is asked for.
    agent->set_areaMask(~(1 << TestIsland::kSafe));
    EXPECT_TRUE(agent->pathPending());
    Step(10);
    // Asked again twice and then stopped, all in one frame: the stop stands.
    agent->set_areaMask(NavMesh::AllAreas);
    agent->set_areaMask(~(1 << TestIsland::kSafe));
    // Both mask changes left a request waiting. The stop drops them, so nothing is pending
    // afterwards; a request that outlived the stop would set the agent walking again in the next
    // step.
    agent->set_isStopped(true);
    EXPECT_FALSE(agent->pathPending());
    // The first 30 steps give the agent time to brake; only then is its position taken as the one
    // that must hold.
    Step(30);
    const glm::vec3 stoppedAt = agent->transform()->position();
    Step(30);
    EXPECT_LT(glm::length(agent->transform()->position() - stoppedAt), 1e-3f);
    // Going on asks for the way once more, and the agent arrives.
    agent->set_isStopped(false);
    EXPECT_TRUE(agent->pathPending());
    EXPECT_TRUE(StepUntil([&] { return Gap(agent, agent->destination()) < 0.05f; }, 15));
}

TEST_F(NavMeshAgentTest, TheGameCarriesAnAgentAcrossALink) {
    // The same link is crossed once each way. With side = 1 the agent walks from x = 10 to -10 and
    // must be told start 2.2 and end -2.2; with side = -1 both are the other way round.
    for (float side : {-1.0f, 1.0f}) {
        NavMeshAgent* agent = Agent("jumper", glm::vec3(10 * side, 0, 0));
        agent->autoTraverseOffMeshLink = false;
        ASSERT_TRUE(agent->SetDestination(glm::vec3(-10 * side, 0, 0)));
        ASSERT_TRUE(StepUntil([&] { return agent->isOnOffMeshLink(); }, 10)) << side;
        const OffMeshLinkData link = agent->currentOffMeshLinkData();
        ASSERT_TRUE(link.valid);
        EXPECT_NEAR(link.startPos.x, 2.2f * side, 1e-3f) << "the link is met from the agent's side";
        EXPECT_NEAR(link.endPos.x, -2.2f * side, 1e-3f);
        EXPECT_EQ(link.offMeshLink.get(), island.link);

        // It waits on the link until the game has moved it across.
        const glm::vec3 waiting = agent->transform()->position();
        Step(30);
        EXPECT_TRUE(agent->isOnOffMeshLink());
        EXPECT_EQ(agent->transform()->position(), waiting);
        EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
        // Moving the object is the game's half of the crossing and does not end it: the agent
        // still counts as on the link five steps later, until CompleteOffMeshLink is called.
        agent->transform()->set_position(link.endPos);
        Step(5);
        EXPECT_TRUE(agent->isOnOffMeshLink());
        agent->CompleteOffMeshLink();
        EXPECT_FALSE(agent->isOnOffMeshLink());
        EXPECT_FALSE(agent->currentOffMeshLinkData().valid);
        EXPECT_TRUE(StepUntil([&] { return Gap(agent, glm::vec3(-10 * side, 0, 0)) < 0.1f; }, 10)) << side;
        // The first agent ends at x = 10, which is where the second one starts, so it has to be
        // gone by then.
        DestroyImmediate(agent->gameObject());
    }
}

TEST_F(NavMeshAgentTest, AnAgentStartingNextToALinkStopsAtItToo) {
    // Standing right at the link's start, the walk steps onto the link in its very first update.
    for (glm::vec3 at : {glm::vec3(-2.6f, 0, 0), glm::vec3(-2.8f, 0, 0.3f), glm::vec3(-3.2f, 0, 0)}) {
        // The starts lie 0.4, 0.6 and 1.0 short of the link's start at x = -2.2, measured along x.
        SCOPED_TRACE(at.x);
        NavMeshAgent* agent = Agent("jumper", at);
        agent->autoTraverseOffMeshLink = false;
        ASSERT_TRUE(agent->SetDestination(glm::vec3(10, 0, 0)));
        bool crossedAlone = false;
        ASSERT_TRUE(StepUntil(
            [&] {
                // The far bank has x above 0. The flag stays set once the agent was seen there,
                // even if a later poll finds it back.
                crossedAlone = crossedAlone || agent->transform()->position().x > 0;
                return agent->isOnOffMeshLink();
            },
            5));
        EXPECT_FALSE(crossedAlone) << "the crowd never carries it across";
        const OffMeshLinkData link = agent->currentOffMeshLinkData();
        ASSERT_TRUE(link.valid) << "the link's ends are known for the jump";
        EXPECT_NEAR(link.startPos.x, -2.2f, 1e-3f);
        EXPECT_NEAR(link.endPos.x, 2.2f, 1e-3f);
        Step(20);
        EXPECT_LT(agent->transform()->position().x, 0) << "it waits for the game";
        DestroyImmediate(agent->gameObject());
        Step();
    }
}

TEST_F(NavMeshAgentTest, AnAgentCanCrossALinkByItself) {
    NavMeshAgent* agent = Agent("walker", glm::vec3(-10, 0, 0));
    ASSERT_TRUE(agent->SetDestination(glm::vec3(10, 0, 0)));
    bool seenOnLink = false;
    EXPECT_TRUE(StepUntil(
        [&] {
            // autoTraverseOffMeshLink keeps its default of true, so nobody calls
            // CompleteOffMeshLink here. The crossing is passing, so it has to be noted while
            // polling.
            seenOnLink = seenOnLink || agent->isOnOffMeshLink();
            return Gap(agent, glm::vec3(10, 0, 0)) < 0.1f;
        },
        15));
    EXPECT_TRUE(seenOnLink);
}

TEST_F(NavMeshAgentTest, StoppingWarpingAndMovingFromOutside) {
    NavMeshAgent* agent = Agent("cat", glm::vec3(-11, 0, 4));
    agent->set_speed(2);
    ASSERT_TRUE(agent->SetDestination(glm::vec3(-3, 0, 4)));
    Step(60);
    agent->set_isStopped(true);
    Step(60);
    const glm::vec3 stoppedAt = agent->transform()->position();
    Step(30);
    EXPECT_LT(glm::length(agent->transform()->position() - stoppedAt), 1e-3f);
    EXPECT_TRUE(agent->hasPath()) << "a stopped agent keeps its way";
    agent->set_isStopped(false);
    Step(30);
    // Reaching speed 2 at the default acceleration of 8 takes 0.25 s and 0.25 units; the other
    // 0.25 s adds 0.5. About 0.75 units are expected, well above the 0.3 asked for.
    EXPECT_GT(agent->transform()->position().x, stoppedAt.x + 0.3f);

    // Put somewhere else by the game, it walks on to the same destination.
    agent->transform()->set_position(glm::vec3(-6, 0, 4));
    EXPECT_TRUE(StepUntil([&] { return Gap(agent, agent->destination()) < 0.05f; }, 5));

    // Stopping distance: it halts that far along its way.
    agent->set_stoppingDistance(2);
    ASSERT_TRUE(agent->SetDestination(glm::vec3(-11, 0, 4)));
    // Halting 2 short of the goal leaves 6 units to walk, about 3 s at speed 2, so after 300 steps
    // the agent has come to rest.
    Step(300);
    EXPECT_NEAR(Gap(agent, agent->destination()), 2.0f, 0.5f);

    EXPECT_FALSE(agent->Warp(glm::vec3(0, 0, 30)));
    ASSERT_TRUE(agent->Warp(glm::vec3(8, 0, -3)));
    EXPECT_NEAR(agent->transform()->position().x, 8.0f, 1e-3f);
    EXPECT_FALSE(agent->hasPath());
    ASSERT_TRUE(agent->SetDestination(glm::vec3(4, 0, -3)));
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    // Without a path the distance is 0, not the infinity that a path still being planned gives,
    // although the request just dropped had not been planned yet.
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
}

TEST_F(NavMeshAgentTest, ASwitchedOffAgentIsMovedByTheGameAlone) {
    NavMeshAgent* agent = Agent("sitter", glm::vec3(-10, 0, 0));
    ASSERT_TRUE(agent->SetDestination(glm::vec3(-10, 0, 4)));
    Step(10);
    agent->set_enabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    agent->transform()->set_position(glm::vec3(8, 3, -2));  // on a seat above the ground
    Step(30);
    EXPECT_EQ(agent->transform()->position(), glm::vec3(8, 3, -2));
    // From y = 3 the mesh below is still close enough to be found. The test with the climber uses
    // y = 30, which is too high.
    agent->set_enabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath()) << "its old way is gone";
    EXPECT_LT(Gap(agent, glm::vec3(8, 0, -2)), 1e-3f) << "it stands on the mesh under the seat";
}

TEST_F(NavMeshAgentTest, AnAgentWithoutAvoidanceKeepsItsLine) {
    NavMeshAgent* pusher = Agent("pusher", glm::vec3(3, 0, 0));
    NavMeshAgent* other = Agent("other", glm::vec3(11, 0, 0));
    pusher->set_obstacleAvoidanceType(ObstacleAvoidanceType::NoObstacleAvoidance);
    ASSERT_TRUE(pusher->SetDestination(glm::vec3(11, 0, 0)));
    ASSERT_TRUE(other->SetDestination(glm::vec3(3, 0, 0)));
    float pusherOff = 0, otherOff = 0;
    // Both walk along z = 0, so the size of z is how far each leaves its line. The 240 steps are 4
    // s, while 8 units at 3.5 take about 2.3 s, so the whole meeting is covered.
    for (int i = 0; i < 240; ++i) {
        Step();
        pusherOff = std::max(pusherOff, std::abs(pusher->transform()->position().z));
        otherOff = std::max(otherOff, std::abs(other->transform()->position().z));
    }
    EXPECT_LT(pusherOff, 0.05f) << "it neither steers round nor is pushed";
    EXPECT_GT(otherOff, 0.3f) << "the other one gives way";
}

TEST_F(NavMeshAgentTest, AgentsStandOnAMeshThatArrivesLater) {
    DestroyImmediate(island.root);
    LogCapture logs;
    NavMeshAgent* agent = Agent("early", glm::vec3(-10, 0, 0));
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination(glm::vec3(-5, 0, 0)));
    Step();
    // The agent is not switched off and on again: a single step after the mesh appears must be
    // enough for it to find its place. Its refused destination was not kept for later, so the test
    // sets one again.
    island = engine::testing::BuildTestIsland();
    Step();
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination(glm::vec3(-5, 0, 0)));
    EXPECT_TRUE(StepUntil([&] { return Gap(agent, glm::vec3(-5, 0, 0)) < 0.1f; }, 5));
}

// An agent switched on off the mesh says so once in its life, not every time it is switched on
// there again after standing on the mesh in between.
TEST_F(NavMeshAgentTest, AnAgentOffTheMeshIsLoggedOnceAndStillStandsWhereItCan) {
    LogCapture logs;
    NavMeshAgent* agent = Agent("climber", glm::vec3(-10, 0, 0));
    ASSERT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->CanStandAt(glm::vec3(-10, 0, 0)));
    EXPECT_FALSE(agent->CanStandAt(glm::vec3(-10, 30, 0)));
    EXPECT_FALSE(agent->CanStandAt(glm::vec3(0, 0, 30)));
    // Each pass switches the agent on off the mesh, where it could warn, and brings it back with
    // Warp, which also works for an agent that is not on the mesh. Three chances to warn must
    // still give one message.
    for (int i = 0; i < 3; ++i) {
        agent->set_enabled(false);
        agent->transform()->set_position(glm::vec3(-10, 30, 0));  // high above the ground
        agent->set_enabled(true);
        EXPECT_FALSE(agent->isOnNavMesh());
        EXPECT_FALSE(agent->SetDestination(glm::vec3(-10, 0, 4)));
        ASSERT_TRUE(agent->Warp(glm::vec3(-10, 0, 0)));
        EXPECT_TRUE(agent->isOnNavMesh());
    }
    EXPECT_EQ(logs.Count(LogLevel::Warning, "not close enough to the navigation mesh"), 1);
    // Another agent has its own say.
    Agent("other", glm::vec3(0, 0, 30));
    EXPECT_EQ(logs.Count(LogLevel::Warning, "not close enough to the navigation mesh"), 2);
}

}  // namespace
