#include "world/focus_occluder.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "world/camera_controller.h"

using namespace engine;

namespace {

// Where the camera looks at a target: a little above its feet, at the middle of a cat.
constexpr float TargetLift = 0.3f;

}  // namespace

bool FocusOccluder::Blocks(glm::vec3 eye, glm::vec3 target, const Bounds& box, float inset,
                           float clearNearTarget) {
    const glm::vec3 lo = box.min() + glm::vec3(inset), hi = box.max() - glm::vec3(inset);
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return false;
    const glm::vec3 d = target - eye;
    const float length = glm::length(d);
    if (length <= clearNearTarget) return false;
    // The part of the line that counts: from the eye to just short of the target.
    const float end = 1.0f - clearNearTarget / length;
    float t0 = 0.0f, t1 = end;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-6f) {
            if (eye[axis] < lo[axis] || eye[axis] > hi[axis]) return false;
            continue;
        }
        float a = (lo[axis] - eye[axis]) / d[axis], b = (hi[axis] - eye[axis]) / d[axis];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

void FocusOccluder::Show(bool shown) {
    hidden_ = !shown;
    for (const auto& r : renderers_)
        if (r && r->enabled() != shown) r->set_enabled(shown);
}

void FocusOccluder::LateUpdate() {
    if (!found_) {
        for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>(true)) renderers_.emplace_back(r);
        for (Animator* a : gameObject()->GetComponentsInChildren<Animator>(true)) animators_.emplace_back(a);
        found_ = true;
    }
    CameraController* cam = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
    // What the camera looks at is never in its own way: a building's roof stays while its window
    // shows the building.
    const bool orbiting = cam && cam->cameraMode == CameraController::CameraMode::focus &&
                          cam->cameraTarget && cam->mainCamera &&
                          !transform()->IsChildOf(cam->cameraTarget.get());
    if (!orbiting) {
        if (hidden_) Show(true);
        return;
    }
    // A swaying crown waits for the drawn frame to be posed; its box is measured where it stands now.
    for (const auto& a : animators_)
        if (a) a->PoseNow();
    bool any = false;
    Bounds box;
    for (const auto& r : renderers_) {
        if (!r) continue;
        const Bounds b = r->bounds();
        if (!any)
            box = b;
        else
            box.Encapsulate(b);
        any = true;
    }
    if (!any) return;
    const glm::vec3 eye = cam->mainCamera->transform()->position();
    const glm::vec3 target = cam->cameraTarget->position() + glm::vec3(0, TargetLift, 0);
    const bool blocks = Blocks(eye, target, box);
    if (blocks != hidden_) Show(!blocks);
}
