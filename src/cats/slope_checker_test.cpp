#include "cats/slope_checker.h"

#include <gtest/gtest.h>

#include "cats/cat_test_support.h"
#include "foundation/world_layers.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"

namespace {

class SlopeCheckerTest : public CatTestBase {
protected:
    SlopeCheckerTest() {
        WorldLayers::Install();
        root = engine::GameObject::Create("cat");
        model = engine::GameObject::Create("model", root->transform());
        checker = root->AddComponent<SlopeChecker>();
        checker->SetTargetTransform(model->transform());
        checker->updateEnabled = true;
    }
    // Ground on "Map" under the cat, tilted about the x axis by `degrees`.
    void Ground(float degrees, int layer = WorldLayers::Map) {
        engine::GameObject* box = engine::GameObject::Create("ground");
        box->set_layer(layer);
        box->transform()->set_eulerAngles({degrees, 0, 0});
        box->transform()->set_position(glm::vec3(0, -0.5f, 0));
        box->AddComponent<engine::BoxCollider>()->set_size({20, 1, 20});
    }
    static float Pitch(engine::Transform* t) {
        float x = t->eulerAngles().x;
        return x > 180 ? x - 360 : x;
    }
    engine::GameObject* root = nullptr;
    engine::GameObject* model = nullptr;
    SlopeChecker* checker = nullptr;
};

TEST_F(SlopeCheckerTest, TheDefaultsAreTheCheckersOwn) {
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

}  // namespace
