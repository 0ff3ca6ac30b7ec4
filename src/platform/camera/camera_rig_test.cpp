/*
 * Exercises the camera rig from curve arithmetic up to whole frames. The curve and blend-weight
 * tests call the functions directly. The rig tests build a main camera with a brain, add virtual
 * cameras, advance frames with Step and then read where the rendering camera ended up. Most of
 * them set the blend to Cut so that one step shows the final pose, and the expected positions are
 * worked out by hand from simple coordinates.
 */
#include <gtest/gtest.h>

#include "platform/camera/animation_curve.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "testing/test_support.h"

using namespace engine;

namespace {

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndHoldsTheEnds) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_NEAR(line.Evaluate(0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(line.Evaluate(-1.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(line.Evaluate(3.0f), 4.0f, 1e-5f);

    // Flat tangents: a smooth step, slow at both ends.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
    // Eased by 3u² - 2u³: 3 * 0.0625 - 2 * 0.015625 = 0.15625, where a straight line would give
    // 0.25.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-5f);

    // Tangents count: a steep start overshoots the straight line early on.
    AnimationCurve steep({{0, 0, 0, 3}, {1, 1, 0, 0}});
    // The starting slope of 3 adds 0.128 * 3 to the eased 0.104, so the curve is near 0.49 here.
    EXPECT_GT(steep.Evaluate(0.2f), 0.2f);
    // Keys added out of order are kept in time order; a key at an existing time replaces it.
    AnimationCurve c;
    c.AddKey({1, 10});
    c.AddKey({0, 0});
    c.AddKey({1, 20});
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c.keys()[1].value, 20.0f);
}

TEST(CameraBlendWeightTest, StylesStartAtZeroAndEndAtOne) {
    // Weights that miss 0 or 1 at the ends would make the picture jump when a blend starts or
    // finishes. Cut is tested apart because it is 1 from the start.
    for (auto style : {CameraBlendStyle::EaseInOut, CameraBlendStyle::EaseIn, CameraBlendStyle::EaseOut,
                       CameraBlendStyle::HardIn, CameraBlendStyle::HardOut, CameraBlendStyle::Linear}) {
        EXPECT_NEAR(CameraBlendWeight(style, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(CameraBlendWeight(style, 1.0f), 1.0f, 1e-6f);
    }
    EXPECT_EQ(CameraBlendWeight(CameraBlendStyle::Cut, 0.0f), 1.0f);
    // A hard-out blend leaves the old view faster than an ease in and out.
    EXPECT_GT(CameraBlendWeight(CameraBlendStyle::HardOut, 0.25f),
              CameraBlendWeight(CameraBlendStyle::EaseInOut, 0.25f) + 0.3f);
}

// Gives each test a tagged main camera carrying a brain, on a portrait screen. No virtual camera
// exists until a test makes one.
class CameraRigTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        Screen::SetResolution(1080, 1920);
        GameObject* go = GameObject::Create("Main Camera");
        go->set_tag("MainCamera");
        camera = go->AddComponent<Camera>();
        brain = go->AddComponent<CameraBrain>();
    }
    // Cameras share priority 10 unless told otherwise, so among those the order of enabling
    // decides which is live.
    VirtualCamera* Vcam(const std::string& name, glm::vec3 position, int priority = 10) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(position);
        auto* v = go->AddComponent<VirtualCamera>();
        v->priority = priority;
        return v;
    }
    glm::vec3 CameraPosition() const { return camera->transform()->position(); }

    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(CameraRigTest, HighestPriorityLiveCameraWinsAndTheLatestEnabledBreaksTies) {
    brain->defaultBlend.style = CameraBlendStyle::Cut;
    VirtualCamera* a = Vcam("a", {1, 0, 0}, 10);
    VirtualCamera* b = Vcam("b", {2, 0, 0}, 20);
    Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_NEAR(CameraPosition().x, 2.0f, 1e-5f);

    b->set_enabled(false);
    Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_NEAR(CameraPosition().x, 1.0f, 1e-5f);

    // Equal priorities: the one enabled last is live.
    b->priority = 10;
    b->set_enabled(true);
    Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    // Switching a off and on again makes it the most recently enabled, which takes the tie back
    // from b.
    a->set_enabled(false);
    a->set_enabled(true);
    Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
}

TEST_F(CameraRigTest, BlendsOverTheDefaultBlendTimeAndACutJumps) {
    VirtualCamera* a = Vcam("a", {0, 0, 0});
    brain->defaultBlend = {CameraBlendStyle::EaseInOut, 1.0f};
    // This step gives the brain its first pose. Without it the change to b would be a cut, as
    // there would be nothing to blend from.
    Step();
    VirtualCamera* b = Vcam("b", {10, 0, 0});
    // Although disabled, a remains the view that the blend starts from.
    a->set_enabled(false);
    // 30 steps of 1/60 s are half of the one-second blend, where the ease has weight 0.5 and x is
    // 5.
    Step(30, 1.0f / 60.0f);  // half the blend
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_NEAR(CameraPosition().x, 5.0f, 0.3f);
    // One step more than the 30 left, so rounding in the summed time cannot leave the blend
    // unfinished.
    Step(31, 1.0f / 60.0f);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(CameraPosition().x, 10.0f, 1e-4f);

    brain->defaultBlend.style = CameraBlendStyle::Cut;
    a->set_enabled(true);
    b->set_enabled(false);
    Step();
    EXPECT_NEAR(CameraPosition().x, 0.0f, 1e-5f);
}

TEST_F(CameraRigTest, HardOutLeavesQuicklyAndAMoveInLateUpdateIsInTheSameFrame) {
    VirtualCamera* a = Vcam("a", {0, 0, 0});
    brain->defaultBlend = {CameraBlendStyle::HardOut, 1.0f};
    Step();
    a->set_enabled(false);
    Vcam("b", {10, 0, 0});
    // The weight at 0.25 is 1 - 0.75³, about 0.58, so x is near 5.8; an ease in and out would only
    // reach about 1.6.
    Step(15, 1.0f / 60.0f);  // a quarter of the blend: more than half the way
    EXPECT_GT(CameraPosition().x, 5.0f);

    // Moves a virtual camera during LateUpdate. If the brain resolved earlier in the frame, the
    // rendering camera would show the move one frame late.
    struct Mover : Component {
        VirtualCamera* v = nullptr;
        void LateUpdate() override { v->transform()->set_position({v->transform()->position().x, 7, 0}); }
    };
    // Lets the blend to b run out, so that only the cut to c is measured below.
    Step(60);
    // Priority 50 beats b, which is still enabled at 10.
    VirtualCamera* c = Vcam("c", {0, 0, 0}, 50);
    brain->defaultBlend.style = CameraBlendStyle::Cut;
    GameObject::Create("mover")->AddComponent<Mover>()->v = c;
    Step();
    EXPECT_NEAR(CameraPosition().y, 7.0f, 1e-5f);
}

TEST_F(CameraRigTest, ComposerPutsTheLookAtTargetAtItsScreenHeight) {
    brain->defaultBlend.style = CameraBlendStyle::Cut;
    GameObject* target = GameObject::Create("target");
    target->transform()->set_position({0, 0, 20});
    VirtualCamera* v = Vcam("v", {0, 10, 0});
    v->composer.screenY = 0.28f;
    // Without damping the aim must be exact after a single step.
    v->composer.horizontalDamping = v->composer.verticalDamping = 0.0f;
    v->set_LookAt(target->transform());
    Step();
    // Viewport coordinates run from 0 to 1, so the target should be centred across and 0.28 of the
    // way up.
    const glm::vec3 vp = camera->WorldToViewportPoint(target->transform()->position());
    EXPECT_NEAR(vp.x, 0.5f, 1e-3f);
    EXPECT_NEAR(vp.y, 0.28f, 1e-3f);

    // With damping the aim settles over time instead of jumping.
    v->composer.verticalDamping = 1.0f;
    // Moving the wanted height from 0.28 to 0.65 gives the damping something to smooth: one step
    // must fall short of 0.6 and 300 more must arrive.
    v->composer.screenY = 0.65f;
    Step();
    EXPECT_LT(camera->WorldToViewportPoint(target->transform()->position()).y, 0.6f);
    Step(300);
    EXPECT_NEAR(camera->WorldToViewportPoint(target->transform()->position()).y, 0.65f, 2e-3f);
}

TEST_F(CameraRigTest, FollowKeepsTheOffsetAndTheDollyRidesItsPath) {
    brain->defaultBlend.style = CameraBlendStyle::Cut;
    GameObject* cat = GameObject::Create("cat");
    cat->transform()->set_position({5, 0, 5});
    // The offset from the cat is (5, 3, 0) - (5, 0, 5) = (0, 3, -5), so a cat at (8, 0, 6) puts
    // the camera at (8, 3, 1).
    VirtualCamera* v = Vcam("v", {5, 3, 0});
    v->set_Follow(cat->transform());
    Step();
    cat->transform()->set_position({8, 0, 6});
    Step();
    EXPECT_NEAR(glm::length(CameraPosition() - glm::vec3(8, 3, 1)), 0.0f, 1e-4f);

    auto* dolly = v->gameObject()->AddComponent<TrackedDolly>();
    dolly->waypoints = {{0, 5, 0}, {10, 5, 0}, {10, 5, 10}};
    // Positions count waypoints from 0, so 1.5 is halfway between the second and third, at (10, 5,
    // 5).
    dolly->pathPosition = 1.5f;
    Step();
    EXPECT_NEAR(glm::length(CameraPosition() - glm::vec3(10, 5, 5)), 0.0f, 1e-4f);
    // The dolly now picks its own place: the path point nearest to a cat at (3, 0, -2) is (3, 5,
    // 0), on the first segment.
    dolly->autoDolly = true;
    cat->transform()->set_position({3, 0, -2});
    Step();
    EXPECT_NEAR(glm::length(CameraPosition() - glm::vec3(3, 5, 0)), 0.0f, 1e-4f);
    // A switched-off dolly leaves the camera where it is.
    dolly->set_enabled(false);
    // Follow is cleared too, so that neither it nor the dolly has a say in the position.
    v->set_Follow(nullptr);
    v->transform()->set_position({1, 1, 1});
    Step();
    EXPECT_NEAR(glm::length(CameraPosition() - glm::vec3(1, 1, 1)), 0.0f, 1e-4f);
}

TEST_F(CameraRigTest, NoiseShakesTheAimOnlyWithAmplitudeAndFieldOfViewReachesTheCamera) {
    brain->defaultBlend.style = CameraBlendStyle::Cut;
    VirtualCamera* v = Vcam("v", {0, 0, 0});
    v->fieldOfView = 80.0f;
    Step(10);
    EXPECT_EQ(camera->fieldOfView, 80.0f);
    EXPECT_NEAR(glm::length(camera->transform()->forward() - glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
    v->noise.amplitudeGain = 1.0f;
    // The largest swing over 120 frames is kept because a single frame may catch the shake near
    // its centre.
    float largest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Step();
        largest = std::max(largest, glm::length(camera->transform()->forward() - glm::vec3(0, 0, 1)));
    }
    // For small angles the distance between two unit directions is about the angle in radians, so
    // the bounds are roughly 0.06 and 1.1 degrees.
    EXPECT_GT(largest, 1e-3f);
    EXPECT_LT(largest, 0.02f);  // a shake of a fraction of a degree
}

}  // namespace
