/*
 * Builds scene objects, switches them on and off, finds, clones and destroys them, with the
 * current Engine doing the registration, component hooks and destruction. Create hands ownership
 * to the engine and returns a raw pointer, then attaches a transform through the same
 * AttachComponent path as other components. The active state is cached per object and pushed down
 * the transform tree whenever it is refreshed. Instantiate rebuilds a hierarchy from these same
 * pieces, and the visitors at the end carry the header's typed component searches.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <typeinfo>

#include "platform/core/engine.h"
#include "platform/core/hierarchy_changes.h"
#include "platform/core/log.h"

namespace engine {

namespace {
// Shared by all objects, so a changed value tells that some layer changed, not which one.
uint64_t g_layerChanges = 0;
}  // namespace

uint64_t LayerChanges() {
    return g_layerChanges;
}

void GameObject::set_layer(int layer) {
    // Setting the same layer again must not move the counter, or its readers would see a change
    // that did not happen.
    if (layer == layer_) return;
    layer_ = layer;
    ++g_layerChanges;
}

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine* e = Engine::Current();
    if (!e) {
        Log::Error("GameObject::Create called with no engine running");
        return nullptr;
    }
    auto go = std::make_shared<GameObject>();
    go->name_ = std::move(name);
    GameObject* raw = go.get();
    // A child joins its parent's scene, which need not be the active one.
    Scene* scene = parent && parent->gameObject() ? parent->gameObject()->scene() : e->activeScene();
    // Ownership leaves `go` here, so everything after uses `raw`.
    e->RegisterCreated(raw, scene, std::move(go));
    raw->SetTransform(std::make_shared<Transform>());
    if (parent) raw->transform_->SetParent(parent, false);
    return raw;
}

// The first call, from Create, simply attaches. A later call swaps the transform in place: the new
// one takes over pose, parent, children and slot in `components_`, and the old one is retired.
void GameObject::SetTransform(std::shared_ptr<Transform> transform) {
    if (transform_) {
        // Replacing the default transform (a UI object made with a rect transform).
        auto it = std::find_if(components_.begin(), components_.end(),
                               [&](const auto& c) { return c.get() == transform_; });
        Transform* old = transform_;
        transform->localPosition_ = old->localPosition_;
        transform->localRotation_ = old->localRotation_;
        transform->localScale_ = old->localScale_;
        transform->parent_ = old->parent_;
        transform->children_ = old->children_;
        // Replacing the pointer, rather than removing and adding it, keeps this object's position
        // among its siblings.
        if (old->parent_) std::replace(old->parent_->children_.begin(), old->parent_->children_.end(), old, transform.get());
        for (Transform* c : transform->children_) c->parent_ = transform.get();
        // A second loop, so that every child already points to the new parent before any is told
        // its pose changed.
        for (Transform* c : transform->children_) c->WorldPoseChanged();
        // The old transform gives up its links, since the tree now belongs to the new one.
        old->parent_ = nullptr;
        old->children_.clear();
        old->destroyed_ = true;
        transform_ = transform.get();
        transform->gameObject_ = this;
        transform->sequence_ = old->sequence_;
        if (it != components_.end()) {
            // The old transform may still wait in the engine's lists (inside a build scope).
            if (Engine* e = Engine::Current()) e->Bury(std::move(*it));
            *it = transform;
        }
        // The new transform is enabled as the old one was (a rect transform hears when its object
        // goes inactive or comes back).
        if (Engine* e = Engine::Current(); e && activeInHierarchy_ && !IsDestroyed())
            e->ActivateComponent(transform_);
        return;
    }
    // Set before attaching, because the pointer is moved away on the next line and the engine's
    // hook may ask for transform().
    transform_ = transform.get();
    AttachComponent(std::move(transform));
}

void GameObject::AttachComponent(std::shared_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    if (Engine* e = Engine::Current()) e->OnComponentAttached(raw);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || IsDestroyed()) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

// An object is active only if its own flag and its parent's cached state both are: a child with
// `activeSelf_` true under an inactive parent gets false. The parent must therefore be up to date
// first, which the top-down recursion ensures.
void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_ ? transform_->parent() : nullptr;
    const bool parentActive = !parent || parent->gameObject()->activeInHierarchy();
    const bool now = activeSelf_ && parentActive && !IsDestroyed();
    if (now != activeInHierarchy_) {
        // Stored before the hooks run, so they read the new state.
        activeInHierarchy_ = now;
        if (Engine* e = Engine::Current()) {
            // Copy: hooks may add components.
            std::vector<Component*> comps;
            for (auto& c : components_) comps.push_back(c.get());
            for (Component* c : comps) {
                // A hook of an earlier component may have destroyed this one.
                if (c->IsDestroyed()) continue;
                if (now)
                    e->ActivateComponent(c);
                else {
                    e->DeactivateComponent(c);
                    e->StopRoutinesOf(c);
                }
            }
        }
    }
    if (transform_) {
        // A copy of the list, so hooks that reparent children do not disturb the loop.
        auto children = transform_->children();
        for (Transform* c : children) c->gameObject()->RefreshActiveInHierarchy();
    }
}

// "Canvas/Top/Score" splits into `first` "Canvas" and `rest` "Top/Score"; the root is matched by
// name and its transform resolves the remainder. A plain name matches at any depth.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    std::string_view first = nameOrPath;
    std::string_view rest;
    if (isPath) {
        if (!first.empty() && first.front() == '/') first.remove_prefix(1);
        const size_t slash = first.find('/');
        rest = first.substr(slash + 1);
        first = first.substr(0, slash);
    }
    for (GameObject* go : detail::AllGameObjects()) {
        if (!go->activeInHierarchy()) continue;
        if (isPath) {
            if (go->transform_->parent() || go->name() != first) continue;
            Transform* t = go->transform_->Find(rest);
            // A missing or inactive target does not end the search: another root of the same name
            // may hold an active one.
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        } else if (go->name() == nameOrPath) {
            return go;
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* go : detail::AllGameObjects())
        if (go->activeInHierarchy() && go->tag_ == tag) out.push_back(go);
    return out;
}

void Destroy(Object* object, float delay) {
    if (!object) return;
    if (Engine* e = Engine::Current()) e->ScheduleDestroy(object, delay);
}

void DestroyImmediate(Object* object) {
    if (!object) return;
    if (Engine* e = Engine::Current()) e->DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Engine* e = Engine::Current();
    if (!e) return;
    // The whole tree moves by its root, so passing a child keeps its ancestors and siblings too.
    GameObject* root = object->transform()->root()->gameObject();
    if (root != object) Log::Warning("DontDestroyOnLoad only works for root objects; keeping its root instead");
    e->MoveToScene(root, e->persistentScene());
}

namespace {

// Copies the object's own settings but no components or children. The active flag is set before
// components are attached, so those of an inactive source join an inactive object. Create must not
// fail here; Instantiate checks for an engine first.
GameObject* CloneShell(const GameObject* src) {
    GameObject* copy = GameObject::Create(src->name(), nullptr);
    copy->set_layer(src->layer());
    copy->set_tag(src->tag());
    copy->set_isStatic(src->isStatic());
    copy->SetActive(src->activeSelf());
    return copy;
}

}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original || original->IsDestroyed()) {
        Log::Error("Instantiate of a destroyed or missing object");
        return nullptr;
    }
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    // Lives until the function returns, so it spans the copying, the parenting and the renaming.
    BuildScope scope;
    // Recursive copy of the hierarchy with every copyable component.
    struct Copier {
        static GameObject* Copy(const GameObject* src, Transform* parent) {
            GameObject* go = CloneShell(src);
            for (const auto& c : src->components()) {
                if (c->IsDestroyed()) continue;
                // The shell already has a transform; the source's is handled below.
                if (c.get() == src->transform()) continue;
                auto clone = c->CloneForInstantiate();
                if (!clone) {
                    Log::Warning("Instantiate: component on '" + src->name() + "' cannot be copied; skipped");
                    continue;
                }
                go->AttachComponent(std::move(clone));
            }
            const Transform* st = src->transform();
            Transform* t = go->transform();
            // An exact type test: a plain Transform keeps the shell's own, while a derived one
            // must be cloned and swapped in.
            if (typeid(*st) != typeid(Transform)) {
                auto tc = std::static_pointer_cast<Transform>(st->CloneForInstantiate());
                if (tc) go->SetTransform(tc);
                // SetTransform retired the previous transform, so the pointer is read again.
                t = go->transform();
            }
            // Must follow the swap, because SetTransform overwrites the clone's pose with the
            // shell's default one.
            t->set_localPosition(st->localPosition());
            t->set_localRotation(st->localRotation());
            t->set_localScale(st->localScale());
            if (parent) t->SetParent(parent, false);
            for (Transform* child : st->children()) {
                if (!child->gameObject()->IsDestroyed()) Copy(child->gameObject(), t);
            }
            return go;
        }
    };
    // Copied as a root and parented only afterwards, so a `parent` inside the original does not
    // add the copy to the children being walked.
    GameObject* copy = Copier::Copy(original, nullptr);
    if (parent) {
        if (worldPositionStays) {
            // The copy so far holds the original's local pose. With an original at local x 1 under
            // an unrotated, unscaled parent at x 10, the root copy sits at 1; this moves it to 11
            // before SetParent keeps that world pose.
            copy->transform()->set_position(original->transform()->position());
            copy->transform()->set_rotation(original->transform()->rotation());
            copy->transform()->SetParent(parent, true);
        } else {
            copy->transform()->SetParent(parent, false);
        }
    }
    // Only the top object is renamed; copied children keep their names.
    copy->set_name(original->name() + "(Clone)");
    return copy;
}

namespace detail {
namespace {

// Depth first, an object's components before its children. True means the visitor asked to stop
// and is passed straight up; a skipped object returns false, so its siblings are still visited.
// Skipping an inactive object drops its whole subtree.
bool VisitTree(const Transform* t, bool includeInactive, ComponentVisitor visit, void* context) {
    GameObject* go = t->gameObject();
    if (go->IsDestroyed() || (!includeInactive && !go->activeInHierarchy())) return false;
    for (const auto& c : go->components())
        if (!c->IsDestroyed() && visit(c.get(), context)) return true;
    for (Transform* child : t->children())
        if (VisitTree(child, includeInactive, visit, context)) return true;
    return false;
}

bool VisitOwn(const GameObject* object, ComponentVisitor visit, void* context) {
    for (const auto& c : object->components())
        if (!c->IsDestroyed() && visit(c.get(), context)) return true;
    return false;
}

}  // namespace

void VisitComponents(const GameObject* object, ComponentVisitor visit, void* context) {
    if (object) VisitOwn(object, visit, context);
}

void VisitComponentsInChildren(const GameObject* object, bool includeInactive, ComponentVisitor visit,
                               void* context) {
    if (object && object->transform()) VisitTree(object->transform(), includeInactive, visit, context);
}

// Starts with the object itself and climbs to the root, inactive objects included, until the
// visitor returns true.
void VisitComponentsInParents(const GameObject* object, ComponentVisitor visit, void* context) {
    if (!object) return;
    for (const Transform* t = object->transform(); t; t = t->parent())
        if (VisitOwn(t->gameObject(), visit, context)) return;
}

}  // namespace detail

}  // namespace engine
