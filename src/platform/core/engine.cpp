#include "platform/core/engine.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "platform/core/log.h"
#include "platform/core/static_state.h"

namespace engine {
namespace {

// Engines nest like a stack: the constructor saves the former pointer in previous_ and the
// destructor puts it back, so they must be destroyed in reverse order of creation.
Engine* g_current = nullptr;
uint64_t g_generation = 0;

int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs a callback and turns an exception into a log line, so one failing hook doesn't stop the
// rest of the frame. An empty std::function also ends up here, as a logged bad_function_call.
template <class Fn>
void Guarded(const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " failed");
    }
}

// Lists a tree depth first, parents before children. The destroy path walks this copy, since hooks
// may change the live hierarchy meanwhile.
void CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform()->children()) CollectTree(c->gameObject(), out);
}

}  // namespace

uint64_t EngineGeneration() { return g_generation; }

// The persistent scene is kept outside scenes_, so a scene change leaves it alone, and a first
// active scene exists at once because RegisterCreated falls back on it.
Engine::Engine() : generation_(++g_generation), queue_(std::make_shared<MainThreadQueue>()) {
    previous_ = g_current;
    g_current = this;
    persistentScene_ = std::make_unique<Scene>("DontDestroyOnLoad");
    scenes_.push_back(std::make_unique<Scene>("Untitled"));
    activeScene_ = scenes_.back().get();
    startNanos_ = SteadyNanos();
}

Engine::~Engine() {
    auto shutdown = std::move(shutdownHooks_);
    for (auto& [id, fn] : shutdown) Guarded("Shutdown hook", fn);
    queue_->Close();
    // Routines first (their frames may hold references), then every object, without hooks.
    routines_.clear();
    // Every object is flagged before any scene is freed, so a destructor that looks at another
    // object can see that it is gone.
    for (auto& scene : scenes_) {
        for (auto& go : scene->objects_) go->destroyed_ = true;
    }
    for (auto& go : persistentScene_->objects_) go->destroyed_ = true;
    pendingStart_.clear();
    updateList_.clear();
    lateUpdateList_.clear();
    pendingAwake_.clear();
    graveyard_.clear();
    scenes_.clear();
    persistentScene_.reset();
    // Restored last, because destructors run by the lines above may still ask for the current
    // engine.
    g_current = previous_;
}

Engine* Engine::Current() { return g_current; }

double Engine::realtimeSinceStartup() const { return static_cast<double>(SteadyNanos() - startNanos_) / 1e9; }

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    out.push_back(persistentScene_.get());
    return out;
}

void Engine::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void Engine::Step(float dt) {
    inFrame_ = true;
    ++frameCount_;
    unscaledDeltaTime_ = dt;
    // Only the scaled clock follows timeScale_: with dt 0.5 and a scale of 0.5, time_ gains 0.25
    // and unscaledTime_ 0.5.
    deltaTime_ = dt * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += dt;

    DeliverPlatformEvents();               // 1
    RunHooks(FramePhase::Input);           // 2
    // Drained before RunStarts, so components created by queued work can get their Start and first
    // Update in this same frame.
    queue_->Drain();                       // 3
    RunStarts();                           // 4
    RunUpdates(false);                     // 5
    ResumeRoutines(false);                 // 6
    RunHooks(FramePhase::Tweens);          // 7
    RunUpdates(true);                      // 8
    RunHooks(FramePhase::CameraRig);
    if (renderRequested_ || renderEveryFrame_) {  // 9
        RunHooks(FramePhase::Render);
        renderRequested_ = false;
    }
    ResumeRoutines(true);                  // 10
    // Destruction waits until the frame's updates and routines are over. Scene loads follow, then
    // the sweep of routines, and memory goes last because the sweep still reaches into the owners.
    ProcessDestruction();                  // 11
    ProcessSceneLoads();
    SweepRoutines();
    FreeGraveyard();
    inFrame_ = false;
}

// ---------------------------------------------------------------- platform events

void Engine::NotifyPause(bool paused) { platformEvents_.push_back({PlatformEvent::Pause, paused}); }
// Notifications are only queued, without a lock, so they belong on the thread that calls Step;
// DeliverPlatformEvents hands them out at the start of the next Step.
void Engine::NotifyFocus(bool focused) { platformEvents_.push_back({PlatformEvent::Focus, focused}); }
void Engine::NotifyQuit() { platformEvents_.push_back({PlatformEvent::Quit, true}); }

int Engine::AddPauseListener(std::function<void(bool)> listener) {
    listeners_.push_back({++nextListenerId_, std::move(listener), nullptr});
    return nextListenerId_;
}

int Engine::AddQuitListener(std::function<void()> listener) {
    listeners_.push_back({++nextListenerId_, nullptr, std::move(listener)});
    return nextListenerId_;
}

void Engine::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
    if (hooksRunning_ > 0) {
        for (Hook& h : hooks_)
            if (h.id == id) h.removed = true;
        std::erase_if(hooksAdded_, [id](const Hook& h) { return h.id == id; });
    } else {
        std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
    }
    std::erase_if(shutdownHooks_, [id](const auto& h) { return h.first == id; });
}

void Engine::DeliverPlatformEvents() {
    if (platformEvents_.empty()) return;
    // Taken out of the member first: an event raised by a handler goes into the fresh list and
    // waits for the next Step.
    auto events = std::move(platformEvents_);
    platformEvents_.clear();
    for (const PlatformEvent& ev : events) {
        if (ev.kind == PlatformEvent::Quit) quitting_ = true;
        std::vector<Component*> targets;
        for (GameObject* go : detail::AllGameObjects()) {
            if (!go->activeInHierarchy()) continue;
            for (auto& c : go->components()) targets.push_back(c.get());
        }
        for (Component* c : targets) {
            // An earlier handler may have destroyed this component. The pointer still holds, since
            // destroyed components stay in memory until FreeGraveyard.
            if (c->IsDestroyed() || !c->awoken_) continue;
            Guarded("Platform notification", [&] {
                switch (ev.kind) {
                    case PlatformEvent::Pause: c->OnApplicationPause(ev.value); break;
                    case PlatformEvent::Focus: c->OnApplicationFocus(ev.value); break;
                    case PlatformEvent::Quit: c->OnApplicationQuit(); break;
                }
            });
        }
        auto listeners = listeners_;
        for (auto& l : listeners) {
            if (ev.kind == PlatformEvent::Pause && l.pause) Guarded("Pause listener", [&] { l.pause(ev.value); });
            if (ev.kind == PlatformEvent::Quit && l.quit) Guarded("Quit listener", [&] { l.quit(); });
        }
        if (ev.kind == PlatformEvent::Quit) quitRequested_ = true;
    }
}

int Engine::AddShutdownHook(std::function<void()> hook) {
    shutdownHooks_.emplace_back(++nextListenerId_, std::move(hook));
    return nextListenerId_;
}

int Engine::AddHook(FramePhase phase, std::function<void()> hook) {
    (hooksRunning_ > 0 ? hooksAdded_ : hooks_).push_back({++nextListenerId_, phase, std::move(hook)});
    return nextListenerId_;
}

void Engine::RemoveHook(int id) { RemoveListener(id); }

// The hooks of a phase in the order they were added, as the list stood when the pass began: one
// added by a hook runs from the next pass on, one removed by a hook still runs in this one.
void Engine::RunHooks(FramePhase phase) {
    if (hooks_.empty()) return;
    ++hooksRunning_;
    const size_t count = hooks_.size();
    for (size_t i = 0; i < count; ++i)
        if (hooks_[i].phase == phase) Guarded("Frame hook", hooks_[i].fn);
    if (--hooksRunning_ > 0) return;
    std::erase_if(hooks_, [](const Hook& h) { return h.removed; });
    if (hooksAdded_.empty()) return;
    for (Hook& h : hooksAdded_) hooks_.push_back(std::move(h));
    hooksAdded_.clear();
}

// ---------------------------------------------------------------- objects and components

void Engine::RegisterCreated(GameObject* go, Scene* scene, std::shared_ptr<GameObject> owner) {
    if (!scene) scene = activeScene_;
    go->scene_ = scene;
    scene->objects_.push_back(std::move(owner));
}

void Engine::MoveToScene(GameObject* go, Scene* scene) {
    if (!go || !scene || go->scene_ == scene) return;
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    for (GameObject* g : tree) {
        Scene* from = g->scene_;
        if (!from || from == scene) continue;
        auto it = std::find_if(from->objects_.begin(), from->objects_.end(),
                               [g](const auto& p) { return p.get() == g; });
        if (it != from->objects_.end()) {
            // The owning pointer is moved across before the emptied slot is erased, so the object
            // is never without an owner.
            scene->objects_.push_back(std::move(*it));
            from->objects_.erase(it);
        }
        g->scene_ = scene;
    }
}

void Engine::OnComponentAttached(Component* c) {
    c->sequence_ = NextSequence();
    if (buildDepth_ > 0) {
        pendingAwake_.push_back(c);
        return;
    }
    if (c->gameObject_->activeInHierarchy()) ActivateComponent(c);
}

void Engine::EndBuild() {
    // Only the outermost scope goes on: a depth of 2 drops to 1 and returns, a depth of 1 drops to
    // 0 and wakes what is pending. A call without an open build is ignored.
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    auto pending = std::move(pendingAwake_);
    pendingAwake_.clear();
    for (Component* c : pending) {
        if (c->IsDestroyed() || !c->gameObject_ || c->gameObject_->IsDestroyed()) continue;
        if (c->gameObject_->activeInHierarchy()) ActivateComponent(c);
    }
}

void Engine::ActivateComponent(Component* c) {
    ++activations_;
    if (buildDepth_ > 0 && !c->awoken_) {
        if (std::find(pendingAwake_.begin(), pendingAwake_.end(), c) == pendingAwake_.end()) pendingAwake_.push_back(c);
        return;
    }
    if (!c->awoken_) {
        // Set before the call, so an activation triggered from inside Awake doesn't run it a
        // second time.
        c->awoken_ = true;
        Guarded("Awake", [&] { c->Awake(); });
        // Awake may have destroyed or deactivated the object; OnEnable and the queueing for Start
        // are then left to a later activation, if one comes.
        if (c->IsDestroyed() || !c->gameObject_->activeInHierarchy()) return;
    }
    if (c->enabled_ && !c->enableCalled_) {
        c->enableCalled_ = true;
        Guarded("OnEnable", [&] { c->OnEnable(); });
    }
    // A disabled component is queued too and waits in RunStarts. startQueued_ keeps it from being
    // queued twice, and a Transform never gets in, so it has no Start or updates.
    if (!c->started_ && !c->startQueued_ && !dynamic_cast<Transform*>(c)) {
        c->startQueued_ = true;
        pendingStart_.push_back(c);
    }
}

void Engine::DeactivateComponent(Component* c) {
    // enableCalled_ pairs the hooks: OnDisable runs only after an OnEnable, and a repeated call
    // does nothing.
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        Guarded("OnDisable", [&] { c->OnDisable(); });
    }
}

void Engine::RunStarts() {
    if (activations_ == startsLookedAt_) return;
    startsLookedAt_ = activations_;  // a component made active during the pass brings another one
    // Components added by a Start in this pass start in the same pass. Those still waiting close up
    // at the front of the queue in their order (the queue is its own waiting list: no list is made).
    size_t waiting = 0;
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (c->IsDestroyed()) continue;
        if (!c->isActiveAndEnabled()) {
            pendingStart_[waiting++] = c;
            continue;
        }
        c->started_ = true;
        c->startQueued_ = false;
        Guarded("Start", [&] { c->Start(); });
        InsertIntoUpdateList(c);
    }
    pendingStart_.resize(waiting);
}

void Engine::InsertIntoUpdateList(Component* c) {
    if (c->inUpdateList_ || c->IsDestroyed()) return;
    c->inUpdateList_ = true;
    const int order = c->ExecutionOrder();
    const auto before = [order](Component* a, Component* b) {
        const int ob = b->ExecutionOrder();
        // Lower execution order first, then earlier attachment. With orders 0, 0 and 10 in the
        // list, a new component of order 0 that was attached last lands at index 2.
        return order != ob ? order < ob : a->sequence_ < b->sequence_;
    };
    for (auto* list : {&updateList_, &lateUpdateList_})
        list->insert(std::upper_bound(list->begin(), list->end(), c, before), c);
}

void Engine::RunUpdates(bool late) {
    std::vector<Component*>& list = late ? lateUpdateList_ : updateList_;
    const size_t n = list.size();
    bool unused = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->destroyed_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
        try {
            if (late)
                c->LateUpdate();
            else
                c->Update();
        } catch (const std::exception& e) {
            Log::Error(std::string(late ? "LateUpdate" : "Update") + " of '" + c->name() + "' failed: " + e.what());
        }
        // Read after the call, and acted on only after the loop so that the indices stay valid.
        // inUpdateList_ stays set, so a dropped component isn't put back.
        unused = unused || (late ? c->noLateUpdate_ : c->noUpdate_);
    }
    if (unused) std::erase_if(list, [late](Component* c) { return late ? c->noLateUpdate_ : c->noUpdate_; });
}

// ---------------------------------------------------------------- destruction

void Engine::ScheduleDestroy(Object* object, float delay) {
    if (!object || object->destroyed_) return;
    if (delay > 0) {
        // The weak pointer tells later whether the raw one may still be used. The deadline is in
        // scaled time, so a time scale of 0 holds it off.
        delayedDestroy_.push_back({object->weak_from_this(), object, time_ + delay});
        return;
    }
    pendingDestroy_.push_back(object);
}

void Engine::DestroyNow(Object* object) {
    if (!object || object->destroyed_) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyGameObjectTree(go, true);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("A Transform cannot be destroyed on its own; destroy its GameObject instead");
            return;
        }
        DestroyComponent(c, true);
    }
}

void Engine::Bury(std::shared_ptr<Object> object) {
    if (!object) return;
    object->destroyed_ = true;
    graveyard_.push_back(std::move(object));
    updateListDirty_ = true;
}

void Engine::DestroyComponent(Component* c, bool runHooks) {
    if (c->destroyed_) return;
    StopRoutinesOf(c);
    if (runHooks) {
        DeactivateComponent(c);
        // Only a component that had its Awake gets an OnDestroy, and it still counts as alive
        // during the call.
        if (c->awoken_) Guarded("OnDestroy", [&] { c->OnDestroy(); });
    }
    c->destroyed_ = true;
    GameObject* go = c->gameObject_;
    if (go && !go->destroyed_) {
        auto it = std::find_if(go->components_.begin(), go->components_.end(),
                               [c](const auto& p) { return p.get() == c; });
        if (it != go->components_.end()) {
            // The owning pointer goes to the graveyard instead of being dropped, because c may be
            // in the middle of one of its own methods.
            graveyard_.push_back(std::move(*it));
            go->components_.erase(it);
        }
    }
    updateListDirty_ = true;
}

void Engine::DestroyGameObjectTree(GameObject* root, bool runHooks) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    if (runHooks) {
        for (GameObject* g : tree)
            for (auto& c : g->components_) DeactivateComponent(c.get());
    }
    for (GameObject* g : tree) {
        for (auto& c : g->components_) {
            StopRoutinesOf(c.get());
            if (runHooks && c->awoken_ && !c->destroyed_) Guarded("OnDestroy", [&] { c->OnDestroy(); });
            c->destroyed_ = true;
        }
        g->destroyed_ = true;
        g->activeInHierarchy_ = false;
    }
    if (Transform* parent = root->transform()->parent()) parent->RemoveChild(root->transform());
    root->transform()->parent_ = nullptr;
    root->transform()->WorldPoseChanged();
    updateListDirty_ = true;
}

void Engine::ProcessDestruction() {
    if (!delayedDestroy_.empty()) {
        // Entries not yet due stay in front: at a time of 11.9 one set for 12.0 is kept, at 12.0
        // it is ready. Expired objects go with the ready ones and are dropped below.
        auto due = std::partition(delayedDestroy_.begin(), delayedDestroy_.end(),
                                  [this](const DelayedDestroy& d) { return d.at > time_ && !d.object.expired(); });
        std::vector<DelayedDestroy> ready(due, delayedDestroy_.end());
        delayedDestroy_.erase(due, delayedDestroy_.end());
        for (auto& d : ready)
            if (!d.object.expired()) pendingDestroy_.push_back(d.raw);
    }
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (Object* o : batch) DestroyNow(o);
    }
}

void Engine::FreeGraveyard() {
    if (!updateListDirty_ && graveyard_.empty()) return;
    // Raw pointers leave the lists before the objects behind them are freed.
    std::erase_if(updateList_, [](Component* c) { return c->destroyed_; });
    std::erase_if(lateUpdateList_, [](Component* c) { return c->destroyed_; });
    std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
    std::erase_if(pendingAwake_, [](Component* c) { return c->destroyed_; });
    std::vector<std::shared_ptr<GameObject>> dead;
    auto compact = [&dead](Scene* s) {
        auto& objs = s->objects_;
        auto it = std::stable_partition(objs.begin(), objs.end(), [](const auto& g) { return !g->destroyed_; });
        for (auto i = it; i != objs.end(); ++i) dead.push_back(std::move(*i));
        objs.erase(it, objs.end());
    };
    for (auto& s : scenes_) compact(s.get());
    compact(persistentScene_.get());
    updateListDirty_ = false;
    // Freed last: destructors may still look at other objects of the frame.
    auto graveyard = std::move(graveyard_);
    // Left empty before anything is freed, so a destructor that calls Bury adds to a fresh list
    // for the next pass.
    graveyard_.clear();
    dead.clear();
    graveyard.clear();
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner || owner->destroyed_ || !owner->gameObject_ || !owner->gameObject_->activeInHierarchy()) {
        Log::Warning("Routine couldn't be started because the game object '" + (owner ? owner->name() : std::string()) +
                     "' is inactive or destroyed");
        return {};
    }
    auto task = std::make_unique<RoutineTask>();
    task->id = ++nextRoutineId_;
    task->owner = owner;
    task->root = std::move(routine);
    // SetWait finds the task through the promise, so this must be in place before the first
    // resume.
    task->root.handle().promise().task = task.get();
    task->leaf = task->root.handle();
    RoutineTask* raw = task.get();
    owner->routines_.push_back(raw);
    routines_.push_back(std::move(task));
    ResumeTask(raw);
    return RoutineHandle(raw->id);
}

void Engine::ResumeTask(RoutineTask* task) {
    // A running routine may start another, so the former task is put back afterwards.
    RoutineTask* previous = runningTask_;
    runningTask_ = task;
    // Reset before the resume, because SetWait fills these in again while the routine runs.
    task->wait = WaitKind::None;
    task->condition = nullptr;
    task->leaf.resume();
    runningTask_ = previous;
    if (task->root.done()) task->done = true;
}

void Engine::ResumeRoutines(bool endOfFrame) {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineTask* t = routines_[i].get();
        if (t->done || t->stopped) continue;
        if (endOfFrame) {
            if (t->wait != WaitKind::EndOfFrame) continue;
        } else {
            // A wait begun in frame 5 is skipped for the rest of that frame and looked at from
            // frame 6 on. End-of-frame waits have no such limit and can resume in the frame that
            // set them.
            if (frameCount_ <= t->waitFrame) continue;
            switch (t->wait) {
                case WaitKind::NextFrame: break;
                case WaitKind::ScaledTime:
                    if (time_ < t->until) continue;
                    break;
                case WaitKind::UnscaledTime:
                    if (unscaledTime_ < t->until) continue;
                    break;
                case WaitKind::Condition: {
                    bool ready = false;
                    // If the condition throws, ready stays false and it is asked again next frame;
                    // a missing condition counts as met.
                    Guarded("Routine condition", [&] { ready = !t->condition || t->condition(); });
                    if (!ready) continue;
                    break;
                }
                default: continue;
            }
        }
        if (t->stopped) continue;
        ResumeTask(t);
    }
    SweepRoutines();
}

RoutineTask* Engine::FindRoutine(uint64_t id) const {
    // Routines are appended with rising ids and swept in order, so the list stays sorted by id.
    const auto it = std::lower_bound(routines_.begin(), routines_.end(), id,
                                     [](const auto& t, uint64_t wanted) { return t->id < wanted; });
    return it != routines_.end() && (*it)->id == id ? it->get() : nullptr;
}

void Engine::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    // Only marked, because a routine may stop itself while its frame is running.
    if (RoutineTask* t = FindRoutine(handle.id())) t->stopped = true;
}

void Engine::StopRoutinesOf(Component* owner) {
    for (RoutineTask* t : owner->routines_) t->stopped = true;
}

bool Engine::IsRoutineRunning(uint64_t id) const {
    const RoutineTask* t = FindRoutine(id);
    return t && !t->done && !t->stopped;
}

void Engine::SweepRoutines() {
    // Freeing a task while a routine runs could destroy the frame being executed; a later sweep
    // picks it up.
    if (runningTask_) return;
    // Stable, because FindRoutine's binary search needs the ids in rising order.
    auto dead = std::stable_partition(routines_.begin(), routines_.end(),
                                      [](const auto& t) { return !t->done && !t->stopped; });
    if (dead == routines_.end()) return;
    std::vector<std::unique_ptr<RoutineTask>> finished;
    for (auto it = dead; it != routines_.end(); ++it) finished.push_back(std::move(*it));
    routines_.erase(dead, routines_.end());
    for (auto& t : finished) {
        if (!t->owner) continue;
        // Touches the owner, so a sweep has to come before FreeGraveyard releases destroyed
        // components.
        std::erase(t->owner->routines_, t.get());
        std::erase(t->owner->invokes_, RoutineHandle(t->id));
    }
    // Destroying the frames runs their locals' destructors; they may stop other routines.
    finished.clear();
}

// ---------------------------------------------------------------- scenes

std::shared_ptr<AsyncOperation> Engine::BeginLoad(const std::string& name, bool immediate) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    if (!SceneManager::IsRegistered(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        op->failed_ = true;
        op->done_ = true;
        return op;
    }
    // Starts at the 90 % mark, so the next ProcessSceneLoads can activate it without loading
    // frames.
    if (immediate) op->progress_ = 0.9f;
    loads_.push_back(op);
    return op;
}

bool Engine::IsActivationPending() const {
    for (const auto& op : loads_)
        if (op->progress_ >= 0.9f && op->allowSceneActivation) return true;
    return false;
}

void Engine::ProcessSceneLoads() {
    if (loads_.empty()) return;
    auto op = loads_.front();
    if (op->progress_ < 0.9f) {
        // Loading takes a few frames; activation is held at 90 %.
        ++op->framesLoading_;
        // Three calls give 0.3, 0.6 and 0.9, and the fourth may activate.
        op->progress_ = std::min(0.9f, 0.3f * static_cast<float>(op->framesLoading_));
        return;
    }
    // Loads are handled one at a time, so a held activation also holds those behind it.
    if (!op->allowSceneActivation) return;
    loads_.erase(loads_.begin());
    ActivateScene(*op);
}

void Engine::ActivateScene(AsyncOperation& op) {
    // Unload the active scene: every object that is not kept across loads.
    if (activeScene_) {
        std::vector<GameObject*> roots;
        for (auto& go : activeScene_->objects_)
            if (!go->destroyed_ && !go->transform()->parent()) roots.push_back(go.get());
        for (GameObject* r : roots)
            if (!r->destroyed_) DestroyGameObjectTree(r, true);
        // The same order as in Step: pending destruction, then routines, then memory, before the
        // scene itself goes.
        ProcessDestruction();
        SweepRoutines();
        FreeGraveyard();
        auto it = std::find_if(scenes_.begin(), scenes_.end(), [this](const auto& s) { return s.get() == activeScene_; });
        if (it != scenes_.end()) {
            (*it)->loaded_ = false;
            scenes_.erase(it);
        }
    }
    scenes_.push_back(std::make_unique<Scene>(op.sceneName_));
    activeScene_ = scenes_.back().get();
    levelLoadTime_ = time_;
    SceneBuilder builder = detail::SceneBuilderFor(op.sceneName_);
    {
        // Holds back every Awake until the closing brace, when the scene is fully built. If the
        // builder throws, whatever it made is still woken.
        BuildScope scope;
        if (builder) Guarded("Scene builder", builder);
    }
    // Set after the scope has closed, so the scene's active objects are awake before the load
    // reports done.
    op.progress_ = 1.0f;
    op.done_ = true;
    detail::NotifySceneLoaded(*activeScene_);
    if (op.completed) Guarded("Scene load completion", [&] { op.completed(op); });
}

// ---------------------------------------------------------------- helpers

namespace detail {

std::vector<GameObject*> AllGameObjects() {
    std::vector<GameObject*> out;
    Engine* e = Engine::Current();
    if (!e) return out;
    for (Scene* s : e->loadedScenes())
        for (auto& go : s->objects())
            if (!go->IsDestroyed()) out.push_back(go.get());
    return out;
}

void SetWait(Routine::Handle h, WaitKind kind, double until, std::function<bool()> condition) {
    RoutineTask* task = h.promise().task;
    if (!task) {
        Log::Error("A routine waited without having been started on a component");
        return;
    }
    Engine* e = Engine::Current();
    // h may be a routine nested inside the root one; making it the leaf lets ResumeTask continue
    // right there.
    task->leaf = h;
    task->wait = kind;
    task->until = until;
    task->waitFrame = e ? e->frameCount() : 0;
    task->condition = std::move(condition);
}

double ScaledNow() { return Engine::Current() ? Engine::Current()->time() : 0.0; }
double UnscaledNow() { return Engine::Current() ? Engine::Current()->unscaledTime() : 0.0; }

}  // namespace detail

float Time::deltaTime() { return Engine::Current() ? Engine::Current()->deltaTime() : 0.0f; }
float Time::unscaledDeltaTime() { return Engine::Current() ? Engine::Current()->unscaledDeltaTime() : 0.0f; }
double Time::time() { return Engine::Current() ? Engine::Current()->time() : 0.0; }
double Time::unscaledTime() { return Engine::Current() ? Engine::Current()->unscaledTime() : 0.0; }
uint64_t Time::frameCount() { return Engine::Current() ? Engine::Current()->frameCount() : 0; }
double Time::timeSinceLevelLoad() { return Engine::Current() ? Engine::Current()->timeSinceLevelLoad() : 0.0; }
double Time::realtimeSinceStartup() { return Engine::Current() ? Engine::Current()->realtimeSinceStartup() : 0.0; }
float Time::timeScale() { return Engine::Current() ? Engine::Current()->timeScale() : 1.0f; }

BuildScope::BuildScope() {
    if (Engine* e = Engine::Current()) e->BeginBuild();
}
// Closes the build on whichever engine is current now, so the one from the constructor must still
// be current. Exceptions from Awake end in Guarded and don't leave this destructor.
BuildScope::~BuildScope() {
    if (Engine* e = Engine::Current()) e->EndBuild();
}

}  // namespace engine
