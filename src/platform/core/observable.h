#pragma once
// Observable values and interval streams, in the style of the reactive library the game was
// written for (ReactiveProperty, Observable.Interval, AddTo).
//
//   Observable<double> golds{100.0};
//   golds.Subscribe([this](double g) { text_->set_text(Format(g)); }).AddTo(this);
//   golds = 250.0;                                    // subscribers hear 250
//   Interval(0.02f).Subscribe([this](int64_t) { UpdateLeftTime(); }).AddTo(this);
//
// - Subscribe calls the subscriber at once with the current value, then after every change; setting
//   an equal value (operator==) announces nothing (SetValueAndForceNotify always does).
// - A Subscription is a handle: dropping it does not end the subscription; Dispose() does, and so
//   does the destruction of the object given to AddTo (checked before every call, so a subscriber is
//   never called after its object is gone). A CompositeDisposable ends its subscriptions when it is
//   destroyed.
// - Subscribing or disposing inside a subscriber is safe. A subscriber added during a notification
//   hears the current value from Subscribe, not that notification again. When a subscriber sets the
//   value again, the newer value reaches everyone and the older notification stops where it was.
// - Assigning an Observable (from another one or a value) changes the value and keeps the
//   subscribers; copying one copies the value only; moving one moves its subscribers along.
// - Interval(seconds) ticks every `seconds` of scaled time (unscaled with ignoreTimeScale), counting
//   0, 1, 2... from the subscription; the first tick comes one period after subscribing. Intervals are
//   driven once per frame from their own hook in the Tweens phase (step 7 of Engine::Step); a frame
//   delivers at most one tick per subscription (a long frame never bursts) and keeps the remainder, so
//   while frames are shorter than the period the ticks average one per period. A period of 0 ticks
//   every frame.
// - Main thread only. A subscriber that throws is logged and the others still hear the value.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace engine {

namespace detail {
struct SubscriptionState {
    bool disposed = false;
    bool bound = false;
    Ref<Object> owner;
    // False once disposed or once the bound owner is destroyed (which disposes it).
    bool Alive() {
        if (disposed) return false;
        if (bound && !owner) disposed = true;
        return !disposed;
    }
};
void LogSubscriberFailure(const char* reason);
}  // namespace detail

class CompositeDisposable;

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<detail::SubscriptionState> state) : state_(std::move(state)) {}

    void Dispose();
    // True once disposed, or once the object it was added to is destroyed (or for an empty handle).
    bool IsDisposed() const;
    // Ends the subscription when `owner` (a component or a game object) is destroyed. A missing or
    // destroyed owner ends it at once.
    Subscription& AddTo(Object* owner);
    Subscription& AddTo(CompositeDisposable& bag);

private:
    std::shared_ptr<detail::SubscriptionState> state_;
};

// Ends every subscription added to it when disposed or destroyed.
class CompositeDisposable {
public:
    CompositeDisposable() = default;
    ~CompositeDisposable() { Dispose(); }
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;

    void Add(Subscription subscription);
    void Dispose();
    int Count() const { return static_cast<int>(items_.size()); }

private:
    std::vector<Subscription> items_;
};

template <class T>
class Observable {
public:
    using Handler = std::function<void(const T&)>;

    Observable() = default;
    explicit Observable(T value) : core_(std::make_shared<Core>(std::move(value))) {}
    Observable(const Observable& other) : core_(std::make_shared<Core>(other.Value())) {}
    Observable(Observable&& other) noexcept : core_(std::move(other.core_)) {}
    Observable& operator=(const Observable& other) {
        if (this != &other) set_Value(other.Value());
        return *this;
    }
    Observable& operator=(Observable&& other) {
        if (this != &other) set_Value(other.Value());
        return *this;
    }
    Observable& operator=(T value) {
        set_Value(std::move(value));
        return *this;
    }

    const T& Value() const { return core().value; }
    operator const T&() const { return Value(); }  // NOLINT: reads like the value it holds

    // Changes the value; subscribers hear it when it differs from the old one.
    void set_Value(T value) {
        Core& c = core();
        if (c.value == value) return;
        c.value = std::move(value);
        Notify();
    }
    void SetValueAndForceNotify(T value) {
        core().value = std::move(value);
        Notify();
    }

    // Calls `handler` now with the current value and after every change.
    Subscription Subscribe(Handler handler) { return Add(std::move(handler), true); }
    // Calls `handler` after every change only.
    Subscription SubscribeToChanges(Handler handler) { return Add(std::move(handler), false); }

    // Live subscriptions (not disposed, owner alive).
    int SubscriberCount() const {
        int n = 0;
        for (auto& e : core().entries)
            if (e->state->Alive()) ++n;
        return n;
    }
    bool HasObservers() const { return SubscriberCount() > 0; }

private:
    struct Entry {
        Handler handler;
        std::shared_ptr<detail::SubscriptionState> state;
    };
    struct Core {
        Core() = default;
        explicit Core(T v) : value(std::move(v)) {}
        T value{};
        std::vector<std::shared_ptr<Entry>> entries;
        int depth = 0;  // notifications running
        uint64_t version = 0;
        void Prune() {
            if (depth > 0) return;
            std::erase_if(entries, [](const std::shared_ptr<Entry>& e) { return !e->state->Alive(); });
        }
    };

    Core& core() const {
        if (!core_) core_ = std::make_shared<Core>();  // default-constructed or moved from
        return *core_;
    }

    static void Call(const Entry& entry, const T& value) {
        try {
            entry.handler(value);
        } catch (const std::exception& e) {
            detail::LogSubscriberFailure(e.what());
        } catch (...) {
            detail::LogSubscriberFailure("unknown exception");
        }
    }

    Subscription Add(Handler handler, bool callNow) {
        auto state = std::make_shared<detail::SubscriptionState>();
        if (!handler) {
            state->disposed = true;
            return Subscription(state);
        }
        core();
        std::shared_ptr<Core> keep = core_;  // a subscriber may destroy this observable
        keep->Prune();
        auto entry = std::make_shared<Entry>(Entry{std::move(handler), state});
        keep->entries.push_back(entry);
        if (callNow) {
            const T value = keep->value;
            ++keep->depth;
            Call(*entry, value);
            --keep->depth;
        }
        return Subscription(state);
    }

    void Notify() {
        core();
        std::shared_ptr<Core> keep = core_;  // a subscriber may destroy this observable
        const uint64_t version = ++keep->version;
        const T value = keep->value;
        ++keep->depth;
        const size_t n = keep->entries.size();  // subscribers added meanwhile heard the value already
        for (size_t i = 0; i < n && keep->version == version; ++i) {
            std::shared_ptr<Entry> entry = keep->entries[i];
            if (entry->state->Alive()) Call(*entry, value);
        }
        --keep->depth;
        keep->Prune();
    }

    mutable std::shared_ptr<Core> core_;
};

// The game's library calls it ReactiveProperty.
template <class T>
using ReactiveProperty = Observable<T>;

// A stream that ticks every `period` seconds; each subscription has its own timer.
class IntervalStream {
public:
    IntervalStream(float period, bool ignoreTimeScale) : period_(period), unscaled_(ignoreTimeScale) {}
    Subscription Subscribe(std::function<void(int64_t tick)> handler) const;
    float period() const { return period_; }
    bool ignoreTimeScale() const { return unscaled_; }

private:
    float period_;
    bool unscaled_;
};

IntervalStream Interval(float seconds, bool ignoreTimeScale = false);

}  // namespace engine
