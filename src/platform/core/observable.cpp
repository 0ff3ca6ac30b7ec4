/*
 * Implements the subscription handles and the timers behind interval streams. A handle shares its
 * state with the entry it controls, so disposing only sets a flag, and the list that holds the
 * entry drops it later. Interval entries sit in one driver, which hooks TickIntervals into the
 * Tweens phase at the first Subscribe made with an engine running. Each frame then adds its delta
 * to the live entries, fires those that reached their period and sweeps out the ended ones.
 */
#include "platform/core/observable.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"

namespace engine {

namespace detail {
void LogSubscriberFailure(const char* reason) {
    Log::Error(std::string("A subscriber failed: ") + reason);
}
}  // namespace detail

void Subscription::Dispose() {
    if (state_) state_->disposed = true;
}

bool Subscription::IsDisposed() const {
    return !state_ || !state_->Alive();
}

Subscription& Subscription::AddTo(Object* owner) {
    if (!state_) return *this;
    if (!owner || owner->IsDestroyed()) {
        state_->disposed = true;
        return *this;
    }
    state_->owner = Ref<Object>(owner);
    // Tells a subscription that never had an owner from one whose owner is gone, as `owner` tests
    // empty in both cases.
    state_->bound = true;
    return *this;
}

Subscription& Subscription::AddTo(CompositeDisposable& bag) {
    bag.Add(*this);
    return *this;
}

void CompositeDisposable::Add(Subscription subscription) {
    // Ended handles are swept only here, so Count() may include some until the next Add.
    std::erase_if(items_, [](const Subscription& s) { return s.IsDisposed(); });
    items_.push_back(std::move(subscription));
}

void CompositeDisposable::Dispose() {
    auto items = std::move(items_);
    items_.clear();
    for (auto& s : items) s.Dispose();
}

// ---------------------------------------------------------------- interval streams

namespace {

// `accumulated` is the time in seconds counted towards the next tick, and `tick` is the number
// that tick will deliver.
struct IntervalEntry {
    double period = 0;
    bool unscaled = false;
    double accumulated = 0;
    int64_t tick = 0;
    std::function<void(int64_t)> handler;
    std::shared_ptr<detail::SubscriptionState> state;
};

struct IntervalDriver {
    Engine* engine = nullptr;
    bool hooked = false;
    bool warned = false;
    std::vector<std::shared_ptr<IntervalEntry>> entries;
};

EngineStatic<IntervalDriver> g_intervals;

void Fire(IntervalEntry& entry) {
    // Advanced before the call, so a handler that throws still uses up its number.
    const int64_t tick = entry.tick++;
    try {
        entry.handler(tick);
    } catch (const std::exception& e) {
        detail::LogSubscriberFailure(e.what());
    } catch (...) {
        detail::LogSubscriberFailure("unknown exception");
    }
}

void TickIntervals(Engine* e) {
    IntervalDriver& d = g_intervals.Get();
    if (d.engine != e || d.entries.empty()) return;
    const double scaled = e->deltaTime();
    const double unscaled = e->unscaledDeltaTime();
    const size_t n = d.entries.size();  // subscriptions made by a tick start next frame
    for (size_t i = 0; i < n; ++i) {
        // Holds the entry through its own call: a handler that subscribes can make the vector
        // reallocate.
        std::shared_ptr<IntervalEntry> entry = d.entries[i];
        if (!entry->state->Alive()) continue;
        if (entry->period <= 0) {
            Fire(*entry);
            continue;
        }
        entry->accumulated += entry->unscaled ? unscaled : scaled;
        // The tolerance absorbs float deltas that sum to a hair under the period.
        if (entry->accumulated + 1e-9 < entry->period) continue;
        // One tick per frame at most; whole periods lost in a long frame are dropped, not burst.
        entry->accumulated = std::fmod(std::max(0.0, entry->accumulated - entry->period), entry->period);
        Fire(*entry);
    }
    std::erase_if(d.entries, [](const std::shared_ptr<IntervalEntry>& x) { return !x->state->Alive(); });
}

IntervalDriver& Driver() {
    IntervalDriver& d = g_intervals.Get();
    if (!d.hooked) {
        if (Engine* e = Engine::Current()) {
            d.engine = e;
            d.hooked = true;
            e->AddHook(FramePhase::Tweens, [e] { TickIntervals(e); });
        } else if (!d.warned) {
            d.warned = true;
            Log::Error("Interval streams need a running engine; this one will not tick");
        }
    }
    return d;
}

}  // namespace

Subscription IntervalStream::Subscribe(std::function<void(int64_t)> handler) const {
    auto state = std::make_shared<detail::SubscriptionState>();
    if (!handler) {
        state->disposed = true;
        return Subscription(state);
    }
    auto entry = std::make_shared<IntervalEntry>();
    // A negative, infinite or NaN period becomes 0, which ticks every frame.
    entry->period = std::isfinite(period_) && period_ > 0 ? period_ : 0.0;
    entry->unscaled = unscaled_;
    entry->handler = std::move(handler);
    entry->state = state;
    Driver().entries.push_back(std::move(entry));
    return Subscription(state);
}

IntervalStream Interval(float seconds, bool ignoreTimeScale) {
    return IntervalStream(seconds, ignoreTimeScale);
}

}  // namespace engine
