// The placement geometry on a square area 10 x 10 whose top lies at 0.6: cells of the footprint
// grid, the floor point, the footprint check at the edges, the first-spot searches and the area
// groups per decoration kind.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "decorations/deco_area.h"
#include "decorations/deco_edit_test_support.h"
#include "platform/physics/collider.h"

using namespace engine;

namespace {

TEST(DecoAreaCellsTest, EdgesCountHalfCellsRoundingHalvesToEven) {
    struct Case {
        float length;
        int cells;
    };
    for (const Case c : {Case{1.0f, 2}, Case{1.25f, 2}, Case{1.75f, 4}, Case{0.25f, 0}, Case{0.75f, 2},
                         Case{2.0f, 4}, Case{-1.0f, 2}})
        EXPECT_EQ(DecoArea::CellCount(c.length), c.cells) << c.length;
}

TEST(DecoAreaFloorTest, ARayMeetsTheFloorWhereItCrossesZeroAndALevelRayNowhere) {
    const auto p = DecoArea::FloorPoint(Ray({2, 10, 3}, {0, -1, 1}));
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, 2, 1e-4f);
    EXPECT_NEAR(p->y, 0, 1e-4f);
    EXPECT_NEAR(p->z, 13, 1e-4f);
    EXPECT_FALSE(DecoArea::FloorPoint(Ray({0, 10, 0}, {1, 0, 0})).has_value());
    Ray zero;
    zero.direction = glm::vec3(0);
    EXPECT_FALSE(DecoArea::FloorPoint(zero).has_value());
    // Nearly level: the meeting point would be far beyond any number.
    Ray grazing;
    grazing.origin = {0, 1e36f, 0};
    grazing.direction = {1, -1e-5f, 0};
    EXPECT_FALSE(DecoArea::FloorPoint(grazing).has_value());
}

class DecoFootprintTest : public DecoEditTest {
protected:
    void SetUp() override {
        DecoEditTest::SetUp();
        ground->SetActive(true);
        mask = DecoArea::LayerMaskOf();
        GameObject* holder = GameObject::Create("holder");
        box = holder->AddComponent<BoxCollider>();
        box->set_size({1, 1, 1});
    }
    DecoArea::Verdict At(glm::vec3 p) {
        box->transform()->set_position(p);
        Physics::SyncTransforms();
        return DecoArea::CheckFootprint(p, {box}, mask);
    }
    int mask = -1;
    BoxCollider* box = nullptr;
};

TEST_F(DecoFootprintTest, AFootprintWhollyOnTheAreaIsAllowedWithTheAreasHeight) {
    ASSERT_GT(mask, 0);
    const auto v = At({1, 0, 1});
    EXPECT_TRUE(v.installAble);
    EXPECT_NEAR(v.baseY, 0.6f, 1e-3f);
}

TEST_F(DecoFootprintTest, OneCellOverTheEdgeRefusesTheSpotThoughTheCentreStandsOnTheArea) {
    // The area ends at x = 5. A box 2 wide centred at 3.9 casts its columns at 2.9 .. 4.4.
    box->set_size({2, 1, 1});
    EXPECT_TRUE(At({3.9f, 0, 0}).installAble);
    // Cells at 3.95.. 5.45: the last column (5.45) misses while the centre (4.95) is on the area.
    const auto v = At({4.95f, 0, 0});
    EXPECT_FALSE(v.installAble);
    EXPECT_NEAR(v.baseY, 0.6f, 1e-3f);
}

TEST_F(DecoFootprintTest, AnAreaDeeperThanTheCentreProbeReachesIsRefused) {
    ground->SetActive(false);
    GameObject* deep = GameObject::Create("deep");
    deep->set_layer(WorldLayers::DecoArea);
    deep->transform()->set_position({0, -60, 0});
    deep->AddComponent<BoxCollider>()->set_size({10, 1, 10});
    const auto v = At({0, 0, 0});
    EXPECT_FALSE(v.installAble);
    EXPECT_EQ(v.baseY, 0.0f);
    // The footprint rays alone would reach it.
    EXPECT_TRUE(Physics::Raycast({0, DecoArea::FootprintStartY, 0}, {0, -1, 0}, DecoArea::Reach, mask));
}

TEST_F(DecoFootprintTest, WithoutBoxesTheCentreProbeAloneJudges) {
    EXPECT_TRUE(DecoArea::CheckFootprint({4.9f, 0, 0}, {}, mask).installAble);
    EXPECT_FALSE(DecoArea::CheckFootprint({5.1f, 0, 0}, {}, mask).installAble);
}

TEST_F(DecoFootprintTest, TheGroundSearchWalksTowardTheCentreAtMostTwiceTheFloorDistance) {
    // A ray straight down beside the area: floor point (8.2, 0, 0), up to 16 steps of 0.5 toward
    // the origin; the area begins at x = 5 and the eighth cast (x = 4.7) meets it.
    const auto hit = DecoArea::GroundSearch(Ray({8.2f, 20, 0}, {0, -1, 0}), {8.2f, 0, 0}, mask);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->x, 4.7f, 0.01f);
    EXPECT_NEAR(hit->y, 0.6f, 1e-3f);
    // 3 units from the origin: at most 6 casts, which end at x = 10.5 - 2.5 = 8, short of the area.
    EXPECT_FALSE(DecoArea::GroundSearch(Ray({10.5f, 20, 0}, {0, -1, 0}), {3, 0, 0}, mask).has_value());
    // At the origin itself one cast is made.
    EXPECT_TRUE(DecoArea::GroundSearch(Ray({0, 20, 0}, {0, -1, 0}), {0, 0, 0}, mask).has_value());
}

TEST_F(DecoFootprintTest, TheWaterPullInStopsNearAnAreaAndHalvesAtMostElevenTimes) {
    // Within 5 of the area: not moved.
    EXPECT_EQ(DecoArea::PullIn({8, 0, 0}, mask), glm::vec3(8, 0, 0));
    ground->SetActive(false);
    // No area at all: halved 11 times.
    const glm::vec3 far = DecoArea::PullIn({2048, 0, 0}, mask);
    EXPECT_NEAR(far.x, 1.0f, 1e-4f);
    ground->SetActive(true);
    // Far out: halved until the sphere of 5 touches the area at x = 5 (200 -> 100 -> ... -> 6.25).
    EXPECT_NEAR(DecoArea::PullIn({200, 0, 0}, mask).x, 6.25f, 1e-4f);
}

TEST_F(DecoFootprintTest, TheAreaGroupsFollowTheDecorationKind) {
    DecoAreaGroups groups;
    groups.Find();
    ASSERT_EQ(groups._decoAreas.size(), 1u);
    ASSERT_EQ(groups._waterDecoCollision.size(), 1u);
    struct Case {
        DecoItemType type;
        bool ground, collision, blocks, water;
    };
    for (const Case c : {Case{DecoItemType::onWater, false, false, false, true},
                         Case{DecoItemType::collision, false, true, false, false},
                         Case{DecoItemType::action, false, true, false, false},
                         Case{DecoItemType::noneCollision, true, false, true, false}}) {
        groups.ApplyFor(c.type);
        EXPECT_EQ(groups._decoAreas[0]->activeSelf(), c.ground) << static_cast<int>(c.type);
        EXPECT_EQ(groups._collisiondecoAreas[0]->activeSelf(), c.collision) << static_cast<int>(c.type);
        EXPECT_EQ(groups._facilityCollisionBlocks[0]->activeSelf(), c.blocks) << static_cast<int>(c.type);
        EXPECT_EQ(groups._waterDecoCollision[0]->activeSelf(), c.water) << static_cast<int>(c.type);
    }
    groups.DisableAll();
    for (const auto* g : {&groups._decoAreas, &groups._collisiondecoAreas, &groups._facilityCollisionBlocks,
                          &groups._waterDecoCollision})
        EXPECT_FALSE((*g)[0]->activeSelf());
}

}  // namespace
