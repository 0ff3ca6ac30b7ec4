// A tree between the orbiting camera and the cat it looks at is not drawn while it is in the way.
#include "world/focus_occluder.h"

#include "models/models.h"
#include "platform/anim/animator.h"
#include "platform/render/mesh_renderer.h"
#include "world/camera_test_rig.h"

namespace {

using engine::Bounds;

TEST(FocusOccluderLine, OnlyALineThroughTheBoxBlocks) {
    const Bounds box(glm::vec3(0, 2, 0), glm::vec3(2, 4, 2));
    struct Case {
        glm::vec3 eye, target;
        bool blocks;
        const char* what;
    };
    for (const Case& c : {
             Case{{0, 2, -10}, {0, 2, 10}, true, "straight through"},
             Case{{5, 2, -10}, {5, 2, 10}, false, "beside it"},
             Case{{0, 10, -10}, {0, 9, 10}, false, "over it"},
             Case{{0, 2, -10}, {0, 2, -3}, false, "stopping short of it"},
             Case{{0, 8, -8}, {0, 0.5f, 0}, true, "a cat under the crown"},
             Case{{0, 2, -10}, {0, 2, -1.05f}, false, "a target at its edge is not behind it"},
             Case{{0.95f, 2, -10}, {0.95f, 2, 10}, false, "grazing its side"},
         })
        EXPECT_EQ(FocusOccluder::Blocks(c.eye, c.target, box), c.blocks) << c.what;
    EXPECT_FALSE(FocusOccluder::Blocks({0, 2, 0}, {0, 2, 0.1f}, box)) << "a line shorter than the clearance";
}

class FocusOccluderTest : public CameraTestIsland {};

TEST_F(FocusOccluderTest, ATreeInTheWayOfTheOrbitIsHiddenAndComesBackWhenTheWayIsClear) {
    Step(30);  // the camera settled on its top view
    engine::GameObject* cat = engine::GameObject::Create("Cat");
    const glm::vec3 eye = controller->mainCamera->transform()->position();
    const glm::vec3 ahead = controller->mainCamera->transform()->forward();
    cat->transform()->set_position(eye + ahead * 30.0f);
    engine::GameObject* tree = models::BuildTree("round");
    auto* occluder = tree->AddComponent<FocusOccluder>();
    // Half way along the line, its middle on it.
    const std::vector<engine::Renderer*> parts = tree->GetComponentsInChildren<engine::Renderer>();
    ASSERT_FALSE(parts.empty());
    Bounds box = parts.front()->bounds();
    for (engine::Renderer* r : parts) box.Encapsulate(r->bounds());
    tree->transform()->set_position(eye + ahead * 15.0f - (box.center - tree->transform()->position()));
    auto drawn = [&] {
        for (engine::Renderer* r : parts)
            if (!r->enabled()) return false;
        return true;
    };
    Step();
    EXPECT_TRUE(drawn()) << "the top view hides nothing";
    controller->cameraMode = CameraController::CameraMode::focus;
    controller->cameraTarget = engine::Ref<engine::Transform>(cat->transform());
    Step();
    EXPECT_TRUE(occluder->IsHidden());
    EXPECT_FALSE(drawn());
    // The cat walks out from behind it.
    cat->transform()->set_position(eye + ahead * 30.0f +
                                   controller->mainCamera->transform()->right() * 20.0f);
    Step();
    EXPECT_FALSE(occluder->IsHidden());
    EXPECT_TRUE(drawn());
    // Behind it again, seen from where the camera is now, then the orbit ends.
    Bounds now = parts.front()->bounds();
    for (engine::Renderer* r : parts) now.Encapsulate(r->bounds());
    const glm::vec3 from = controller->mainCamera->transform()->position();
    cat->transform()->set_position(from + (now.center - from) * 2.0f - glm::vec3(0, 0.3f, 0));
    Step();
    EXPECT_FALSE(drawn());
    controller->cameraMode = CameraController::CameraMode::normal;
    Step();
    EXPECT_TRUE(drawn());
}

TEST_F(FocusOccluderTest, WhatTheCameraLooksAtIsNeverHiddenFromIt) {
    Step(30);
    const glm::vec3 eye = controller->mainCamera->transform()->position();
    const glm::vec3 ahead = controller->mainCamera->transform()->forward();
    // A building looked at from its window: its roof stands on the line to the building's middle.
    engine::GameObject* building = engine::GameObject::Create("Building");
    building->transform()->set_position(eye + ahead * 30.0f);
    engine::GameObject* roof = models::BuildTree("round");
    roof->transform()->SetParent(building->transform(), false);
    auto* occluder = roof->AddComponent<FocusOccluder>();
    const std::vector<engine::Renderer*> parts = roof->GetComponentsInChildren<engine::Renderer>();
    ASSERT_FALSE(parts.empty());
    Bounds box = parts.front()->bounds();
    for (engine::Renderer* r : parts) box.Encapsulate(r->bounds());
    roof->transform()->set_position(eye + ahead * 15.0f - (box.center - roof->transform()->position()));
    controller->cameraMode = CameraController::CameraMode::focus;
    controller->cameraTarget = engine::Ref<engine::Transform>(building->transform());
    Step();
    EXPECT_FALSE(occluder->IsHidden()) << "the building's own roof stays while the building is looked at";
    // A cat behind the same roof: the roof goes.
    engine::GameObject* cat = engine::GameObject::Create("Cat");
    cat->transform()->set_position(eye + ahead * 30.0f);
    controller->cameraTarget = engine::Ref<engine::Transform>(cat->transform());
    Step();
    EXPECT_TRUE(occluder->IsHidden());
}

// A tree's sway advances every frame, but its crown is posed only for a drawn frame or when the
// occluder measures it in an orbit: then it stands where a tree posed every frame stands.
TEST_F(FocusOccluderTest, ASwayingCrownIsPosedOnlyWhenDrawnOrMeasured) {
    Step(30);
    engine::GameObject* tree = models::BuildTree("round");
    tree->AddComponent<FocusOccluder>();
    engine::GameObject* twin = models::BuildTree("round");
    auto* lazy = tree->GetComponent<engine::Animator>();
    auto* eager = twin->GetComponent<engine::Animator>();
    ASSERT_TRUE(lazy && eager);
    eager->cullingMode = engine::AnimatorCullingMode::AlwaysAnimate;
    lazy->Play("sway", 0, 0.3f);
    eager->Play("sway", 0, 0.3f);
    engine::Transform* crown = tree->transform()->Find("crown");
    engine::Transform* twinCrown = twin->transform()->Find("crown");
    ASSERT_TRUE(crown && twinCrown);
    const glm::quat still = crown->localRotation();
    Step(45);
    EXPECT_EQ(lazy->posesApplied(), 0u) << "no frame drawn, no orbit: the crown waits";
    EXPECT_EQ(crown->localRotation(), still);
    EXPECT_NE(twinCrown->localRotation(), still) << "the twin swayed";
    EXPECT_GT(lazy->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f) << "the sway's clock went on";
    engine::GameObject* cat = engine::GameObject::Create("Cat");
    controller->cameraMode = CameraController::CameraMode::focus;
    controller->cameraTarget = engine::Ref<engine::Transform>(cat->transform());
    Step();
    EXPECT_GT(lazy->posesApplied(), 0u);
    EXPECT_EQ(crown->localRotation(), twinCrown->localRotation()) << "measured as a tree posed every frame";
}

}  // namespace
