#pragma once
// A component: behaviour attached to a GameObject, with the lifecycle hooks the game uses.
//
// Include rule: every template member is defined in the header that declares it. The component
// searches below are defined here on the non-template walks of detail:: (defined in
// game_object.cpp), so a file that includes only this header links in every build.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Component;

namespace detail {
// Called for each live component a walk meets; returning true ends the walk.
using ComponentVisitor = bool (*)(Component* component, void* context);
// The live components of `object` in order (nothing for no object).
void VisitComponents(const GameObject* object, ComponentVisitor visit, void* context);
// The live components of `object` and then of its descendants depth first, skipping objects not
// active in the hierarchy unless `includeInactive` (the object itself included).
void VisitComponentsInChildren(const GameObject* object, bool includeInactive, ComponentVisitor visit,
                               void* context);
// The live components of `object`, then of its parent, up to the root.
void VisitComponentsInParents(const GameObject* object, ComponentVisitor visit, void* context);

template <class T>
bool TakeFirstComponent(Component* component, void* context);
template <class T>
bool TakeEveryComponent(Component* component, void* context);
}  // namespace detail

class Component : public Object {
public:
    Component() = default;
    // A copy (used when cloning a live object) starts unattached and unstarted.
    Component(const Component& other);
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Components with a lower order update first; equal orders update in creation order.
    virtual int ExecutionOrder() const { return 0; }

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component that does not override Update or LateUpdate leaves the engine's list for it at
    // the first call (these defaults say so), so each frame calls only the components that update.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Routines owned by this component: they end when it is destroyed or its object deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Calls `action` after `delay` seconds of scaled time (or the next frame for 0).
    RoutineHandle Invoke(std::function<void()> action, float delay);
    void CancelInvoke();

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    // A copy of this component for cloning a live object; nothing when the type cannot be copied.
    std::shared_ptr<Component> CloneForInstantiate() const { return cloner_ ? cloner_(*this) : nullptr; }

private:
    friend class Engine;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool inUpdateList_ = false;
    bool noUpdate_ = false;      // the default Update ran: nothing to call each frame
    bool noLateUpdate_ = false;  // the same for LateUpdate
    bool startQueued_ = false;
    uint64_t sequence_ = 0;
    std::vector<RoutineTask*> routines_;
    std::vector<RoutineHandle> invokes_;
    std::shared_ptr<Component> (*cloner_)(const Component&) = nullptr;
};

// ----------------------------------------------------------------------------

namespace detail {
template <class T>
bool TakeFirstComponent(Component* component, void* context) {
    if (auto* found = dynamic_cast<T*>(component)) {
        *static_cast<T**>(context) = found;
        return true;
    }
    return false;
}
template <class T>
bool TakeEveryComponent(Component* component, void* context) {
    if (auto* found = dynamic_cast<T*>(component)) static_cast<std::vector<T*>*>(context)->push_back(found);
    return false;
}
}  // namespace detail

template <class T>
T* Component::GetComponent() const {
    T* found = nullptr;
    detail::VisitComponents(gameObject_, &detail::TakeFirstComponent<T>, &found);
    return found;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    detail::VisitComponentsInChildren(gameObject_, includeInactive, &detail::TakeFirstComponent<T>, &found);
    return found;
}
template <class T>
T* Component::GetComponentInParent() const {
    T* found = nullptr;
    detail::VisitComponentsInParents(gameObject_, &detail::TakeFirstComponent<T>, &found);
    return found;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    detail::VisitComponentsInChildren(gameObject_, includeInactive, &detail::TakeEveryComponent<T>, &out);
    return out;
}

}  // namespace engine
