#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/core.h"
#include "platform/physics/physics_world.h"
#include "testing/test_support.h"

using namespace engine;

namespace {

class PhysicsTest : public engine::testing::EngineTest {
protected:
    // The size is the full width, so a box of size 1 has its faces half a unit from its position.
    // The position and layer are set before the collider is added, so it enters the world already
    // in place.
    BoxCollider* Box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1),
                     int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(position);
        go->set_layer(layer);
        auto* box = go->AddComponent<BoxCollider>();
        box->set_size(size);
        return box;
    }
    // Keeps the order of the hits, so comparing the names checks the sorting too.
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(h.gameObject()->name());
        return out;
    }
    static std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
        std::vector<std::string> out;
        for (const auto* c : colliders) out.push_back(c->gameObject()->name());
        return out;
    }
};

// The first five queries run before anything is created, so it is the empty world that answers
// them, not a bad argument.
TEST_F(PhysicsTest, EmptyWorldAndDegenerateQueriesAnswerNothing) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0), glm::vec3(0, -1, 0), hit));
    EXPECT_TRUE(Physics::RaycastAll(Ray(glm::vec3(0), glm::vec3(1, 0, 0))).empty());
    EXPECT_TRUE(Physics::OverlapSphere(glm::vec3(0), 5).empty());
    EXPECT_FALSE(Physics::CheckBox(glm::vec3(0), glm::vec3(1)));
    EXPECT_FALSE(Physics::SphereCast(glm::vec3(0), 1, glm::vec3(1, 0, 0), hit));

    // Spans x 4.5 to 5.5. The plain ray below must meet it, which shows that the misses after it
    // come from the changed argument alone.
    Box("wall", glm::vec3(5, 0, 0));
    EXPECT_TRUE(Physics::Raycast(glm::vec3(0), glm::vec3(1, 0, 0), hit));
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0), glm::vec3(0), hit)) << "zero-length direction";
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0), glm::vec3(1, 0, 0), hit, 0.0f)) << "zero distance";
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0), glm::vec3(1, 0, 0), hit, -3.0f)) << "negative distance";
    // The near face is at 4.5, so a ray of 4 ends half a unit before it.
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0), glm::vec3(1, 0, 0), hit, 4.0f)) << "stops short of the wall";
    EXPECT_TRUE(Physics::RaycastAll(glm::vec3(0), glm::vec3(0), 10).empty());
    // Centred in the wall, so only the negative radius can make the answer empty; the box below
    // does the same with one negative half extent.
    EXPECT_TRUE(Physics::OverlapSphere(glm::vec3(5, 0, 0), -1).empty());
    EXPECT_TRUE(Physics::OverlapBox(glm::vec3(5, 0, 0), glm::vec3(-1, 1, 1)).empty());
}

TEST_F(PhysicsTest, RaycastAllReportsEveryColliderOnceNearestFirst) {
    // Made far, near, middle: the answer follows distance, not creation.
    Box("far", glm::vec3(15, 0, 0));
    Box("near", glm::vec3(5, 0, 0));
    // Taller and deeper than the others but still 1 wide along x, so its near face is at 9.5.
    Box("middle", glm::vec3(10, 0, 0), glm::vec3(1, 4, 4));
    // Covers y 4.5 to 5.5, well clear of a ray along y 0.
    Box("aside", glm::vec3(10, 5, 0));
    // The direction is 2 long on purpose: distances must come out in world units, 4.5 for the near
    // box and not 2.25.
    auto hits = Physics::RaycastAll(glm::vec3(0), glm::vec3(2, 0, 0));
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"near", "middle", "far"}));
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hits[0].point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-3f) << "the normal faces the ray";

    RaycastHit nearest;
    ASSERT_TRUE(Physics::Raycast(Ray(glm::vec3(0), glm::vec3(1, 0, 0)), nearest));
    EXPECT_EQ(nearest.gameObject()->name(), "near");
    // A length of 12 lies between the middle box's face at 9.5 and the far one's at 14.5.
    EXPECT_EQ(Names(Physics::RaycastAll(glm::vec3(0), glm::vec3(1, 0, 0), 12.0f)),
              (std::vector<std::string>{"near", "middle"}));
}

TEST_F(PhysicsTest, EqualDistancesKeepTheOrderCollidersEnteredTheWorld) {
    // Both boxes have their top at y -0.5, so from y 10 both are 10.5 away. The names run against
    // the order of creation, so only that order gives the expected answer.
    Box("second", glm::vec3(0, -1, 0), glm::vec3(4, 1, 4));
    Box("first", glm::vec3(0, -1, 0), glm::vec3(2, 1, 2));
    auto hits = Physics::RaycastAll(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0));
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"second", "first"}));
}

TEST_F(PhysicsTest, LayerMasksAndTriggersChooseWhatIsMet) {
    // The boxes stand in one column under the ray, so it passes through all of them and only the
    // mask and the trigger rule decide. Expected names run from the top down: y 8, 6, 4, 2, -1.
    Box("ground", glm::vec3(0, -1, 0), glm::vec3(10, 1, 10), 8);
    Box("focus", glm::vec3(0, 2, 0), glm::vec3(1), 10);
    Box("interactable", glm::vec3(0, 4, 0), glm::vec3(1), 11);
    Box("ignored", glm::vec3(0, 6, 0), glm::vec3(1), 2);
    BoxCollider* trigger = Box("trigger", glm::vec3(0, 8, 0), glm::vec3(1), 11);
    trigger->set_isTrigger(true);

    struct Case {
        int mask;
        QueryTriggerInteraction triggers;
        std::vector<std::string> expected;
    };
    // The default mask leaves out only layer 2, which removes "ignored"; AllLayers brings it back,
    // while Ignore drops the trigger. A mask of 0 has no layer to meet, even with Collide.
    const std::vector<Case> cases = {
        {Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::UseGlobal,
         {"trigger", "interactable", "focus", "ground"}},
        {Physics::AllLayers, QueryTriggerInteraction::Ignore, {"ignored", "interactable", "focus", "ground"}},
        {(1 << 10) | (1 << 11), QueryTriggerInteraction::Collide, {"trigger", "interactable", "focus"}},
        {1 << 8, QueryTriggerInteraction::UseGlobal, {"ground"}},
        {0, QueryTriggerInteraction::Collide, {}},
    };
    for (const auto& c : cases) {
        auto hits = Physics::RaycastAll(glm::vec3(0, 20, 0), glm::vec3(0, -1, 0), Physics::Infinity, c.mask,
                                        c.triggers);
        EXPECT_EQ(Names(hits), c.expected) << "mask " << c.mask;
    }
    // The next ray gives no trigger rule and so falls back on this setting. The trigger and
    // "interactable" share layer 11, so the mask cannot be what separates them.
    Physics::set_queriesHitTriggers(false);
    EXPECT_EQ(Names(Physics::RaycastAll(glm::vec3(0, 20, 0), glm::vec3(0, -1, 0), 100, 1 << 11)),
              (std::vector<std::string>{"interactable"}));

    // A layer changed on the object counts at the next query.
    trigger->gameObject()->set_layer(8);
    // Asked in the same frame as the layer change. The sphere sits inside the trigger's box, far
    // above the ground, which is on layer 8 too.
    EXPECT_EQ(
        Names(Physics::OverlapSphere(glm::vec3(0, 8, 0), 0.1f, 1 << 8, QueryTriggerInteraction::Collide)),
        (std::vector<std::string>{"trigger"}));
}

// No Step between the changes: switching a collider or its object on or off has to count at once,
// unlike a move.
TEST_F(PhysicsTest, DisabledCollidersAndInactiveObjectsAreNotMet) {
    BoxCollider* box = Box("box", glm::vec3(0, 0, 5));
    const Ray ray(glm::vec3(0), glm::vec3(0, 0, 1));
    RaycastHit hit;
    box->set_enabled(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    box->set_enabled(true);
    EXPECT_TRUE(Physics::Raycast(ray, hit));
    // The collider itself stays enabled here; an inactive object is enough to take it out.
    box->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    box->gameObject()->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(ray, hit));
    // Removes the only collider, so the last ray meets an empty world again.
    DestroyImmediate(box->gameObject());
    EXPECT_FALSE(Physics::Raycast(ray, hit));
}

TEST_F(PhysicsTest, MovedTransformsReachTheWorldOncePerFrame) {
    BoxCollider* box = Box("mover", glm::vec3(0, 0, 5));
    const Ray ray(glm::vec3(0), glm::vec3(0, 0, 1));
    RaycastHit hit;
    // Uses up this frame's pass, which is why the move right after it is not seen until Step. The
    // near face is at 4.5.
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    box->transform()->set_position(glm::vec3(0, 0, 8));
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f) << "within one frame the world keeps its pose";
    Step();
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f) << "the next frame's first query brings it along";

    box->transform()->set_position(glm::vec3(0, 0, 3));
    // Still in the frame whose pass has been made, so without this call the box would be met at
    // its old place, 7.5 away.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);

    // A parent's move and scale carry the collider too; a resize counts at once.
    GameObject* parent = GameObject::Create("parent");
    // Keeps the box where it stands in the world, at z 3. The parent is at the origin, so doubling
    // its scale moves the centre to 6 and makes the half size 1.
    box->transform()->SetParent(parent->transform(), true);
    parent->transform()->set_localScale(glm::vec3(2));
    Step();
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f) << "centre at 6, half size 1";
    // Size 3 under a scale of 2 is 6 in the world, so the near face moves to 6 - 3 = 3, with no
    // Step.
    box->set_size(glm::vec3(3));
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

// A collider is brought to its pose only when a transform at or above it changed since the last
// time; a change anywhere up its chain reaches it, whichever poses between were worked out meanwhile.
TEST_F(PhysicsTest, AColliderFollowsAMoveAnywhereAboveItAndIsLeftAloneOtherwise) {
    GameObject* top = GameObject::Create("top");
    GameObject* middle = GameObject::Create("middle", top->transform());
    BoxCollider* box = Box("box", glm::vec3(0, 0, 5));
    box->transform()->SetParent(middle->transform(), true);
    const Ray ray(glm::vec3(0), glm::vec3(0, 0, 1));
    RaycastHit hit;
    Step();
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(box->SyncPose()) << "nothing moved";
    const uint64_t changes = box->transform()->poseChanges();
    (void)box->transform()->localToWorldMatrix();
    EXPECT_EQ(box->transform()->poseChanges(), changes) << "reading a pose changes nothing";

    middle->transform()->set_localPosition(glm::vec3(0, 0, 1));
    (void)middle->transform()->position();  // the middle worked out again, the box's pose still stale
    top->transform()->set_localPosition(glm::vec3(0, 0, 2));
    EXPECT_GT(box->transform()->poseChanges(), changes);
    Step();
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f) << "both moves above it came along";
    EXPECT_FALSE(box->SyncPose());

    // Moved and put back within a frame: looked at again, and found where it was.
    top->transform()->set_localPosition(glm::vec3(0, 0, 9));
    top->transform()->set_localPosition(glm::vec3(0, 0, 2));
    EXPECT_FALSE(box->SyncPose()) << "the same pose as brought over";
    middle->transform()->set_localScale(glm::vec3(2));
    EXPECT_TRUE(box->SyncPose());
    EXPECT_FALSE(box->SyncPose());
}

TEST_F(PhysicsTest, AColliderReadMidFrameStillMovesInTheWorld) {
    // Reading a moved collider's bounds, or casting at it alone, brings it to its pose before the
    // frame's pass: the world's own box of it must come along, or rays would miss it from then on.
    for (const bool byBounds : {true, false}) {
        // Names the round in a failure message, since both rounds run the same lines.
        SCOPED_TRACE(byBounds ? "bounds" : "its own ray");
        BoxCollider* box = Box("crate", glm::vec3(0));
        RaycastHit hit;
        // Puts the box into the world at its first pose and makes this frame's pass; Step then
        // opens a frame in which nothing has been brought along yet.
        ASSERT_TRUE(Physics::Raycast(glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), hit));
        Step();
        box->transform()->set_position(glm::vec3(10, 0, 0));
        // Either branch refreshes this one collider from its transform while the world's pass for
        // the frame is still to come.
        if (byBounds)
            EXPECT_NEAR(box->bounds().center.x, 10.0f, 1e-4f);
        else
            EXPECT_TRUE(box->Raycast(Ray(glm::vec3(10, 5, 0), glm::vec3(0, -1, 0)), hit, 10));
        Step();
        ASSERT_TRUE(Physics::Raycast(glm::vec3(10, 5, 0), glm::vec3(0, -1, 0), hit)) << "met where it stands";
        EXPECT_EQ(hit.collider, box);
        // The box must also have left its old place, not just appeared at the new one.
        EXPECT_FALSE(Physics::Raycast(glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), hit)) << "not where it stood";
        // Without this the first round's box would still stand at x 10 and get in the way of the
        // second round's checks.
        DestroyImmediate(box->gameObject());
    }
}

TEST_F(PhysicsTest, TheChangeStampMovesWithEverythingTheLayersRaysCouldMeet) {
    constexpr int kGround = 8, kOther = 9;
    const int mask = 1 << kGround;
    // Reaches 100 to every side of the origin, so nothing that moves inside it can change the
    // extent, which is part of every layer's stamp.
    Box("reach", glm::vec3(0), glm::vec3(200), 12);  // holds the world's extent
    BoxCollider* ground = Box("ground", glm::vec3(0, -1, 0), glm::vec3(20, 1, 20), kGround);
    BoxCollider* other = Box("other", glm::vec3(5, 0, 0), glm::vec3(1), kOther);
    uint64_t stamp = Physics::ChangeStamp(mask);
    // Three frames with nothing moved: the pass made each frame must not change the stamp by
    // itself.
    Step(3);
    EXPECT_EQ(Physics::ChangeStamp(mask), stamp) << "a still world keeps its stamp";
    other->transform()->set_position(glm::vec3(6, 0, 0));
    Step();
    other->set_size(glm::vec3(2));
    other->set_isTrigger(true);
    // Goes from layer 9 to 10, neither of them in the mask, so joining and leaving must both go
    // unnoticed.
    other->gameObject()->set_layer(kOther + 1);
    EXPECT_EQ(Physics::ChangeStamp(mask), stamp) << "changes on other layers, inside the extent";

    // One change to the scene, applied by `apply`, and its name for the failure message.
    struct Row {
        const char* change;
        std::function<void()> apply;
    };
    // The rows depend on their order: "a trigger no more" undoes the row before it, and
    // "destroyed" comes last because the other rows use `ground`. Rows that move the transform
    // also call Step, as poses are brought along once per frame; the other changes have to count
    // at once.
    const std::vector<Row> rows = {
        {"moved", [&] { ground->transform()->set_position(glm::vec3(0, -2, 0)), Step(); }},
        {"turned", [&] { ground->transform()->set_eulerAngles(glm::vec3(10, 0, 0)), Step(); }},
        {"resized", [&] { ground->set_size(glm::vec3(30, 1, 30)); }},
        {"made a trigger", [&] { ground->set_isTrigger(true); }},
        {"a trigger no more", [&] { ground->set_isTrigger(false); }},
        {"moved off the layer", [&] { ground->gameObject()->set_layer(kOther); }},
        {"back on the layer", [&] { ground->gameObject()->set_layer(kGround); }},
        {"another object onto the layer", [&] { other->gameObject()->set_layer(kGround); }},
        {"switched off", [&] { ground->set_enabled(false); }},
        {"switched on", [&] { ground->set_enabled(true); }},
        {"its object switched off", [&] { ground->gameObject()->SetActive(false); }},
        {"its object switched on", [&] { ground->gameObject()->SetActive(true); }},
        {"the trigger setting", [&] { Physics::set_queriesHitTriggers(false); }},
        {"a new collider", [&] { Box("step", glm::vec3(2, 0, 2), glm::vec3(1), kGround); }},
        {"destroyed", [&] { DestroyImmediate(ground->gameObject()); }},
    };
    for (const Row& row : rows) {
        row.apply();
        // Compared with the stamp after the row before, not with the first one, so each change has
        // to show on its own.
        const uint64_t now = Physics::ChangeStamp(mask);
        EXPECT_NE(now, stamp) << row.change;
        stamp = now;
    }
}

TEST_F(PhysicsTest, FootprintOverlapOfBoxesAndSpheres) {
    // An area of 4 x 4 at the origin on the area layer, and another object beside it.
    Box("area", glm::vec3(0, -0.5f, 0), glm::vec3(4, 1, 4), 13);
    // Covers x 5 to 7 and y 0 to 1, while the area covers x -2 to 2 with its top at y 0. That
    // leaves a gap from x 2 to x 5.
    Box("facility", glm::vec3(6, 0.5f, 0), glm::vec3(2, 1, 2), 16);

    struct Case {
        glm::vec3 center;
        glm::vec3 half;
        float yawDegrees;
        std::vector<std::string> expected;
    };
    // Along x the second box covers 4.1 to 5.1 and meets only the facility; the third covers 0.9
    // to 5.1 and meets both; the fourth, 1.9 to 4.1, only the area; the fifth, 2.1 to 3.9, fits in
    // the gap. The box with halves of 1.5 covers 1.5 to 4.5 unturned and 0.88 to 5.12 turned.
    const std::vector<Case> cases = {
        {{0, 0.2f, 0}, {0.5f, 0.5f, 0.5f}, 0, {"area"}},
        {{4.6f, 0.5f, 0}, {0.5f, 0.2f, 0.5f}, 0, {"facility"}},
        {{3.0f, 0.2f, 0}, {2.1f, 0.5f, 0.5f}, 0, {"area", "facility"}},
        {{3.0f, 0.2f, 0}, {1.1f, 0.5f, 0.2f}, 0, {"area"}},
        {{3.0f, 0.2f, 0}, {0.9f, 0.5f, 0.2f}, 0, {}},
        // Turned 45 degrees, a 1.5 half-width box reaches 2.12 along x.
        {{3.0f, 0.2f, 0}, {1.5f, 0.5f, 1.5f}, 0, {"area"}},
        {{3.0f, 0.2f, 0}, {1.5f, 0.5f, 1.5f}, 45, {"area", "facility"}},
        {{10, 0, 10}, {1, 1, 1}, 0, {}},
    };
    for (const auto& c : cases) {
        // A turn about the vertical axis, so the box's height stays as it was and only its reach
        // along x and z changes.
        const glm::quat q = glm::angleAxis(glm::radians(c.yawDegrees), glm::vec3(0, 1, 0));
        EXPECT_EQ(Names(Physics::OverlapBox(c.center, c.half, q)), c.expected)
            << c.center.x << " yaw " << c.yawDegrees;
    }
    // The same box twice, with the area's layer and then the facility's, so only the mask can
    // change the answer.
    EXPECT_TRUE(Physics::CheckBox(glm::vec3(0, 0.2f, 0), glm::vec3(0.5f), glm::quat(1, 0, 0, 0), 1 << 13));
    EXPECT_FALSE(Physics::CheckBox(glm::vec3(0, 0.2f, 0), glm::vec3(0.5f), glm::quat(1, 0, 0, 0), 1 << 16));

    // The area's nearest edge is at (2, 0, 0), about 1.12 from the centre, and the facility's face
    // is 2 away. A radius of 2.5 reaches both, and 0.5 reaches neither.
    EXPECT_EQ(Names(Physics::OverlapSphere(glm::vec3(3, 0.5f, 0), 2.5f)),
              (std::vector<std::string>{"area", "facility"}));
    EXPECT_EQ(Names(Physics::OverlapSphere(glm::vec3(3, 0.5f, 0), 0.5f)), (std::vector<std::string>{}));
    // The area's top is at y 0, so from 4.9 up a radius of 5 dips 0.1 into it.
    EXPECT_TRUE(Physics::CheckSphere(glm::vec3(0, 4.9f, 0), 5.0f));
    EXPECT_FALSE(Physics::CheckSphere(glm::vec3(0, 20, 0), 5.0f));
}

TEST_F(PhysicsTest, RaysAlongTheEdgesOfABoxStillMeetIt) {
    // A footprint grid starts at the minimum corner of a box; such rays graze the area's edge.
    BoxCollider* area = Box("area", glm::vec3(0.5f, -0.5f, 0.5f), glm::vec3(1, 1, 1), 13);
    const Bounds b = area->bounds();
    // The minimum and the middle on each axis give a ray down the corner, two along edges and one
    // through the centre; all four must meet the box.
    for (float x : {b.min().x, b.min().x + 0.5f})
        for (float z : {b.min().z, b.min().z + 0.5f}) {
            RaycastHit hit;
            EXPECT_TRUE(Physics::Raycast(glm::vec3(x, 150, z), glm::vec3(0, -1, 0), hit, 999, 1 << 13))
                << x << "," << z;
        }
    RaycastHit hit;
    // Just 0.01 past the face at x 1, so meeting the edge does not come from a box that is too
    // wide.
    EXPECT_FALSE(Physics::Raycast(glm::vec3(1.01f, 150, 0.5f), glm::vec3(0, -1, 0), hit, 999, 1 << 13));
}

TEST_F(PhysicsTest, BoundsAndClosestPointsFollowPoseAndScale) {
    // Half size 1, doubled along x by the scale: extents of 2, 1 and 1. The collider's own centre
    // lifts it to y 1.
    BoxCollider* box = Box("box", glm::vec3(10, 0, 0), glm::vec3(2, 2, 2));
    box->set_center(glm::vec3(0, 1, 0));
    box->transform()->set_localScale(glm::vec3(2, 1, 1));
    Bounds b = box->bounds();
    EXPECT_NEAR(b.center.y, 1.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-4f);

    box->transform()->set_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    b = box->bounds();
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-4f) << "turned a quarter, the long side lies along z";
    EXPECT_NEAR(b.extents.z, 2.0f, 1e-4f);

    // After the turn the box covers x 9 to 11, y 0 to 2 and z -2 to 2, and this point lies within
    // all three.
    const glm::vec3 inside(10.5f, 1.0f, 1.0f);
    EXPECT_EQ(box->ClosestPoint(inside), inside) << "a point inside is its own closest point";
    // Only z is outside, so only z is pulled in, from 9 to the face at 2.
    const glm::vec3 p = box->ClosestPoint(glm::vec3(10, 1, 9));
    EXPECT_NEAR(p.z, 2.0f, 1e-4f);
    EXPECT_NEAR(p.x, 10.0f, 1e-4f);
    EXPECT_EQ(Physics::ClosestPoint(glm::vec3(10, 1, 9), *box), p);

    GameObject* ball = GameObject::Create("ball");
    ball->transform()->set_position(glm::vec3(0, 5, 20));
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->set_radius(1);
    // Straight along z from the centre at 20, so the nearest point is one radius on, at 21.
    const glm::vec3 s = sphere->ClosestPoint(glm::vec3(0, 5, 30));
    EXPECT_NEAR(s.z, 21.0f, 1e-4f);
    EXPECT_NEAR(sphere->bounds().extents.x, 1.0f, 1e-4f);

    GameObject* body = GameObject::Create("body");
    auto* capsule = body->AddComponent<CapsuleCollider>();
    capsule->set_radius(0.5f);
    // The height includes the round ends: half of 3 puts the top at 1.5, and the straight part
    // runs from y -1 to 1.
    capsule->set_height(3);
    const glm::vec3 top = capsule->ClosestPoint(glm::vec3(0, 10, 0));
    EXPECT_NEAR(top.y, 1.5f, 1e-4f);
    // Level with the straight part, so the point keeps its height and lies one radius from the
    // axis.
    const glm::vec3 side = capsule->ClosestPoint(glm::vec3(4, 0.5f, 0));
    EXPECT_NEAR(side.x, 0.5f, 1e-4f);
    EXPECT_NEAR(side.y, 0.5f, 1e-4f);
    RaycastHit hit;
    // Mask 1 is layer 0 alone, where these objects are. From y 10 to the capsule's top at 1.5 is
    // 8.5.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0), hit, 100, 1));
    EXPECT_EQ(hit.collider, capsule);
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
}

TEST_F(PhysicsTest, SphereCastTouchesWithTheSphereSurface) {
    // Its near face is at x 9, so a sphere of radius 1 touches it when the centre has travelled 8.
    Box("wall", glm::vec3(10, 0, 0), glm::vec3(2, 10, 10));
    Box("around", glm::vec3(0, 0, 0), glm::vec3(1, 1, 1));  // the sphere starts inside it
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(glm::vec3(0), 1.0f, glm::vec3(1, 0, 0), hit));
    EXPECT_EQ(hit.gameObject()->name(), "wall");
    EXPECT_NEAR(hit.distance, 8.0f, 1e-2f);
    EXPECT_NEAR(hit.point.x, 9.0f, 1e-2f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    // Half a unit short of the 8 the centre needs.
    EXPECT_FALSE(Physics::SphereCast(glm::vec3(0), 1.0f, glm::vec3(1, 0, 0), hit, 7.5f));
    // The only thing on this side is the box the sphere starts in, which is not met.
    EXPECT_FALSE(Physics::SphereCast(glm::vec3(0), 1.0f, glm::vec3(-1, 0, 0), hit));
}

TEST_F(PhysicsTest, MeshCollidersAreMetFromEitherSide) {
    auto quad = std::make_shared<CollisionMesh>();
    // A flat square of two triangles from -1 to 1, which the scale below spreads to 500 on every
    // side.
    quad->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    quad->triangles = {0, 1, 2, 0, 2, 3};
    GameObject* ground = GameObject::Create("ground");
    ground->transform()->set_localScale(glm::vec3(500, 1, 500));
    ground->AddComponent<MeshCollider>()->set_sharedMesh(quad);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(300, 40, -20), glm::vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.distance, 40.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // From below the same surface must report a normal pointing down, towards the ray's start.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0, -3, 0), glm::vec3(0, 1, 0), hit));
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(glm::vec3(600, 40, 0), glm::vec3(0, -1, 0), hit)) << "past the scaled edge";
    // A slanted endless ray from far away keeps its precision.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0, 60, -80), glm::vec3(0, -0.6f, 0.8f), hit));
    EXPECT_NEAR(hit.distance, 100.0f, 1e-2f);
    EXPECT_NEAR(hit.point.z, 0.0f, 1e-2f);

    // One vertex, but the triangle also names vertices 1 and 2, which do not exist.
    auto broken = std::make_shared<CollisionMesh>();
    broken->vertices = {{0, 0, 0}};
    broken->triangles = {0, 1, 2};
    // Has to exist before the mesh is set, or the error would not be counted.
    LogCapture logs;
    GameObject* bad = GameObject::Create("bad");
    bad->AddComponent<MeshCollider>()->set_sharedMesh(broken);
    EXPECT_EQ(logs.Count(LogLevel::Error, "broken triangles"), 1);
    // The ray goes through the spot where both objects stand, so a count of 1 means that the
    // broken mesh adds no hit and the ground is still met.
    EXPECT_EQ(Physics::RaycastAll(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0)).size(), 1u);
}

TEST_F(PhysicsTest, ClonesCarryTheirCollidersIntoTheWorld) {
    BoxCollider* box = Box("crate", glm::vec3(0, 0, 5), glm::vec3(1, 1, 1), 10);
    box->set_isTrigger(true);
    box->set_center(glm::vec3(0, 0, 1));
    // The copy should bring the size, the centre offset, the layer and the trigger flag with it;
    // the checks below depend on all of them.
    GameObject* copy = Instantiate(box->gameObject());
    copy->transform()->set_position(glm::vec3(0, 0, 20));
    Physics::SyncTransforms();
    // Both are triggers, so Collide is needed to meet them. The copy's box has its centre at 20 +
    // 1 = 21 and its near face at 20.5, behind the original's at 5.5.
    auto hits =
        Physics::RaycastAll(glm::vec3(0), glm::vec3(0, 0, 1), 100, 1 << 10, QueryTriggerInteraction::Collide);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].gameObject(), copy);
    EXPECT_NEAR(hits[1].distance, 20.5f, 1e-3f);
    EXPECT_TRUE(hits[1].collider->isTrigger());
}

// A ray on layers of few colliders tests them one by one; on layers of many it walks the broad
// phase. The two answer alike: the same rays, met again once the layer holds many colliders (out of
// the rays' way, inside the world's extent), give the same hits to the last bit.
TEST_F(PhysicsTest, RaysAnswerAlikeOnLayersOfFewCollidersAndOfMany) {
    constexpr int kLayer = 9;
    const int mask = 1 << kLayer;
    Box("reach", glm::vec3(0), glm::vec3(400), 12);  // holds the world's extent
    auto quad = std::make_shared<CollisionMesh>();
    quad->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    quad->triangles = {0, 1, 2, 0, 2, 3};
    GameObject* ground = GameObject::Create("ground");
    ground->set_layer(kLayer);
    ground->transform()->set_localScale(glm::vec3(50, 1, 50));
    ground->AddComponent<MeshCollider>()->set_sharedMesh(quad);
    Box("crate", glm::vec3(3, 0.5f, 0), glm::vec3(1), kLayer);
    // A trigger, so the rays tell the rule for triggers apart on both paths.
    Box("sensor", glm::vec3(-3, 0.5f, 0), glm::vec3(1), kLayer)->set_isTrigger(true);
    GameObject* ball = GameObject::Create("ball");
    ball->set_layer(kLayer);
    ball->transform()->set_position({0, 1, 4});
    ball->AddComponent<SphereCollider>();
    GameObject* post = GameObject::Create("post");
    post->set_layer(kLayer);
    post->transform()->set_position({0, 1, -4});
    post->AddComponent<CapsuleCollider>();
    // On the next layer up. The ray from (0, 1, 10) passes along its top on the way to the ball,
    // so the mask has to keep it out.
    Box("elsewhere", glm::vec3(0, 0.5f, 8), glm::vec3(1), kLayer + 1);

    // Inside this test the name stands for this struct and hides the engine's Ray.
    struct Ray {
        glm::vec3 origin, direction;
        float maxDistance;
        QueryTriggerInteraction triggers;
    };
    const std::vector<Ray> rays = {
        {{3, 10, 0}, {0, -1, 0}, Physics::Infinity, QueryTriggerInteraction::UseGlobal},   // the crate's top
        {{-3, 10, 0}, {0, -1, 0}, Physics::Infinity, QueryTriggerInteraction::UseGlobal},  // the sensor
        {{-3, 10, 0}, {0, -1, 0}, Physics::Infinity, QueryTriggerInteraction::Ignore},     // through it
        {{-10, 0.5f, 0}, {1, 0, 0}, 30, QueryTriggerInteraction::Collide},                 // along the row
        {{0, 1, 10}, {0, 0, -1}, Physics::Infinity, QueryTriggerInteraction::UseGlobal},   // ball, then post
        {{20, 5, 20}, {-0.5f, -0.3f, -0.4f}, Physics::Infinity, QueryTriggerInteraction::UseGlobal},
        {{0, -5, 0}, {0, 1, 0}, 10, QueryTriggerInteraction::UseGlobal},    // the mesh from below
        {{0, 8, 8}, {0, -1, 0}, 4, QueryTriggerInteraction::UseGlobal},     // short of everything
        {{3, 0.5f, 0}, {1, 0, 0}, 10, QueryTriggerInteraction::UseGlobal},  // from inside the crate
        // Along the crate's near face and along its far face, where the broad phase's box test
        // decides what is met.
        {{2.5f, 10, 0}, {0, -1, 0}, Physics::Infinity, QueryTriggerInteraction::UseGlobal},
        {{3.5f, 10, 0}, {0, -1, 0}, Physics::Infinity, QueryTriggerInteraction::UseGlobal},
    };
    // What one ray gave: the single nearest hit and the full list, since the two use different
    // callbacks.
    struct Answer {
        bool found = false;
        RaycastHit nearest;
        std::vector<RaycastHit> all;
    };
    const auto cast = [&] {
        std::vector<Answer> out;
        for (const Ray& r : rays) {
            Answer a;
            a.found = Physics::Raycast(r.origin, r.direction, a.nearest, r.maxDistance, mask, r.triggers);
            a.all = Physics::RaycastAll(r.origin, r.direction, r.maxDistance, mask, r.triggers);
            out.push_back(a);
        }
        return out;
    };
    // Makes sure the first round really tests one by one; otherwise both rounds might take the
    // same path and their agreement would prove nothing.
    ASSERT_NE(PhysicsWorld::Current()->FewCollidersOn(mask), nullptr);
    const std::vector<Answer> few = cast();
    // Placed at x -150 to 140, within the 200 that "reach" covers. A wider extent would change the
    // length the rays are cut to, and with it the rounding of their distances.
    for (int i = 0; i < 30; ++i)
        Box("far" + std::to_string(i), glm::vec3(-150 + 10.0f * i, 150, 150), glm::vec3(1), kLayer);
    ASSERT_EQ(PhysicsWorld::Current()->FewCollidersOn(mask), nullptr) << "the layer holds many now";
    const std::vector<Answer> many = cast();
    ASSERT_EQ(few.size(), many.size());
    int found = 0;
    for (size_t i = 0; i < few.size(); ++i) {
        SCOPED_TRACE("ray " + std::to_string(i));
        ASSERT_EQ(few[i].found, many[i].found);
        found += few[i].found ? 1 : 0;
        if (few[i].found) {
            // Compared exactly, not with EXPECT_NEAR, because the two paths must give the same
            // floats.
            EXPECT_EQ(few[i].nearest.collider, many[i].nearest.collider);
            EXPECT_EQ(few[i].nearest.distance, many[i].nearest.distance);
            EXPECT_EQ(few[i].nearest.point, many[i].nearest.point);
            EXPECT_EQ(few[i].nearest.normal, many[i].nearest.normal);
        }
        ASSERT_EQ(Names(few[i].all), Names(many[i].all));
        for (size_t h = 0; h < few[i].all.size(); ++h)
            EXPECT_EQ(few[i].all[h].distance, many[i].all[h].distance);
    }
    // The two misses are the ray that stops after 4 and the one that starts inside the crate.
    EXPECT_EQ(found, 9) << "the table meets something with all but two rays";
    EXPECT_EQ(Names(few[4].all), (std::vector<std::string>{"ball", "post"}));
    // The ray runs towards +x, so the sensor at -3 comes before the crate at 3; it is met only
    // because this row says Collide.
    EXPECT_EQ(Names(few[3].all), (std::vector<std::string>{"sensor", "crate"}));
}

// A remembered ray answers from what it met while its inputs and the layers' stamp stay the same,
// and casts again, meeting what a fresh ray meets, after any of them changed.
TEST_F(PhysicsTest, ARememberedRayCastsAgainOnlyWhenItsRayOrItsLayersChanged) {
    constexpr int kGround = 8;
    const int mask = 1 << kGround;
    Box("reach", glm::vec3(0), glm::vec3(200), 12);
    BoxCollider* ground = Box("ground", glm::vec3(0, -1, 0), glm::vec3(20, 1, 20), kGround);
    // At x 5 and so away from the ray, on a layer the mask leaves out.
    BoxCollider* other = Box("other", glm::vec3(5, 3, 0), glm::vec3(1), kGround + 1);
    RememberedRay ray;
    // The lambda below holds it by reference, so changing it later moves the ray for the checks
    // that follow.
    glm::vec3 origin(1, 10, 1);
    // Casts the remembered ray and a fresh one, which must agree, and tells from the growth of
    // reused() whether the first was answered without casting.
    const auto check = [&](const char* what, bool reusedWanted) {
        SCOPED_TRACE(what);
        const uint64_t before = ray.reused();
        RaycastHit kept, fresh;
        const bool found = ray.Raycast(origin, glm::vec3(0, -1, 0), kept, 50, mask);
        ASSERT_EQ(found, Physics::Raycast(origin, glm::vec3(0, -1, 0), fresh, 50, mask));
        EXPECT_EQ(ray.reused() - before, reusedWanted ? 1u : 0u);
        // On a miss neither hit is written, so there is nothing to compare.
        if (!found) return;
        EXPECT_EQ(kept.collider, fresh.collider);
        EXPECT_EQ(kept.distance, fresh.distance);
        EXPECT_EQ(kept.normal, fresh.normal);
    };
    check("the first cast", false);
    Step(3);
    check("nothing changed", true);
    // Stays within the 100 that "reach" covers, so the extent, and with it the ground layer's
    // stamp, does not change.
    other->transform()->set_position({6, 3, 0});
    Step();
    check("a collider on another layer moved", true);
    ground->transform()->set_position({0, -2, 0});
    Step();
    check("the ground moved", false);
    // The world is as it was, so the changed origin alone has to cause the new cast. The check
    // after it repeats the same ray and must reuse this answer.
    origin = {2, 10, 1};
    check("the ray moved", false);
    check("and stayed", true);
    // The ray now meets nothing, and that miss is remembered; switching the ground on again must
    // not bring the miss back.
    ground->set_enabled(false);
    check("the ground switched off", false);
    ground->set_enabled(true);
    check("the ground switched on", false);
}

// The rays' extent (every collider's box) is made again only when a collider's box reaches or
// leaves its faces: moves inside it leave the stamps as they are, a move that widens or narrows it
// changes every layer's.
TEST_F(PhysicsTest, TheWorldsExtentChangesOnlyWithTheBoxesAtItsFaces) {
    constexpr int kProbe = 10;
    const int mask = 1 << kProbe;
    // The only collider on the mask's layer, and it never moves, so a changed stamp can only come
    // from the extent.
    Box("probe", glm::vec3(0), glm::vec3(1), kProbe);
    // Covers x 49 to 51 and so sets the extent's upper face, with "opposite" setting the lower one
    // at -51.
    BoxCollider* outer = Box("outer", glm::vec3(50, 0, 0), glm::vec3(2, 10, 10), 3);
    Box("opposite", glm::vec3(-50, 0, 0), glm::vec3(2, 10, 10), 3);
    BoxCollider* inner = Box("inner", glm::vec3(10, 0, 0), glm::vec3(2), 3);
    uint64_t stamp = Physics::ChangeStamp(mask);
    // Where both boxes stand after the change, and whether the extent should differ from the row
    // before.
    struct Row {
        const char* change;
        glm::vec3 innerAt, outerAt;
        bool extentChanges;
    };
    // The upper x face goes from 51 to 61 when the outer box moves out, back to 41 when it moves
    // in, to 71 when the inner box passes it, and to 41 again when that box returns. In the two
    // unchanged rows the inner box covers 11 to 13 and -13 to -11, well inside.
    const std::vector<Row> rows = {
        {"the inner box moved inside", {12, 1, 0}, {50, 0, 0}, false},
        {"the outer box moved out", {12, 1, 0}, {60, 0, 0}, true},
        {"the inner box moved again", {-12, 0, 1}, {60, 0, 0}, false},
        {"the outer box moved back in", {-12, 0, 1}, {40, 0, 0}, true},
        {"the inner box went past the outer one", {70, 0, 0}, {40, 0, 0}, true},
        {"the inner box came back", {0, 5, 0}, {40, 0, 0}, true},
    };
    for (const Row& row : rows) {
        inner->transform()->set_position(row.innerAt);
        outer->transform()->set_position(row.outerAt);
        // The moves reach the world's boxes only in a new frame.
        Step();
        const uint64_t now = Physics::ChangeStamp(mask);
        // Checks both ways: a change of extent must show, and a move inside it must not.
        EXPECT_EQ(now != stamp, row.extentChanges) << row.change;
        stamp = now;
    }
}

}  // namespace
