// The islands' navigation as the cats find it: each island's walkable grass around its own centre,
// the lawns for pair play, the ledge rock reached only by its jumps, and the ground's collider on
// "Map" under the cats' tilt rays.
#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_jump.h"
#include "foundation/game_data.h"
#include "foundation/world_layers.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "models/models.h"
#include "platform/core/core.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/physics.h"
#include "player/play_data.h"
#include "testing/test_support.h"

namespace {

struct Island {
    const char* key;
    glm::vec3 centre;
};

class IslandNavigationTest : public engine::testing::ShippedContentTest,
                             public ::testing::WithParamInterface<Island> {
protected:
    IslandNavigationTest() {
        WorldLayers::Install();
        GameData::Instance()->Initialize();
        RegisterWorldContent();
        InstallGame();
    }
};

TEST_P(IslandNavigationTest, TheGrassTheLawnsAndTheLedgeStandAroundTheIslandsCentre) {
    const Island island = GetParam();
    engine::Instantiate(engine::Resources::Load(std::string("Island/") + island.key));
    engine::Instantiate(engine::Resources::Load(std::string("Island/") + island.key + "_NavMesh"));
    ASSERT_TRUE(engine::NavMesh::HasData());
    const int walkable = GameData::Instance()->WalkableAreaMask;

    // Walkable grass at the centre, none out at sea.
    engine::NavMeshHit hit;
    ASSERT_TRUE(engine::NavMesh::SamplePosition(island.centre + glm::vec3(0.5f, 2, 2), hit, 3, walkable));
    EXPECT_LT(glm::distance(glm::vec2(hit.position.x, hit.position.z),
                            glm::vec2(island.centre.x, island.centre.z) + glm::vec2(0.5f, 2)),
              1.0f);
    EXPECT_FALSE(engine::NavMesh::SamplePosition(island.centre + glm::vec3(25, 0, 0), hit, 2, walkable));

    const models::IslandWalkableGround ground = models::IslandWalkable(island.key);
    ASSERT_EQ(ground.pairAniSafe.size(), 2u);
    for (const auto& lawn : ground.pairAniSafe)
        EXPECT_EQ(engine::NavMesh::AreaAt(island.centre + lawn.centre), WorldLayers::PairAniSafeArea);

    // The ledge's top is its own piece: reached from the grass only across a link.
    ASSERT_EQ(ground.links.size(), 2u);
    const models::IslandLedge ledge = models::IslandLedgeOf(island.key);
    const glm::vec3 top = island.centre + ledge.centre + glm::vec3(0, ledge.height, 0);
    ASSERT_TRUE(engine::NavMesh::SamplePosition(top, hit, 0.3f, walkable));
    EXPECT_NEAR(hit.position.y, top.y, 0.2f);
    engine::NavMeshPath path;
    const glm::vec3 beside = island.centre + ground.links[0].start + glm::vec3(-1, 0, 0);
    ASSERT_TRUE(engine::NavMesh::CalculatePath(beside, top, walkable, path));
    EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete);

    // Rays meet the island's ground on "Map".
    engine::RaycastHit ray;
    ASSERT_TRUE(engine::Physics::Raycast(island.centre + glm::vec3(1, 5, -1), glm::vec3(0, -1, 0), ray, 10,
                                         1 << WorldLayers::Map));
    EXPECT_NEAR(ray.point.y, models::IslandGroundHeight(island.key, 1, -1), 0.15f);
}

TEST_P(IslandNavigationTest, ACatJumpsOntoTheLedgeAndDownAgain) {
    const Island island = GetParam();
    engine::Instantiate(engine::Resources::Load(std::string("Island/") + island.key));
    engine::Instantiate(engine::Resources::Load(std::string("Island/") + island.key + "_NavMesh"));
    ASSERT_TRUE(PlayData::Load());
    PlayData::Data()->tutorialProgress = 2047;
    InstallCatLinks();
    const models::IslandWalkableGround ground = models::IslandWalkable(island.key);
    const models::IslandLedge ledge = models::IslandLedgeOf(island.key);
    const glm::vec3 top = island.centre + ledge.centre + glm::vec3(0, ledge.height, 0);
    const glm::vec3 beside = island.centre + ground.links[0].start + glm::vec3(-1, 0, 0);
    engine::GameObject* go = engine::Instantiate(engine::Resources::Load("Cat/cat"));
    go->transform()->set_position(beside);
    Cat* cat = go->GetComponent<Cat>();
    auto record = std::make_shared<CatData>("coco");
    record->type = CatType::resident;
    record->grade = 1;
    cat->Initialize(record, false);
    cat->ai->Init(cat);
    CatJump* jump = go->GetComponent<CatJump>();
    ASSERT_NE(jump, nullptr);
    struct Leg {
        glm::vec3 target;
        bool jumps;
    };
    // Up from the grass the cat stops at the link and jumps. Down again it starts half a unit from
    // the link: the agent is carried across without stopping there (no jump), and still arrives.
    for (const Leg leg : {Leg{top, true}, Leg{beside, false}}) {
        bool jumped = false;
        engine::Routine walk = cat->ai->WalkTo(leg.target, 0);
        const engine::RoutineHandle handle = cat->ai->StartRoutine(std::move(walk));
        for (int i = 0; i < 60 * 30 && handle.IsRunning(); ++i) {
            Step();
            jumped = jumped || jump->isJumping;
        }
        if (leg.jumps) {
            EXPECT_TRUE(jumped);
        }
        EXPECT_FALSE(handle.IsRunning());
        EXPECT_LT(glm::distance(cat->transform()->position(), leg.target), 0.6f);
    }
    EXPECT_FALSE(jump->isJumping);
}

INSTANTIATE_TEST_SUITE_P(EveryIsland, IslandNavigationTest,
                         ::testing::Values(Island{"velmora01", {0, 0, 0}}, Island{"velmora02", {34, 0, 26}},
                                           Island{"velmora03", {-30, 0, 40}}),
                         [](const auto& info) { return std::string(info.param.key); });

}  // namespace
