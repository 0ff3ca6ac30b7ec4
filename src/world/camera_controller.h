#pragma once
// The world camera: a top view the player pans and zooms (normal), an orbit around a cat or facility
// (focus) and scripted sequences (eventCam). It lives on the rendering camera's object and drives three
// virtual cameras of the rig; the brain there turns whichever is enabled into the picture, so tap rays
// from `mainCamera` use the pose that is on screen.
//
// Every per-frame approach eases: each frame the value moves min(1, dt * k) of the remaining way.
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "foundation/singleton.h"
#include "platform/camera/animation_curve.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/routine.h"
#include "platform/physics/physics.h"

namespace engine {
class Camera;
class Collider;
}  // namespace engine

class CameraEvent;

class CameraController : public Singleton<CameraController> {
public:
    enum class CameraMode { normal = 0, focus = 1, eventCam = 2 };
    enum class ScreenOffsetY { none = -1, facility = 0, cat = 1, interaction = 2, screenshot = 3 };
    enum class FocusCameraRotation {
        none = 0,
        left = 1,
        leftUp = 2,
        right = 3,
        up = 4,
        objectFront = 5,
        atelier = 6
    };

    engine::Camera* mainCamera = nullptr;
    engine::Ref<engine::Transform> quad;
    std::optional<glm::vec3> touchOrigin;
    CameraMode cameraMode = CameraMode::normal;
    engine::Ref<engine::Transform> cameraTarget;
    bool IsTweening = false;
    bool onEventSequence = false;
    ScreenOffsetY currentScreeOffsetY = ScreenOffsetY::none;
    engine::Ref<engine::VirtualCamera> normalCam, focusCam, eventCam;
    engine::CameraBrain* cameraBrain = nullptr;
    float tweenDuration = 1.0f;
    int groundAndMapMask = 0;
    int groundMask = 0;
    glm::vec3 deltaPan{0.0f};
    engine::Ref<engine::Collider> panLimitCollider_outbound, panLimitCollider_inbound;
    float clampDeltaPan = 3.0f;
    float defaultFocusCamZoomDist_catInteraction = 5.0f;
    float defaultFocusCamZoomDist_churuAction = 7.0f;
    float defaultFocusCamZoomDist_cat = 20.0f;
    float defaultFocusCamZoomDist_facility = 28.0f;
    glm::vec2 defaultFocusCamRotXY{0.0f, 30.0f};
    std::vector<glm::vec3> TopViewCamDefaultPosition;
    float distance = 30.0f;
    float distanceNormalDefault = 60.0f;
    float distanceNormalMin = 20.0f, distanceNormalMax = 200.0f;
    float distanceFocusMin = 10.0f, distanceFocusMax = 50.0f;
    float deltaZoom = 0.0f;
    float mobileZoomThreshold = 0.1f;
    float rot_X = 0.0f, rot_Y = 0.0f;
    float rot_dx = 0.0f, rot_dy = 0.0f;
    float minX = -30.0f, maxX = 70.0f;
    float rot_xSpeed = 200.0f, rot_ySpeed = 200.0f;
    float lerpSpeed = 5.0f;
    float zoomSpeed = 100.0f;
    float zoomSpeedEditor = 250.0f, zoomSpeedEditorFocus = 10.0f;
    float zoomSpeedMobile = 1.0f, zoomSpeedMobileFocus = 0.1f;
    float rotateSpeedMobile = 0.2f;
    glm::vec3 defaultPosition{0.0f};
    glm::quat defaultRotation{1, 0, 0, 0};
    // Zoom-rate factor of the orbit by distance / distanceFocusMax.
    engine::AnimationCurve distanceCurveZoom = engine::AnimationCurve::Linear(0, 0.5f, 1, 1.5f);
    engine::Ref<CameraEvent> camEvent;
    float moveDuration = 1.0f;
    float targetCameraHeightFromGround = 2.0f;
    static constexpr float groundCheckDistance = 100.0f;
    glm::vec3 groundCheckDistanceVector{0.0f, 100.0f, 0.0f};
    bool isPanning = false, isRotating = false, isZooming = false;
    float timestamp = 0.0f;
    // The share of the screen height, from the bottom, that the window opening with a focus will
    // cover (0.5 for a facility's window, 0.2 for a cat's detail window, 0 in screenshot mode). While
    // no screen offset is set, the focus target is framed in the middle of the part left uncovered.
    float uiOffsetBase = 0.0f;

    static CameraEvent* CamEvent();

    void Init();
    void SetNormalCamDefaultPosition();
    engine::RoutineHandle EnterEvent(engine::Routine sequence, engine::CameraBlendStyle blendStyle);
    void ExitEvent(CameraMode to);
    void MoveTo(engine::Transform* target, float distance);
    void MoveToDecoPos(glm::vec3 camPos, std::function<void()> onStart = {},
                       std::function<void()> onComplete = {});

    // Focus.
    void SetFocusTarget(engine::GameObject* target, const std::string& targetName);
    void EnterFocus(FocusCameraRotation focusCameraRotation, engine::CameraBlendStyle blendStyle);
    void ExitFocus();
    void ChangeFocusTarget(engine::GameObject* target, bool tween);
    void UpdateFocusTarget(engine::Transform* target);
    void SetFocusOffset(ScreenOffsetY offset);
    void RotateFocusTarget(float newDistance, bool isTweenOnEnd);
    static FocusCameraRotation RotationForTarget(const std::string& targetName);
    // The target's height on screen for an offset, as a fraction of the screen height from the top
    // (0.5 = centre).
    static float ScreenYForOffset(ScreenOffsetY offset);

    float ClampAngle(float angle) const;
    static float ConvertAngle(float angle);
    static float ConvertAngleToMinus(float angle);
    engine::Routine DelayedAction(std::function<void()> action, float delay);

    // The orbit point around the current target at the current yaw, pitch and distance.
    glm::vec3 OrbitPoint(glm::vec3 targetPosition) const;
    // Ground look-ups: the plane y = 0 under the pointer, and the ground layer under a screen point.
    std::optional<glm::vec3> PlaneHitUnderPointer() const;
    std::optional<glm::vec3> GroundHitAt(glm::vec2 screenPosition) const;

    void Update() override;

protected:
    void OnCreated() override;

private:
    void HandleTouches();
    void HandleMouse();
    void Zoom(float input, float speed);
    void PanInput(bool oneFinger);
    void PanUpdate();
    void RotateInputTouch();
    void RotateInputMouse();
    void OrbitUpdate();
    void PlaceTopViewBehindTarget();
    void SetDefaultFocusCam(FocusCameraRotation rotation);
    float PitchTowards(glm::vec3 position) const;
    glm::vec2 PointerPosition() const;
    engine::Routine RotateRoutine(float newDistance, bool isTweenOnEnd);
    engine::Routine ClearTweeningAfter(float delay, bool setTouchOrigin);
    // The top view's ray to the ground, kept while the camera and the ground stand still.
    engine::RememberedRay groundRay_;
};
