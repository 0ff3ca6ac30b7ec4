#pragma once
// Scene objects: a transform plus components, owned by their scene.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    GameObject();
    ~GameObject() override;

    // Creates an object in the active scene, under `parent` when given (keeping its local pose).
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // The same with a transform of a derived kind (RectTransform for UI).
    template <class TTransform>
    static GameObject* CreateWith(std::string name, Transform* parent = nullptr);

    // The first active object with this name, or this path of names from a root ("Canvas/Top").
    static GameObject* Find(std::string_view nameOrPath);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int layer() const { return layer_; }
    void set_layer(int layer);
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    bool isStatic() const { return isStatic_; }
    void set_isStatic(bool value) { isStatic_ = value; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Low level, for cloning: attach a constructed component, or replace the transform.
    void AttachComponent(std::shared_ptr<Component> component);
    void SetTransform(std::shared_ptr<Transform> transform);

private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    void RefreshActiveInHierarchy();

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::shared_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool isStatic_ = false;
    int layer_ = 0;
    std::string tag_ = "Untagged";
};

// Destruction takes effect at the end of the frame (or after `delay` seconds of scaled time).
void Destroy(Object* object, float delay = 0.0f);
// Destruction takes effect now: hooks run and references test empty at once.
void DestroyImmediate(Object* object);
// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);
// Clones a live object with its children and components under `parent`; the copy is "<name>(Clone)".
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);

// Searches of the loaded scenes, in creation order.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

namespace detail {
std::vector<GameObject*> AllGameObjects();
void AddComponentHooks(Component* component);
}  // namespace detail

// ----------------------------------------------------------------------------

template <class TTransform>
GameObject* GameObject::CreateWith(std::string name, Transform* parent) {
    static_assert(std::is_base_of_v<Transform, TTransform>);
    GameObject* go = Create(std::move(name), nullptr);
    auto t = std::make_shared<TTransform>();
    if constexpr (std::is_copy_constructible_v<TTransform>) {
        t->cloner_ = [](const Component& src) -> std::shared_ptr<Component> {
            return std::make_shared<TTransform>(static_cast<const TTransform&>(src));
        };
    }
    go->SetTransform(std::move(t));
    if (parent) go->transform_->SetParent(parent, false);
    return go;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    if constexpr (std::is_copy_constructible_v<T>) {
        component->cloner_ = [](const Component& src) -> std::shared_ptr<Component> {
            return std::make_shared<T>(static_cast<const T&>(src));
        };
    }
    T* raw = component.get();
    AttachComponent(std::move(component));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    detail::VisitComponentsInChildren(this, includeInactive, &detail::TakeFirstComponent<T>, &found);
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    detail::VisitComponentsInChildren(this, includeInactive, &detail::TakeEveryComponent<T>, &out);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    T* found = nullptr;
    detail::VisitComponentsInParents(this, &detail::TakeFirstComponent<T>, &found);
    return found;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (GameObject* go : detail::AllGameObjects()) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (const auto& c : go->components())
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* go : detail::AllGameObjects()) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (const auto& c : go->components())
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

}  // namespace engine
