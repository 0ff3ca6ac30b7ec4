/*
 * Follows a single cat through an event move: taking the seat, the walk or run, the stay and the
 * release. The tests start EventMove on a live cat, step the scene's time and read the seat's
 * active flag beside the cat's action, agent and animation. The last test checks the time
 * arithmetic of MoveDuration by itself.
 */
#include <gtest/gtest.h>

#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_visit_test_support.h"
#include "platform/nav/nav_mesh_agent.h"

using Action = CatAI::CatAction;

namespace {

// The ground gives the agent something to walk on, and the completed tutorial is set for every
// test here.
class CatEventMoveTest : public CatVisitTestBase {
protected:
    CatEventMoveTest() {
        BuildGround();
        CompleteTutorial();
    }
};

TEST_F(CatEventMoveTest, TheCatTakesTheSeatPlaysForTheTimeAndGivesItBack) {
    Cat* cat = LiveCat({0, 0, 0});
    // Turned by 90 degrees so that facing the seat's way differs from the cat's starting
    // direction.
    engine::Transform* seat = Point("seat", {6, 0, 0}, 90);
    cat->ai->EventMove(seat, CatAnimState::sit_event_happy, 30);
    // Taken at once, before the cat has moved.
    EXPECT_FALSE(seat->gameObject()->activeSelf());
    EXPECT_EQ(cat->ai->currentAction, Action::eventMove);
    EXPECT_TRUE(cat->IsBusy());
    EXPECT_EQ(cat->ai->navMeshAgent->areaMask(), engine::NavMesh::AllAreas);
    // Six units at the walking speed of 2 take about 3 s, so the cat is already seated and about 3
    // s into its event.
    Seconds(6);
    EXPECT_NEAR(glm::distance(cat->transform()->position(), seat->position()), 0, 0.3f);
    EXPECT_EQ(cat->ai->navMeshAgent->avoidancePriority(), 5);
    EXPECT_EQ(cat->animator->currentState.name, "sit_event_happy");
    // Facing the seat's way (its forward is +x).
    EXPECT_GT(cat->transform()->forward().x, 0.9f);
    // 30 s at the seat whatever the animation does.
    Seconds(20);
    // About 23 of the 30 seconds have passed, so the seat must still be held.
    EXPECT_EQ(cat->ai->currentAction, Action::eventMove);
    EXPECT_FALSE(seat->gameObject()->activeSelf());
    // At 36 s in all, the event, due to end near 33 s, is over and the cat is on its way off.
    Seconds(10);
    EXPECT_TRUE(seat->gameObject()->activeSelf());
    EXPECT_NE(cat->ai->currentAction, Action::eventMove);
    EXPECT_EQ(cat->ai->navMeshAgent->areaMask(), GameData::Instance()->WalkableAreaMask);
    // After its walk away it thinks again.
    Seconds(45);
    EXPECT_TRUE(cat->ai->IsThinking());
}

TEST_F(CatEventMoveTest, WithoutATimeTheEventLastsAsLongAsItsAnimation) {
    Cat* cat = LiveCat({0, 0, 0});
    engine::Transform* seat = Point("seat", {3, 0, 0});
    cat->ai->EventMove(seat, CatAnimState::sit_event_eat, -1);
    // Walk there, then wait for the eating sequence's end.
    int frames = 0;
    // The frame limit turns a cat that never arrives into a failed test instead of an endless
    // loop.
    while (cat->animator->currentState.name != "sit_event_eat" && frames < 600) {
        Step();
        ++frames;
    }
    ASSERT_LT(frames, 600) << "the cat never sat down to eat";
    EXPECT_NEAR(glm::distance(cat->transform()->position(), seat->position()), 0, 0.3f);
    frames = 0;
    while (!cat->animator->aniFinished && frames < 1200) {
        // The seat must stay taken on every frame until the animation reports its end.
        EXPECT_FALSE(seat->gameObject()->activeSelf());
        Step();
        ++frames;
    }
    ASSERT_LT(frames, 1200);
    // The routine notices the finished animation on a later step, so the release is checked after
    // two more.
    Step(2);
    EXPECT_TRUE(seat->gameObject()->activeSelf());
}

TEST_F(CatEventMoveTest, AFarSeatIsReachedRunningAndANearOneWalking) {
    struct Row {
        float distance;
        float speed;
        const char* state;
    };
    // The rows lie on both sides of the 15-unit limit: 10 walks at speed 2, and 15.1 runs at 12 *
    // 0.7 = 8.4.
    for (const Row row : {Row{10.0f, 2.0f, "stand_walk"}, Row{15.1f, 12 * 0.7f, "stand_run_fast"}}) {
        SCOPED_TRACE(row.distance);
        Cat* cat = LiveCat({-12, 0, 0});
        engine::Transform* seat = Point("seat", {-12 + row.distance, 0, 0});
        cat->ai->EventMove(seat, CatAnimState::sit_event_happy, 5);
        // A few steps let the routine set off; speed and clip are read while the cat is still
        // under way.
        Step(3);
        EXPECT_FLOAT_EQ(cat->ai->navMeshAgent->speed(), row.speed);
        EXPECT_EQ(cat->animator->currentState.name, row.state);
        // Cat and seat are removed so the next row starts without them.
        engine::Destroy(cat->gameObject());
        engine::Destroy(seat->gameObject());
        Step();
    }
}

TEST_F(CatEventMoveTest, ATakeoverBeforeTheSeatIsReachedGivesTheSeatBack) {
    Cat* cat = LiveCat({0, 0, 0});
    engine::Transform* seat = Point("seat", {12, 0, 0});
    cat->ai->EventMove(seat, CatAnimState::sit_event_happy, 30);
    // Long enough to be moving, yet far too short to cover 12 units.
    Step(30);
    ASSERT_FALSE(seat->gameObject()->activeSelf());
    cat->ai->StopCurrentAction(true);
    EXPECT_TRUE(seat->gameObject()->activeSelf());
    // A second event of the same cat starts afresh and holds only its own seat.
    engine::Transform* other = Point("other", {-4, 0, 0});
    cat->ai->EventMove(other, CatAnimState::sit_event_happy, 5);
    // The second call stops the first move, and that stop gives the other seat back before this
    // one is taken.
    cat->ai->EventMove(seat, CatAnimState::sit_event_happy, 5);
    EXPECT_TRUE(other->gameObject()->activeSelf());
    EXPECT_FALSE(seat->gameObject()->activeSelf());
}

TEST_F(CatEventMoveTest, AMoveAfterAClipNeverTakesANegativeTime) {
    Cat* cat = LiveCat();
    // The jump clip runs 2 s: a second after its wait; a wait longer than any clip gives 0.
    EXPECT_FLOAT_EQ(cat->ai->MoveDuration(CatAnimState::stand_jump_forward, 1), 1.0f);
    // 2 - 5 = -3 is raised to 0.
    EXPECT_FLOAT_EQ(cat->ai->MoveDuration(CatAnimState::stand_jump_forward, 5), 0.0f);
    EXPECT_GT(cat->animator->GetAnimationLength("stand_jump_forward"), 1.0f)
        << "the jump clip must run longer than the jump's wait";
}

}  // namespace
