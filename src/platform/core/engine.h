#pragma once
// The engine: owns the scenes and runs one frame per Step(dt).
//
// Frame order:
//  1. platform events (pause, focus, quit)       7. tweens (FramePhase::Tweens hooks)
//  2. input snapshot (FramePhase::Input hooks)     8. LateUpdate, then FramePhase::CameraRig hooks
//  3. main-thread queue                           9. rendering (FramePhase::Render hooks) when asked
//  4. Start of new components                     10. routines waiting for the end of the frame
//  5. Update by execution order                   11. deferred destruction and scene loads
//  6. routines waiting for a frame or for time
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"

namespace engine {

enum class FramePhase { Input, Tweens, CameraRig, Render };

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that runs now (the most recently constructed one still alive).
    static Engine* Current();

    void Step(float dt);
    void StepFrames(int frames, float dt);
    // How many started components each frame's Update and LateUpdate calls (those that override it,
    // and those not yet called once).
    size_t updatingComponents() const { return updateList_.size(); }
    size_t lateUpdatingComponents() const { return lateUpdateList_.size(); }

    // Platform notifications, delivered at the start of the next frame.
    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);
    void NotifyQuit();
    bool isQuitting() const { return quitting_; }
    bool quitRequested() const { return quitRequested_; }

    // Game-level listeners of the same notifications (after the components have been told).
    int AddPauseListener(std::function<void(bool paused)> listener);
    int AddQuitListener(std::function<void()> listener);
    void RemoveListener(int id);

    // Runs when the engine shuts down, before any object goes (modules cancel their work here:
    // web requests in flight, open stores).
    int AddShutdownHook(std::function<void()> hook);

    int AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(int id);

    // Rendering runs in a frame only when asked for (headless) or every frame (window).
    void RequestRender() { renderRequested_ = true; }
    void set_renderEveryFrame(bool value) { renderEveryFrame_ = value; }

    std::shared_ptr<MainThreadQueue> queue() const { return queue_; }

    // Time of the running frame.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void set_timeScale(float scale) { timeScale_ = scale; }
    uint64_t frameCount() const { return frameCount_; }
    double timeSinceLevelLoad() const { return time_ - levelLoadTime_; }
    double realtimeSinceStartup() const;
    bool inFrame() const { return inFrame_; }

    // --- used by the core's own classes ---
    Scene* activeScene() const { return activeScene_; }
    Scene* persistentScene() const { return persistentScene_.get(); }
    std::vector<Scene*> loadedScenes() const;
    uint64_t NextSequence() { return ++sequence_; }
    void RegisterCreated(GameObject* go, Scene* scene, std::shared_ptr<GameObject> owner);
    void OnComponentAttached(Component* c);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void ScheduleDestroy(Object* object, float delay);
    void DestroyNow(Object* object);
    // Keeps a flagged-destroyed object's memory until the end of the frame (lists may still hold it).
    void Bury(std::shared_ptr<Object> object);
    void MoveToScene(GameObject* go, Scene* scene);
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(Component* owner);
    bool IsRoutineRunning(uint64_t id) const;
    RoutineTask* runningTask() const { return runningTask_; }
    std::shared_ptr<AsyncOperation> BeginLoad(const std::string& name, bool immediate);
    // A load is ready to activate at the end of this frame.
    bool IsActivationPending() const;
    // While a build scope is open, Awake and OnEnable wait until the whole tree is built.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

private:
    void DeliverPlatformEvents();
    void RunStarts();
    void RunUpdates(bool late);
    void ResumeRoutines(bool endOfFrame);
    void ResumeTask(RoutineTask* task);
    void SweepRoutines();
    RoutineTask* FindRoutine(uint64_t id) const;
    void RunHooks(FramePhase phase);
    void ProcessDestruction();
    void ProcessSceneLoads();
    void ActivateScene(AsyncOperation& op);
    void DestroyGameObjectTree(GameObject* go, bool runHooks);
    void DestroyComponent(Component* c, bool runHooks);
    void FreeGraveyard();
    void InsertIntoUpdateList(Component* c);

    uint64_t generation_;
    std::shared_ptr<MainThreadQueue> queue_;
    std::unique_ptr<Scene> persistentScene_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;

    std::vector<Component*> pendingStart_;
    // Components made active so far, and that count when the start queue was last gone through: a
    // waiting component can only become ready to start by being made active, so while the count has
    // not moved the queue holds nothing to start.
    uint64_t activations_ = 0;
    uint64_t startsLookedAt_ = UINT64_MAX;
    // Started components in update order; each list drops the components that do not override
    // that hook after their first call.
    std::vector<Component*> updateList_;
    std::vector<Component*> lateUpdateList_;
    bool updateListDirty_ = false;
    std::vector<Component*> pendingAwake_;
    int buildDepth_ = 0;

    std::vector<std::unique_ptr<RoutineTask>> routines_;
    RoutineTask* runningTask_ = nullptr;
    uint64_t nextRoutineId_ = 0;

    struct DelayedDestroy {
        std::weak_ptr<Object> object;
        Object* raw;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<Object*> pendingDestroy_;
    std::vector<std::shared_ptr<Object>> graveyard_;

    std::vector<std::shared_ptr<AsyncOperation>> loads_;

    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
        bool removed = false;  // removed while the hooks ran: still runs in that pass, then goes
    };
    std::vector<Hook> hooks_;
    // While the hooks run, the list stands still: hooks added meanwhile wait here and join it, and
    // removed ones leave it, once the pass is over (a hook is never moved or freed while it runs).
    std::vector<Hook> hooksAdded_;
    int hooksRunning_ = 0;
    std::vector<std::pair<int, std::function<void()>>> shutdownHooks_;
    struct Listener {
        int id;
        std::function<void(bool)> pause;
        std::function<void()> quit;
    };
    std::vector<Listener> listeners_;
    int nextListenerId_ = 0;

    struct PlatformEvent {
        enum Kind { Pause, Focus, Quit } kind;
        bool value;
    };
    std::vector<PlatformEvent> platformEvents_;
    bool quitting_ = false;
    bool quitRequested_ = false;

    bool renderRequested_ = false;
    bool renderEveryFrame_ = false;
    bool inFrame_ = false;

    double time_ = 0;
    double unscaledTime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1.0f;
    uint64_t frameCount_ = 0;
    double levelLoadTime_ = 0;
    uint64_t sequence_ = 0;
    int64_t startNanos_ = 0;
    Engine* previous_ = nullptr;
};

// Time of the running engine's frame.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static double time();
    static double unscaledTime();
    static uint64_t frameCount();
    static double timeSinceLevelLoad();
    static double realtimeSinceStartup();
    static float timeScale();
};

// Opens a build scope for the running engine (see Engine::BeginBuild).
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace engine
