#pragma once
// Base of everything that lives in a scene, and the weak handle every other reference goes through.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    virtual ~Object();
    Object(const Object& other);
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    int GetInstanceID() const { return instanceId_; }
    // True from the moment destruction takes effect; a Ref to it then tests empty.
    bool IsDestroyed() const { return destroyed_; }

protected:
    friend class Engine;
    friend class GameObject;
    std::string name_;
    int instanceId_;
    bool destroyed_ = false;
};

// A weak handle: compares empty once its object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // An object that no scene owns (never the case for scene objects) gives an empty handle.
    Ref(T* object) {
        if (!object) return;
        if (auto owner = object->weak_from_this().lock()) {
            ptr_ = std::shared_ptr<T>(owner, object);
            raw_ = object;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), raw_(other.raw_) {}

    // The weak pointer says whether the memory is still there; destruction is flagged on the object
    // before its memory goes, so a destroyed object tests empty at once.
    T* get() const {
        if (!raw_ || ptr_.expired()) return nullptr;
        return static_cast<const Object*>(raw_)->IsDestroyed() ? nullptr : raw_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_.reset();
        raw_ = nullptr;
    }

    template <class U>
    bool operator==(const Ref<U>& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

private:
    template <class U>
    friend class Ref;
    std::weak_ptr<T> ptr_;
    T* raw_ = nullptr;
};

}  // namespace engine
