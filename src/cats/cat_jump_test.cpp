/*
 * Checks jumps at three levels: the choice of kind from a height, the timings read from the
 * content, and whole jumps stepped frame by frame. Some tests build the test island and let the
 * cat's own movement bring it to a link, so Update starts the jump. The test of each kind fills in
 * the link by hand and starts the routine directly, with no island. Step counts are seconds times
 * 60, with a small margin around each phase.
 */
#include "cats/cat_jump.h"

#include <gtest/gtest.h>

#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_test_support.h"
#include "foundation/world_layers.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_test_island.h"

namespace {

// The world layers and the game data are set up before a test body makes its first cat.
class CatJumpTest : public CatTestBase {
protected:
    CatJumpTest() {
        WorldLayers::Install();
        GameData::Instance()->Initialize();
    }
};

// The rows at exactly 1.5 and -1.5 pin the strict comparison: the threshold itself still counts as
// forward.
TEST_F(CatJumpTest, TheLinksHeightChoosesTheJump) {
    struct Row {
        float rise;
        CatAnimState jump;
    };
    for (const Row& row :
         {Row{1.6f, CatAnimState::stand_jump_up}, Row{-1.6f, CatAnimState::stand_jump_down},
          Row{1.5f, CatAnimState::stand_jump_forward}, Row{-1.5f, CatAnimState::stand_jump_forward},
          Row{0, CatAnimState::stand_jump_forward}}) {
        SCOPED_TRACE(row.rise);
        EXPECT_EQ(CatJump::JumpTypeOf({2, row.rise, 0}, 1.5f), row.jump);
    }
}

// These numbers mirror data/jump_data.json, so retuning the file means updating them. The ease is
// not read from there and checks the struct's default.
TEST_F(CatJumpTest, TheSettingsComeFromTheContent) {
    const JumpData* data = JumpData::Instance();
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->jumpForwardData.duration, 0.4f);
    EXPECT_FLOAT_EQ(data->jumpDownData.preDelay, 0.45f);
    EXPECT_EQ(data->jumpUpData.jumpEase, engine::Ease::OutQuart);
}

TEST_F(CatJumpTest, ARunningCatJumpsTheGapAndWalksOnAtItsFirstSpeed) {
    engine::testing::BuildTestIsland();
    ASSERT_TRUE(engine::NavMesh::HasData());
    PlayData::Data()->tutorialProgress = 0x7ff;
    Cat* cat = MakeCat("coco");
    cat->transform()->set_position({-9, 0, 0});
    cat->ai->Init(cat);
    CatJump* jump = cat->GetComponent<CatJump>();
    ASSERT_NE(jump, nullptr);
    const float firstSpeed = jump->defaultSpeed;
    bool ended = false;
    // Wraps RunTo to record when it finishes. The values are parameters because a coroutine copies
    // those into its frame, whereas a lambda's captures die with the lambda. `ended` must outlive
    // the routine.
    struct Runner {
        static engine::Routine Run(CatAI* ai, bool* ended) {
            engine::Routine run = ai->RunTo(glm::vec3(9, 0, 0), 1, 0);
            co_await run;
            *ended = true;
        }
    };
    cat->ai->StartRoutine(Runner::Run(cat->ai.get(), &ended));
    bool jumped = false;
    // At most 1200 steps, so a cat that gets stuck fails the checks below instead of hanging the
    // test.
    for (int i = 0; i < 60 * 20 && !ended; ++i) {
        Step();
        // Latched, since `isJumping` is false again by the time the run ends.
        jumped = jumped || jump->isJumping;
    }
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(jump->isJumping);
    // Forward is also the field's initial value, so this check counts only together with `jumped`.
    EXPECT_EQ(jump->jumpType, CatAnimState::stand_jump_forward);
    EXPECT_NEAR(cat->transform()->position().x, 9, 0.3f);
    EXPECT_FLOAT_EQ(cat->ai->navMeshAgent->speed(), firstSpeed) << "the jump hands back the first speed";
}

TEST_F(CatJumpTest, EachKindTakesItsSettingsAndAJumpDownStepsToTheEdgeFirst) {
    const JumpData* data = JumpData::Instance();
    struct Row {
        float rise;
        CatAnimState kind;
        const CatJumpData* settings;
    };
    for (const Row& row : {Row{1.6f, CatAnimState::stand_jump_up, &data->jumpUpData},
                           Row{-1.6f, CatAnimState::stand_jump_down, &data->jumpDownData},
                           Row{1.5f, CatAnimState::stand_jump_forward, &data->jumpForwardData}}) {
        SCOPED_TRACE(row.rise);
        Cat* cat = MakeCat("coco");
        CatJump* jump = cat->GetComponent<CatJump>();
        const glm::vec3 start(0, 0, 0), end(3, row.rise, 0);
        // Starting 0.2 behind the link's start separates the two outcomes before the leap: a cat
        // that stays is near -0.2, while one that steps to the edge is near 1.1 radii.
        cat->transform()->set_position(start - glm::vec3(0.2f, 0, 0));
        jump->linkData.startPos = start;
        jump->linkData.endPos = end;
        jump->linkDirection = end - start;
        ASSERT_EQ(CatJump::JumpTypeOf(jump->linkDirection, jump->jumpThresholdHeight), row.kind);
        // Does by hand what Update does before it starts the routine; the check for false at the
        // end then shows that the routine ran to its end.
        jump->isJumping = true;
        // With a clip length of 1, the leap lasts exactly `duration` seconds. The checks that
        // follow without a step rely on the routine running at once up to its first wait.
        jump->StartRoutine(jump->Jump(row.kind, 1.0f));
        EXPECT_FLOAT_EQ(jump->jumpData.preDelay, row.settings->preDelay);
        EXPECT_FLOAT_EQ(jump->jumpData.duration, row.settings->duration);
        // One step short of the delay: 0.45 s gives 27 - 1 = 26 steps.
        Step(static_cast<int>(row.settings->preDelay * 60) - 1);  // the turn, before the leap
        const float x = cat->transform()->position().x;
        if (row.kind == CatAnimState::stand_jump_down)
            EXPECT_NEAR(x, jump->agentRadius * 1.1f, 0.05f) << "out to the edge before the leap";
        else
            EXPECT_LT(x, -0.15f) << "no step before the leap";
        // Eight spare steps cover the one held back above and the rounding: a duration of 0.4 with
        // no postDelay gives 24 + 8 = 32.
        Step(static_cast<int>((row.settings->duration + row.settings->postDelay) * 60) + 8);
        EXPECT_NEAR(glm::distance(cat->transform()->position(), end), 0, 0.05f);
        EXPECT_FALSE(jump->isJumping);
        // Removed so that the next row's cat starts alone.
        engine::DestroyImmediate(cat->gameObject());
    }
}

TEST_F(CatJumpTest, ATakeoverInMidLeapEndsTheJumpWhereTheCatIs) {
    engine::testing::BuildTestIsland();
    PlayData::Data()->tutorialProgress = 0x7ff;
    Cat* cat = MakeCat("coco");
    cat->transform()->set_position({-9, 0, 0});
    cat->ai->Init(cat);
    CatJump* jump = cat->GetComponent<CatJump>();
    cat->ai->StartRoutine(cat->ai->RunTo(glm::vec3(9, 0, 0), 1, 0));
    for (int i = 0; i < 60 * 10 && !jump->isJumping; ++i) Step();
    ASSERT_TRUE(jump->isJumping);
    // Three steps past the turn, so the leap's move tween is running when the cat is taken over.
    Step(static_cast<int>(jump->jumpData.preDelay * 60) + 3);  // in the air
    // The taker stops the cat and plays its own animation.
    cat->ai->StopCurrentAction(true);
    cat->animator->StartAni(CatAnimState::sit_event_happy, true, true, 30);
    const glm::vec3 taken = cat->transform()->position();
    EXPECT_FALSE(jump->isJumping);
    // Two seconds in which a surviving tween or routine would move the cat, or replace the
    // animation with the walk.
    Step(120);
    EXPECT_FALSE(jump->isJumping);
    EXPECT_FALSE(cat->ai->navMeshAgent->isOnOffMeshLink()) << "off the link, on the mesh";
    EXPECT_LT(glm::distance(cat->transform()->position(), taken), 1.0f) << "no tween carries it on";
    EXPECT_EQ(cat->animator->currentState.name, "sit_event_happy") << "no walk over the taker's animation";
    EXPECT_FLOAT_EQ(cat->ai->navMeshAgent->speed(), jump->defaultSpeed);
}

TEST_F(CatJumpTest, ACatStartingAtTheLinkJumpsRatherThanBeingCarried) {
    engine::testing::BuildTestIsland();
    PlayData::Data()->tutorialProgress = 0x7ff;
    Cat* cat = MakeCat("coco");
    cat->transform()->set_position({-2.8f, 0, 0});
    cat->ai->Init(cat);
    CatJump* jump = cat->GetComponent<CatJump>();
    cat->ai->StartRoutine(cat->ai->WalkTo(glm::vec3(9, 0, 0), 0));
    bool jumped = false;
    // Just the start of a jump is awaited, for at most 180 steps; the landing is covered by the
    // tests above.
    for (int i = 0; i < 60 * 3 && !jumped; ++i) {
        Step();
        jumped = jump->isJumping;
    }
    EXPECT_TRUE(jumped);
}

}  // namespace
