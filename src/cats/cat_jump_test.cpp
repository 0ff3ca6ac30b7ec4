#include "cats/cat_jump.h"

#include <gtest/gtest.h>

#include "cats/cat_ai.h"
#include "cats/cat_test_support.h"
#include "foundation/world_layers.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_test_island.h"

namespace {

class CatJumpTest : public CatTestBase {
protected:
    CatJumpTest() {
        WorldLayers::Install();
        GameData::Instance()->Initialize();
    }
};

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
    struct Runner {
        static engine::Routine Run(CatAI* ai, bool* ended) {
            engine::Routine run = ai->RunTo(glm::vec3(9, 0, 0), 1, 0);
            co_await run;
            *ended = true;
        }
    };
    cat->ai->StartRoutine(Runner::Run(cat->ai.get(), &ended));
    bool jumped = false;
    for (int i = 0; i < 60 * 20 && !ended; ++i) {
        Step();
        jumped = jumped || jump->isJumping;
    }
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(jump->isJumping);
    EXPECT_EQ(jump->jumpType, CatAnimState::stand_jump_forward);
    EXPECT_NEAR(cat->transform()->position().x, 9, 0.3f);
    EXPECT_FLOAT_EQ(cat->ai->navMeshAgent->speed(), firstSpeed) << "the jump hands back the first speed";
}

}  // namespace
