#pragma once
// The three singleton kinds every manager of the game sits on:
//  - Singleton<T>: a scene manager; found in the loaded scenes, never created, gone with its scene.
//  - PersistentSingleton<T>: a service; found or created on first use, kept across scene loads until
//    the application quits.
//  - ScriptableSingleton<T>: a read-only data asset; loaded once by the type's name and copied.
// Every instance slot lives in an EngineStatic holder, so a fresh engine starts with none. The slots
// are weak references: an instance whose object was destroyed (its scene unloaded) counts as absent.
#include <memory>
#include <mutex>
#include <string>

#include "foundation/type_name.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/static_state.h"

// ---------------------------------------------------------------------------------------------
// Scene managers.
template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        engine::Ref<T>& slot = *instance_;
        if (!slot) {
            if (T* found = engine::FindObjectOfType<T>()) slot = engine::Ref<T>(found);
        }
        if (!slot) {
            engine::Log::Error("get Instance failed: no exist in Hierarchy.");
            return nullptr;
        }
        return slot.get();
    }

    // The lookup without the error: for callers that only ask whether the manager is there.
    static bool HasInstance() {
        engine::Ref<T>& slot = *instance_;
        if (!slot) {
            if (T* found = engine::FindObjectOfType<T>()) slot = engine::Ref<T>(found);
        }
        return static_cast<bool>(slot);
    }

    // The creation hook: derived managers override OnCreated and call this base first.
    void Awake() final { OnCreated(); }

protected:
    virtual void OnCreated() {
        engine::Ref<T>& slot = *instance_;
        T* self = static_cast<T*>(this);
        if (!slot) {
            slot = engine::Ref<T>(self);
        } else if (slot.get() != self) {
            // A second manager of the kind: the first one stays, this whole object goes.
            engine::Destroy(gameObject());
        }
    }

private:
    inline static engine::EngineStatic<engine::Ref<T>> instance_;
};

// ---------------------------------------------------------------------------------------------
// Services.
template <class T>
class PersistentSingleton : public engine::Component {
public:
    static T* Instance() {
        if (*applicationIsQuitting_) {
            engine::Log::Info(TypeNameOf<T>() +
                              " [PersistentSingleton] is already destroyed. Returning null. Please check "
                              "HasInstance first before accessing instance in destructor.");
            return nullptr;
        }
        engine::Ref<T>& slot = *instance_;
        if (!slot) {
            if (T* found = engine::FindObjectOfType<T>()) slot = engine::Ref<T>(found);
        }
        if (!slot) {
            engine::GameObject* go = engine::GameObject::Create(TypeNameOf<T>());
            T* created = go->AddComponent<T>();
            // Inside a build scope the creation hook waits; register the service now all the same.
            if (!slot) slot = engine::Ref<T>(created);
            engine::DontDestroyOnLoad(go);
        }
        return slot.get();
    }

    static bool HasInstance() { return !*applicationIsQuitting_ && static_cast<bool>(*instance_); }
    static bool applicationIsQuitting() { return *applicationIsQuitting_; }

    void Awake() final { OnCreated(); }
    void OnApplicationQuit() final { OnQuitting(); }

protected:
    virtual void OnCreated() {
        engine::Ref<T>& slot = *instance_;
        T* self = static_cast<T*>(this);
        if (!slot) {
            slot = engine::Ref<T>(self);
            KeepAcrossScenes();
        } else if (slot.get() != self) {
            engine::Log::Warning("[PersistentSingleton] another reference in scene, destroy it!: " +
                                 gameObject()->name());
            engine::Destroy(gameObject());
        } else {
            // A lookup found this service before its own creation hook ran: it is the instance,
            // and it must survive scene loads like any other service.
            KeepAcrossScenes();
        }
    }

    virtual void OnQuitting() {
        instance_->reset();
        *applicationIsQuitting_ = true;
    }

private:
    // The engine keeps the root of a child object (with a warning).
    void KeepAcrossScenes() { engine::DontDestroyOnLoad(gameObject()); }

    inline static engine::EngineStatic<engine::Ref<T>> instance_;
    inline static engine::EngineStatic<bool> applicationIsQuitting_;
};

// ---------------------------------------------------------------------------------------------
// Read-only data assets. A type that knows how to read its stored form from the content declares
//     static std::shared_ptr<T> LoadStored();
// and is registered with the resources under its simple name on first lookup.
template <class T>
class ScriptableSingleton {
public:
    virtual ~ScriptableSingleton() = default;

    static T* Instance() {
        std::shared_ptr<T>& cached = *cachedInstance_;
        if (!cached) {
            RegisterStoredForm();
            if (auto stored = engine::Resources::LoadAsset<T>(ResourcePath()))
                cached = std::make_shared<T>(*stored);  // the run-time copy; the stored asset stays as it is
        }
        if (!cached) {
            engine::Log::Warning("No instance of " + FileName() + " found, using default values");
            cached = std::make_shared<T>();
            static_cast<ScriptableSingleton<T>*>(cached.get())->OnCreate();
        }
        return cached.get();
    }

    static const std::string& FileName() { return TypeNameOf<T>(); }
    static const std::string& ResourcePath() { return FileName(); }

protected:
    // Called on a default instance made when no stored asset exists.
    virtual void OnCreate() {}

private:
    static void RegisterStoredForm() {
        if constexpr (requires { T::LoadStored(); }) {
            static std::once_flag once;
            std::call_once(once, [] {
                engine::Resources::RegisterAsset(ResourcePath(),
                                                 [] { return std::static_pointer_cast<void>(T::LoadStored()); });
            });
        }
    }

    inline static engine::EngineStatic<std::shared_ptr<T>> cachedInstance_;
};

