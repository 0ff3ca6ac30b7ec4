#pragma once
// Tweens: values eased over time, advanced once per frame in the Tweens phase (step 7 of
// Engine::Step) with the frame's scaled delta, or its unscaled delta after SetUpdate(true).
//
// A tween of a transform is a free function taking the transform first; the rest of a tween's
// shape is chained on the handle it answers:
//
//   DOMove(transform, {0, 2, 0}, 0.5f).SetEase(Ease::InOutSine).SetDelay(0.2f).OnComplete(fn);
//   DOScale(window, 1.1f, 0.15f).SetLoops(2, LoopType::Yoyo);
//   DOTween::To([this] { return alpha_; }, [this](float a) { alpha_ = a; }, 1.0f, 0.3f).SetTarget(this);
//   DOVirtual::DelayedCall(1.0f, fn);
//   Sequence s = DOTween::Sequence();
//   s.Append(DOMoveY(t, 1, 0.3f)).Join(DOScale(t, 2, 0.3f)).AppendInterval(0.5f).AppendCallback(fn);
//   DOKill(transform);                 // every tween whose target is `transform`
//   DOTween::KillAll();
//
// Rules worth knowing:
// - A tween is a shared handle (`Tween`, `Sequence`); an empty handle ignores every call. Creating a
//   tween registers it; it starts in the next Tweens phase (so a tween made in Update moves in that
//   same frame). Start values are read when the delay has passed, not at creation (From() excepted).
// - The default ease is Ease::OutQuad for tweens and Ease::Linear for sequences; loops default to 1.
// - A tween with a target (every transform tween has its transform; others get one with SetTarget or
//   SetLink) checks the target before every step and ends silently once it is destroyed: no
//   callback runs and the target is not touched. Getters and setters of DOTween::To are only called
//   while the target lives, so they may capture the target's raw pointer when it is the target.
// - Callbacks may create, kill or complete any tween, their own included. A tween created inside a
//   callback starts in the next frame. Exceptions thrown by callbacks are logged and swallowed.
// - Kill(complete = true) jumps to the end values and runs OnComplete (and OnKill); tweens with
//   endless loops are just killed. Completing a sequence jumps its nested tweens to their ends
//   without running its inserted callbacks or theirs unless asked for them (Complete(true)): a
//   window closed early must not replay the steps it skipped.
// - Nested tweens belong to their sequence: set their options before adding them; they cannot be
//   killed, paused or completed on their own (the sequence is); endless loops become one loop; their
//   delay counts as part of their slot. A nested tween whose target dies falls silent and the
//   sequence goes on. Give a sequence a target when its callbacks touch objects that may die.
// - Sequences: Append places at the current end, Join at the start of the last added item, Insert at
//   a time; Prepend shifts everything. Items starting at the same time run in the order added.
// - Paths: `waypoints` exclude the start (the transform's position when the tween starts).
//   Linear and CatmullRom paths pass through every waypoint; CubicBezier takes three points per
//   segment: first control point, second control point, end point. Motion is at constant speed along
//   the path: arc length is measured on `resolution` (default 10) samples per segment. Catmull-Rom
//   ends use mirrored end points as their outer control points.
// - Incremental loops add the change of one loop at each loop (not for rotations and sequences, which
//   restart instead).
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace engine {

class Transform;

enum class Ease {
    Unset,  // the default ease (OutQuad)
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction of `t` (clamped to 0..1); exactly 0 at 0 and exactly 1 at 1.
float EvaluateEase(Ease ease, float t);

enum class LoopType { Restart, Yoyo, Incremental };
// Fast: the shortest way (quaternion), FastBeyond360: through the Euler angles as given,
// WorldAxisAdd / LocalAxisAdd: adds the given Euler rotation about world or local axes.
enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };
enum class PathType { Linear, CatmullRom, CubicBezier };
// How a path tween that looks ahead (SetLookAt) turns the transform: freely (Full3D), only about the
// up axis (TopDown2D), or not at all (Ignore).
enum class PathMode { Ignore, Full3D, TopDown2D };
// Axis a look-at rotation is limited to (None: free).
enum class AxisConstraint { None, X, Y, Z };

// A 3D path, for path tweens and anyone who needs its geometry.
class TweenPath {
public:
    TweenPath() = default;
    // `points` is the whole path including its start (see the header comment for CubicBezier).
    TweenPath(PathType type, std::vector<glm::vec3> points, int resolution = 10);

    bool valid() const { return segments_ > 0; }
    PathType type() const { return type_; }
    int segmentCount() const { return segments_; }
    int waypointCount() const { return segments_ + (segments_ > 0 ? 1 : 0); }
    glm::vec3 waypoint(int index) const;
    float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }

    // The curve itself: segment index, parameter 0..1 within it.
    glm::vec3 Evaluate(int segment, float u) const;
    // The point at `fraction` (0..1) of the path's length (constant speed).
    glm::vec3 PointAt(float fraction) const;
    // Fraction of the length at which waypoint `index` lies.
    float WaypointFraction(int index) const;

private:
    PathType type_ = PathType::Linear;
    std::vector<glm::vec3> points_;
    int resolution_ = 10;
    int segments_ = 0;
    std::vector<float> cumulative_;  // arc length at every sample, segments * resolution + 1 entries
};

namespace detail {
class TweenCore;
}

// Common part of every tween handle: queries and control.
class TweenBase {
public:
    TweenBase() = default;
    explicit TweenBase(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    explicit operator bool() const { return core_ != nullptr; }
    bool operator==(const TweenBase& other) const { return core_ == other.core_; }

    // True until the tween is killed (completion of a tween that is not nested kills it).
    bool IsActive() const;
    bool IsComplete() const;
    bool IsPlaying() const;
    bool IsNested() const;
    // Duration of one loop (or of all loops), without the delay; endless loops give infinity.
    float Duration(bool includeLoops = true) const;
    // Time played so far (without the delay), over all loops.
    float Elapsed() const;
    int CompletedLoops() const;

    void Kill(bool complete = false);
    // Jumps to the end (no effect with endless loops); `withCallbacks` also runs, for a sequence,
    // its inserted callbacks and its nested tweens' callbacks.
    void Complete(bool withCallbacks = false);
    void Pause();
    void Play();
    void TogglePause();

    detail::TweenCore* core() const { return core_.get(); }
    const std::shared_ptr<detail::TweenCore>& shared() const { return core_; }

protected:
    void DoSetEase(Ease ease);
    void DoSetDelay(float delay);
    void DoSetLoops(int loops, LoopType type);
    void DoSetUpdate(bool ignoreTimeScale);
    void DoSetTarget(Object* target);
    void DoSetLink(Object* link);
    void DoSetId(std::string id);
    void DoSetRelative(bool relative);
    void DoSetLookAt(float lookAhead);
    void DoFrom(bool relative);
    enum class CallbackKind { Start, Play, Update, StepComplete, Complete, Kill };
    void DoSetCallback(CallbackKind kind, std::function<void()> fn);

    std::shared_ptr<detail::TweenCore> core_;
};

namespace detail {
// The fluent setters, returning the handle's own type.
template <class Self>
class TweenSetters : public TweenBase {
public:
    using TweenBase::TweenBase;

    Self& SetEase(Ease ease) {
        DoSetEase(ease);
        return self();
    }
    Self& SetDelay(float seconds) {
        DoSetDelay(seconds);
        return self();
    }
    // loops: the number of plays, -1 for endless.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        DoSetLoops(loops, type);
        return self();
    }
    // true: unscaled (real frame) time.
    Self& SetUpdate(bool ignoreTimeScale) {
        DoSetUpdate(ignoreTimeScale);
        return self();
    }
    // The object the tween acts on: killed with DOKill(target), ends silently once it is destroyed.
    Self& SetTarget(Object* target) {
        DoSetTarget(target);
        return self();
    }
    // Another object whose destruction ends the tween silently.
    Self& SetLink(Object* link) {
        DoSetLink(link);
        return self();
    }
    Self& SetId(std::string id) {
        DoSetId(std::move(id));
        return self();
    }
    // The end value is an offset from the start value.
    Self& SetRelative(bool relative = true) {
        DoSetRelative(relative);
        return self();
    }
    // Path tweens: turn the transform toward the point `lookAhead` (fraction of the path) ahead.
    Self& SetLookAt(float lookAhead) {
        DoSetLookAt(lookAhead);
        return self();
    }
    // Plays from the given value to the current one; the target takes the given value at once.
    Self& From(bool relative = false) {
        DoFrom(relative);
        return self();
    }

    Self& OnStart(std::function<void()> fn) { return On(CallbackKind::Start, std::move(fn)); }
    // When it starts playing (after the delay) and again after every Play() that ends a pause.
    Self& OnPlay(std::function<void()> fn) { return On(CallbackKind::Play, std::move(fn)); }
    Self& OnUpdate(std::function<void()> fn) { return On(CallbackKind::Update, std::move(fn)); }
    // At the end of every loop.
    Self& OnStepComplete(std::function<void()> fn) { return On(CallbackKind::StepComplete, std::move(fn)); }
    Self& OnComplete(std::function<void()> fn) { return On(CallbackKind::Complete, std::move(fn)); }
    // When killed, completed or not (not when its target was destroyed).
    Self& OnKill(std::function<void()> fn) { return On(CallbackKind::Kill, std::move(fn)); }

private:
    Self& self() { return static_cast<Self&>(*this); }
    Self& On(CallbackKind kind, std::function<void()> fn) {
        DoSetCallback(kind, std::move(fn));
        return self();
    }
};
}  // namespace detail

// A tween handle (copyable; copies refer to the same tween).
class Tween : public detail::TweenSetters<Tween> {
public:
    Tween() = default;
    Tween(const TweenBase& other) : TweenSetters(other.shared()) {}  // NOLINT: any handle converts
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : TweenSetters(std::move(core)) {}
};

// A timeline of tweens, intervals and callbacks. Make one with DOTween::Sequence(); a
// default-constructed Sequence is an empty handle.
class Sequence : public detail::TweenSetters<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : TweenSetters(std::move(core)) {}

    Sequence& Append(const TweenBase& tween);
    Sequence& Prepend(const TweenBase& tween);
    Sequence& Join(const TweenBase& tween);
    Sequence& Insert(float atPosition, const TweenBase& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& PrependCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atPosition, std::function<void()> callback);
};

namespace detail {
template <class T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration,
                     Object* target);
template <class T>
constexpr bool kTweenable = std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, int> ||
                            std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                            std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>;
}  // namespace detail

class DOTween {
public:
    // A generic tween of a value read by `getter` and written by `setter`: float, double, int (rounded),
    // vec2, vec3, vec4 (colours) or quat (slerp). The value type is the getter's.
    template <class Getter, class Setter, class V>
    static Tween To(Getter&& getter, Setter&& setter, const V& endValue, float duration) {
        return ToImpl(nullptr, std::forward<Getter>(getter), std::forward<Setter>(setter), endValue,
                      duration);
    }
    // The same with a target (see SetTarget): getter and setter run only while it lives.
    template <class Getter, class Setter, class V>
    static Tween To(Object* target, Getter&& getter, Setter&& setter, const V& endValue, float duration) {
        return ToImpl(target, std::forward<Getter>(getter), std::forward<Setter>(setter), endValue, duration);
    }

    static engine::Sequence Sequence();

    // Kill by target (or by id); answers how many tweens were killed.
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const std::string& id, bool complete = false);
    static int KillAll(bool complete = false);
    static int Complete(const Object* target);
    static bool IsTweening(const Object* target, bool alsoCheckIfIsPlaying = false);
    // Tweens that are not nested and not killed.
    static int TotalActiveTweens();
    static int TotalPlayingTweens();

    // Creates the tween manager of the running engine (done on first use anyway).
    static void Init();
    static bool IsInitialized();

private:
    template <class Getter, class Setter, class V>
    static Tween ToImpl(Object* target, Getter&& getter, Setter&& setter, const V& endValue, float duration) {
        using T = std::decay_t<std::invoke_result_t<Getter&>>;
        static_assert(detail::kTweenable<T>,
                      "DOTween::To tweens float, double, int, vec2, vec3, vec4 or quat");
        return detail::MakeValueTween<T>(std::function<T()>(std::forward<Getter>(getter)),
                                         std::function<void(T)>(std::forward<Setter>(setter)),
                                         static_cast<T>(endValue), duration, target);
    }
};

class DOVirtual {
public:
    // Calls `onUpdate` with a value eased from `from` to `to`.
    static Tween Float(float from, float to, float duration, std::function<void(float)> onUpdate);
    // Calls `callback` after `delay` seconds of unscaled time (scaled when told so): delayed calls
    // of the interface keep their pace whatever the time scale.
    static Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);
    static float EasedValue(float from, float to, float fraction, Ease ease);
};

// Transform tweens. `snapping` rounds the values to whole units.
Tween DOMove(Transform* transform, glm::vec3 to, float duration, bool snapping = false);
Tween DOMoveX(Transform* transform, float to, float duration, bool snapping = false);
Tween DOMoveY(Transform* transform, float to, float duration, bool snapping = false);
Tween DOMoveZ(Transform* transform, float to, float duration, bool snapping = false);
Tween DOLocalMove(Transform* transform, glm::vec3 to, float duration, bool snapping = false);
Tween DOLocalMoveX(Transform* transform, float to, float duration, bool snapping = false);
Tween DOLocalMoveY(Transform* transform, float to, float duration, bool snapping = false);
Tween DOLocalMoveZ(Transform* transform, float to, float duration, bool snapping = false);
Tween DOScale(Transform* transform, glm::vec3 to, float duration);
Tween DOScale(Transform* transform, float to, float duration);
Tween DOScaleX(Transform* transform, float to, float duration);
Tween DOScaleY(Transform* transform, float to, float duration);
Tween DOScaleZ(Transform* transform, float to, float duration);
// Euler angles in degrees (the engine's Z, X, Y order).
Tween DORotate(Transform* transform, glm::vec3 eulerDegrees, float duration,
               RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform* transform, glm::vec3 eulerDegrees, float duration,
                    RotateMode mode = RotateMode::Fast);
Tween DORotateQuaternion(Transform* transform, glm::quat to, float duration);
Tween DOLocalRotateQuaternion(Transform* transform, glm::quat to, float duration);
// Turns the transform to look at a world point (the rotation is decided when the tween starts).
Tween DOLookAt(Transform* transform, glm::vec3 towards, float duration,
               AxisConstraint constraint = AxisConstraint::None, glm::vec3 up = glm::vec3(0, 1, 0));
// Moves the transform from where it is through `waypoints` (world or local positions).
Tween DOPath(Transform* transform, std::vector<glm::vec3> waypoints, float duration,
             PathType type = PathType::Linear, PathMode mode = PathMode::Full3D, int resolution = 10);
Tween DOLocalPath(Transform* transform, std::vector<glm::vec3> waypoints, float duration,
                  PathType type = PathType::Linear, PathMode mode = PathMode::Full3D, int resolution = 10);
// Kills every tween whose target is `target` (transform.DOKill()); answers how many.
int DOKill(const Object* target, bool complete = false);
int DOComplete(const Object* target);

// Waits in a routine until the tween has completed or was killed (an empty handle: no wait).
//   Tween t = DOScale(window, 1.1f, 0.1f);
//   co_await WaitForCompletion(t);       // name the tween: no temporary handle inside co_await
class WaitForCompletion {
public:
    template <class T>
    explicit WaitForCompletion(T&& tween) : tween_(tween) {
        static_assert(std::is_lvalue_reference_v<T>, "name the tween before co_await");
    }
    ~WaitForCompletion() {}
    WaitForCompletion(const WaitForCompletion&) = delete;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

private:
    Tween tween_;
};

}  // namespace engine
