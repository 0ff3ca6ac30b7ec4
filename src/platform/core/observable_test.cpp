/*
 * Checks observable values, subscription handles and interval streams through handlers that count
 * calls or record what they hear. Most tests run on the fixture's engine, where Step(frames,
 * seconds) drives the intervals and completes deferred destruction; the last one builds its own
 * engines. Several handlers change the value, the subscriber list or the observable itself in the
 * middle of a notification, where the order of calls decides the result.
 */
#include "platform/core/observable.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "testing/test_support.h"

using namespace engine;

namespace {

class ObservableTest : public engine::testing::EngineTest {};

// A HUD counter: its subscriber writes into the component through a raw pointer, so ASan reports any
// call after the component's memory is gone.
class Counter : public Component {
public:
    std::vector<double> shown;
};

}  // namespace

TEST_F(ObservableTest, SubscriberHearsTheCurrentValueThenEveryChange) {
    Observable<double> golds(100.0);
    std::vector<double> seen;
    golds.Subscribe([&](double g) { seen.push_back(g); });
    EXPECT_EQ(seen, (std::vector<double>{100.0}));
    golds = 250.0;
    golds.set_Value(250.0);  // the same value: nothing
    golds = 0.5;
    EXPECT_EQ(seen, (std::vector<double>{100.0, 250.0, 0.5}));
    // Skips the equality test, so 0.5 is heard again and makes the fourth entry.
    golds.SetValueAndForceNotify(0.5);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(golds.Value(), 0.5);
    const double asValue = golds;
    EXPECT_EQ(asValue, 0.5);
}

TEST_F(ObservableTest, SubscribeToChangesSkipsTheCurrentValue) {
    Observable<int> gems(3);
    std::vector<int> seen;
    gems.SubscribeToChanges([&](int g) { seen.push_back(g); });
    EXPECT_TRUE(seen.empty());
    gems = 4;
    EXPECT_EQ(seen, (std::vector<int>{4}));
}

TEST_F(ObservableTest, DisposedSubscriptionHearsNothing) {
    // Starts at int's default of 0, which is what both subscribers hear first.
    Observable<int> gems;
    int a = 0, b = 0;
    Subscription sa = gems.Subscribe([&](int) { ++a; });
    gems.Subscribe([&](int) { ++b; });
    EXPECT_EQ(gems.SubscriberCount(), 2);
    sa.Dispose();
    EXPECT_TRUE(sa.IsDisposed());
    gems = 7;
    EXPECT_EQ(a, 1);  // only the call at subscription
    // One call at subscription and one for 7.
    EXPECT_EQ(b, 2);
    EXPECT_EQ(gems.SubscriberCount(), 1);
    sa.Dispose();  // twice is fine
    EXPECT_TRUE(Subscription().IsDisposed());
}

TEST_F(ObservableTest, DroppingTheHandleKeepsTheSubscription) {
    Observable<int> gems;
    int calls = 0;
    {
        // The observable's own entry keeps the handler and its state alive; the returned handle
        // only shares that state.
        gems.Subscribe([&](int) { ++calls; });
    }
    gems = 1;
    EXPECT_EQ(calls, 2);
}

TEST_F(ObservableTest, SubscriptionEndsWithItsComponent) {
    Observable<double> golds(1.0);
    GameObject* hud = GameObject::Create("hud");
    Counter* counter = hud->AddComponent<Counter>();
    int calls = 0;
    golds
        .Subscribe([counter, &calls](double g) {
            ++calls;
            counter->shown.push_back(g);
        })
        .AddTo(counter);
    golds = 2.0;
    EXPECT_EQ(counter->shown, (std::vector<double>{1.0, 2.0}));
    Destroy(hud);
    // Destroy is deferred, so the frame has to run before the component's memory is gone.
    Step();  // destroyed and freed by the end of the frame
    // This change finds the owner gone, skips the handler and prunes the entry; the next one has
    // nobody left to call.
    golds = 3.0;
    golds = 4.0;
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(golds.SubscriberCount(), 0);
}

TEST_F(ObservableTest, SubscriptionBoundToAGameObjectOrToAnAbsentOwner) {
    Observable<int> gems;
    GameObject* go = GameObject::Create("window");
    int bound = 0, orphan = 0;
    // AddTo returns a reference to the temporary handle; `s` is a copy that shares its state, so
    // it sees the owner's end.
    Subscription s = gems.Subscribe([&](int) { ++bound; }).AddTo(go);
    gems.Subscribe([&](int) { ++orphan; }).AddTo(static_cast<Object*>(nullptr));
    EXPECT_FALSE(s.IsDisposed());
    // Takes effect without a Step, so the handle reads as disposed on the next line.
    DestroyImmediate(go);
    EXPECT_TRUE(s.IsDisposed());
    gems = 1;
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(orphan, 1);  // the call at subscription only: a missing owner ends it at once
}

TEST_F(ObservableTest, CompositeDisposableEndsItsSubscriptions) {
    Observable<int> gems;
    int calls = 0;
    {
        CompositeDisposable bag;
        gems.Subscribe([&](int) { ++calls; }).AddTo(bag);
        gems.Subscribe([&](int) { ++calls; }).AddTo(bag);
        EXPECT_EQ(bag.Count(), 2);
        gems = 1;
        // Two calls at subscription and two for the change. Leaving the scope then destroys the
        // bag, which ends both subscriptions.
        EXPECT_EQ(calls, 4);
    }
    gems = 2;
    EXPECT_EQ(calls, 4);
}

TEST_F(ObservableTest, SubscribingAndDisposingDuringANotification) {
    Observable<int> gems;
    std::vector<std::string> log;
    Subscription second;
    gems.SubscribeToChanges([&](int v) {
        log.push_back("first " + std::to_string(v));
        second.Dispose();  // the next one in line stops hearing
        // Appended past the count that Notify took before its loop, so this handler misses the
        // running notification and hears the next.
        gems.SubscribeToChanges([&](int w) { log.push_back("late " + std::to_string(w)); });
    });
    second = gems.SubscribeToChanges([&](int v) { log.push_back("second " + std::to_string(v)); });
    gems = 1;
    EXPECT_EQ(log, (std::vector<std::string>{"first 1"}));
    log.clear();
    // By now `second` has been pruned and one late handler is in the list. The first handler adds
    // another late one during this change, but that one stays silent, so "late 2" appears once.
    gems = 2;
    EXPECT_EQ(log, (std::vector<std::string>{"first 2", "late 2"}));
}

TEST_F(ObservableTest, ASubscriberSettingTheValueLeavesEveryoneWithTheNewest) {
    Observable<int> gems;
    std::vector<int> a, b;
    gems.SubscribeToChanges([&](int v) {
        a.push_back(v);
        if (v < 0) gems = 0;  // clamps
    });
    gems.SubscribeToChanges([&](int v) { b.push_back(v); });
    // The first handler hears -5 and sets 0, which starts a nested notification that tells both
    // handlers 0. Back in the outer loop the version has moved on, so it stops before giving -5 to
    // the second handler.
    gems = -5;
    EXPECT_EQ(gems.Value(), 0);
    EXPECT_EQ(a, (std::vector<int>{-5, 0}));
    EXPECT_EQ(b, (std::vector<int>{0}));  // never told the stale -5 after 0
}

TEST_F(ObservableTest, SubscriberMayDestroyTheObservable) {
    auto gems = std::make_unique<Observable<int>>(0);
    int after = 0;
    // Notify holds its own reference to the shared core and a copy of the value, so the handler
    // list outlives the observable and the second handler still runs.
    gems->SubscribeToChanges([&](int) { gems.reset(); });
    gems->SubscribeToChanges([&](int) { ++after; });
    *gems = 1;
    EXPECT_EQ(gems, nullptr);
    EXPECT_EQ(after, 1);
}

TEST_F(ObservableTest, FailingSubscriberIsLoggedAndOthersStillHear) {
    LogCapture log;
    Observable<int> gems;
    int calls = 0;
    // The exception is caught around this one call, so the loop goes on to the next handler and
    // the text reaches the log as an error.
    gems.SubscribeToChanges([](int) { throw std::runtime_error("bad text"); });
    gems.SubscribeToChanges([&](int) { ++calls; });
    gems = 1;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "bad text"), 1);
}

TEST_F(ObservableTest, AssignmentChangesTheValueAndKeepsTheSubscribers) {
    Observable<int> gems(1);
    std::vector<int> seen;
    gems.SubscribeToChanges([&](int v) { seen.push_back(v); });
    Observable<int> copy = gems;  // the value only
    // The copy has a core of its own without subscribers, so `seen` stays empty.
    copy = 9;
    EXPECT_TRUE(seen.empty());
    // Assigning from a temporary takes its value only; the handler stays with `gems` and hears 5.
    gems = Observable<int>(5);
    gems = copy;
    EXPECT_EQ(seen, (std::vector<int>{5, 9}));
    // Move construction, unlike move assignment, takes over the whole core with its handlers.
    Observable<int> moved = std::move(gems);  // the subscribers go along
    moved = 10;
    EXPECT_EQ(seen.back(), 10);
    EXPECT_EQ(ReactiveProperty<int>(4).Value(), 4);
}

TEST_F(ObservableTest, ObservableOfAPointerNotifiesWhenADifferentEntryIsPlaced) {
    struct Entry {
        int value = 0;
    };
    Entry first, second;
    Observable<Entry*> holder(&first);
    int calls = 0;
    holder.SubscribeToChanges([&](Entry*) { ++calls; });
    first.value = 5;  // a change inside the entry is not announced
    // The comparison is between addresses, so placing the same pointer again counts as no change.
    holder = &first;
    EXPECT_EQ(calls, 0);
    holder = &second;
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------- interval streams

TEST_F(ObservableTest, IntervalTicksEveryPeriod) {
    std::vector<int64_t> ticks;
    Interval(0.02f).Subscribe([&](int64_t n) { ticks.push_back(n); });
    Step(1, 0.01f);
    EXPECT_TRUE(ticks.empty());  // the first tick comes one period after subscribing
    // With the first frame this makes 100 frames of 0.01, one second in all, which holds 50
    // periods of 0.02.
    Step(99, 0.01f);
    ASSERT_EQ(ticks.size(), 50u);
    for (size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], static_cast<int64_t>(i));
}

TEST_F(ObservableTest, IntervalAveragesOnePerPeriodAtSixtyFramesASecond) {
    int ticks = 0;
    Interval(0.02f).Subscribe([&](int64_t) { ++ticks; });
    // Six frames last 0.1 seconds and give five ticks: the first frame falls short of 0.02, and
    // the remainder carried over lets each of the next five reach it. 600 frames therefore give
    // 500, with one tick of slack for rounding.
    Step(600, 1.0f / 60.0f);  // ten seconds
    EXPECT_NEAR(ticks, 500, 1);
}

TEST_F(ObservableTest, IntervalNeverBurstsAfterALongFrame) {
    int ticks = 0;
    Interval(0.02f).Subscribe([&](int64_t) { ++ticks; });
    // The frame spans 50 periods but delivers one tick. The other 49 are dropped with almost
    // nothing carried over, so the next tick needs two more frames of 0.01.
    Step(1, 1.0f);
    EXPECT_EQ(ticks, 1);
    Step(1, 0.01f);
    EXPECT_EQ(ticks, 1);
    Step(1, 0.01f);
    EXPECT_EQ(ticks, 2);
}

TEST_F(ObservableTest, IntervalInScaledOrUnscaledTime) {
    int scaled = 0, unscaled = 0;
    Interval(0.5f).Subscribe([&](int64_t) { ++scaled; });
    Interval(0.5f, true).Subscribe([&](int64_t) { ++unscaled; });
    engine().set_timeScale(0.5f);
    // One second of unscaled time holds two periods of 0.5; at half speed it counts as 0.5
    // seconds, which is one.
    Step(4, 0.25f);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(unscaled, 2);
}

TEST_F(ObservableTest, IntervalEndsWithItsComponent) {
    GameObject* timer = GameObject::Create("timer");
    Counter* counter = timer->AddComponent<Counter>();
    int calls = 0;
    Interval(0.02f)
        .Subscribe([counter, &calls](int64_t n) {
            ++calls;
            counter->shown.push_back(static_cast<double>(n));
        })
        .AddTo(counter);
    Step(4, 0.01f);
    EXPECT_EQ(calls, 2);
    Destroy(timer);
    // A live subscription would have ticked five more times in these ten frames.
    Step(10, 0.01f);
    EXPECT_EQ(calls, 2);
}

TEST_F(ObservableTest, IntervalSubscriptionsMadeOrEndedInATick) {
    int outer = 0, inner = 0;
    Subscription self;
    // `self` is assigned before the handler can run, because an interval does not call its handler
    // on subscribing.
    self = Interval(0.1f).Subscribe([&](int64_t) {
        ++outer;
        self.Dispose();
        // Joins the list behind the count taken for this frame, so its time starts with the next
        // frame and the two frames below give two ticks.
        Interval(0.1f).Subscribe([&](int64_t) { ++inner; });
    });
    Step(1, 0.1f);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0);  // starts counting next frame
    Step(2, 0.1f);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 2);
}

TEST_F(ObservableTest, ZeroPeriodTicksEveryFrame) {
    int ticks = 0;
    Subscription s = Interval(0.0f).Subscribe([&](int64_t) { ++ticks; });
    // The frame length plays no part here: a period of 0 fires without adding up time.
    Step(3);
    EXPECT_EQ(ticks, 3);
    s.Dispose();
    Step(3);
    EXPECT_EQ(ticks, 3);
}

// Uses no fixture, since the test must end one engine and start another itself.
TEST(ObservableEngine, AFreshEngineDropsTheOldIntervals) {
    int ticks = 0;
    {
        Engine first;
        Interval(0.1f).Subscribe([&](int64_t) { ++ticks; });
        first.StepFrames(2, 0.1f);
        EXPECT_EQ(ticks, 2);
    }
    Engine second;
    // Hooks the interval driver to the second engine. Its own period of 1.0 is not reached in 0.3
    // seconds, but an old 0.1 interval still in the list would tick and push the count past 2.
    Interval(1.0f).Subscribe([](int64_t) {});
    second.StepFrames(3, 0.1f);
    EXPECT_EQ(ticks, 2);
}
