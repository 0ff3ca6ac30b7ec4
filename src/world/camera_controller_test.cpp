/*
 * The tests drive a controller on the CameraTestIsland rig: they queue pointer or touch input,
 * step frames, then read the mode, the orbit numbers and the virtual camera poses. Public fields
 * are also written directly to reach a state quickly, such as a pending pan or the event mode.
 * Most waits last a little longer than the 1 second default of tweenDuration and moveDuration, so
 * IsTweening can be checked on both sides of its end. Poses that ease toward a goal are compared
 * with tolerances, while exact comparisons are kept for values that must be set or left untouched.
 */
#include "world/camera_controller.h"

#include <gtest/gtest.h>

#include "world/camera_test_rig.h"
#include "world/input_manager.h"
#include "world/world_ports_test_support.h"

using namespace engine;

namespace {

using CameraControllerTest = CameraTestIsland;

// The start position is checked loosely, within half a unit. The rendering camera must match the
// top view much more closely, because the brain takes its pose from the enabled virtual camera.
TEST_F(CameraControllerTest, InitPutsTheTopViewAtTheIslandsStartAndFindsThePanLimits) {
    EXPECT_NEAR(glm::length(controller->normalCam->transform()->position() - glm::vec3(0, 50, -50)), 0.0f,
                0.5f);
    EXPECT_TRUE(controller->panLimitCollider_outbound);
    EXPECT_TRUE(controller->panLimitCollider_inbound);
    EXPECT_EQ(controller->cameraMode, CameraController::CameraMode::normal);
    // The picture is the top view's.
    EXPECT_NEAR(
        glm::length(Camera::main()->transform()->position() - controller->normalCam->transform()->position()),
        0.0f, 1e-3f);
}

// Six strokes of 20 frames at 30 pixels pull the ground 3600 pixels in total, far more than the
// limits allow. The expected numbers are an outer limit of z = 50 during the drag and an inner one
// of z = 30 after letting go.
TEST_F(CameraControllerTest, DraggingStopsAtTheOuterLimitAndTheViewDriftsBackInside) {
    float farthest = 0.0f;
    Mouse(centre, true, true, false);
    for (int drag = 0; drag < 6; ++drag) {
        glm::vec2 p = centre;
        for (int i = 0; i < 20; ++i) {
            p.y -= 30.0f;  // pulling the ground toward the player pushes the view forward
            Mouse(p, false, true, false);
            farthest = std::max(farthest, ViewCentre().z);
        }
        // The button is released before the pointer returns to the centre, and pressed again
        // there. Without the release, the jump back would count as a drag in the opposite
        // direction.
        Mouse(p, false, false, true);
        Mouse(centre, true, true, false);
    }
    // This lower bound gives the next check its meaning: the view has to pass the inner limit at
    // 30 for the outer one at 50 to be tested.
    EXPECT_GT(farthest, 40.0f);
    EXPECT_LE(farthest, 50.0f + 0.01f);
    Mouse(centre, false, false, true);
    Seconds(3);
    EXPECT_LE(ViewCentre().z, 30.0f + 0.05f);
    // The comparison is exact, so the remaining pan must end at zero and not merely ease toward
    // it.
    EXPECT_EQ(controller->deltaPan, glm::vec3(0.0f));
}

TEST_F(CameraControllerTest, MissingPanLimitsAreLoggedAndTheViewStays) {
    // Only the inner limit is removed. The pan is then written straight into deltaPan, so without
    // the early stop the view would move in the next frames.
    controller->panLimitCollider_inbound = nullptr;
    const glm::vec3 before = controller->normalCam->transform()->position();
    controller->deltaPan = {1, 0, 1};
    Step(5);
    EXPECT_NEAR(glm::length(controller->normalCam->transform()->position() - before), 0.0f, 1e-3f);
}

TEST_F(CameraControllerTest, WheelZoomStaysBetweenTwentyAndTwoHundredUnitsFromTheGround) {
    auto groundDistance = [this] {
        Transform* n = controller->normalCam->transform();
        // The length of the view ray down to the plane y = 0. From (0, 50, -50) looking at the
        // origin, forward.y is about -0.707 and the result about 70.7. It needs a camera that
        // looks downward, as a level view would divide by zero.
        return -n->position().y / n->forward().y;
    };
    // 120 notches are more than enough to reach the limit, and the wait afterwards lets the easing
    // settle. The bounds are distanceNormalMin and distanceNormalMax.
    for (int i = 0; i < 120; ++i) Mouse(centre, false, false, false, 1.0f);
    Seconds(2);
    EXPECT_NEAR(groundDistance(), 20.0f, 0.1f);
    for (int i = 0; i < 120; ++i) Mouse(centre, false, false, false, -1.0f);
    Seconds(3);
    EXPECT_NEAR(groundDistance(), 200.0f, 0.5f);
}

TEST_F(CameraControllerTest, PinchesWaitForTheSecondFingerAndBlockPanningUntilEveryFingerLifts) {
    GameObject::Create("InputManager")->AddComponent<InputManager>()->isTouchMode = true;
    struct F {
        glm::vec2 pos, delta;
        TouchPhase phase;
    };
    // Each call is one frame. A finger's id is its index in the list, so the finger that stays
    // down after a lift must remain at index 0 to be recognised as the same one.
    auto touches = [this](std::vector<F> fingers) {
        InputSnapshot s;
        s.touchSupported = true;
        for (size_t i = 0; i < fingers.size(); ++i) {
            Touch t;
            t.fingerId = static_cast<int>(i);
            t.position = fingers[i].pos;
            t.deltaPosition = fingers[i].delta;
            t.phase = fingers[i].phase;
            s.touches.push_back(t);
        }
        Input::SetSnapshot(s);
        Step();
    };
    auto distanceToGround = [this] {
        Transform* n = controller->normalCam->transform();
        return -n->position().y / n->forward().y;
    };
    const float before = distanceToGround();
    touches({{{540, 800}, {0, 0}, TouchPhase::Began}});
    touches({{{540, 800}, {0, 0}, TouchPhase::Stationary}, {{540, 1100}, {0, 0}, TouchPhase::Began}});
    // Spreading within the first 0.1 s does nothing.
    touches({{{540, 780}, {0, -20}, TouchPhase::Moved}, {{540, 1120}, {0, 20}, TouchPhase::Moved}});
    EXPECT_FALSE(controller->isZooming);
    // These frames use up the 0.1 s of mobileZoomThreshold, after which the same kind of movement
    // counts as a pinch.
    Step(6);
    for (int i = 0; i < 10; ++i) {
        // The spread grows from 40 to 220 pixels, so the gap between the fingers goes from 380
        // (760 to 1140) to 740 (580 to 1320). Each finger moves 20 pixels a frame, in agreement
        // with the deltas passed.
        const float spread = 20.0f * static_cast<float>(i + 2);
        touches({{{540, 800 - spread}, {0, -20}, TouchPhase::Moved},
                 {{540, 1100 + spread}, {0, 20}, TouchPhase::Moved}});
    }
    EXPECT_TRUE(controller->isZooming);
    EXPECT_LT(distanceToGround(), before - 5.0f) << "fingers apart bring the view closer";

    // One finger lifts: the other is anchored but does not pan while the pinch holds.
    touches({{{540, 760}, {0, 0}, TouchPhase::Stationary}, {{540, 1140}, {0, 0}, TouchPhase::Ended}});
    ASSERT_TRUE(controller->touchOrigin.has_value());
    // The remaining finger moves 140 pixels, which would pan the view if the pinch did not still
    // hold.
    touches({{{540, 900}, {0, 140}, TouchPhase::Moved}});
    EXPECT_FALSE(controller->isPanning);
    // Three fingers do nothing at all.
    controller->isZooming = false;
    // isZooming was cleared by hand just before, so the check below shows that three fingers do
    // not set it again.
    touches({{{100, 100}, {0, 0}, TouchPhase::Moved},
             {{200, 200}, {0, 0}, TouchPhase::Moved},
             {{300, 300}, {0, 0}, TouchPhase::Moved}});
    EXPECT_FALSE(controller->isPanning);
    EXPECT_FALSE(controller->isZooming);
}

TEST_F(CameraControllerTest, FocusOnAFacilityAndBack) {
    auto island = InstallFake<IslandFacilitiesPort, FakeIslandFacilities>();
    // A reference to the fake's counter, so the check at the end reads the total after both
    // entering and leaving.
    const int& fades = island->fades;
    controller->SetFocusTarget(facility, "drinkShop");
    controller->SetFocusOffset(CameraController::ScreenOffsetY::facility);
    EXPECT_EQ(controller->cameraMode, CameraController::CameraMode::focus);
    EXPECT_TRUE(controller->IsTweening);
    // The key drinkShop selects the preset up, which adds 20 to the default pitch: 30 + 20 = 50.
    EXPECT_FLOAT_EQ(controller->rot_Y, controller->defaultFocusCamRotXY.y + 20.0f);
    EXPECT_FLOAT_EQ(controller->distance, 28.0f);
    // 0.9 s and then 0.2 s more fall on either side of the 1 second tween.
    Seconds(0.9f);
    EXPECT_TRUE(controller->IsTweening);
    Seconds(0.2f);
    EXPECT_FALSE(controller->IsTweening);
    Seconds(3);
    // The facility sits in the upper part of the picture, leaving the lower part to its window.
    const glm::vec3 vp = Camera::main()->WorldToViewportPoint(facility->transform()->position());
    EXPECT_NEAR(vp.x, 0.5f, 0.01f);
    // Viewport heights count from the bottom, whereas ScreenYForOffset counts from the top: 0.72
    // here is 0.28 there.
    EXPECT_NEAR(vp.y, 0.72f, 0.01f);
    EXPECT_NEAR(glm::length(Camera::main()->transform()->position() - facility->transform()->position()),
                28.0f, 0.1f);

    controller->ExitFocus();
    EXPECT_EQ(controller->cameraMode, CameraController::CameraMode::normal);
    Seconds(1.1f);
    EXPECT_FALSE(controller->IsTweening);
    EXPECT_EQ(fades, 2);
    EXPECT_EQ(controller->cameraTarget.get(), facility->transform()) << "the last target is kept";
    // Leaving shows the facility in the middle of the top view.
    EXPECT_NEAR(glm::length(ViewCentre() - glm::vec3(10, 0, 10)), 0.0f, 0.5f);
}

TEST_F(CameraControllerTest, RotationPresetsByFacilityKey) {
    struct Case {
        const char* key;
        CameraController::FocusCameraRotation rotation;
    };
    // The last key has no preset and shows the fallback.
    const Case cases[] = {
        {"drinkShop", CameraController::FocusCameraRotation::up},
        {"springride", CameraController::FocusCameraRotation::leftUp},
        {"objectFront", CameraController::FocusCameraRotation::objectFront},
        {"atelier", CameraController::FocusCameraRotation::atelier},
        {"fishingSpot", CameraController::FocusCameraRotation::none},
    };
    for (const Case& c : cases) EXPECT_EQ(CameraController::RotationForTarget(c.key), c.rotation) << c.key;

    // The atelier preset also replaces the facility distance of 28 with 8. Yaw becomes 0 + 5 and
    // pitch 30 - 5 = 25.
    controller->SetFocusTarget(facility, "atelier");
    EXPECT_FLOAT_EQ(controller->distance, 8.0f);
    EXPECT_FLOAT_EQ(controller->rot_X, controller->defaultFocusCamRotXY.x + 5.0f);
    EXPECT_FLOAT_EQ(controller->rot_Y, controller->defaultFocusCamRotXY.y - 5.0f);
}

TEST_F(CameraControllerTest, InFrontOfAnObjectTheHeadingIsWrappedNotClampedLikeAPitch) {
    facility->transform()->set_eulerAngles({0, 100, 0});
    controller->SetFocusTarget(facility, "objectFront");
    // The camera stands in front and looks back, so the heading is 100 + 180 = 280. Passed through
    // ClampAngle it would stop at maxX, 70, and face the wrong side. The two conversions below
    // shift by one turn: -400 + 360 and 280 - 360.
    EXPECT_NEAR(controller->rot_X, 280.0f, 1e-3f);
    EXPECT_FLOAT_EQ(controller->ClampAngle(280.0f), 70.0f);
    EXPECT_FLOAT_EQ(CameraController::ConvertAngle(-400.0f), -40.0f);
    EXPECT_FLOAT_EQ(CameraController::ConvertAngleToMinus(280.0f), -80.0f);
}

TEST_F(CameraControllerTest, TheOrbitKeepsItsClearanceAboveRaisedGround) {
    // A plateau whose object stands at height 0 while its top is at 10.
    GameObject* plateau = GameObject::Create("plateau");
    plateau->set_layer(WorldLayers::Map);
    auto* box = plateau->AddComponent<BoxCollider>();
    // The box spans heights 0 to 10 around an object at height 0. A clearance of 2 measured from
    // the object would give 2, but measured from the surface it gives the expected 12.
    box->set_center({0, 5, 0});
    box->set_size({200, 10, 200});
    facility->transform()->set_position({0, 10, 0});
    controller->defaultFocusCamRotXY = {0, -20};  // an orbit point below the plateau's top
    controller->SetFocusTarget(facility, "");
    Seconds(4);
    const float y = controller->focusCam->transform()->position().y;
    EXPECT_GT(y, 11.5f) << "the clearance is kept above the surface that was hit";
    EXPECT_LT(y, 12.5f);
    // Lifting the camera off the ground must not push the pitch out of its limits.
    EXPECT_GE(controller->rot_Y, controller->minX);
    EXPECT_LE(controller->rot_Y, controller->maxX);
}

TEST_F(CameraControllerTest, OrbitPitchStaysInItsLimitsAndTheYawWraps) {
    controller->SetFocusTarget(facility, "");
    Seconds(1.1f);
    Mouse(centre, true, true, false);
    glm::vec2 p = centre;
    for (int i = 0; i < 200; ++i) {
        p += glm::vec2(40, -40);
        // The snapshot is built by hand to report a movement of 400 a frame, so the pitch soon
        // reaches its limit and the yaw has to wrap. The asserts run every frame to catch a brief
        // overshoot.
        InputSnapshot s;
        s.mousePosition = p;
        s.mouseDelta = {400, -400};
        s.mouseHeld = 1;
        Input::SetSnapshot(s);
        Step();
        ASSERT_GE(controller->rot_Y, -30.0f);
        ASSERT_LE(controller->rot_Y, 70.0f);
        ASSERT_LE(std::abs(controller->rot_X), 360.0f);
    }
    EXPECT_FLOAT_EQ(controller->rot_Y, 70.0f);
}

TEST_F(CameraControllerTest, TweenedTargetSwitchFliesHighAndTakesTheNewDistanceAfterwards) {
    GameObject* other = GameObject::Create("other");
    other->transform()->set_position({-20, 0, 10});
    controller->SetFocusTarget(facility, "");
    Seconds(2);
    const glm::vec3 start = controller->focusCam->transform()->position();
    controller->ChangeFocusTarget(other, true);
    EXPECT_TRUE(controller->IsTweening);
    float highest = -1e9f;
    for (int i = 0; i < 60; ++i) {
        Step();
        highest = std::max(highest, controller->focusCam->transform()->position().y);
    }
    // Both targets stand at height 0, so a straight flight would stay near the starting height.
    // Five units more proves the arc.
    EXPECT_GT(highest, start.y + 5.0f);
    Step();
    EXPECT_FALSE(controller->IsTweening);
    EXPECT_EQ(controller->cameraTarget.get(), other->transform());
    // The tag decides the distance: a cat gets 20 where a facility gets 28. Without a tween the
    // new value is there at once, so no frame is stepped before the check.
    other->set_tag("Cat");
    controller->ChangeFocusTarget(other, false);
    EXPECT_FLOAT_EQ(controller->distance, 20.0f);
}

TEST_F(CameraControllerTest, TurningToFaceATargetTakesASecondAndMayKeepTheCameraFrozen) {
    facility->transform()->set_eulerAngles({0, 90, 0});
    controller->SetFocusTarget(facility, "");
    Seconds(1.1f);
    controller->RotateFocusTarget(5.0f, true);
    EXPECT_TRUE(controller->IsTweening);
    Seconds(1.1f);
    // Facing a target turned to 90 means 90 + 180 = 270, which is the same heading as -90.
    EXPECT_NEAR(controller->rot_X, -90.0f, 1.0f);
    EXPECT_NEAR(controller->distance, 5.0f, 0.1f);
    EXPECT_TRUE(controller->IsTweening) << "kept set at the end on request";
    // The second turn starts while the flag is still set from the first, and clears it at its end.
    controller->RotateFocusTarget(20.0f, false);
    Seconds(1.1f);
    EXPECT_FALSE(controller->IsTweening);
}

TEST_F(CameraControllerTest, GlidesAndTheirDefaults) {
    // A negative distance asks for the default, distanceNormalDefault, hence the 60 checked below.
    controller->MoveTo(facility->transform(), -1.0f);
    EXPECT_TRUE(controller->IsTweening);
    Seconds(1.1f);
    EXPECT_FALSE(controller->IsTweening);
    EXPECT_NEAR(glm::length(ViewCentre() - glm::vec3(10, 0, 10)), 0.0f, 0.1f);
    EXPECT_NEAR(glm::length(controller->normalCam->transform()->position() - glm::vec3(10, 0, 10)), 60.0f,
                0.1f);

    // Without a target some cat is used; without cats nothing moves.
    GameObject* cat = GameObject::Create("cat");
    cat->transform()->set_position({-10, 0, 0});
    // With a single cat in the roster, the choice of "some cat" has only one possible outcome.
    InstallFake<CatRosterPort, FakeCatRoster>()->cats = {cat->transform()};
    controller->MoveTo(nullptr, 30.0f);
    Seconds(1.1f);
    EXPECT_NEAR(glm::length(ViewCentre() - glm::vec3(-10, 0, 0)), 0.0f, 0.1f);

    bool started = false, completed = false;
    controller->MoveToDecoPos(
        {0, 40, -40}, [&] { started = true; }, [&] { completed = true; });
    Step();
    EXPECT_TRUE(started);
    EXPECT_TRUE(controller->IsTweening);
    Seconds(1.1f);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(controller->IsTweening);

    // In event mode a glide is ignored. The pose must be exactly the same after more than the
    // glide's duration.
    controller->cameraMode = CameraController::CameraMode::eventCam;
    const glm::vec3 before = controller->normalCam->transform()->position();
    controller->MoveTo(facility->transform(), 10.0f);
    Seconds(1.1f);
    EXPECT_EQ(controller->normalCam->transform()->position(), before);
}

}  // namespace
