#include "platform/core/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include <tweeny/easing.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/core/transform.h"

namespace engine {

// ---------------------------------------------------------------- eases

float EvaluateEase(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // NaN too
    if (t >= 1.0f) return 1.0f;
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::OutSine:
            return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::InOutSine:
            return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::InQuad:
            return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::Unset:
        case Ease::OutQuad:
            return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuad:
            return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::InCubic:
            return E::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::OutCubic:
            return E::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCubic:
            return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Ease::InQuart:
            return E::quarticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuart:
            return E::quarticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuart:
            return E::quarticInOut.run(t, 0.0f, 1.0f);
        case Ease::InQuint:
            return E::quinticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuint:
            return E::quinticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuint:
            return E::quinticInOut.run(t, 0.0f, 1.0f);
        case Ease::InExpo:
            return E::exponentialIn.run(t, 0.0f, 1.0f);
        case Ease::OutExpo:
            return E::exponentialOut.run(t, 0.0f, 1.0f);
        case Ease::InOutExpo:
            return E::exponentialInOut.run(t, 0.0f, 1.0f);
        case Ease::InCirc:
            return E::circularIn.run(t, 0.0f, 1.0f);
        case Ease::OutCirc:
            return E::circularOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCirc:
            return E::circularInOut.run(t, 0.0f, 1.0f);
        case Ease::InElastic:
            return E::elasticIn.run(t, 0.0f, 1.0f);
        case Ease::OutElastic:
            return E::elasticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutElastic:
            return E::elasticInOut.run(t, 0.0f, 1.0f);
        case Ease::InBack:
            return E::backIn.run(t, 0.0f, 1.0f);
        case Ease::OutBack:
            return E::backOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBack:
            return E::backInOut.run(t, 0.0f, 1.0f);
        case Ease::InBounce:
            return E::bounceIn.run(t, 0.0f, 1.0f);
        case Ease::OutBounce:
            return E::bounceOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBounce:
            return E::bounceInOut.run(t, 0.0f, 1.0f);
    }
    return t;
}

// ---------------------------------------------------------------- paths

TweenPath::TweenPath(PathType type, std::vector<glm::vec3> points, int resolution)
    : type_(type), points_(std::move(points)), resolution_(std::max(1, resolution)) {
    const int n = static_cast<int>(points_.size());
    if (type_ == PathType::CubicBezier) {
        segments_ = (n >= 4 && (n - 1) % 3 == 0) ? (n - 1) / 3 : 0;
    } else {
        segments_ = n >= 2 ? n - 1 : 0;
    }
    if (segments_ == 0) return;
    cumulative_.reserve(static_cast<size_t>(segments_) * resolution_ + 1);
    cumulative_.push_back(0.0f);
    glm::vec3 prev = points_[0];
    float total = 0.0f;
    for (int s = 0; s < segments_; ++s) {
        for (int k = 1; k <= resolution_; ++k) {
            const glm::vec3 p = Evaluate(s, static_cast<float>(k) / static_cast<float>(resolution_));
            total += glm::length(p - prev);
            prev = p;
            cumulative_.push_back(total);
        }
    }
}

glm::vec3 TweenPath::waypoint(int index) const {
    if (points_.empty()) return glm::vec3(0.0f);
    if (!valid()) return points_.front();
    index = std::clamp(index, 0, segments_);
    return type_ == PathType::CubicBezier ? points_[static_cast<size_t>(index) * 3] : points_[index];
}

glm::vec3 TweenPath::Evaluate(int s, float u) const {
    if (!valid()) return points_.empty() ? glm::vec3(0.0f) : points_.front();
    s = std::clamp(s, 0, segments_ - 1);
    switch (type_) {
        case PathType::Linear:
            return points_[s] + (points_[s + 1] - points_[s]) * u;
        case PathType::CatmullRom: {
            const glm::vec3 p1 = points_[s];
            const glm::vec3 p2 = points_[s + 1];
            // Outer control points past the ends are mirrored end points.
            const glm::vec3 p0 = s > 0 ? points_[s - 1] : 2.0f * p1 - p2;
            const glm::vec3 p3 = s + 2 < static_cast<int>(points_.size()) ? points_[s + 2] : 2.0f * p2 - p1;
            const float u2 = u * u;
            const float u3 = u2 * u;
            return 0.5f * ((2.0f * p1) + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                           (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
        }
        case PathType::CubicBezier: {
            const size_t i = static_cast<size_t>(s) * 3;
            const float v = 1.0f - u;
            return v * v * v * points_[i] + 3.0f * v * v * u * points_[i + 1] +
                   3.0f * v * u * u * points_[i + 2] + u * u * u * points_[i + 3];
        }
    }
    return points_[s];
}

glm::vec3 TweenPath::PointAt(float fraction) const {
    if (!valid()) return points_.empty() ? glm::vec3(0.0f) : points_.front();
    if (!(fraction > 0.0f)) return points_.front();
    if (fraction >= 1.0f) return points_.back();
    const float total = length();
    if (total <= 0.0f) return points_.front();
    const float d = fraction * total;
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
    int idx = static_cast<int>(it - cumulative_.begin()) - 1;
    idx = std::clamp(idx, 0, static_cast<int>(cumulative_.size()) - 2);
    const float span = cumulative_[idx + 1] - cumulative_[idx];
    const float local = span > 0.0f ? (d - cumulative_[idx]) / span : 0.0f;
    const int segment = idx / resolution_;
    const float u = (static_cast<float>(idx % resolution_) + local) / static_cast<float>(resolution_);
    return Evaluate(segment, u);
}

float TweenPath::WaypointFraction(int index) const {
    if (!valid() || length() <= 0.0f) return 0.0f;
    index = std::clamp(index, 0, segments_);
    return cumulative_[static_cast<size_t>(index) * resolution_] / length();
}

// ---------------------------------------------------------------- the tween core

namespace detail {
namespace {

constexpr double kEndEpsilon = 1e-5;  // float durations summed from float deltas may miss the end by this
constexpr double kInfinite = std::numeric_limits<double>::infinity();

void Fire(const std::function<void()>& fn) {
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

float Eased(Ease ease, double f) {
    return ease == Ease::Linear ? static_cast<float>(f) : EvaluateEase(ease, static_cast<float>(f));
}

}  // namespace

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

namespace {

// ---------------------------------------------------------------- the manager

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

EngineStatic<TweenManager> g_tweens;

void Tick(Engine* e) {
    TweenManager& m = g_tweens.Get();
    if (m.engine != e) return;
    m.Merge();
    m.ticking = true;
    const double dt = e->deltaTime();
    const double udt = e->unscaledDeltaTime();
    const size_t n = m.active.size();  // tweens made during the pass wait in `pending`
    for (size_t i = 0; i < n; ++i) {
        TweenCore* t = m.active[i].get();
        if (t->killed || t->nested || !t->playing) continue;
        try {
            t->Advance(t->unscaled ? udt : dt);
        } catch (const std::exception& ex) {
            Log::Error(std::string("Tween failed and was killed: ") + ex.what());
            t->MarkKilled();
        }
    }
    m.ticking = false;
    m.Sweep();
    m.Merge();
}

TweenManager& Manager() {
    TweenManager& m = g_tweens.Get();
    if (!m.hooked) {
        if (Engine* e = Engine::Current()) {
            m.engine = e;
            m.hooked = true;
            e->AddHook(FramePhase::Tweens, [e] { Tick(e); });
        } else if (!m.warned) {
            m.warned = true;
            Log::Error("Tweens need a running engine; tweens made now will not play");
        }
    }
    return m;
}

void Register(const std::shared_ptr<TweenCore>& core) {
    Manager().pending.push_back(core);
}

// ---------------------------------------------------------------- value arithmetic

template <class T>
T Lerp(const T& a, const T& b, float e) {
    if constexpr (std::is_same_v<T, glm::quat>) {
        return e == 1.0f ? b : glm::slerp(a, b, e);
    } else if constexpr (std::is_same_v<T, int>) {
        return e == 1.0f ? b : static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * e));
    } else if constexpr (std::is_same_v<T, double>) {
        return e == 1.0f ? b : a + (b - a) * static_cast<double>(e);
    } else {
        return e == 1.0f ? b : a + (b - a) * e;
    }
}

template <class T>
T Offset(const T& start, const T& change) {
    if constexpr (std::is_same_v<T, glm::quat>)
        return start * change;
    else
        return start + change;
}

template <class T>
T LoopShift(const T& start, const T& end, int64_t loop) {
    if constexpr (std::is_same_v<T, glm::quat>) {
        (void)start;
        (void)loop;
        return T(1, 0, 0, 0);
    } else if constexpr (std::is_same_v<T, int>) {
        return static_cast<int>((end - start) * loop);
    } else if constexpr (std::is_same_v<T, double>) {
        return (end - start) * static_cast<double>(loop);
    } else {
        return (end - start) * static_cast<float>(loop);
    }
}

// ---------------------------------------------------------------- tween kinds

template <class T>
class ValueTween : public TweenCore {
public:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T endValue{};
    T start{};
    T end{};

    bool Startup() override {
        if (!Read(start)) return false;
        end = relative ? Offset(start, endValue) : endValue;
        return true;
    }

    void ApplyBody(int64_t loop, double fraction, bool /*inner*/) override {
        T v = Lerp(start, end, Eased(ease, fraction));
        if (loopType == LoopType::Incremental && loop > 0 && !std::is_same_v<T, glm::quat>)
            v = Offset(v, LoopShift(start, end, loop));
        Write(v);
    }

    bool MakeFrom(bool fromRelative) override {
        if (!TargetsAlive()) return false;
        T current{};
        if (!Read(current)) return false;
        end = current;
        start = fromRelative ? Offset(current, endValue) : endValue;
        fromApplied = true;
        Write(start);
        return true;
    }

    void ReleaseCallbacks() override {
        TweenCore::ReleaseCallbacks();
        getter = nullptr;
        setter = nullptr;
    }

private:
    bool Read(T& out) {
        if (!getter) return false;
        try {
            out = getter();
            return true;
        } catch (const std::exception& e) {
            Log::Error(std::string("Tween getter failed: ") + e.what());
        } catch (...) {
            Log::Error("Tween getter failed");
        }
        return false;
    }
    void Write(const T& v) {
        if (!setter) return;
        try {
            setter(v);
        } catch (const std::exception& e) {
            Log::Error(std::string("Tween setter failed; the tween is killed: ") + e.what());
            MarkKilled();
        } catch (...) {
            Log::Error("Tween setter failed; the tween is killed");
            MarkKilled();
        }
    }
};

class TransformTween : public TweenCore {
public:
    enum class Prop {
        Position,
        LocalPosition,
        Scale,
        Rotation,       // world, shortest way
        LocalRotation,  // local, shortest way
        Euler,          // world Euler angles as given
        LocalEuler,
        AddWorld,  // adds an Euler rotation about world axes
        AddLocal,
        LookAt,
    };
    Ref<Transform> transform;
    Prop prop = Prop::Position;
    int axis = -1;  // one axis of a vector property, or all
    bool snapping = false;
    glm::vec3 given{0.0f};
    glm::quat givenQ{1, 0, 0, 0};
    bool useGivenQ = false;
    AxisConstraint constraint = AxisConstraint::None;
    glm::vec3 up{0, 1, 0};

    glm::vec3 startV{0.0f}, endV{0.0f};
    glm::quat startQ{1, 0, 0, 0}, endQ{1, 0, 0, 0};

    bool Startup() override {
        Transform* t = transform.get();
        if (!t) return false;
        switch (prop) {
            case Prop::Position:
            case Prop::LocalPosition:
            case Prop::Scale:
            case Prop::Euler:
            case Prop::LocalEuler: {
                startV = ReadVector(t);
                endV = OtherEnd(startV, relative);
                break;
            }
            case Prop::Rotation:
            case Prop::LocalRotation: {
                startQ = ReadRotation(t);
                endQ = OtherEnd(startQ, relative);
                break;
            }
            case Prop::AddWorld:
                startQ = t->rotation();
                break;
            case Prop::AddLocal:
                startQ = t->localRotation();
                break;
            case Prop::LookAt: {
                startQ = t->rotation();
                glm::vec3 dir = given - t->position();
                if (constraint == AxisConstraint::X) dir.x = 0;
                if (constraint == AxisConstraint::Y) dir.y = 0;
                if (constraint == AxisConstraint::Z) dir.z = 0;
                endQ = glm::length(dir) < 1e-6f ? startQ : glm::quatLookAtLH(glm::normalize(dir), up);
                break;
            }
        }
        return true;
    }

    void ApplyBody(int64_t loop, double fraction, bool /*inner*/) override {
        Transform* t = transform.get();
        if (!t) {
            MarkKilled();
            return;
        }
        const float e = Eased(ease, fraction);
        switch (prop) {
            case Prop::Position:
            case Prop::LocalPosition:
            case Prop::Scale:
            case Prop::Euler:
            case Prop::LocalEuler: {
                glm::vec3 v = Lerp(startV, endV, e);
                if (loopType == LoopType::Incremental && loop > 0)
                    v += (endV - startV) * static_cast<float>(loop);
                if (snapping) v = glm::round(v);
                if (axis >= 0) {
                    glm::vec3 current = ReadVector(t);
                    current[axis] = v[axis];
                    v = current;
                }
                WriteVector(t, v);
                break;
            }
            case Prop::Rotation:
                t->set_rotation(Lerp(startQ, endQ, e));
                break;
            case Prop::LocalRotation:
                t->set_localRotation(Lerp(startQ, endQ, e));
                break;
            case Prop::LookAt:
                t->set_rotation(Lerp(startQ, endQ, e));
                break;
            case Prop::AddWorld:
                t->set_rotation(QuatFromEuler(given * e) * startQ);
                break;
            case Prop::AddLocal:
                t->set_localRotation(startQ * QuatFromEuler(given * e));
                break;
        }
    }

    bool MakeFrom(bool fromRelative) override {
        Transform* t = transform.get();
        if (!t || !TargetsAlive()) return false;
        switch (prop) {
            case Prop::Position:
            case Prop::LocalPosition:
            case Prop::Scale:
            case Prop::Euler:
            case Prop::LocalEuler: {
                endV = ReadVector(t);
                startV = OtherEnd(endV, fromRelative);
                WriteVector(t, snapping ? glm::round(startV) : startV);
                break;
            }
            case Prop::Rotation:
            case Prop::LocalRotation: {
                endQ = ReadRotation(t);
                startQ = OtherEnd(endQ, fromRelative);
                if (prop == Prop::Rotation)
                    t->set_rotation(startQ);
                else
                    t->set_localRotation(startQ);
                break;
            }
            default:
                return false;
        }
        fromApplied = true;
        return true;
    }

private:
    // The end a tween goes to (or, for From(), comes from), given the other end `base`: the given
    // value, or the base moved by it; a one-axis tween changes only its axis.
    glm::vec3 OtherEnd(glm::vec3 base, bool rel) const {
        glm::vec3 v = base;
        if (axis < 0)
            v = rel ? base + given : given;
        else
            v[axis] = rel ? base[axis] + given[axis] : given[axis];
        return v;
    }
    glm::quat OtherEnd(glm::quat base, bool rel) const {
        const glm::quat q = useGivenQ ? givenQ : QuatFromEuler(given);
        return rel ? base * q : q;
    }
    glm::quat ReadRotation(Transform* t) const {
        return prop == Prop::Rotation ? t->rotation() : t->localRotation();
    }
    glm::vec3 ReadVector(Transform* t) const {
        switch (prop) {
            case Prop::Position:
                return t->position();
            case Prop::LocalPosition:
                return t->localPosition();
            case Prop::Scale:
                return t->localScale();
            case Prop::Euler:
                return t->eulerAngles();
            case Prop::LocalEuler:
                return t->localEulerAngles();
            default:
                return glm::vec3(0.0f);
        }
    }
    void WriteVector(Transform* t, glm::vec3 v) const {
        switch (prop) {
            case Prop::Position:
                t->set_position(v);
                break;
            case Prop::LocalPosition:
                t->set_localPosition(v);
                break;
            case Prop::Scale:
                t->set_localScale(v);
                break;
            case Prop::Euler:
                t->set_eulerAngles(v);
                break;
            case Prop::LocalEuler:
                t->set_localEulerAngles(v);
                break;
            default:
                break;
        }
    }
};

class PathTween : public TweenCore {
public:
    Ref<Transform> transform;
    bool local = false;
    std::vector<glm::vec3> waypoints;
    PathType type = PathType::Linear;
    PathMode mode = PathMode::Full3D;
    int resolution = 10;
    float lookAhead = -1.0f;  // negative: the rotation is left alone
    TweenPath path;

    bool Startup() override {
        Transform* t = transform.get();
        if (!t) return false;
        const glm::vec3 start = local ? t->localPosition() : t->position();
        std::vector<glm::vec3> points;
        points.reserve(waypoints.size() + 1);
        points.push_back(start);
        for (const glm::vec3& w : waypoints) points.push_back(relative ? start + w : w);
        path = TweenPath(type, std::move(points), resolution);
        return true;
    }

    void ApplyBody(int64_t loop, double fraction, bool /*inner*/) override {
        Transform* t = transform.get();
        if (!t) {
            MarkKilled();
            return;
        }
        const float e = Eased(ease, fraction);
        glm::vec3 shift(0.0f);
        if (loopType == LoopType::Incremental && loop > 0)
            shift = (path.PointAt(1.0f) - path.PointAt(0.0f)) * static_cast<float>(loop);
        const glm::vec3 p = path.PointAt(e) + shift;
        if (local)
            t->set_localPosition(p);
        else
            t->set_position(p);
        if (lookAhead < 0 || mode == PathMode::Ignore) return;
        glm::vec3 dir = e + lookAhead <= 1.0f ? path.PointAt(e + lookAhead) + shift - p
                                              : p - (path.PointAt(std::max(0.0f, e - lookAhead)) + shift);
        if (local && t->parent()) dir = t->parent()->TransformDirection(dir);
        if (mode == PathMode::TopDown2D) dir.y = 0;
        if (glm::length(dir) > 1e-6f) t->LookAt(t->position() + dir);
    }

    bool SetLookAhead(float value) override {
        lookAhead = std::clamp(value, 0.0001f, 0.9999f);
        return true;
    }
};

// A timeline of nested tweens and callbacks.
class SequenceCore : public TweenCore {
public:
    struct Item {
        double start = 0;
        double full = 0;                   // the nested tween's whole length, delay and loops included
        std::shared_ptr<TweenCore> tween;  // empty for a callback
        std::function<void()> callback;
        int order = 0;
    };
    std::vector<Item> items;
    double lastStart = 0;
    int nextOrder = 0;
    // Playback.
    int64_t curLoop = 0;
    double curTime = 0;
    bool fresh = true;  // nothing played in this loop yet: callbacks at its start are still due

    SequenceCore() { ease = Ease::Linear; }
    bool IsSequence() const override { return true; }

    bool CanChange() const {
        if (killed) return false;
        if (nested) {
            Log::Warning("A nested sequence can't be changed; build it before adding it");
            return false;
        }
        if (started || position > 0) {
            Log::Warning("A sequence can't be changed once it has started");
            return false;
        }
        return true;
    }

    bool Adopt(const std::shared_ptr<TweenCore>& t, double& full) {
        if (!CanChange()) return false;
        if (!t) {
            Log::Warning("An empty tween can't be added to a sequence");
            return false;
        }
        if (t.get() == this) {
            Log::Error("A sequence can't be added to itself");
            return false;
        }
        if (t->killed) {
            Log::Warning("A killed tween can't be added to a sequence");
            return false;
        }
        if (t->nested) {
            Log::Error("This tween is in a sequence already");
            return false;
        }
        if (t->started || t->position > 0) {
            Log::Error("A tween that has started can't be added to a sequence");
            return false;
        }
        if (t->loops < 0) {
            Log::Warning("Endless loops are not allowed inside a sequence; the tween plays once");
            t->loops = 1;
        }
        t->nested = true;  // the manager lets go of it at its next sweep
        full = t->FullDuration();
        return true;
    }

    void Add(double start, double full, std::shared_ptr<TweenCore> tween, std::function<void()> callback) {
        Item item;
        item.start = start;
        item.full = full;
        item.tween = std::move(tween);
        item.callback = std::move(callback);
        item.order = nextOrder++;
        items.push_back(std::move(item));
    }

    void Shift(double by) {
        for (Item& i : items) i.start += by;
        duration += by;
    }

    bool Startup() override {
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.start != b.start ? a.start < b.start : a.order < b.order;
        });
        return true;
    }

    void ApplyBody(int64_t loop, double fraction, bool inner) override {
        // A sequence's ease bends its whole timeline; linear keeps the times exact.
        const double eased =
            ease == Ease::Linear ? fraction : EvaluateEase(ease, static_cast<float>(fraction));
        MoveTo(loop, duration * eased, inner);
    }

    void MoveTo(int64_t loop, double t, bool inner) {
        while (curLoop < loop) {
            const bool backward = loopType == LoopType::Yoyo && curLoop % 2 == 1;
            Move(curTime, backward ? 0.0 : duration, inner);
            if (killed) return;
            ++curLoop;
            if (loopType == LoopType::Yoyo) {
                curTime = backward ? 0.0 : duration;
            } else {
                RewindItems();
                curTime = 0;
                fresh = true;
            }
        }
        Move(curTime, t, inner);
    }

    void Move(double a, double b, bool inner) {
        if (b >= a) {
            for (size_t i = 0; i < items.size(); ++i) {
                if (killed) return;
                Item& it = items[i];
                if (!it.tween) {
                    if (inner && (fresh ? it.start >= a : it.start > a) && it.start <= b) Fire(it.callback);
                    continue;
                }
                if (it.start > b || it.tween->killed) continue;
                if (!fresh && it.start + it.full < a) continue;  // ended before this move
                it.tween->GotoPosition(std::clamp(b - it.start, 0.0, it.full), inner, inner);
            }
        } else {
            for (size_t i = items.size(); i-- > 0;) {
                if (killed) return;
                Item& it = items[i];
                if (!it.tween) {
                    if (inner && it.start >= b && it.start < a) Fire(it.callback);
                    continue;
                }
                if (it.start >= a || it.tween->killed) continue;
                if (it.start + it.full < b) continue;  // stays at its end
                it.tween->GotoPosition(std::clamp(b - it.start, 0.0, it.full), inner, inner);
            }
        }
        if (killed) return;
        fresh = false;
        curTime = b;
    }

    void RewindItems() {
        for (size_t i = items.size(); i-- > 0;)
            if (items[i].tween && !items[i].tween->killed) items[i].tween->Rewind();
    }

    void Rewind() override {
        RewindItems();
        curLoop = 0;
        curTime = 0;
        fresh = true;
        position = 0;
        completedLoops = 0;
        complete = false;
    }

    void MarkKilled() override {
        killed = true;
        for (Item& i : items)
            if (i.tween) i.tween->MarkKilled();
    }

    void ReleaseCallbacks() override {
        TweenCore::ReleaseCallbacks();
        for (Item& i : items) {
            i.callback = nullptr;
            if (i.tween) i.tween->ReleaseCallbacks();
        }
    }
};

SequenceCore* AsSequence(TweenCore* core) {
    return core && core->IsSequence() ? static_cast<SequenceCore*>(core) : nullptr;
}

bool Controllable(TweenCore* core, const char* what) {
    if (!core || core->killed) return false;
    if (core->nested) {
        Log::Warning(std::string("A nested tween can't be ") + what +
                     " on its own; its sequence controls it");
        return false;
    }
    return true;
}

double NonNegative(float v) {
    return std::isfinite(v) && v > 0 ? v : 0.0;
}

}  // namespace

template <class T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration,
                     Object* target) {
    if (!getter || !setter) {
        Log::Warning("A tween needs a getter and a setter");
        return {};
    }
    auto core = std::make_shared<ValueTween<T>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->endValue = endValue;
    core->duration = NonNegative(duration);
    if (target) {
        core->target = Ref<Object>(target);
        core->targetKey = target;
        core->hasTarget = true;
    }
    Register(core);
    return Tween(core);
}

template Tween MakeValueTween<float>(std::function<float()>, std::function<void(float)>, float, float,
                                     Object*);
template Tween MakeValueTween<double>(std::function<double()>, std::function<void(double)>, double, float,
                                      Object*);
template Tween MakeValueTween<int>(std::function<int()>, std::function<void(int)>, int, float, Object*);
template Tween MakeValueTween<glm::vec2>(std::function<glm::vec2()>, std::function<void(glm::vec2)>,
                                         glm::vec2, float, Object*);
template Tween MakeValueTween<glm::vec3>(std::function<glm::vec3()>, std::function<void(glm::vec3)>,
                                         glm::vec3, float, Object*);
template Tween MakeValueTween<glm::vec4>(std::function<glm::vec4()>, std::function<void(glm::vec4)>,
                                         glm::vec4, float, Object*);
template Tween MakeValueTween<glm::quat>(std::function<glm::quat()>, std::function<void(glm::quat)>,
                                         glm::quat, float, Object*);

}  // namespace detail

// ---------------------------------------------------------------- handles

using detail::TweenCore;

bool TweenBase::IsActive() const {
    return core_ && !core_->killed;
}
bool TweenBase::IsComplete() const {
    return core_ && core_->complete;
}
bool TweenBase::IsPlaying() const {
    return core_ && !core_->killed && core_->playing && !core_->complete;
}
bool TweenBase::IsNested() const {
    return core_ && core_->nested;
}

float TweenBase::Duration(bool includeLoops) const {
    if (!core_) return 0.0f;
    if (!includeLoops || core_->duration <= 0) return static_cast<float>(core_->duration);
    if (core_->loops < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(core_->duration * core_->loops);
}

float TweenBase::Elapsed() const {
    return core_ ? static_cast<float>(std::max(0.0, core_->position - core_->delay)) : 0.0f;
}
int TweenBase::CompletedLoops() const {
    return core_ ? core_->completedLoops : 0;
}

void TweenBase::Kill(bool complete) {
    if (detail::Controllable(core_.get(), "killed")) core_->Kill(complete);
}

void TweenBase::Complete(bool withCallbacks) {
    if (detail::Controllable(core_.get(), "completed")) core_->CompleteNow(withCallbacks);
}

void TweenBase::Pause() {
    if (detail::Controllable(core_.get(), "paused")) core_->playing = false;
}

void TweenBase::Play() {
    if (!detail::Controllable(core_.get(), "played") || core_->playing) return;
    core_->playing = true;
    core_->played = false;  // OnPlay runs again at the next step
}

void TweenBase::TogglePause() {
    if (!core_) return;
    if (core_->playing)
        Pause();
    else
        Play();
}

namespace {
// Options that shape the timeline are fixed once a tween has started or joined a sequence.
bool TimingOpen(TweenCore* core, const char* what) {
    if (!core || core->killed) return false;
    if (core->nested) {
        Log::Warning(std::string(what) + " can't change on a tween inside a sequence");
        return false;
    }
    if (core->started) {
        Log::Warning(std::string(what) + " can't change once a tween has started");
        return false;
    }
    return true;
}
}  // namespace

void TweenBase::DoSetEase(Ease ease) {
    if (core_ && !core_->killed) core_->ease = ease;
}

void TweenBase::DoSetDelay(float delay) {
    if (TimingOpen(core_.get(), "The delay")) core_->delay = detail::NonNegative(delay);
}

void TweenBase::DoSetLoops(int loops, LoopType type) {
    if (!TimingOpen(core_.get(), "The loops")) return;
    core_->loops = loops < 0 ? -1 : std::max(loops, 1);
    core_->loopType = type;
}

void TweenBase::DoSetUpdate(bool ignoreTimeScale) {
    if (core_ && !core_->killed) core_->unscaled = ignoreTimeScale;
}

void TweenBase::DoSetTarget(Object* target) {
    if (!core_ || core_->killed) return;
    core_->target = target ? Ref<Object>(target) : Ref<Object>();
    core_->targetKey = target;
    core_->hasTarget = target != nullptr;
}

void TweenBase::DoSetLink(Object* link) {
    if (!core_ || core_->killed) return;
    core_->link = link ? Ref<Object>(link) : Ref<Object>();
    core_->hasLink = link != nullptr;
}

void TweenBase::DoSetId(std::string id) {
    if (core_ && !core_->killed) core_->id = std::move(id);
}

void TweenBase::DoSetRelative(bool relative) {
    if (TimingOpen(core_.get(), "Relative values")) core_->relative = relative;
}

void TweenBase::DoSetLookAt(float lookAhead) {
    if (!core_ || core_->killed) return;
    if (!core_->SetLookAhead(lookAhead)) Log::Warning("SetLookAt applies to path tweens only");
}

void TweenBase::DoFrom(bool relative) {
    if (!TimingOpen(core_.get(), "From")) return;
    if (core_->fromApplied) return;
    if (!core_->MakeFrom(relative)) Log::Warning("From() needs a value tween whose target is alive");
}

void TweenBase::DoSetCallback(CallbackKind kind, std::function<void()> fn) {
    if (!core_ || core_->killed) return;  // a dead tween would only keep the capture alive
    switch (kind) {
        case CallbackKind::Start:
            core_->onStart = std::move(fn);
            break;
        case CallbackKind::Play:
            core_->onPlay = std::move(fn);
            break;
        case CallbackKind::Update:
            core_->onUpdate = std::move(fn);
            break;
        case CallbackKind::StepComplete:
            core_->onStepComplete = std::move(fn);
            break;
        case CallbackKind::Complete:
            core_->onComplete = std::move(fn);
            break;
        case CallbackKind::Kill:
            core_->onKill = std::move(fn);
            break;
    }
}

// ---------------------------------------------------------------- sequences

Sequence& Sequence::Append(const TweenBase& tween) {
    auto* s = detail::AsSequence(core_.get());
    double full = 0;
    if (!s || !s->Adopt(tween.shared(), full)) return *this;
    s->lastStart = s->duration;
    s->Add(s->duration, full, tween.shared(), nullptr);
    s->duration += full;
    return *this;
}

Sequence& Sequence::Prepend(const TweenBase& tween) {
    auto* s = detail::AsSequence(core_.get());
    double full = 0;
    if (!s || !s->Adopt(tween.shared(), full)) return *this;
    s->Shift(full);
    s->Add(0, full, tween.shared(), nullptr);
    s->lastStart = 0;
    return *this;
}

Sequence& Sequence::Join(const TweenBase& tween) {
    auto* s = detail::AsSequence(core_.get());
    double full = 0;
    if (!s || !s->Adopt(tween.shared(), full)) return *this;
    s->Add(s->lastStart, full, tween.shared(), nullptr);
    s->duration = std::max(s->duration, s->lastStart + full);
    return *this;
}

Sequence& Sequence::Insert(float atPosition, const TweenBase& tween) {
    auto* s = detail::AsSequence(core_.get());
    double full = 0;
    if (!s || !s->Adopt(tween.shared(), full)) return *this;
    const double at = detail::NonNegative(atPosition);
    s->Add(at, full, tween.shared(), nullptr);
    s->lastStart = at;
    s->duration = std::max(s->duration, at + full);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    auto* s = detail::AsSequence(core_.get());
    if (!s || !s->CanChange()) return *this;
    s->lastStart = s->duration;
    s->duration += detail::NonNegative(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    auto* s = detail::AsSequence(core_.get());
    if (!s || !s->CanChange()) return *this;
    s->Shift(detail::NonNegative(seconds));
    s->lastStart = 0;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    auto* s = detail::AsSequence(core_.get());
    if (!s || !s->CanChange() || !callback) return *this;
    s->lastStart = s->duration;
    s->Add(s->duration, 0, nullptr, std::move(callback));
    return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> callback) {
    auto* s = detail::AsSequence(core_.get());
    if (!s || !s->CanChange() || !callback) return *this;
    s->Add(0, 0, nullptr, std::move(callback));
    s->lastStart = 0;
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> callback) {
    auto* s = detail::AsSequence(core_.get());
    if (!s || !s->CanChange() || !callback) return *this;
    const double at = detail::NonNegative(atPosition);
    s->Add(at, 0, nullptr, std::move(callback));
    s->lastStart = at;
    s->duration = std::max(s->duration, at);
    return *this;
}

// ---------------------------------------------------------------- DOTween, DOVirtual

engine::Sequence DOTween::Sequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    detail::Register(core);
    return engine::Sequence(core);
}

int DOTween::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    auto list = detail::Manager().Select([target](const TweenCore& t) { return t.targetKey == target; });
    for (auto& t : list) t->Kill(complete);
    return static_cast<int>(list.size());
}

int DOTween::Kill(const std::string& id, bool complete) {
    if (id.empty()) return 0;
    auto list = detail::Manager().Select([&id](const TweenCore& t) { return t.id == id; });
    for (auto& t : list) t->Kill(complete);
    return static_cast<int>(list.size());
}

int DOTween::KillAll(bool complete) {
    auto list = detail::Manager().Select([](const TweenCore&) { return true; });
    for (auto& t : list) t->Kill(complete);
    return static_cast<int>(list.size());
}

int DOTween::Complete(const Object* target) {
    if (!target) return 0;
    auto list = detail::Manager().Select(
        [target](const TweenCore& t) { return t.targetKey == target && t.loops >= 0; });
    for (auto& t : list) t->CompleteNow(false);
    return static_cast<int>(list.size());
}

bool DOTween::IsTweening(const Object* target, bool alsoCheckIfIsPlaying) {
    if (!target) return false;
    return !detail::Manager()
                .Select([&](const TweenCore& t) {
                    return t.targetKey == target && (!alsoCheckIfIsPlaying || t.playing);
                })
                .empty();
}

int DOTween::TotalActiveTweens() {
    return static_cast<int>(detail::Manager().Select([](const TweenCore&) { return true; }).size());
}

int DOTween::TotalPlayingTweens() {
    return static_cast<int>(detail::Manager().Select([](const TweenCore& t) { return t.playing; }).size());
}

void DOTween::Init() {
    detail::Manager();
}

bool DOTween::IsInitialized() {
    auto& m = detail::g_tweens.Get();
    return m.hooked && m.engine == Engine::Current();
}

Tween DOVirtual::Float(float from, float to, float duration, std::function<void(float)> onUpdate) {
    auto value = std::make_shared<float>(from);
    return DOTween::To([value] { return *value; },
                       [value, onUpdate = std::move(onUpdate)](float v) {
                           *value = v;
                           if (onUpdate) onUpdate(v);
                       },
                       to, duration);
}

Tween DOVirtual::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    engine::Sequence s = DOTween::Sequence();
    s.AppendInterval(delay).OnStepComplete(std::move(callback)).SetUpdate(ignoreTimeScale);
    return s;
}

float DOVirtual::EasedValue(float from, float to, float fraction, Ease ease) {
    return from + (to - from) * EvaluateEase(ease, fraction);
}

// ---------------------------------------------------------------- transform tweens

namespace {

using detail::TransformTween;
using Prop = TransformTween::Prop;

std::shared_ptr<TransformTween> NewTransformTween(Transform* t, Prop prop, float duration, const char* what) {
    if (!t || t->IsDestroyed()) {
        Log::Warning(std::string(what) + ": the transform is missing or destroyed; no tween");
        return nullptr;
    }
    auto core = std::make_shared<TransformTween>();
    core->transform = Ref<Transform>(t);
    core->target = Ref<Object>(t);
    core->targetKey = t;
    core->hasTarget = true;
    core->prop = prop;
    core->duration = detail::NonNegative(duration);
    return core;
}

Tween Finish(std::shared_ptr<TransformTween> core) {
    if (!core) return {};
    detail::Register(core);
    return Tween(core);
}

Tween VectorTween(Transform* t, Prop prop, int axis, glm::vec3 to, float duration, bool snapping,
                  const char* what) {
    auto core = NewTransformTween(t, prop, duration, what);
    if (core) {
        core->axis = axis;
        core->given = to;
        core->snapping = snapping;
    }
    return Finish(std::move(core));
}

glm::vec3 OnAxis(int axis, float v) {
    glm::vec3 out(0.0f);
    out[axis] = v;
    return out;
}

Tween Rotate(Transform* t, glm::vec3 euler, float duration, RotateMode mode, bool local, const char* what) {
    Prop prop = local ? Prop::LocalRotation : Prop::Rotation;
    switch (mode) {
        case RotateMode::Fast:
            break;
        case RotateMode::FastBeyond360:
            prop = local ? Prop::LocalEuler : Prop::Euler;
            break;
        case RotateMode::WorldAxisAdd:
            prop = Prop::AddWorld;
            break;
        case RotateMode::LocalAxisAdd:
            prop = Prop::AddLocal;
            break;
    }
    auto core = NewTransformTween(t, prop, duration, what);
    if (core) core->given = euler;
    return Finish(std::move(core));
}

Tween Path(Transform* t, std::vector<glm::vec3> waypoints, float duration, PathType type, PathMode mode,
           int resolution, bool local) {
    const char* what = local ? "DOLocalPath" : "DOPath";
    if (waypoints.empty()) {
        Log::Error(std::string(what) + ": a path needs at least one waypoint");
        return {};
    }
    if (type == PathType::CubicBezier && waypoints.size() % 3 != 0) {
        Log::Error(std::string(what) +
                   ": a cubic Bezier path takes three points per segment (control, control, end)");
        return {};
    }
    if (!t || t->IsDestroyed()) {
        Log::Warning(std::string(what) + ": the transform is missing or destroyed; no tween");
        return {};
    }
    auto core = std::make_shared<detail::PathTween>();
    core->transform = Ref<Transform>(t);
    core->target = Ref<Object>(t);
    core->targetKey = t;
    core->hasTarget = true;
    core->duration = detail::NonNegative(duration);
    core->local = local;
    core->waypoints = std::move(waypoints);
    core->type = type;
    core->mode = mode;
    core->resolution = std::max(1, resolution);
    detail::Register(core);
    return Tween(core);
}

}  // namespace

Tween DOMove(Transform* t, glm::vec3 to, float d, bool snap) {
    return VectorTween(t, Prop::Position, -1, to, d, snap, "DOMove");
}
Tween DOMoveX(Transform* t, float to, float d, bool snap) {
    return VectorTween(t, Prop::Position, 0, OnAxis(0, to), d, snap, "DOMoveX");
}
Tween DOMoveY(Transform* t, float to, float d, bool snap) {
    return VectorTween(t, Prop::Position, 1, OnAxis(1, to), d, snap, "DOMoveY");
}
Tween DOMoveZ(Transform* t, float to, float d, bool snap) {
    return VectorTween(t, Prop::Position, 2, OnAxis(2, to), d, snap, "DOMoveZ");
}
Tween DOLocalMove(Transform* t, glm::vec3 to, float d, bool snap) {
    return VectorTween(t, Prop::LocalPosition, -1, to, d, snap, "DOLocalMove");
}
Tween DOLocalMoveX(Transform* t, float to, float d, bool snap) {
    return VectorTween(t, Prop::LocalPosition, 0, OnAxis(0, to), d, snap, "DOLocalMoveX");
}
Tween DOLocalMoveY(Transform* t, float to, float d, bool snap) {
    return VectorTween(t, Prop::LocalPosition, 1, OnAxis(1, to), d, snap, "DOLocalMoveY");
}
Tween DOLocalMoveZ(Transform* t, float to, float d, bool snap) {
    return VectorTween(t, Prop::LocalPosition, 2, OnAxis(2, to), d, snap, "DOLocalMoveZ");
}
Tween DOScale(Transform* t, glm::vec3 to, float d) {
    return VectorTween(t, Prop::Scale, -1, to, d, false, "DOScale");
}
Tween DOScale(Transform* t, float to, float d) {
    return VectorTween(t, Prop::Scale, -1, glm::vec3(to), d, false, "DOScale");
}
Tween DOScaleX(Transform* t, float to, float d) {
    return VectorTween(t, Prop::Scale, 0, OnAxis(0, to), d, false, "DOScaleX");
}
Tween DOScaleY(Transform* t, float to, float d) {
    return VectorTween(t, Prop::Scale, 1, OnAxis(1, to), d, false, "DOScaleY");
}
Tween DOScaleZ(Transform* t, float to, float d) {
    return VectorTween(t, Prop::Scale, 2, OnAxis(2, to), d, false, "DOScaleZ");
}

Tween DORotate(Transform* t, glm::vec3 euler, float d, RotateMode mode) {
    return Rotate(t, euler, d, mode, false, "DORotate");
}
Tween DOLocalRotate(Transform* t, glm::vec3 euler, float d, RotateMode mode) {
    return Rotate(t, euler, d, mode, true, "DOLocalRotate");
}

Tween DORotateQuaternion(Transform* t, glm::quat to, float d) {
    auto core = NewTransformTween(t, Prop::Rotation, d, "DORotateQuaternion");
    if (core) {
        core->givenQ = to;
        core->useGivenQ = true;
    }
    return Finish(std::move(core));
}

Tween DOLocalRotateQuaternion(Transform* t, glm::quat to, float d) {
    auto core = NewTransformTween(t, Prop::LocalRotation, d, "DOLocalRotateQuaternion");
    if (core) {
        core->givenQ = to;
        core->useGivenQ = true;
    }
    return Finish(std::move(core));
}

Tween DOLookAt(Transform* t, glm::vec3 towards, float d, AxisConstraint constraint, glm::vec3 up) {
    auto core = NewTransformTween(t, Prop::LookAt, d, "DOLookAt");
    if (core) {
        core->given = towards;
        core->constraint = constraint;
        core->up = up;
    }
    return Finish(std::move(core));
}

Tween DOPath(Transform* t, std::vector<glm::vec3> waypoints, float d, PathType type, PathMode mode,
             int resolution) {
    return Path(t, std::move(waypoints), d, type, mode, resolution, false);
}

Tween DOLocalPath(Transform* t, std::vector<glm::vec3> waypoints, float d, PathType type, PathMode mode,
                  int resolution) {
    return Path(t, std::move(waypoints), d, type, mode, resolution, true);
}

int DOKill(const Object* target, bool complete) {
    return DOTween::Kill(target, complete);
}
int DOComplete(const Object* target) {
    return DOTween::Complete(target);
}

// ---------------------------------------------------------------- routines

bool WaitForCompletion::await_ready() const noexcept {
    return !tween_.IsActive() || tween_.IsComplete();
}

void WaitForCompletion::await_suspend(Routine::Handle h) const {
    Tween t = tween_;
    detail::SetWait(h, WaitKind::Condition, 0, [t] { return !t.IsActive() || t.IsComplete(); });
}

}  // namespace engine
