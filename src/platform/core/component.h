#pragma once
// A component: behaviour attached to a GameObject, with the lifecycle hooks the game uses.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace engine {

class GameObject;
class Transform;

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
    virtual void Update() {}
    virtual void LateUpdate() {}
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
    bool startQueued_ = false;
    uint64_t sequence_ = 0;
    std::vector<RoutineTask*> routines_;
    std::vector<RoutineHandle> invokes_;
    std::shared_ptr<Component> (*cloner_)(const Component&) = nullptr;
};

}  // namespace engine
