#include "world/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/tween.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "player/play_data.h"
#include "world/camera_event.h"
#include "world/input_manager.h"
#include "world/world_ports.h"

using namespace engine;

namespace {

// The shortest rotation taking direction `from` onto `to` (both of unit length).
glm::quat RotationBetween(glm::vec3 from, glm::vec3 to) {
    // Rounding can push the dot product of unit vectors slightly past 1, and acos would then give
    // NaN.
    const float cosine = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
    glm::vec3 axis = glm::cross(from, to);
    // Parallel directions have no usable cross product, and normalizing it would divide by zero.
    // The same direction needs no turn; opposite ones need a half turn about any perpendicular
    // axis. For (0, 0, -1) the cross with the x axis gives (0, -1, 0).
    if (glm::length(axis) < 1e-6f) {
        if (cosine > 0) return glm::quat(1, 0, 0, 0);
        axis = glm::abs(from.x) < 0.9f ? glm::cross(from, glm::vec3(1, 0, 0))
                                       : glm::cross(from, glm::vec3(0, 1, 0));
    }
    return glm::angleAxis(std::acos(cosine), glm::normalize(axis));
}

// The share of the remaining gap to close in this frame: a rate of 5 over 0.02 seconds gives 0.1.
// The cap at 1 makes a very long frame land on the goal instead of overshooting it.
float EaseFactor(float rate) {
    return std::clamp(Time::deltaTime() * rate, 0.0f, 1.0f);
}

// Called once per frame it slows down as it nears the goal: with a factor of 0.1, a gap of 10
// shrinks to 9 and then to 8.1.
glm::vec3 EaseToward(glm::vec3 from, glm::vec3 to, float rate) {
    return glm::mix(from, to, EaseFactor(rate));
}

bool IsMobileInput() {
    // The input manager's answer takes precedence. The platform test is a fallback for when there
    // is no manager, and it requires touch support as well as a mobile platform.
    if (InputManager::HasInstance()) return InputManager::Instance()->IsMobile();
    return Input::touchSupported() && Application::isMobilePlatform();
}

Transform* TransformOf(const Ref<VirtualCamera>& cam) {
    return cam ? cam->transform() : nullptr;
}

void SetCamEnabled(const Ref<VirtualCamera>& cam, bool enabled) {
    if (VirtualCamera* v = cam.get()) v->set_enabled(enabled);
}

}  // namespace

// Gives null when there is no controller as well as when it has no event camera set, so callers
// have one check to make.
CameraEvent* CameraController::CamEvent() {
    CameraController* c = HasInstance() ? Instance() : nullptr;
    return c ? c->camEvent.get() : nullptr;
}

void CameraController::OnCreated() {
    Singleton<CameraController>::OnCreated();
    groundAndMapMask = LayerMask::GetMask({"Ground", "Map"});
    groundMask = LayerMask::GetMask({"Ground"});
    // The invisible ground: a flat collider far wider than any island, so ground casts almost always
    // meet something.
    GameObject* ground = GameObject::Create("CameraGroundQuad");
    ground->set_layer(LayerMask::NameToLayer("Ground"));
    auto* box = ground->AddComponent<BoxCollider>();
    box->set_size({1000.0f, 0.001f, 1000.0f});
    // The box is 0.001 high and its centre lies 0.0005 below zero, so its top is exactly at y = 0.
    // That is the same plane PlaneHitUnderPointer computes with.
    box->set_center({0.0f, -0.0005f, 0.0f});
    quad = Ref<Transform>(ground->transform());
    mainCamera = GetComponent<Camera>();
    cameraBrain = GetComponent<CameraBrain>();
}

void CameraController::Init() {
    const SaveData* save = PlayData::Data();
    const int island = save ? save->currentIslandIndex : 0;
    // An island outside the list keeps the place the top view already has. Without a top view
    // either, defaultPosition stays unchanged.
    if (island >= 0 && island < static_cast<int>(TopViewCamDefaultPosition.size())) {
        defaultPosition = TopViewCamDefaultPosition[island];
    } else if (Transform* n = TransformOf(normalCam)) {
        Log::Warning("no top view position for island " + std::to_string(island));
        defaultPosition = n->position();
    }
    // Taken from this object's own transform at this moment, and later given back to the top view
    // whenever its position is set directly.
    defaultRotation = transform()->rotation();
    SetNormalCamDefaultPosition();
    auto colliderTagged = [](const char* tag) -> Ref<Collider> {
        // Takes the first tagged object that has a collider and skips those without one. An empty
        // result stays empty, and PanUpdate then refuses to pan.
        for (GameObject* go : GameObject::FindGameObjectsWithTag(tag))
            if (auto* c = go->GetComponent<Collider>()) return Ref<Collider>(c);
        return {};
    };
    panLimitCollider_outbound = colliderTagged("CameraPanLimit_OutBound");
    panLimitCollider_inbound = colliderTagged("CameraPanLimit_InBound");
    if (CameraEvent* e = camEvent.get()) e->Init();
}

void CameraController::SetNormalCamDefaultPosition() {
    if (Transform* n = TransformOf(normalCam)) {
        n->set_position(defaultPosition);
        n->set_rotation(defaultRotation);
    }
}

// ---------------------------------------------------------------------------------------------
// The frame.

void CameraController::Update() {
    // A blend or glide owns the camera positions while this is set. Handling input here as well
    // would pull the camera away from it.
    if (IsTweening) return;
    bool overUI = false;
    if (IsMobileInput()) {
        overUI = InputManager::IsFingerOverUI();
        if (!overUI) HandleTouches();
    } else {
        overUI = InputManager::IsMouseOverUI();
        if (!overUI) HandleMouse();
    }
    // Over the UI, leftover pan and turn are dropped at once, so the view doesn't keep drifting
    // behind a window.
    if (overUI) {
        deltaPan = glm::vec3(0.0f);
        rot_dx = rot_dy = 0.0f;
    }
    if (cameraMode == CameraMode::focus) {
        if (currentScreeOffsetY == ScreenOffsetY::none && focusCam) {
            // The middle of the range from uiOffsetBase to 1: a base of 0.2 gives 0.2 + 0.8 * 0.5
            // = 0.6. This applies while no named offset is chosen; SetFocusOffset writes the value
            // otherwise.
            focusCam->composer.screenY = uiOffsetBase + (1.0f - uiOffsetBase) * 0.5f;
        }
        OrbitUpdate();
        PlaceTopViewBehindTarget();
    } else {
        PanUpdate();
    }
}

glm::vec2 CameraController::PointerPosition() const {
    if (IsMobileInput() && Input::touchCount() > 0) return Input::GetTouch(0).position;
    return glm::vec2(Input::mousePosition());
}

std::optional<glm::vec3> CameraController::PlaneHitUnderPointer() const {
    if (!mainCamera) return std::nullopt;
    const Ray ray = mainCamera->ScreenPointToRay(glm::vec3(PointerPosition(), 0.0f));
    // A ray level with the plane never meets it, and the division below would blow up.
    if (std::abs(ray.direction.y) < 1e-6f) return std::nullopt;
    // The number of steps along the ray down to y = 0: from a height of 50 with a direction of
    // -0.5 it is 100. A negative result means the plane lies behind the camera.
    const float t = -ray.origin.y / ray.direction.y;
    if (t < 0) return std::nullopt;
    return ray.origin + ray.direction * t;
}

std::optional<glm::vec3> CameraController::GroundHitAt(glm::vec2 screenPosition) const {
    if (!mainCamera) return std::nullopt;
    RaycastHit hit;
    // Unlike PlaneHitUnderPointer this asks the physics scene, and only the Ground layer, so it
    // depends on colliders being there.
    if (Physics::Raycast(mainCamera->ScreenPointToRay(glm::vec3(screenPosition, 0.0f)), hit,
                         Physics::Infinity, groundMask)) {
        return hit.point;
    }
    Log::Warning("Can't find groung Hit point");
    return std::nullopt;
}

void CameraController::HandleTouches() {
    const int count = Input::touchCount();
    const bool focus = cameraMode == CameraMode::focus;
    if (count == 0) {
        isPanning = isRotating = isZooming = false;
        touchOrigin.reset();
        // Called with no input so that the rest of the last pinch fades out instead of stopping
        // dead.
        Zoom(0.0f, zoomSpeed);
        if (focus) {
            RotateInputTouch();
        } else {
            PanInput(false);
        }
    } else if (count == 1) {
        if (focus) {
            RotateInputTouch();
        } else if (Input::GetTouch(0).phase == TouchPhase::Began) {
            // The first frame of a touch just takes the anchor. Panning begins on the next one,
            // when there is a movement to compare with it.
            touchOrigin = PlaneHitUnderPointer();
        } else {
            PanInput(true);
        }
    } else if (count == 2) {
        const Touch t0 = Input::GetTouch(0);
        const Touch t1 = Input::GetTouch(1);
        // When one of two fingers lifts, the other gets no new Began phase, so the anchor is moved
        // under it here. With the old anchor a pan would jump by the gap between the fingers.
        if (t0.phase == TouchPhase::Ended) touchOrigin = GroundHitAt(t1.position);
        if (t1.phase == TouchPhase::Began) {
            timestamp = static_cast<float>(Time::time());
        } else if (t1.phase == TouchPhase::Ended) {
            touchOrigin = GroundHitAt(t0.position);
        }
        if (t0.phase == TouchPhase::Moved && t1.phase == TouchPhase::Moved) {
            // Taking off this frame's movement gives the finger gap of the frame before. A gap
            // that grows from 200 to 230 yields 30, which Zoom scales and takes off the distance.
            const float before =
                glm::length((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition));
            const float now = glm::length(t0.position - t1.position);
            // Two fingers have to be down for a while before they zoom, so a brief second touch
            // doesn't jerk the view.
            if (static_cast<float>(Time::time()) - timestamp >= mobileZoomThreshold) {
                Zoom((now - before) * (focus ? zoomSpeedMobileFocus : zoomSpeedMobile), zoomSpeed);
            }
        }
    }
}

void CameraController::HandleMouse() {
    const bool focus = cameraMode == CameraMode::focus;
    if (Input::GetMouseButtonDown(0)) {
        touchOrigin = PlaneHitUnderPointer();
    } else if (!Input::GetMouseButton(0)) {
        touchOrigin.reset();
    }
    // Runs on frames without wheel movement too: an input of 0 clears isZooming and lets the last
    // step fade. It comes before PanInput, which does nothing while isZooming is set.
    Zoom(Input::GetAxis("Mouse ScrollWheel") * (focus ? zoomSpeedEditorFocus : zoomSpeedEditor), zoomSpeed);
    if (focus) {
        RotateInputMouse();
    } else {
        // The frame of the press is left out because its anchor has only just been taken.
        PanInput(Input::GetMouseButton(0) && !Input::GetMouseButtonDown(0));
    }
}

void CameraController::PanInput(bool oneFinger) {
    if (!oneFinger) {
        isPanning = false;
        return;
    }
    // If a pinch left this set, the finger that stays down can't pan until HandleTouches sees the
    // screen without touches and clears it.
    if (isZooming) return;
    isPanning = true;
    if (touchOrigin) {
        // The shift that brings the grabbed point back under the pointer: grabbed at x = 10 with
        // the pointer now over x = 7, the view has to move by +3.
        if (auto now = PlaneHitUnderPointer()) deltaPan = *touchOrigin - *now;
    }
}

void CameraController::PanUpdate() {
    Collider* outbound = panLimitCollider_outbound.get();
    Collider* inbound = panLimitCollider_inbound.get();
    if (!outbound || !inbound) {
        Log::Error("panLimitCollider not set!");
        return;
    }
    Transform* n = TransformOf(normalCam);
    if (!n) return;
    const glm::vec3 forward = n->forward();
    if (forward.y > -1e-4f) return;  // a top view always looks down
    const glm::vec3 origin = n->position() + deltaPan;
    // The length of the view line down to y = 0: at a height of 60 with forward.y = -0.6 it is
    // 100. The limits are tested at that ground point, not at the camera, and subtracting forward
    // * g leads back to the camera's place.
    const float g = -origin.y / forward.y;
    const glm::vec3 centre = origin + forward * g;
    if (isPanning) {
        // ClosestPoint returns the point itself when it lies inside, so the outbound limit changes
        // nothing until the drag leaves it. After release the inbound limit applies instead, which
        // lets the view spring back from a drag that went beyond it.
        const glm::vec3 p = outbound->ClosestPoint(centre);
        n->set_position(EaseToward(n->position(), p - forward * g, lerpSpeed * 5.0f));
        return;
    }
    const glm::vec3 q = inbound->ClosestPoint(centre);
    if (q != centre) {
        n->set_position(EaseToward(n->position(), q - forward * g, lerpSpeed));
        // The leftover glide is dropped, or it would push against the way back.
        deltaPan = glm::vec3(0.0f);
    } else {
        deltaPan = glm::clamp(deltaPan, glm::vec3(-clampDeltaPan), glm::vec3(clampDeltaPan));
        // Within the limits the last drag runs on as a glide: with a factor of 0.1, a shift of 2
        // becomes 1.8 and then 1.62. The clamp before it keeps a fast flick from throwing the view
        // far off.
        deltaPan = glm::mix(deltaPan, glm::vec3(0.0f), EaseFactor(lerpSpeed));
        n->set_position(n->position() + deltaPan);
    }
}

void CameraController::Zoom(float input, float speed) {
    const bool focus = cameraMode == CameraMode::focus;
    const float dt = Time::deltaTime();
    if (input != 0.0f) {
        isPanning = false;
        isZooming = true;
        // In focus the step also depends on how far out the camera is, through the curve read at
        // the current share of the largest distance.
        deltaZoom = focus ? input * speed * dt * distanceCurveZoom.Evaluate(distance / distanceFocusMax)
                          : input * speed * dt * 0.5f;
    } else {
        isZooming = false;
        deltaZoom += (0.0f - deltaZoom) * EaseFactor(lerpSpeed);
    }
    if (focus) {
        // A positive step shortens the distance, so it moves the camera closer.
        distance = std::clamp(distance - deltaZoom, distanceFocusMin, distanceFocusMax);
        Transform* f = TransformOf(focusCam);
        if (f && cameraTarget)
            f->set_position(EaseToward(f->position(), OrbitPoint(cameraTarget->position()), lerpSpeed));
        return;
    }
    Transform* n = TransformOf(normalCam);
    if (!n) return;
    RaycastHit hit;
    if (groundRay_.Raycast(n->position(), n->forward(), hit, Physics::Infinity, groundAndMapMask)) {
        // The distance is measured afresh from the ground in view: a hit at 80 with a step of 5
        // gives 75. With no step and a hit within the range, the goal is where the camera already
        // stands, so an idle frame leaves it in place.
        distance = std::clamp(hit.distance - deltaZoom, distanceNormalMin, distanceNormalMax);
        n->set_position(EaseToward(n->position(), hit.point - n->forward() * distance, lerpSpeed));
    } else {
        // With nothing in view to measure from, the distance still follows the input but the
        // camera stays put.
        distance = std::clamp(distance - deltaZoom, distanceNormalMin, distanceNormalMax);
    }
}

// ---------------------------------------------------------------------------------------------
// Focus.

glm::vec3 CameraController::OrbitPoint(glm::vec3 targetPosition) const {
    // The pitch is applied first and the heading second, so the heading turns about the upright
    // axis. With rot_X = 0, rot_Y = 30 and a distance of 10, the camera ends up 5 above the target
    // and about 8.66 behind it.
    const glm::quat turn = glm::angleAxis(glm::radians(rot_X), glm::vec3(0, 1, 0)) *
                           glm::angleAxis(glm::radians(rot_Y), glm::vec3(1, 0, 0));
    return targetPosition + turn * glm::vec3(0.0f, 0.0f, -distance);
}

// The limits are meant for the pitch. Headings go through ConvertAngle alone, so the camera can
// circle the target freely.
float CameraController::ClampAngle(float angle) const {
    return std::clamp(ConvertAngle(angle), minX, maxX);
}

float CameraController::ConvertAngle(float angle) {
    // Takes off or adds a single turn, so 370 becomes 10 while 725 would still be 365. That is
    // enough for values changed in small steps.
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return angle;
}

// Maps the upper half of a turn to negative angles: 270 becomes -90, while 180 stays 180.
float CameraController::ConvertAngleToMinus(float angle) {
    return angle > 180.0f ? angle - 360.0f : angle;
}

float CameraController::PitchTowards(glm::vec3 position) const {
    Transform* target = cameraTarget.get();
    if (!target) return rot_Y;
    const glm::vec3 dir = position - target->position();
    if (glm::length(dir) < 1e-6f) return rot_Y;
    // OrbitPoint starts from (0, 0, -distance), so the turn from that direction to the given one
    // contains the pitch wanted. Without a target, or right on top of it, there is no direction
    // and the current pitch is kept.
    const glm::quat q = RotationBetween(glm::vec3(0, 0, -1), glm::normalize(dir));
    float x = EulerFromQuat(q).x;
    // Brings the angle into the range above -180 up to 180, so that 350 reads as -10 when it is
    // held to the pitch limits.
    if (x > 180.0f) x -= 360.0f;
    if (x <= -180.0f) x += 360.0f;
    return x;
}

void CameraController::RotateInputTouch() {
    if (Input::touchCount() == 1) {
        isRotating = true;
        isZooming = false;
        const Touch t = Input::GetTouch(0);
        // The finger's movement already covers one frame, so it isn't multiplied by the frame time
        // as the mouse axes are.
        rot_dx = t.deltaPosition.x * rotateSpeedMobile;
        rot_dy = t.deltaPosition.y * rotateSpeedMobile;
    } else {
        // The turn amounts are kept on release; OrbitUpdate lets them run out.
        isRotating = false;
    }
}

void CameraController::RotateInputMouse() {
    if (Input::GetMouseButton(0)) {
        isRotating = true;
        isZooming = false;
        rot_dx = Input::GetAxis("Mouse X") * rot_xSpeed * Time::deltaTime();
        rot_dy = Input::GetAxis("Mouse Y") * rot_ySpeed * Time::deltaTime();
    } else {
        isRotating = false;
    }
}

void CameraController::OrbitUpdate() {
    Transform* target = cameraTarget.get();
    Transform* f = TransformOf(focusCam);
    if (!target || !f) return;
    rot_X = ConvertAngle(rot_X + rot_dx);
    // Subtracted, so an upward drag lowers the camera. Holding the pitch to its limits here keeps
    // it from building up beyond them.
    rot_Y = ClampAngle(rot_Y - rot_dy);
    const glm::vec3 wanted = OrbitPoint(target->position());

    // Ground check: from high above the wanted point down past the camera. The clearance is kept
    // above the point the line meets, so raised ground lifts the camera too.
    const glm::vec3 start = wanted + groundCheckDistanceVector;
    const glm::vec3 end = f->position() - groundCheckDistanceVector;
    const float length = glm::length(end - start);
    // Without a hit the distance stays infinite, so neither of the ground cases below applies.
    float d = Physics::Infinity;
    float h = 0.0f;
    RaycastHit hit;
    if (length > 0 && Physics::Raycast(start, (end - start) / length, hit, length, groundAndMapMask)) {
        d = hit.distance;
        h = hit.point.y;
    }
    const glm::vec3 current = f->position();
    if (isRotating) {
        glm::vec3 next = wanted;
        if (d < groundCheckDistance) {
            // Too close to the ground, the camera keeps its place in x and z and goes to the
            // height of the hit. The pitch is then worked out from that place, so the stored angle
            // matches the camera instead of running on into the ground.
            next = {current.x, h, current.z};
            rot_Y = ClampAngle(PitchTowards(next));
        }
        f->set_position(EaseToward(current, next, lerpSpeed));
    } else if (d < groundCheckDistance + targetCameraHeightFromGround) {
        // At rest the camera is lifted clear of the ground by targetCameraHeightFromGround, and
        // the rest of the turn is dropped so that it can't press the camera down again.
        const glm::vec3 next{current.x, h + targetCameraHeightFromGround, current.z};
        rot_Y = ClampAngle(PitchTowards(current));
        f->set_position(EaseToward(current, next, lerpSpeed));
        rot_dx = rot_dy = 0.0f;
    } else {
        rot_dx += (0.0f - rot_dx) * EaseFactor(lerpSpeed);
        rot_dy += (0.0f - rot_dy) * EaseFactor(lerpSpeed);
        // Placed without easing, since the fading turn is already smooth; a moving target is
        // followed without lag.
        f->set_position(wanted);
    }
}

void CameraController::PlaceTopViewBehindTarget() {
    Transform* target = cameraTarget.get();
    Transform* n = TransformOf(normalCam);
    // Keeps the switched-off top view centred on the target at its default distance, so ExitFocus
    // blends back to the same spot on the island.
    if (target && n) n->set_position(target->position() - n->forward() * distanceNormalDefault);
}

CameraController::FocusCameraRotation CameraController::RotationForTarget(const std::string& name) {
    if (name == "drinkShop" || name == "yogaBooth" || name == "waterfallObservatory")
        return FocusCameraRotation::up;
    if (name == "stoneMountainObservatory" || name == "springride") return FocusCameraRotation::leftUp;
    if (name == "objectFront") return FocusCameraRotation::objectFront;
    if (name == "atelier") return FocusCameraRotation::atelier;
    // Names are compared exactly, including case. Any other name gets the default angles.
    return FocusCameraRotation::none;
}

void CameraController::SetFocusTarget(GameObject* target, const std::string& targetName) {
    if (!target) return;
    // Has to be set before EnterFocus, which reads the target's heading, tag and position to
    // choose the starting view.
    cameraTarget = Ref<Transform>(target->transform());
    UpdateFocusTarget(target->transform());
    EnterFocus(RotationForTarget(targetName), CameraBlendStyle::HardOut);
}

void CameraController::SetDefaultFocusCam(FocusCameraRotation rotation) {
    float x = defaultFocusCamRotXY.x;
    float y = defaultFocusCamRotXY.y;
    Transform* target = cameraTarget.get();
    switch (rotation) {
        case FocusCameraRotation::left:
            x += 40;
            break;
        case FocusCameraRotation::leftUp:
            x += 40;
            y += 10;
            break;
        case FocusCameraRotation::right:
            x -= 20;
            break;
        case FocusCameraRotation::up:
            y += 20;
            break;
        // In front of the object: its own heading turned round. A heading is wrapped, never held to
        // the pitch limits.
        case FocusCameraRotation::objectFront:
            // A target heading of 200 gives 380, which wraps to 20.
            if (target) x = ConvertAngle(target->eulerAngles().y + 180.0f);
            break;
        case FocusCameraRotation::atelier:
            x += 5;
            y -= 5;
            break;
        default:
            break;
    }
    // Written without the pitch limits; OrbitUpdate applies them once the blend is over.
    rot_X = x;
    rot_Y = y;
    if (target && target->gameObject()->CompareTag("Cat")) {
        distance = defaultFocusCamZoomDist_cat;
    } else {
        distance =
            defaultFocusCamZoomDist_facility - (rotation == FocusCameraRotation::atelier ? 20.0f : 0.0f);
    }
    // Puts the focus camera in place while the blend is still to come, so the blend ends at the
    // right view and not at that of an earlier target.
    if (Transform* f = TransformOf(focusCam); f && target) f->set_position(OrbitPoint(target->position()));
}

void CameraController::EnterFocus(FocusCameraRotation focusCameraRotation, CameraBlendStyle blendStyle) {
    IslandFacilitiesPort::Get().FadeUnlockSign(0.0f, 1.0f);
    // Set before the cameras are switched below, so that the switch uses this style.
    if (cameraBrain) cameraBrain->defaultBlend.style = blendStyle;
    cameraMode = CameraMode::focus;
    SetDefaultFocusCam(focusCameraRotation);
    IsTweening = true;
    SetCamEnabled(normalCam, false);
    SetCamEnabled(focusCam, true);
    // Input stays blocked for tweenDuration, until this routine clears the flag.
    StartRoutine(ClearTweeningAfter(tweenDuration, false));
}

void CameraController::ExitFocus() {
    IslandFacilitiesPort::Get().FadeUnlockSign(1.0f, 1.0f);
    IsTweening = true;
    SetCamEnabled(normalCam, true);
    SetCamEnabled(focusCam, false);
    cameraMode = CameraMode::normal;
    // No blend style is chosen here, so the last one set stays in force. Passing true also renews
    // the pan anchor at the end.
    StartRoutine(ClearTweeningAfter(tweenDuration, true));
}

Routine CameraController::ClearTweeningAfter(float delay, bool setTouchOrigin) {
    co_await WaitForSeconds{delay};
    IsTweening = false;
    // The view has moved during the blend, so an anchor taken before it would make the next pan
    // jump.
    if (setTouchOrigin) touchOrigin = PlaneHitUnderPointer();
}

Routine CameraController::DelayedAction(std::function<void()> action, float delay) {
    co_await WaitForSeconds{delay};
    if (action) action();
}

void CameraController::UpdateFocusTarget(Transform* target) {
    VirtualCamera* f = focusCam.get();
    if (!target || !f) return;
    Transform* tracked = target;
    if (target->gameObject()->CompareTag("Cat")) {
        // A cat is tracked by its spine bone if it has one, otherwise by its own transform. Just
        // the aim changes: cameraTarget, the centre of the orbit, stays the object itself.
        if (Transform* spine = CatRosterPort::Get().SpineBone(target)) tracked = spine;
    }
    f->set_LookAt(tracked);
    f->set_Follow(tracked);
}

void CameraController::ChangeFocusTarget(GameObject* target, bool tween) {
    if (!target) return;
    Transform* t = target->transform();
    if (!tween) {
        cameraTarget = Ref<Transform>(t);
        UpdateFocusTarget(t);
    } else if (Transform* f = TransformOf(focusCam)) {
        IsTweening = true;
        UpdateFocusTarget(t);
        const glm::vec3 end = OrbitPoint(t->position());
        // Lifts the halfway point by 10 so the camera travels in an arc: between heights of 20 and
        // 30 it passes through 35.
        const glm::vec3 middle = (f->position() + end) * 0.5f + glm::vec3(0, 10, 0);
        // The controller or the new target may be destroyed before the glide ends, so the callback
        // holds Refs and checks the controller before using it.
        Ref<CameraController> self(this);
        Ref<Transform> next(t);
        DOPath(f, {middle, end}, moveDuration, PathType::CatmullRom, PathMode::Full3D, 10)
            .SetEase(Ease::OutSine)
            .OnComplete([self, next] {
                if (CameraController* c = self.get()) {
                    c->IsTweening = false;
                    // The orbit centre changes over on arrival. Until then IsTweening keeps
                    // OrbitUpdate from pulling the camera back to the old target.
                    c->cameraTarget = next;
                }
            });
    }
    distance = target->CompareTag("Cat") ? defaultFocusCamZoomDist_cat : defaultFocusCamZoomDist_facility;
}

// These shares count from the top of the picture, with 0.5 as the middle for anything not named.
float CameraController::ScreenYForOffset(ScreenOffsetY offset) {
    switch (offset) {
        case ScreenOffsetY::facility:
            return 0.28f;
        case ScreenOffsetY::cat:
            return 0.43f;
        case ScreenOffsetY::interaction:
            return 0.65f;
        case ScreenOffsetY::screenshot:
            return 0.56f;
        default:
            return 0.5f;
    }
}

void CameraController::SetFocusOffset(ScreenOffsetY offset) {
    currentScreeOffsetY = offset;
    // The composer measures from the bottom of the picture.
    if (VirtualCamera* f = focusCam.get()) f->composer.screenY = 1.0f - ScreenYForOffset(offset);
}

void CameraController::RotateFocusTarget(float newDistance, bool isTweenOnEnd) {
    StartRoutine(RotateRoutine(newDistance, isTweenOnEnd));
}

Routine CameraController::RotateRoutine(float newDistance, bool isTweenOnEnd) {
    IsTweening = true;
    Transform* target = cameraTarget.get();
    if (!target) {
        // The caller decides what the flag is left at. With true, Update stays paused after the
        // turn until something else clears it.
        IsTweening = isTweenOnEnd;
        co_return;
    }
    const float startX = rot_X, startY = rot_Y, startDistance = distance;
    // The heading that faces the target's front: a target heading of 90 gives 270, stored as -90.
    const float endX = ConvertAngleToMinus(target->eulerAngles().y + 180.0f);
    const float endY = defaultFocusCamRotXY.y;
    float elapsed = 0.0f;
    while (elapsed < 1.0f) {
        // A smooth start and stop over one second: a quarter of the way through in time, the turn
        // has covered about 0.16, and at half time exactly 0.5.
        const float s = elapsed * elapsed * (3.0f - 2.0f * elapsed);
        rot_X = startX + (endX - startX) * s;
        rot_Y = startY + (endY - startY) * s;
        distance = startDistance + (newDistance - startDistance) * s;
        // Fetched again on every pass, because either object may have gone while the routine was
        // waiting for the next frame.
        Transform* f = TransformOf(focusCam);
        Transform* t = cameraTarget.get();
        if (f && t) f->set_position(OrbitPoint(t->position()));
        co_await NextFrame{};
        elapsed += Time::deltaTime();
    }
    IsTweening = isTweenOnEnd;
}

// ---------------------------------------------------------------------------------------------
// Sequences and glides.

RoutineHandle CameraController::EnterEvent(Routine sequence, CameraBlendStyle blendStyle) {
    if (cameraBrain) cameraBrain->defaultBlend.style = blendStyle;
    cameraMode = CameraMode::eventCam;
    SetCamEnabled(normalCam, false);
    SetCamEnabled(focusCam, false);
    SetCamEnabled(eventCam, true);
    // The handle lets the caller follow or stop the sequence. The routine doesn't switch the
    // cameras back by itself here; ExitEvent does that.
    return StartRoutine(std::move(sequence));
}

void CameraController::ExitEvent(CameraMode to) {
    SetCamEnabled(normalCam, to == CameraMode::normal);
    // Any mode other than normal returns to the focus camera.
    SetCamEnabled(focusCam, to != CameraMode::normal);
    SetCamEnabled(eventCam, false);
    if (VirtualCamera* e = eventCam.get()) {
        // Clears what a sequence may have left on the event camera, so the next one starts without
        // an old target and with the field of view back at 60.
        e->set_LookAt(nullptr);
        e->fieldOfView = 60.0f;
    }
    cameraMode = to;
}

void CameraController::MoveTo(Transform* target, float dist) {
    if (!target) {
        // Without a target the camera goes to some cat, and if there is none it stays where it is.
        target = CatRosterPort::Get().AnyCat();
        if (!target) return;
    }
    if (cameraMode == CameraMode::eventCam) {
        Log::Warning("not supported camera mode!!!");
        return;
    }
    // A negative distance asks for the default of the current mode; in focus that depends on
    // whether the cat offset is chosen.
    if (dist < 0) {
        if (cameraMode == CameraMode::normal) {
            dist = distanceNormalDefault;
        } else {
            dist = currentScreeOffsetY == ScreenOffsetY::cat ? defaultFocusCamZoomDist_cat
                                                             : defaultFocusCamZoomDist_facility;
        }
    }
    // Along the view of the virtual camera of the mode (the picture may still show a sequence's camera).
    glm::vec3 forward = transform()->forward();
    if (cameraMode == CameraMode::normal && normalCam) {
        forward = normalCam->transform()->forward();
    } else if (focusCam) {
        forward = focusCam->State().rotation * glm::vec3(0, 0, 1);
    }
    // Standing back from the target along the view direction keeps it in the centre. With a
    // forward of (0, -0.6, 0.8) and a distance of 50, the camera goes 30 above and 40 behind it.
    const glm::vec3 destination = target->position() - forward * dist;
    Ref<CameraController> self(this);
    if (cameraMode == CameraMode::normal) {
        if (Transform* n = TransformOf(normalCam)) {
            // Set here as well as in OnStart, so Update is held off from the moment of the call,
            // even if the tween begins later.
            IsTweening = true;
            DOMove(n, destination, moveDuration)
                .OnStart([self] {
                    if (auto* c = self.get()) c->IsTweening = true;
                })
                .OnComplete([self] {
                    if (auto* c = self.get()) c->IsTweening = false;
                });
        }
    } else if (Transform* f = TransformOf(focusCam)) {
        DOMove(f, destination, moveDuration);
    }
}

void CameraController::MoveToDecoPos(glm::vec3 camPos, std::function<void()> onStart,
                                     std::function<void()> onComplete) {
    Transform* n = TransformOf(normalCam);
    // Without a top view neither callback runs, so callers can't count on onComplete in that case.
    if (!n) return;
    Ref<CameraController> self(this);
    IsTweening = true;
    DOMove(n, camPos, moveDuration)
        .OnStart([self, onStart] {
            if (auto* c = self.get()) c->IsTweening = true;
            if (onStart) onStart();
        })
        .OnComplete([self, onComplete] {
            // The flag is cleared before the callback runs, so a callback that starts another move
            // keeps the flag it sets.
            if (auto* c = self.get()) c->IsTweening = false;
            if (onComplete) onComplete();
        });
}
