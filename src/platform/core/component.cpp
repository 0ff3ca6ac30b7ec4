/*
 * Implements the part of a component that depends on its object and the running engine. Queries
 * pass to the GameObject and fall back to empty answers while unattached; enabling and routines
 * pass to Engine::Current() and do nothing without an engine. Delayed calls are routines whose
 * handles are also kept in the component, so that they can be cancelled as a group.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {
namespace {

// name() and tag() return references, so the unattached case needs a string that outlives the
// call.
const std::string kEmpty;

// The parameters are taken by value so that the coroutine holds its own action after Invoke has
// returned.
Routine InvokeAfter(std::function<void()> action, float delay) {
    if (delay > 0)
        co_await WaitForSeconds{delay};
    else
        co_await NextFrame{};
    if (action) action();
}

}  // namespace

// The other members keep their defaults: the copy has no object, has not been awoken and shares no
// routines with the original.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_), cloner_(other.cloner_) {}

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const { return gameObject_ ? gameObject_->name() : kEmpty; }

const std::string& Component::tag() const { return gameObject_ ? gameObject_->tag() : kEmpty; }

bool Component::CompareTag(const std::string& tag) const { return gameObject_ && gameObject_->CompareTag(tag); }

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Engine* e = Engine::Current();
    if (!e || !gameObject_ || IsDestroyed()) return;
    // On an inactive object just the flag changes, with no activation call.
    if (!gameObject_->activeInHierarchy()) return;
    if (enabled)
        e->ActivateComponent(this);
    else
        e->DeactivateComponent(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && !IsDestroyed() && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Engine* e = Engine::Current();
    if (!e) return {};
    return e->StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Engine* e = Engine::Current()) e->StopRoutine(handle);
}

void Component::StopAllRoutines() {
    if (Engine* e = Engine::Current()) e->StopRoutinesOf(this);
}

RoutineHandle Component::Invoke(std::function<void()> action, float delay) {
    RoutineHandle h = StartRoutine(InvokeAfter(std::move(action), delay));
    if (h) invokes_.push_back(h);
    return h;
}

void Component::CancelInvoke() {
    // Stops what Invoke started; routines from StartRoutine run on.
    for (auto h : invokes_) StopRoutine(h);
    invokes_.clear();
}

bool RoutineHandle::IsRunning() const {
    Engine* e = Engine::Current();
    return e && id_ != 0 && e->IsRoutineRunning(id_);
}

}  // namespace engine
