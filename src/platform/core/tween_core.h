#pragma once
// Inside the tweens (not for callers: include platform/core/tween.h). Every tween is a TweenCore:
// one timeline (delay, loops of the duration) with its callbacks, moved by the manager each frame
// or by the sequence it sits in. The kinds (tween_kinds.h) and sequences (tween_sequence.h) give it
// a body; the manager (tween_manager.cpp) owns the running ones.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/tween.h"

namespace engine {
class Engine;
}  // namespace engine

namespace engine::detail {

inline constexpr double kEndEpsilon =
    1e-5;  // float durations summed from float deltas may miss the end by this
inline constexpr double kInfinite = std::numeric_limits<double>::infinity();

inline void Fire(const std::function<void()>& fn) {
    if (!fn) return;
    std::function<void()> call = fn;  // the callback may replace itself on its tween
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(std::string("Tween callback failed: ") + e.what());
    } catch (...) {
        Log::Error("Tween callback failed");
    }
}

inline float Eased(Ease ease, double f) {
    return ease == Ease::Linear ? static_cast<float>(f) : EvaluateEase(ease, static_cast<float>(f));
}

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Read every frame: kept together at the front.
    double position = 0;  // on the tween's own timeline, delay included
    double delay = 0;
    double duration = 0;
    int loops = 1;
    int completedLoops = 0;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    bool killed = false;
    bool nested = false;
    bool playing = true;
    bool unscaled = false;
    bool started = false;  // start values read
    bool played = false;
    bool complete = false;
    bool hasTarget = false;
    bool hasLink = false;
    bool relative = false;
    bool fromApplied = false;
    bool finishing = false;  // completing from inside its own callback
    int busy = 0;            // inside GotoPosition (so possibly inside one of its own callbacks)
    Ref<Object> target;
    Ref<Object> link;
    const Object* targetKey = nullptr;  // compared only, never dereferenced
    std::string id;
    std::function<void()> onStart, onPlay, onUpdate, onStepComplete, onComplete, onKill;

    double FullDuration() const {
        if (duration <= 0) return delay;
        return loops < 0 ? kInfinite : delay + duration * loops;
    }
    bool TargetsAlive() const { return (!hasTarget || target) && (!hasLink || link); }

    void Advance(double dt) {
        if (!TargetsAlive()) {
            MarkKilled();
            return;
        }
        GotoPosition(position + dt, true, true);
    }

    // Moves to `pos` on the tween's timeline. `own`: run this tween's callbacks; `inner`: a sequence's
    // inserted callbacks and its nested tweens' callbacks.
    void GotoPosition(double pos, bool own, bool inner) {
        if (killed) return;
        if (!TargetsAlive()) {
            MarkKilled();
            return;
        }
        struct Busy {
            explicit Busy(int& n) : n_(n) { ++n_; }
            ~Busy() { --n_; }
            int& n_;
        } busyScope(busy);
        const double full = FullDuration();
        if (pos < 0) pos = 0;
        if (pos >= full - kEndEpsilon) pos = full;
        if (started && pos == position) return;
        position = pos;
        if (pos < delay) {
            // Only a rewinding sequence takes a started tween back into its delay.
            if (started) {
                ApplyBody(0, 0.0, inner);
                completedLoops = 0;
                complete = false;
            }
            return;
        }
        if (!started) {
            started = true;
            if (!fromApplied && !Startup()) {
                MarkKilled();
                return;
            }
            if (own) {
                Fire(onStart);
                if (killed) return;
            }
        }
        if (own && !played) {
            played = true;
            Fire(onPlay);
            if (killed) return;
        }
        if (!TargetsAlive()) {  // a callback may have destroyed it
            MarkKilled();
            return;
        }
        const bool atEnd = pos >= full;
        int64_t loop = 0;
        double fraction = 1.0;
        int done = 0;
        if (atEnd) {
            loop = duration <= 0 ? 0 : std::max(loops, 1) - 1;
            done = std::max(loops, 1);
        } else {
            const double q = (pos - delay) / duration;
            const double l = std::floor(q);
            loop = static_cast<int64_t>(l);
            fraction = std::clamp(q - l, 0.0, 1.0);
            done = static_cast<int>(std::min<int64_t>(loop, std::numeric_limits<int>::max()));
        }
        const bool mirrored = loopType == LoopType::Yoyo && (loop % 2) == 1;
        ApplyBody(loop, mirrored ? 1.0 - fraction : fraction, inner);
        if (killed) return;
        if (own) {
            Fire(onUpdate);
            if (killed) return;
        }
        if (done != completedLoops) {
            const bool forward = done > completedLoops;
            completedLoops = done;
            if (forward && own) {
                Fire(onStepComplete);
                if (killed) return;
            }
        }
        if (!atEnd) {
            complete = false;
            return;
        }
        if (complete) return;
        complete = true;
        if (own) {
            Fire(onComplete);
            if (killed) return;
        }
        if (!nested) KillNow();
    }

    void CompleteNow(bool withCallbacks) {
        if (killed || loops < 0) return;
        if (busy > 0) {
            FinishFromInside(withCallbacks);
            return;
        }
        GotoPosition(FullDuration(), true, withCallbacks);
    }

    // Completion asked for by one of the tween's own callbacks: jump to the end without running the
    // callbacks of the step in progress again (the step stops once the tween is killed).
    void FinishFromInside(bool inner) {
        if (finishing || !started) return;
        finishing = true;
        position = FullDuration();
        const int64_t last = duration <= 0 ? 0 : std::max(loops, 1) - 1;
        const bool mirrored = loopType == LoopType::Yoyo && (last % 2) == 1;
        ApplyBody(last, mirrored ? 0.0 : 1.0, inner);
        if (killed) return;
        completedLoops = std::max(loops, 1);
        if (!complete) {
            complete = true;
            Fire(onComplete);
            if (killed) return;
        }
        if (!nested) KillNow();
    }

    void Kill(bool completeFirst) {
        if (killed) return;
        if (completeFirst && loops >= 0) {
            CompleteNow(false);
            if (killed) return;
        }
        KillNow();
    }

    void KillNow() {
        if (killed) return;
        MarkKilled();
        Fire(onKill);
    }

    // Killed without a word (a destroyed target, or the end of an owning sequence).
    virtual void MarkKilled() { killed = true; }
    // Back to the start for a restarting loop of the owning sequence (no callbacks).
    virtual void Rewind() {
        if (started && TargetsAlive()) ApplyBody(0, 0.0, false);
        position = 0;
        completedLoops = 0;
        complete = false;
    }
    // Drops every callback (and whatever they hold) of a tween that is gone.
    virtual void ReleaseCallbacks() {
        onStart = onPlay = onUpdate = onStepComplete = onComplete = onKill = nullptr;
    }
    virtual bool Startup() = 0;
    // `fraction` is the play fraction of the loop, mirrored already for a yoyo's way back.
    virtual void ApplyBody(int64_t loop, double fraction, bool inner) = 0;
    virtual bool MakeFrom(bool /*relative*/) { return false; }
    virtual bool SetLookAhead(float /*lookAhead*/) { return false; }
    virtual bool IsSequence() const { return false; }
};

// ---- the manager: the tweens of the running engine, advanced in the Tweens phase -----------------

struct TweenManager {
    Engine* engine = nullptr;
    bool hooked = false;
    bool warned = false;
    bool ticking = false;
    std::vector<std::shared_ptr<TweenCore>> active;
    std::vector<std::shared_ptr<TweenCore>> pending;

    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager() {
        // Callbacks may hold handles of their own tween: drop them so nothing keeps itself alive.
        for (auto& t : active) t->ReleaseCallbacks();
        for (auto& t : pending) t->ReleaseCallbacks();
    }

    void Merge() {
        if (pending.empty()) return;
        active.insert(active.end(), std::make_move_iterator(pending.begin()),
                      std::make_move_iterator(pending.end()));
        pending.clear();
    }

    void Sweep() {
        auto gone = std::stable_partition(active.begin(), active.end(),
                                          [](const auto& t) { return !t->killed && !t->nested; });
        if (gone == active.end()) return;
        std::vector<std::shared_ptr<TweenCore>> removed(std::make_move_iterator(gone),
                                                        std::make_move_iterator(active.end()));
        active.erase(gone, active.end());
        // Released after the list is whole again: the callbacks' captures may make new tweens.
        for (auto& t : removed)
            if (t->killed) t->ReleaseCallbacks();
    }

    // Tweens that are not nested and not killed (copies: killing one may change the lists).
    template <class Pred>
    std::vector<std::shared_ptr<TweenCore>> Select(Pred&& pred) const {
        std::vector<std::shared_ptr<TweenCore>> out;
        for (const auto* list : {&active, &pending})
            for (const auto& t : *list)
                if (!t->killed && !t->nested && pred(*t)) out.push_back(t);
        return out;
    }
};

// The manager of the running engine, hooked into its frame on first use.
TweenManager& Manager();
// The manager's state without hooking it (for asking whether it runs).
TweenManager& ManagerState();
// A new tween joins the manager; it runs from the next pass.
void Register(const std::shared_ptr<TweenCore>& core);
// Whether the tween may be killed, completed, paused or played on its own (logs why not).
bool Controllable(TweenCore* core, const char* what);
// A duration or delay as the timeline takes it: not finite or negative is 0.
double NonNegative(float v);

}  // namespace engine::detail
