#include "platform/core/engine.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "testing/test_support.h"

using namespace engine;

namespace {

// Points at the trace of the running CoreTest and is null outside one. Trace drops its text when
// it is null, so a hook that fires with no fixture alive writes nowhere.
std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

// Reports its hooks as "id.Hook", so several recorders can share one trace and still be told
// apart. The order given at construction feeds ExecutionOrder, where lower numbers update first.
class Recorder : public Component {
public:
    explicit Recorder(std::string id = "r", int order = 0) : id_(std::move(id)), order_(order) {}
    int ExecutionOrder() const override { return order_; }
    void Awake() override { Trace(id_ + ".Awake"); }
    void OnEnable() override { Trace(id_ + ".OnEnable"); }
    void Start() override { Trace(id_ + ".Start"); }
    void Update() override {
        ++updates;
        Trace(id_ + ".Update");
    }
    void LateUpdate() override { Trace(id_ + ".LateUpdate"); }
    void OnDisable() override { Trace(id_ + ".OnDisable"); }
    void OnDestroy() override { Trace(id_ + ".OnDestroy"); }
    // The two directions get different names, so filtering for ".Pause" counts pauses without the
    // resumes.
    void OnApplicationPause(bool p) override { Trace(id_ + (p ? ".Pause" : ".Resume")); }
    void OnApplicationQuit() override { Trace(id_ + ".Quit"); }
    int updates = 0;

private:
    std::string id_;
    int order_;
};

// Ties the global trace pointer to the life of one test. The engine belongs to the base class and
// so outlives the trace vector during teardown; the destructor clears the pointer first, which
// keeps hooks fired by that teardown from writing to a destroyed vector.
class CoreTest : public engine::testing::EngineTest {
protected:
    CoreTest() { g_trace = &trace; }
    ~CoreTest() override { g_trace = nullptr; }
    std::vector<std::string> trace;
    // Keeps the entries that contain the text, in their recorded order. A leading dot matters:
    // ".Update" matches "a.Update" but not "a.LateUpdate", where the dot stands before "Late".
    std::vector<std::string> Filter(const std::string& needle) const {
        std::vector<std::string> out;
        for (auto& t : trace)
            if (t.find(needle) != std::string::npos) out.push_back(t);
        return out;
    }
};

}  // namespace

TEST_F(CoreTest, HooksRunInOrderWithStartBeforeFirstUpdate) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>("a");
    // Awake and OnEnable run inside AddComponent when the object is active; Start waits for the
    // next frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

// Orders -5, 0, 0 and 10 must give first, second, third, late, although "late" was added first.
// The two components with order 0 fall back to the order in which they were created.
TEST_F(CoreTest, ExecutionOrderThenCreationOrder) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>("late", 10);
    go->AddComponent<Recorder>("first", -5);
    go->AddComponent<Recorder>("second", 0);
    go->AddComponent<Recorder>("third", 0);
    Step();
    // Drops the first frame's entries; otherwise the filter below would return eight updates
    // instead of four.
    trace.clear();
    Step();
    EXPECT_EQ(Filter(".Update"),
              (std::vector<std::string>{"first.Update", "second.Update", "third.Update", "late.Update"}));
}

namespace {
// Updates only, and late updates only, through a class between it and Component.
class OnlyUpdates : public Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};
// Inherits the Update override as well, so one instance counts in both lists.
class OnlyLateUpdates : public OnlyUpdates {
public:
    void LateUpdate() override { ++lateUpdates; }
    int lateUpdates = 0;
};
class Still : public Component {};
}  // namespace

// Each frame calls only the components that override Update or LateUpdate: the others leave the
// lists after their first call, and a disabled updater stays listed for when it comes back.
TEST_F(CoreTest, OnlyComponentsThatOverrideTheHooksStayListedForThem) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Still>();
    auto* updates = go->AddComponent<OnlyUpdates>();
    auto* both = go->AddComponent<OnlyLateUpdates>();
    Step();
    // Three components enter both lists. After the first calls Still has left both and OnlyUpdates
    // has left the late list, which leaves 2 and 1.
    EXPECT_EQ(engine_->updatingComponents(), 2u);
    EXPECT_EQ(engine_->lateUpdatingComponents(), 1u);
    updates->set_enabled(false);
    Step();
    updates->set_enabled(true);
    Step();
    // Frames 1 and 3 reach this component and frame 2 falls while it is disabled, giving 2; the
    // other one runs in all three.
    EXPECT_EQ(updates->updates, 2);
    EXPECT_EQ(both->updates, 3);
    EXPECT_EQ(both->lateUpdates, 3);
    EXPECT_EQ(engine_->updatingComponents(), 2u);
    // Destroy is deferred, so the lists shrink during the next Step and the counts are read after
    // it.
    Destroy(both);
    Step();
    EXPECT_EQ(engine_->updatingComponents(), 1u);
    EXPECT_EQ(engine_->lateUpdatingComponents(), 0u);
}

TEST_F(CoreTest, InactiveObjectsWaitForActivation) {
    GameObject* parent = GameObject::Create("P");
    parent->SetActive(false);
    // The child is active itself, but its parent is not, so activeInHierarchy is false and adding
    // a component to it runs no hook yet.
    GameObject* child = GameObject::Create("C", parent->transform());
    auto* r = child->AddComponent<Recorder>("c");
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    Step(3);
    EXPECT_EQ(r->updates, 0);
    // Activating the parent runs the held Awake and OnEnable at once, before any frame. Start and
    // the first Update follow in the next Step.
    parent->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    Step();
    EXPECT_EQ(r->updates, 1);
    r->set_enabled(false);
    Step();
    EXPECT_EQ(r->updates, 1);
    // OnDisable being the last entry also shows that the frame after it called neither Update nor
    // LateUpdate.
    EXPECT_EQ(trace.back(), "c.OnDisable");
}

TEST_F(CoreTest, StaleReferencesTestEmptyAfterDestruction) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>("a");
    Ref<GameObject> goRef(go);
    Ref<Recorder> compRef(r);
    // A handle converted to the base type has to empty together with the one it came from.
    Ref<Component> baseRef = compRef;
    Destroy(go);
    EXPECT_TRUE(goRef) << "Destroy takes effect at the end of the frame";
    Step();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(compRef, nullptr);
    EXPECT_EQ(Filter("OnDestroy").size(), 1u);
    Step();  // freed memory is never touched again
    EXPECT_FALSE(goRef);
}

TEST_F(CoreTest, AHandleToAnUnownedObjectIsEmpty) {
    Recorder loose("loose");  // not attached to any object, owned by no scene
    Ref<Recorder> ref(&loose);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(CoreTest, DestroyImmediateAndComponentOnlyAndDelayed) {
    GameObject* a = GameObject::Create("A");
    Ref<GameObject> aRef(a);
    // Works without a Step: the handle is empty and the name lookup fails right after the call.
    DestroyImmediate(a);
    EXPECT_FALSE(aRef);
    EXPECT_EQ(GameObject::Find("A"), nullptr);

    GameObject* b = GameObject::Create("B");
    Ref<Recorder> rec(b->AddComponent<Recorder>("b"));
    // Destroying a component leaves its object alive, so the Transform is still found afterwards
    // while the Recorder is gone.
    Destroy(rec.get());
    Step();
    EXPECT_FALSE(rec);
    EXPECT_NE(b->GetComponent<Transform>(), nullptr);
    EXPECT_EQ(b->GetComponent<Recorder>(), nullptr);

    GameObject* c = GameObject::Create("C");
    Ref<GameObject> cRef(c);
    Destroy(c, 0.5f);
    Step(20, 0.02f);  // 0.4 s
    EXPECT_TRUE(cRef);
    // Brings the total to 26 frames, 0.52 s, just past the 0.5 s delay. Both checks keep away from
    // the exact border, where float rounding of the summed steps could decide the result.
    Step(6, 0.02f);
    EXPECT_FALSE(cRef);
}

namespace {
// Destroys every other object, and itself, from inside Update.
class Destroyer : public Component {
public:
    // Raw pointers, so the victims must still exist when Update runs. The list is emptied right
    // after use because the pointers are stale from then on.
    std::vector<GameObject*> victims;
    void Update() override {
        for (GameObject* v : victims) DestroyImmediate(v);
        victims.clear();
        // Destroys the object whose Update is still running. The engine keeps a destroyed object's
        // memory until the end of the frame, and the line after this uses no member of the
        // component.
        DestroyImmediate(gameObject());
        GameObject::Create("SpawnedDuringUpdate")->AddComponent<Recorder>("spawned");
    }
};
}  // namespace

TEST_F(CoreTest, DestructionDuringIterationIsSafe) {
    // Created before the victims with the same execution order, so its Update comes before theirs.
    // By then they have been started and stand in the list being walked.
    auto* d = GameObject::Create("D")->AddComponent<Destroyer>();
    std::vector<Ref<Recorder>> later;
    for (int i = 0; i < 5; ++i) {
        GameObject* v = GameObject::Create("V" + std::to_string(i));
        later.emplace_back(v->AddComponent<Recorder>("v" + std::to_string(i)));
        d->victims.push_back(v);
    }
    Step();  // first Update of all: the destroyer runs first (created first)
    for (auto& r : later) EXPECT_FALSE(r);
    EXPECT_TRUE(Filter("v0.Update").empty());
    // The object spawned in Update missed the start step of that frame, so its single Start
    // belongs to this one.
    Step();
    EXPECT_EQ(Filter("spawned.Start").size(), 1u);
}

TEST_F(CoreTest, HierarchyLookupsAndPaths) {
    GameObject* root = GameObject::Create("Canvas");
    GameObject* top = GameObject::Create("Top", root->transform());
    GameObject* button = GameObject::Create("Button", top->transform());
    GameObject* hidden = GameObject::Create("Hidden", root->transform());
    hidden->SetActive(false);
    // The components are added in the order button, hidden, root, so the lists expected below
    // prove that the search follows the tree depth first and not the order of adding.
    auto* r1 = button->AddComponent<Recorder>("b");
    auto* r2 = hidden->AddComponent<Recorder>("h");
    auto* r0 = root->AddComponent<Recorder>("root");

    // A path given to Transform::Find starts below that transform and leaves out its own name,
    // while GameObject::Find below takes the path from the root's name on, or a bare name.
    EXPECT_EQ(root->transform()->Find("Top/Button"), button->transform());
    EXPECT_EQ(root->transform()->Find("Top/Nope"), nullptr);
    EXPECT_EQ(GameObject::Find("Canvas/Top/Button"), button);
    EXPECT_EQ(GameObject::Find("Button"), button);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{r0, r1}));
    // Passing true includes inactive objects; without it the component on Hidden is skipped.
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true), (std::vector<Recorder*>{r0, r1, r2}));
    // The search upwards begins at the object itself: the button finds its own recorder, while Top
    // has none and goes on to the root.
    EXPECT_EQ(button->GetComponentInParent<Recorder>(), r1);
    EXPECT_EQ(top->GetComponentInParent<Recorder>(), r0);
    EXPECT_EQ(FindObjectOfType<Recorder>(), r1 == nullptr ? nullptr : r0);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 3u);
    EXPECT_EQ(button->transform()->GetSiblingIndex(), 0);
    hidden->transform()->SetSiblingIndex(0);
    EXPECT_EQ(root->transform()->GetChild(0), hidden->transform());
}

TEST_F(CoreTest, TransformWorldAndLocalPoses) {
    GameObject* p = GameObject::Create("P");
    p->transform()->set_position({10, 0, 0});
    p->transform()->set_localScale({2, 2, 2});
    p->transform()->set_eulerAngles({0, 90, 0});
    GameObject* c = GameObject::Create("C", p->transform());
    c->transform()->set_localPosition({0, 0, 1});
    const glm::vec3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 12.0f, 1e-4f);  // +Z local turned 90 degrees about Y is +X, scaled by 2
    EXPECT_NEAR(w.z, 0.0f, 1e-4f);
    // Keeping the world pose means the local values are rewritten: without a parent the child must
    // itself carry position x 12, scale 2 and a turn of 90 degrees.
    c->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(c->transform()->position().x, 12.0f, 1e-4f);
    EXPECT_NEAR(c->transform()->lossyScale().x, 2.0f, 1e-4f);
    const glm::vec3 e = c->transform()->eulerAngles();
    EXPECT_NEAR(e.y, 90.0f, 1e-3f);

    GameObject* d = GameObject::Create("D");
    d->transform()->set_localPosition({1, 2, 3});
    // With false the local values stay as they were and the world pose changes with the new
    // parent.
    d->transform()->SetParent(p->transform(), false);
    EXPECT_EQ(d->transform()->localPosition(), glm::vec3(1, 2, 3));

    const glm::vec3 angles{30, 45, 60};
    const glm::vec3 back = EulerFromQuat(QuatFromEuler(angles));
    EXPECT_NEAR(back.x, 30, 1e-3f);
    EXPECT_NEAR(back.y, 45, 1e-3f);
    EXPECT_NEAR(back.z, 60, 1e-3f);

    // A transform cannot become its own descendant.
    LogCapture logs;
    p->transform()->SetParent(d->transform());
    EXPECT_EQ(p->transform()->parent(), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Error), 1);
}

// The world matrix and rotation kept by each transform, read after every kind of change above it,
// equal the products of the local poses worked out afresh.
TEST_F(CoreTest, KeptWorldPosesFollowEveryChangeAboveThem) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    GameObject* c = GameObject::Create("C", b->transform());
    GameObject* other = GameObject::Create("Other");
    other->transform()->set_position({-3, 1, 2});
    other->transform()->set_eulerAngles({0, 30, 0});
    c->transform()->set_localPosition({0, 0, 1});
    // Worked out afresh in the same order of products as the transform's own.
    std::function<glm::mat4(const Transform*)> fresh = [&](const Transform* t) {
        return t->parent() ? fresh(t->parent()) * t->localMatrix() : t->localMatrix();
    };
    // Multiplies the local rotations on their own and does not take the rotation out of the
    // matrix, which also holds scale. It is a std::function because a lambda has no name by which
    // to call itself.
    std::function<glm::quat(const Transform*)> freshRotation = [&](const Transform* t) {
        return t->parent() ? freshRotation(t->parent()) * t->localRotation() : t->localRotation();
    };
    struct Row {
        const char* change;
        std::function<void()> apply;
    };
    // The rows build on one another: each change is applied to the state left by those before it.
    // Reordering them changes what is tested, for instance "set free" needs the middle to have a
    // parent at that point.
    const std::vector<Row> rows = {
        {"the top moved",
         [&] {
             a->transform()->set_position({10, 0, 0});
         }},
        {"the top turned",
         [&] {
             a->transform()->set_eulerAngles({0, 90, 0});
         }},
        {"the top scaled",
         [&] {
             a->transform()->set_localScale({2, 2, 2});
         }},
        {"the middle moved locally",
         [&] {
             b->transform()->set_localPosition({0, 1, 0});
         }},
        {"the middle turned locally",
         [&] {
             b->transform()->set_localRotation(QuatFromEuler({20, 0, 0}));
         }},
        {"the middle given another parent, keeping its world pose",
         [&] { b->transform()->SetParent(other->transform(), true); }},
        {"the middle given another parent, keeping its local pose",
         [&] { b->transform()->SetParent(a->transform(), false); }},
        {"the middle set free", [&] { b->transform()->SetParent(nullptr, true); }},
        {"the middle under the top again", [&] { b->transform()->SetParent(a->transform(), false); }},
        {"the leaf moved in the world",
         [&] {
             c->transform()->set_position({4, 5, 6});
         }},
        {"the leaf turned in the world",
         [&] {
             c->transform()->set_rotation(QuatFromEuler({0, 0, 45}));
         }},
        {"the top moved after the leaf was read",
         [&] {
             a->transform()->Translate({1, 1, 1});
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        (void)c->transform()->localToWorldMatrix();  // kept before the change
        (void)c->transform()->rotation();
        row.apply();
        for (const GameObject* g : {a, b, c}) {
            // Compared exactly, which works because the fresh product multiplies in the same order
            // as the transform does. Another grouping of the same matrices could differ in the
            // last bits.
            EXPECT_EQ(g->transform()->localToWorldMatrix(), fresh(g->transform())) << g->name();
            EXPECT_EQ(g->transform()->rotation(), freshRotation(g->transform())) << g->name();
            // Column 3 of a glm matrix holds the translation, here compared with a small
            // tolerance.
            EXPECT_LT(glm::distance(g->transform()->position(), glm::vec3(fresh(g->transform())[3])), 1e-4f)
                << g->name();
        }
    }
}

// A component waiting to start (its object inactive, or itself disabled) starts in the frame after
// it is made active, however many frames it waited with nothing else made active.
TEST_F(CoreTest, WaitingComponentsStartOnceMadeActive) {
    GameObject* off = GameObject::Create("Off");
    // Wakes while its parent is still active and is switched off before any frame, so it waits for
    // Start after Awake has run. The other recorder waits because it is disabled itself.
    auto* sleeper = GameObject::Create("S", off->transform())->AddComponent<Recorder>("s");
    off->SetActive(false);
    auto* disabled = GameObject::Create("D")->AddComponent<Recorder>("d");
    disabled->set_enabled(false);
    // Idle frames in which nothing becomes active. The engine may skip its start queue while its
    // activation count stands still, so the enabling below must make it look again.
    Step(5);
    EXPECT_TRUE(Filter(".Start").empty());
    disabled->set_enabled(true);
    Step();
    EXPECT_EQ(Filter(".Start"), (std::vector<std::string>{"d.Start"}));
    // The same wait again, now with one component started and one still queued, to show that
    // starting the first did not lose the second.
    Step(5);
    off->SetActive(true);
    Step();
    EXPECT_EQ(Filter(".Start"), (std::vector<std::string>{"d.Start", "s.Start"}));
    EXPECT_EQ(sleeper->updates, 1);
}

namespace {

// Adds two recorders in its Start: one that can start at once, one switched off.
class StartSpawner : public Component {
public:
    void Start() override {
        Trace("spawner.Start");
        gameObject()->AddComponent<Recorder>("born");
        late = gameObject()->AddComponent<Recorder>("late");
        late->set_enabled(false);
    }
    Recorder* late = nullptr;
};

}  // namespace

// The queue of components waiting to start keeps its order through passes in which some start, some
// still wait and some are added by a Start; each starts once, the pass it may.
TEST_F(CoreTest, ComponentsWaitingToStartKeepTheirOrderAndStartOnce) {
    std::vector<Recorder*> r;
    for (const char* id : {"a", "b", "c", "d"}) {
        r.push_back(GameObject::Create(id)->AddComponent<Recorder>(id));
        r.back()->set_enabled(false);
    }
    auto* spawner = GameObject::Create("spawner")->AddComponent<StartSpawner>();
    r[2]->set_enabled(true);
    Step();
    EXPECT_EQ(Filter(".Start"), (std::vector<std::string>{"c.Start", "spawner.Start", "born.Start"}));
    trace.clear();
    r[3]->set_enabled(true);
    r[0]->set_enabled(true);
    spawner->late->set_enabled(true);
    Step();
    EXPECT_EQ(Filter(".Start"), (std::vector<std::string>{"a.Start", "d.Start", "late.Start"}));
    trace.clear();
    Step(3);
    EXPECT_TRUE(Filter(".Start").empty()) << "b still waits, nothing starts twice";
    Destroy(r[1]->gameObject());
    Step(2);
    r[2]->set_enabled(false);
    r[2]->set_enabled(true);
    Step();
    EXPECT_TRUE(Filter(".Start").empty());
    EXPECT_EQ(r[0]->updates, 7);  // from the second of eight frames
    EXPECT_EQ(r[2]->updates, 8);
}

TEST_F(CoreTest, LayersTagsAndStatic) {
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    LayerMask::SetLayerName(9, "Facility");
    EXPECT_EQ(LayerMask::NameToLayer("Facility"), 9);
    // Unknown names add no bit, so the mask is 32 + 512 = 544 from layers 5 and 9.
    EXPECT_EQ(LayerMask::GetMask({"UI", "Facility", "Nope"}), (1 << 5) | (1 << 9));
    GameObject* go = GameObject::Create("T");
    go->set_tag("MainCamera");
    go->set_isStatic(true);
    EXPECT_TRUE(go->CompareTag("MainCamera"));
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("MainCamera"), std::vector<GameObject*>{go});
}

// ---------------------------------------------------------------- routines

namespace {

// The routine's frame copies the pointer, not the vector, so the log has to outlive the last
// resume. The same holds for the other routines here.
Routine Child(std::vector<std::string>* log) {
    log->push_back("child:start");
    co_await NextFrame{};
    log->push_back("child:end");
}

// Awaiting a child runs it up to its own first wait; the parent goes on when the child has ended.
Routine Parent(std::vector<std::string>* log) {
    log->push_back("parent:start");
    co_await Child(log);
    log->push_back("parent:after-child");
    co_await NextFrame{};
    log->push_back("parent:end");
}

// Waits on one of two clocks: the realtime wait ignores the time scale, the other one is stretched
// by it.
Routine Timed(std::vector<std::string>* log, float seconds, bool unscaled) {
    if (unscaled)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    log->push_back(unscaled ? "unscaled" : "scaled");
}

Routine EndOfFrame(std::vector<std::string>* log) {
    co_await WaitForEndOfFrame{};
    log->push_back("end-of-frame");
}

// Counts before it waits, so starting it gives the first tick at once and n frames bring the total
// to n + 1.
Routine Forever(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame{};
    }
}

// Adds nothing to Component; it serves as the owner that routines are started on and stopped with.
class Host : public Component {};

class RenderProbe : public Component {};

}  // namespace

TEST_F(CoreTest, RoutineRunsToFirstWaitWhenStarted) {
    std::vector<std::string> log;
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    RoutineHandle h = host->StartRoutine(Parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent:start", "child:start"}));
    EXPECT_TRUE(h.IsRunning());
    Step();
    // The child ends and its caller resumes in the same frame.
    EXPECT_EQ(log, (std::vector<std::string>{"parent:start", "child:start", "child:end", "parent:after-child"}));
    // The parent took a new wait after its child ended, so it needs this second frame to finish.
    Step();
    EXPECT_EQ(log.back(), "parent:end");
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(CoreTest, ScaledAndUnscaledWaits) {
    std::vector<std::string> log;
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    // At half speed a scaled wait of 1 s takes 2 s of frames, so after 55 frames only the unscaled
    // routine is done and after 105 both are.
    engine().set_timeScale(0.5f);
    host->StartRoutine(Timed(&log, 1.0f, false));
    host->StartRoutine(Timed(&log, 1.0f, true));
    Step(55, 0.02f);  // 1.1 s unscaled, 0.55 s scaled
    EXPECT_EQ(log, std::vector<std::string>{"unscaled"});
    Step(50, 0.02f);  // 2.1 s unscaled, 1.05 s scaled
    EXPECT_EQ(log, (std::vector<std::string>{"unscaled", "scaled"}));
}

TEST_F(CoreTest, EndOfFrameWaitsComeAfterRendering) {
    std::vector<std::string> log;
    engine().AddHook(FramePhase::Render, [&] { log.push_back("render"); });
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    host->StartRoutine(EndOfFrame(&log));
    // The request covers one frame only, which the second Step confirms by adding nothing to the
    // log.
    engine().RequestRender();
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"render", "end-of-frame"}));
    Step();  // no picture asked for: no rendering
    EXPECT_EQ(log.size(), 2u);
}

// A hook that adds one runs it from the next pass on; one removed by a hook still runs in the pass
// under way and never again, whatever phase it hooks; a hook removing itself finishes with what it
// holds; one added and removed within a pass never runs.
TEST_F(CoreTest, HooksAddedOrRemovedWhileTheHooksRun) {
    std::vector<std::string> log;
    int later = 0, tweens = 0, self = 0, never = 0;
    engine().AddHook(FramePhase::Input, [&] { log.push_back("first"); });
    int tweensHook = engine().AddHook(FramePhase::Tweens, [&] { log.push_back("tweens"); });
    int second = 0;
    engine().AddHook(FramePhase::Input, [&] {
        log.push_back("adder");
        if (later != 0) return;
        later = engine().AddHook(FramePhase::Input, [&] { log.push_back("later"); });
        engine().RemoveHook(second);      // after this one in the same pass: still runs now
        engine().RemoveHook(tweensHook);  // the same frame's next phase: gone already
        const int gone = engine().AddHook(FramePhase::Input, [&] { ++never; });
        engine().RemoveHook(gone);
    });
    second = engine().AddHook(FramePhase::Input, [&] { log.push_back("second"); });
    auto held = std::make_shared<std::string>("self");
    self = engine().AddHook(FramePhase::Input, [&, held] {
        engine().RemoveHook(self);
        log.push_back(*held);  // its own closure is still whole
    });
    held.reset();
    engine().AddHook(FramePhase::Tweens, [&] { ++tweens; });

    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "adder", "second", "self"}));
    EXPECT_EQ(tweens, 1);
    log.clear();
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "adder", "later"}));
    EXPECT_EQ(tweens, 2);
    EXPECT_EQ(never, 0);
    EXPECT_NE(later, 0);
    engine().RemoveHook(later);
    log.clear();
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "adder"}));
}

TEST_F(CoreTest, RoutinesStopWithTheirOwner) {
    int a = 0, b = 0, c = 0, d = 0;
    auto* byStop = GameObject::Create("A")->AddComponent<Host>();
    auto* byDestroy = GameObject::Create("B")->AddComponent<Host>();
    auto* byDeactivate = GameObject::Create("C")->AddComponent<Host>();
    auto* byStopAll = GameObject::Create("D")->AddComponent<Host>();
    RoutineHandle h = byStop->StartRoutine(Forever(&a));
    byDestroy->StartRoutine(Forever(&b));
    byDeactivate->StartRoutine(Forever(&c));
    byStopAll->StartRoutine(Forever(&d));
    Step(2);
    // One tick from starting plus one for each of the two frames.
    EXPECT_EQ(a, 3);
    byStop->StopRoutine(h);
    Destroy(byDestroy->gameObject());
    // Deactivating the object stops its routine at once, so c stays at 3, unlike the deferred
    // Destroy above, which lets b tick once more.
    byDeactivate->gameObject()->SetActive(false);
    byStopAll->StopAllRoutines();
    Step(3);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);  // ran once more in the frame of the Destroy call, before the end of frame
    EXPECT_EQ(c, 3);
    EXPECT_EQ(d, 3);
    EXPECT_FALSE(h.IsRunning());
    // A routine cannot start on an inactive object.
    EXPECT_FALSE(byDeactivate->StartRoutine(Forever(&c)));
}

TEST_F(CoreTest, WaitUntilConditionAndInvoke) {
    bool ready = false;
    std::vector<std::string> log;
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    // A coroutine copies its parameters into its frame, while a lambda's captures stay in the
    // lambda object and may be gone at a later resume. A static function with pointer parameters
    // avoids that.
    struct Local {
        static Routine Run(bool* flag, std::vector<std::string>* out) {
            co_await WaitUntil([flag] { return *flag; });
            out->push_back("ready");
        }
    };
    host->StartRoutine(Local::Run(&ready, &log));
    host->Invoke([&] { log.push_back("invoked"); }, 0.1f);
    // Three frames make 0.06 s, short of the 0.1 s delay, and the condition is still false. The
    // five frames below reach 0.16 s: the condition is met in the first of them, before the delay
    // runs out.
    Step(3, 0.02f);
    EXPECT_TRUE(log.empty());
    ready = true;
    Step(5, 0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"ready", "invoked"}));
    host->Invoke([&] { log.push_back("cancelled"); }, 0.1f);
    // Cancelled before any frame; the 0.2 s that follow would have been enough for the call to
    // run.
    host->CancelInvoke();
    Step(10, 0.02f);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(CoreTest, ExceptionInRoutineIsLoggedAndEndsIt) {
    struct Local {
        static Routine Throws() {
            // Waits first, so that the exception is thrown on a resume inside Step and not in
            // StartRoutine.
            co_await NextFrame{};
            throw std::runtime_error("boom");
        }
    };
    LogCapture logs;
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    RoutineHandle h = host->StartRoutine(Local::Throws());
    Step(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(logs.Contains("boom"));
}

// ---------------------------------------------------------------- scenes

TEST_F(CoreTest, HeldActivationAndReloadKeepPersistentObjects) {
    int mainBuilds = 0;
    SceneManager::Register("test-main", [&] {
        ++mainBuilds;
        GameObject::Create("MainThing")->AddComponent<Recorder>("main");
    });
    GameObject* service = GameObject::Create("Service");
    service->AddComponent<Recorder>("service");
    DontDestroyOnLoad(service);
    GameObject* sceneOnly = GameObject::Create("SceneOnly");
    Ref<GameObject> sceneOnlyRef(sceneOnly);

    auto op = SceneManager::LoadSceneAsync("test-main");
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    Step(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(mainBuilds, 0);
    EXPECT_FALSE(SceneManager::IsLoadPending());  // held: nothing happens at the end of this frame
    op->allowSceneActivation = true;
    EXPECT_TRUE(SceneManager::IsLoadPending());
    Step();
    EXPECT_FALSE(SceneManager::IsLoadPending());
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "test-main");
    EXPECT_FALSE(sceneOnlyRef);
    EXPECT_EQ(GameObject::Find("Service"), service);
    EXPECT_NE(GameObject::Find("MainThing"), nullptr);

    Ref<GameObject> first(GameObject::Find("MainThing"));
    SceneManager::ReloadActiveScene();
    EXPECT_TRUE(SceneManager::IsLoadPending());
    Step();
    EXPECT_FALSE(SceneManager::IsLoadPending());
    EXPECT_EQ(mainBuilds, 2);
    EXPECT_FALSE(first);
    EXPECT_NE(GameObject::Find("MainThing"), nullptr);
    EXPECT_EQ(GameObject::Find("Service"), service);
    EXPECT_EQ(Filter("service.OnDestroy").size(), 0u);
}

TEST_F(CoreTest, UnknownSceneFailsClearly) {
    LogCapture logs;
    auto op = SceneManager::LoadSceneAsync("no-such-scene");
    ASSERT_TRUE(op);
    // A failed load still returns an operation, already done and marked as failed without any
    // frame, so a caller that waits for isDone does not hang.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(logs.Count(LogLevel::Error, "no-such-scene"), 1);
}

TEST_F(CoreTest, TemplatesInstantiateAsClones) {
    Resources::RegisterTemplate("Popup/Test", [] {
        GameObject* root = GameObject::Create("Popup_Test");
        GameObject::Create("Title", root->transform());
        root->AddComponent<Recorder>("tpl");
        return root;
    });
    GameObject* parent = GameObject::Create("Canvas");
    GameObject* copy = Instantiate(Resources::Load("Popup/Test"), parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Popup_Test(Clone)");
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_NE(copy->transform()->Find("Title"), nullptr);
    // Exactly one pair of entries: making the copy from the template woke a single recorder, not a
    // second one for the template.
    EXPECT_EQ(trace, (std::vector<std::string>{"tpl.Awake", "tpl.OnEnable"}));

    // Copies a live object instead of a template. The suffix is appended again, and components and
    // children come along.
    GameObject* clone = Instantiate(copy, parent->transform());
    EXPECT_EQ(clone->name(), "Popup_Test(Clone)(Clone)");
    EXPECT_NE(clone->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(clone->transform()->Find("Title"), nullptr);

    LogCapture logs;
    EXPECT_FALSE(Resources::Load("Popup/Missing"));
    // A missing template gives an empty handle, and instantiating that returns null with an error
    // in the log.
    EXPECT_EQ(Instantiate(Resources::Load("Popup/Missing")), nullptr);
    EXPECT_GE(logs.Count(LogLevel::Error), 1);
}

TEST_F(CoreTest, PlatformNotificationsReachComponentsAndListeners) {
    GameObject::Create("A")->AddComponent<Recorder>("a");
    std::vector<bool> pauses;
    int quits = 0;
    engine().AddPauseListener([&](bool p) { pauses.push_back(p); });
    engine().AddQuitListener([&] { ++quits; });
    engine().NotifyPause(true);
    engine().NotifyPause(false);
    EXPECT_TRUE(pauses.empty()) << "delivered at the start of the next frame";
    Step();
    // Both notifications arrive in the order sent; a pause followed by a resume within one frame
    // is not collapsed.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    engine().NotifyQuit();
    Step();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(engine().isQuitting());
    EXPECT_EQ(Filter(".Pause").size(), 1u);
    EXPECT_EQ(Filter(".Quit").size(), 1u);
}

TEST_F(CoreTest, MainThreadQueueTakesPostsFromOtherThreads) {
    std::atomic<int> posted{0};
    // A plain int is enough: the posted work runs inside Step on the test's own thread, not on the
    // threads that post it.
    int ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                MainThreadQueue::Post([&ran] { ++ran; });
                ++posted;
            }
        });
    }
    for (auto& t : threads) t.join();
    // Posting only queues the work, so nothing has run even after all threads have ended. The next
    // Step then runs 8 x 100 = 800 items.
    EXPECT_EQ(ran, 0);
    Step();
    EXPECT_EQ(ran, 800);
    // A queue kept by a worker drops work once its engine is gone.
    auto queue = MainThreadQueue::Current();
    // The shared pointer keeps the queue itself alive after the engine has gone, so the call below
    // reaches a valid object that refuses the work.
    engine_.reset();
    queue->Enqueue([&ran] { ++ran; });
    EXPECT_EQ(queue->Pending(), 0u);
}

TEST_F(CoreTest, ShutdownHooksRunBeforeObjectsGo) {
    GameObject* go = GameObject::Create("Kept");
    Ref<GameObject> ref(go);
    bool sawObject = false;
    engine().AddShutdownHook([&] { sawObject = static_cast<bool>(ref); });
    // Ends the engine inside the test body, because the hook writes to locals that no longer exist
    // when the fixture tears down.
    engine_.reset();
    EXPECT_TRUE(sawObject);
}

TEST_F(CoreTest, TimeAdvancesPerFrame) {
    Step(10, 0.1f);
    EXPECT_EQ(Time::frameCount(), 10u);
    EXPECT_NEAR(Time::time(), 1.0, 1e-5);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-5);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    // Equals the total time because no scene was loaded, so the load time is still 0. The
    // real-time check below depends on the machine's clock and can only ask for a value that is
    // not negative.
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 1.0, 1e-5);
    EXPECT_GE(Time::realtimeSinceStartup(), 0.0);
}

TEST(EngineStatics, FreshEngineIsFreshGame) {
    // The variable outlives both engines, but its value belongs to the running one: the second
    // engine reads 0, not the 5 stored under the first. The inner block ends the first engine
    // before the second begins.
    static EngineStatic<int> counter;
    {
        Engine e;
        *counter = 5;
        EXPECT_EQ(*counter, 5);
    }
    Engine e2;
    EXPECT_EQ(*counter, 0);
}

TEST(RandomSource, SeededDrawsRepeatAndStayInRange) {
    Engine e;
    Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 10));
    Random::Seed(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 10), first[static_cast<size_t>(i)]);
    for (int i = 0; i < 1000; ++i) {
        // Integer ranges leave out the upper bound, so 3 to 7 draws 3, 4, 5 or 6, while the float
        // check below allows the upper bound.
        const int v = Random::Range(3, 7);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 7);
        const float f = Random::Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
    // An empty integer range returns its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(DeviceClockTest, TestsSetTheClockAndZone) {
    Engine e;
    DeviceClock::SetUtcNow(DateTime::FromUnixSeconds(1'700'000'000));
    DeviceClock::SetUtcOffsetMinutes(540);
    EXPECT_EQ(DeviceClock::UtcNow().ToUnixSeconds(), 1'700'000'000);
    // The exact match in ticks needs a set clock that stands still between the two calls; it moves
    // when Advance is called.
    EXPECT_EQ(DeviceClock::Now().ticks - DeviceClock::UtcNow().ticks, 540 * TimeSpan::TicksPerMinute);
    DeviceClock::Advance(TimeSpan::FromSeconds(30));
    EXPECT_EQ(DeviceClock::UtcNow().ToUnixSeconds(), 1'700'000'030);
    // Drops the set time. The check after it expects the machine's own clock to be later than the
    // value set above.
    DeviceClock::UseSystemClock();
    EXPECT_GT(DeviceClock::UtcNow().ToUnixSeconds(), 1'700'000'000);
}

TEST(LogCaptureTest, CapturesLevels) {
    LogCapture logs;
    Log::Info("hello");
    Log::Warning("careful");
    Log::Error("broken thing");
    // Without a text Count takes every message of the level, with one only those containing it.
    // Contains searches without regard to level and so finds the warning.
    EXPECT_EQ(logs.Count(LogLevel::Info), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "broken"), 1);
    EXPECT_TRUE(logs.Contains("careful"));
}
