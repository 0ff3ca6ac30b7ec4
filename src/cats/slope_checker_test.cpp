/*
 * Places a tilted slab under a cat with a separate model object, steps the frames and measures how
 * the model ends up. The expected normals come from rays that the fixture casts itself, so the
 * checker's remembered casts are compared with the ground as it is now. Tests that wait for a tilt
 * step many frames, because each frame eases only part of the way.
 */
#include "cats/slope_checker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "cats/cat_test_support.h"
#include "foundation/world_layers.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace {

class SlopeCheckerTest : public CatTestBase {
protected:
    // The layers go in before the checker is added, because its Awake looks up "Map" by name to
    // build the mask.
    SlopeCheckerTest() {
        WorldLayers::Install();
        root = engine::GameObject::Create("cat");
        model = engine::GameObject::Create("model", root->transform());
        checker = root->AddComponent<SlopeChecker>();
        checker->SetTargetTransform(model->transform());
        checker->updateEnabled = true;
    }
    // Ground on "Map" under the cat, tilted about the x axis by `degrees`.
    engine::BoxCollider* Ground(float degrees, int layer = WorldLayers::Map) {
        engine::GameObject* box = engine::GameObject::Create("ground");
        box->set_layer(layer);
        box->transform()->set_eulerAngles({degrees, 0, 0});
        // The slab is one unit thick and centred at -0.5, so its top passes close to the origin,
        // about one unit below the start of the rays.
        box->transform()->set_position(glm::vec3(0, -0.5f, 0));
        auto* collider = box->AddComponent<engine::BoxCollider>();
        collider->set_size({20, 1, 20});
        return collider;
    }
    // The average ground normal under the model as two rays cast now see it.
    glm::vec3 FreshNormal() const {
        engine::Transform* t = model->transform();
        const glm::vec3 centre = t->position() + checker->baseOffset;
        const glm::vec3 forward = t->forward() * checker->catLengthMod;
        glm::vec3 sum(0.0f);
        for (const glm::vec3 origin : {centre + forward, centre - forward}) {
            engine::RaycastHit hit;
            // Cast directly through Physics, past the checker's memory, but with the same origins,
            // length, mask and trigger rule. A miss adds nothing, which matches the zero normal
            // CastGround stores for it.
            if (engine::Physics::Raycast(origin, glm::vec3(0, -1, 0), hit, checker->maxRayDist,
                                         checker->mapLayerMask, engine::QueryTriggerInteraction::Ignore))
                sum += hit.normal;
        }
        return sum * 0.5f;
    }
    glm::vec3 CheckerNormal() const {
        glm::vec3 normal;
        // The rotation is dropped and the model does not turn, but the call still goes through
        // CastGround and updates what it remembers.
        checker->WantedRotation(normal);
        return normal;
    }
    // Degrees between the model's up and the world's.
    float Tilt() const {
        // Rounding can push up.y just past 1, where acos would give NaN; hence the clamp.
        return glm::degrees(std::acos(glm::clamp(model->transform()->up().y, -1.0f, 1.0f)));
    }
    static float Pitch(engine::Transform* t) {
        // Brings the angle into a signed range: 350 becomes -10, while 15 stays 15.
        float x = t->eulerAngles().x;
        return x > 180 ? x - 360 : x;
    }
    engine::GameObject* root = nullptr;
    engine::GameObject* model = nullptr;
    SlopeChecker* checker = nullptr;
};

TEST_F(SlopeCheckerTest, TheDefaultsAreTheCheckersOwn) {
    // The mask starts at 0 in the class, so the value checked last also shows that Awake has run.
    SlopeChecker* fresh = engine::GameObject::Create("other")->AddComponent<SlopeChecker>();
    EXPECT_FALSE(fresh->updateEnabled);
    EXPECT_FLOAT_EQ(fresh->catLengthMod, 0.5f);
    EXPECT_FLOAT_EQ(fresh->slopeRotChangeSpeed, 5);
    EXPECT_FLOAT_EQ(fresh->maxRayDist, 10);
    EXPECT_EQ(fresh->baseOffset, glm::vec3(0, 1, 0));
    EXPECT_EQ(fresh->mapLayerMask, 1 << WorldLayers::Map);
}

TEST_F(SlopeCheckerTest, OnFlatGroundTheModelIsLeftAlone) {
    Ground(0);
    const glm::quat before = model->transform()->rotation();
    Step(30);
    // Exact equality can be asked for because Update returns before writing when up already
    // matches the normal.
    EXPECT_EQ(model->transform()->rotation(), before);
}

TEST_F(SlopeCheckerTest, OnASlopeTheModelTiltsToTheGroundAndKeepsTheRootsHeading) {
    Ground(20);
    root->transform()->set_eulerAngles({0, 90, 0});
    Step(240);
    // The root faces +x; the ground rises toward -z, so the body rolls, not pitches.
    const glm::vec3 up = model->transform()->up();
    EXPECT_NEAR(glm::degrees(std::acos(glm::clamp(up.y, -1.0f, 1.0f))), 20, 1.0f);
    EXPECT_NEAR(model->transform()->localEulerAngles().y, 0, 0.5f) << "no turn about its own vertical axis";
    EXPECT_NEAR(root->transform()->eulerAngles().y, 90, 1e-3f);
}

TEST_F(SlopeCheckerTest, GroundOffTheMapLayerTurnsTheModelUpright) {
    Ground(20, WorldLayers::Focus);
    // Starts pitched by 15 degrees so that there is something to undo: both rays miss this layer,
    // the wanted rotation is the identity, and the pitch must ease back to 0.
    model->transform()->set_localEulerAngles({15, 0, 0});
    Step(240);
    EXPECT_NEAR(Pitch(model->transform()), 0, 0.5f);
}

TEST_F(SlopeCheckerTest, ResetRotationKeepsOrDropsTheHeading) {
    model->transform()->set_eulerAngles({10, 70, 5});
    checker->ResetRotation(false);
    EXPECT_NEAR(model->transform()->eulerAngles().y, 70, 1e-3f);
    EXPECT_NEAR(Pitch(model->transform()), 0, 1e-3f);
    EXPECT_LT(glm::distance(model->transform()->up(), glm::vec3(0, 1, 0)), 1e-4f);
    checker->ResetRotation(true);
    EXPECT_LT(glm::distance(model->transform()->forward(), glm::vec3(0, 0, 1)), 1e-4f)
        << "the world's forward";
    checker->SetTargetTransform(nullptr);
    checker->ResetRotation(true);  // nothing without a target
}

TEST_F(SlopeCheckerTest, AStillCatFollowsTheGroundChangingUnderIt) {
    engine::BoxCollider* ground = Ground(20);
    Step(240);
    // The rows below start from a settled tilt, so the test stops here if the model never reached
    // it.
    ASSERT_NEAR(Tilt(), 20, 1.0f);
    // The cat stands still throughout; each change to the ground under it is seen by its next
    // rays just as by rays cast afresh, within the frame and after it.
    struct Row {
        const char* change;
        std::function<void()> apply;
        float tilt;
    };
    // The rows run in order on the same slab and each inherits the state left by the one before.
    // The slab stays turned by -10 from the first row on, which is why the later "back on" rows
    // expect 10. Tilt has no sign, so -10 degrees reads as 10.
    const std::vector<Row> rows = {
        {"turned the other way",
         [&] {
             ground->transform()->set_eulerAngles({-10, 0, 0});
         },
         10},
        {"moved off the Map layer", [&] { ground->gameObject()->set_layer(WorldLayers::Focus); }, 0},
        {"back on the Map layer", [&] { ground->gameObject()->set_layer(WorldLayers::Map); }, 10},
        {"made a trigger", [&] { ground->set_isTrigger(true); }, 0},
        {"a trigger no more", [&] { ground->set_isTrigger(false); }, 10},
        {"switched off", [&] { ground->set_enabled(false); }, 0},
        {"switched on", [&] { ground->set_enabled(true); }, 10},
        {"raised and turned",
         [&] {
             ground->transform()->set_eulerAngles({25, 0, 0});
         },
         25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        EXPECT_EQ(CheckerNormal(), FreshNormal()) << "before";
        row.apply();
        // No frame has passed and the model has not moved, so the rays are the same as before the
        // change. Only noticing the changed ground can give the new normal.
        EXPECT_EQ(CheckerNormal(), FreshNormal()) << "in the same frame";
        for (int frame = 0; frame < 240; ++frame) {
            Step();
            const glm::vec3 fresh = FreshNormal();
            // While the model tilts, its forward turns and the ray origins move, so the checker
            // may be reusing its last cast. The slab's top is flat, so a reused normal must still
            // equal the fresh one.
            ASSERT_EQ(CheckerNormal(), fresh) << "frame " << frame;
        }
        EXPECT_NEAR(Tilt(), row.tilt, 1.0f);
    }
}

}  // namespace
