/*
 * Reads one pointer each frame and passes its press and release to a single world target. A press
 * stores its screen position, casts the camera ray and keeps the winner in target; the release
 * measures the movement and goes to that stored target without a new ray. The target then asks
 * IsClick, which combines the press time with the movement flag and clears the flag. The UI tests
 * are static, so targets can call them without an instance.
 */
#include "world/input_manager.h"

#include <algorithm>

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/static_state.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "world/input_behaviour.h"

using namespace engine;

namespace {

// The event system's hit of this frame where a pointer stands there (one hit test per pointer and
// frame), else a hit test.
bool UIHitAt(glm::vec2 point) {
    return EventSystem::IsUIAt(point);
}

}  // namespace

Ref<GameObject>& InputManager::PointedTarget() {
    static EngineStatic<Ref<GameObject>> pointed;
    return *pointed;
}

// The pointed object is the tap target's own object or a part of it (a cat's bone).
bool InputManager::IsPointed(const InputBehaviour* behaviour) {
    GameObject* pointed = PointedTarget().get();
    if (!pointed || !behaviour) return false;
    // Walks from the pointed object up to its root, so pointing at a bone matches the cat above
    // it, while pointing at a parent does not match a target below it.
    for (Transform* t = pointed->transform(); t; t = t->parent())
        if (t == behaviour->transform()) return true;
    return false;
}

bool InputManager::IsInputOverUI() {
    return IsMouseOverUI() || IsFingerOverUI();
}

bool InputManager::IsMouseOverUI() {
    if (UIHitAt(glm::vec2(Input::mousePosition()))) return true;
    EventSystem* es = EventSystem::current();
    return es && es->IsPointerOverGameObject();
}

bool InputManager::IsFingerOverUI() {
    // Must come first: the last line reads touch 0, which needs at least one touch.
    if (Input::touchCount() == 0) return false;
    for (const Touch& t : Input::touches()) {
        if (UIHitAt(t.position)) return true;
    }
    if (IsPointerOverUIObject()) return true;
    EventSystem* es = EventSystem::current();
    return es && es->IsPointerOverGameObject(Input::GetTouch(0).fingerId);
}

bool InputManager::IsPointerOverUIObject() {
    return UIHitAt(glm::vec2(Input::mousePosition()));
}

bool InputManager::IsMobile() const {
    return isTouchMode || (Input::touchSupported() && Application::isMobilePlatform());
}

// Compared in single precision: a press held for the threshold, give or take the rounding of the
// frame times, is not a click.
bool InputManager::IsClickTime() const {
    // The subtraction stays in double and only the difference is narrowed, so a long running clock
    // does not cost precision.
    return static_cast<float>(Time::time() - timestamp) < clickThreshold;
}

bool InputManager::IsClick() {
    // Without a recorded movement there is no release to judge. Each path below clears the flag,
    // so a second call for the same release answers false.
    if (!IsMoved) return false;
    if (!IsClickTime()) {
        IsMoved.reset();
        return false;
    }
    const bool moved = *IsMoved;
    IsMoved.reset();
    return !moved;
}

void InputManager::CheckInputPosMoved(glm::vec3 startPos, glm::vec3 endPos) {
    // The comparison is strict: a move of (7, 0) still counts as still, while (5, 5) has length
    // 7.07 and counts as moved.
    IsMoved = glm::length(endPos - startPos) > InputMoveThreshold;
}

void InputManager::BuildMasks() {
    focusLayerMask = LayerMask::GetMask({"Focus"});
    interactableMask = LayerMask::GetMask({"Interactable"});
    decoFocusLayerMask = LayerMask::GetMask({"DecoFocus"});
    // DecoFocus stays out of this mask, so objects on that layer are hit only while the edit mode
    // is open.
    inputMask = focusLayerMask | interactableMask;
    masksBuilt_ = true;
}

void InputManager::Start() {
    BuildMasks();
}

InputBehaviour* InputManager::UpdateTarget(const Ray& ray) {
    if (!masksBuilt_) BuildMasks();
    const int mask = DecoEditModePort::Get().IsOpen() ? decoFocusLayerMask : inputMask;
    std::vector<InputBehaviour*> found;
    for (const RaycastHit& hit : Physics::RaycastAll(ray, 1000.0f, mask)) {
        GameObject* go = hit.gameObject();
        if (!go) continue;
        if (auto* b = go->GetComponent<InputBehaviour>()) found.push_back(b);
    }
    // The sort is stable so that targets of equal priority keep the order in which the ray query
    // gave them.
    std::stable_sort(found.begin(), found.end(), [](const InputBehaviour* a, const InputBehaviour* b) {
        return a->priority < b->priority;
    });
    auto pointed =
        std::find_if(found.begin(), found.end(), [](const InputBehaviour* b) { return IsPointed(b); });
    // Brings the pointed target to the front and keeps the others in order: cat, facility becomes
    // facility, cat when the facility is pointed at.
    if (pointed != found.end()) std::rotate(found.begin(), pointed, pointed + 1);
    target = found.empty() ? Ref<InputBehaviour>() : Ref<InputBehaviour>(found.front());
    return target.get();
}

void InputManager::InputDown() {
    if (InputBehaviour* t = target.get()) t->OnPointerDown(nullptr);
}

void InputManager::InputUp() {
    if (InputBehaviour* t = target.get()) t->OnPointerUp(nullptr);
}

void InputManager::PressBegan(glm::vec2 position) {
    Camera* cam = Camera::main();
    inputDownPosBuffer = glm::vec3(position, 0.0f);
    if (!cam) {
        // Forgets the earlier target, which would otherwise receive the release of this press.
        target = nullptr;
        return;
    }
    if (UpdateTarget(cam->ScreenPointToRay(glm::vec3(position, 0.0f)))) InputDown();
}

void InputManager::PressEnded(glm::vec2 position) {
    const glm::vec3 now(position, 0.0f);
    // With no stored start, the distance is measured from the release point itself and comes out
    // as zero.
    const glm::vec3 start = inputDownPosBuffer.value_or(now);
    // Has to run before InputUp, since the target's OnPointerUp reads the flag through IsClick.
    CheckInputPosMoved(start, now);
    inputDownPosBuffer.reset();
    InputUp();
}

void InputManager::Update() {
    if (IsMobile()) {
        // With no finger or several, the frame leaves status, target and the stored start position
        // as they were, so a press can go on once a single finger remains.
        if (Input::touchCount() != 1) return;
        const Touch t = Input::GetTouch(0);
        status = InputStatus::Down;
        switch (t.phase) {
            case TouchPhase::Began:
                PressBegan(t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                status = InputStatus::Drag;
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                status = InputStatus::Up;
                PressEnded(t.position);
                break;
        }
        return;
    }
    const glm::vec2 mouse(Input::mousePosition());
    if (Input::GetMouseButtonDown(0)) {
        status = InputStatus::Down;
        PressBegan(mouse);
    } else if (Input::GetMouseButton(0)) {
        status = InputStatus::Drag;
    } else if (Input::GetMouseButtonUp(0)) {
        status = InputStatus::Up;
        PressEnded(mouse);
    } else {
        status = InputStatus::None;
        // An idle mouse frame drops the target. The touch branch has no such step and keeps it
        // until the next press.
        target = nullptr;
    }
}
