/*
 * Supplies the bodies that TweenCore's timeline drives: GotoPosition calls Startup once to fix
 * both ends, then ApplyBody with a loop index and a play fraction at each step. ApplyBody eases
 * that fraction, blends between the stored ends and writes the result through a setter or onto a
 * transform. MakeFrom is the other way in: it takes the current value as the end, writes the start
 * at once and sets fromApplied so that Startup is skipped. A body that loses its transform, or
 * whose setter throws, marks the tween killed, and GotoPosition stops there.
 */
#pragma once
// The tween kinds (inside the tweens): a value between a getter and a setter, a transform property,
// a path of points. Each reads its start when it first plays and sets its value at every step.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/transform.h"
#include "platform/core/tween_core.h"

namespace engine::detail {

// ---- value arithmetic: the blend, the relative end and the shift of an incremental loop --------

template <class T>
inline T Lerp(const T& a, const T& b, float e) {
    // Each branch returns b itself at e = 1, because a + (b - a) can round to a neighbour of b.
    // For quaternions slerp takes the shorter way round.
    if constexpr (std::is_same_v<T, glm::quat>) {
        return e == 1.0f ? b : glm::slerp(a, b, e);
    } else if constexpr (std::is_same_v<T, int>) {
        // Worked out in double so that b - a cannot overflow int, then rounded to nearest: 0 to 10
        // at 0.25 is 2.5, which gives 3.
        return e == 1.0f ? b : static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * e));
    } else if constexpr (std::is_same_v<T, double>) {
        return e == 1.0f ? b : a + (b - a) * static_cast<double>(e);
    } else {
        return e == 1.0f ? b : a + (b - a) * e;
    }
}

// Moves a start by a relative change. Numbers and vectors add; a quaternion change multiplies on
// the right, so it turns about the start's own axes.
template <class T>
T Offset(const T& start, const T& change) {
    if constexpr (std::is_same_v<T, glm::quat>)
        return start * change;
    else
        return start + change;
}

// The distance an incremental tween has covered in its finished loops: from 2 to 5 with loop = 3
// the shift is 9.
template <class T>
T LoopShift(const T& start, const T& end, int64_t loop) {
    if constexpr (std::is_same_v<T, glm::quat>) {
        (void)start;
        (void)loop;
        // The identity rotation: quaternions gain nothing from loop to loop.
        return T(1, 0, 0, 0);
    } else if constexpr (std::is_same_v<T, int>) {
        return static_cast<int>((end - start) * loop);
    } else if constexpr (std::is_same_v<T, double>) {
        return (end - start) * static_cast<double>(loop);
    } else {
        return (end - start) * static_cast<float>(loop);
    }
}

template <class T>
class ValueTween : public TweenCore {
public:
    std::function<T()> getter;
    std::function<void(T)> setter;
    // The end, or the change when relative; after MakeFrom it has described the start instead.
    T endValue{};
    T start{};
    T end{};

    // Runs on the first step past the delay. Returning false makes GotoPosition kill the tween
    // before onStart fires.
    bool Startup() override {
        if (!Read(start)) return false;
        end = relative ? Offset(start, endValue) : endValue;
        return true;
    }

    void ApplyBody(int64_t loop, double fraction, bool /*inner*/) override {
        T v = Lerp(start, end, Eased(ease, fraction));
        // Each later loop goes on from where the last one ended: 0 to 10, linear, loop 2 at
        // fraction 0.5 gives 5 + 20 = 25.
        if (loopType == LoopType::Incremental && loop > 0 && !std::is_same_v<T, glm::quat>)
            v = Offset(v, LoopShift(start, end, loop));
        Write(v);
    }

    // Swaps the roles of the ends: the current value becomes the end and endValue gives the start.
    // If the getter fails, the tween is left as it was.
    bool MakeFrom(bool fromRelative) override {
        if (!TargetsAlive()) return false;
        T current{};
        if (!Read(current)) return false;
        end = current;
        start = fromRelative ? Offset(current, endValue) : endValue;
        // Keeps GotoPosition from calling Startup, which would read back the start written below
        // and replace both ends.
        fromApplied = true;
        Write(start);
        return true;
    }

    // The getter and setter can hold captures just as the callbacks do, so they have to be dropped
    // too.
    void ReleaseCallbacks() override {
        TweenCore::ReleaseCallbacks();
        getter = nullptr;
        setter = nullptr;
    }

private:
    // Exceptions stop here and become false, leaving the caller to give up its start or its From.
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
    // A throwing setter ends the tween through MarkKilled, so onKill does not fire; GotoPosition
    // sees killed right after ApplyBody and runs no further callbacks.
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

// A tween that moves a transform. At each step it first looks for its target: once the transform is
// destroyed the tween ends silently.
class TransformTargetTween : public TweenCore {
public:
    Ref<Transform> transform;

protected:
    // The live target and the eased fraction of this step; none (and the tween killed) when the
    // target is gone.
    Transform* StepTarget(double fraction, float& eased) {
        Transform* t = transform.get();
        if (!t) {
            MarkKilled();
            return nullptr;
        }
        eased = Eased(ease, fraction);
        return t;
    }
};

// Vector properties, Euler angles included, blend number by number; Rotation, LocalRotation and
// LookAt slerp between two quaternions; the Add kinds rebuild their turn from the angles at each
// step.
class TransformTween : public TransformTargetTween {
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
    Prop prop = Prop::Position;
    // An index 0 to 2 into the vector; any negative value means all three.
    int axis = -1;  // one axis of a vector property, or all
    bool snapping = false;
    // Read according to prop: a vector end or change, Euler angles, or for LookAt the world point
    // to face.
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
            // The Add kinds store only the start. ApplyBody scales the given angles itself, so
            // endQ stays unused.
            case Prop::AddWorld:
                startQ = t->rotation();
                break;
            case Prop::AddLocal:
                startQ = t->localRotation();
                break;
            case Prop::LookAt: {
                startQ = t->rotation();
                glm::vec3 dir = given - t->position();
                // Zeroing one component flattens the direction: with Y constrained, (3, 4, 0)
                // becomes (3, 0, 0).
                if (constraint == AxisConstraint::X) dir.x = 0;
                if (constraint == AxisConstraint::Y) dir.y = 0;
                if (constraint == AxisConstraint::Z) dir.z = 0;
                // A target at the transform's own position gives no direction to normalize, so the
                // rotation stays as it started.
                endQ = glm::length(dir) < 1e-6f ? startQ : glm::quatLookAtLH(glm::normalize(dir), up);
                break;
            }
        }
        return true;
    }

    void ApplyBody(int64_t loop, double fraction, bool /*inner*/) override {
        float e = 0.0f;
        Transform* t = StepTarget(fraction, e);
        if (!t) return;
        switch (prop) {
            case Prop::Position:
            case Prop::LocalPosition:
            case Prop::Scale:
            case Prop::Euler:
            case Prop::LocalEuler: {
                // Plain numbers, not the shortest way: Euler angles from 0 to 720 make two full
                // turns.
                glm::vec3 v = Lerp(startV, endV, e);
                if (loopType == LoopType::Incremental && loop > 0)
                    v += (endV - startV) * static_cast<float>(loop);
                // Rounding comes after the loop shift, so the final value is what lands on whole
                // numbers.
                if (snapping) v = glm::round(v);
                // The other two axes are read afresh at each step, so something else may move them
                // while this tween runs.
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
                // The turn goes on the left, about world axes; AddLocal puts it on the right,
                // about the transform's own. Scaling the angles keeps full turns: 360 at e = 0.5
                // is 180, while a slerp between the two ends would see no turn.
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
            // The Add kinds and LookAt have no From form; false is returned with nothing changed.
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
        // With base (1, 2, 3), axis 1 and a given y of 5, the result is (1, 5, 3), or (1, 7, 3)
        // when relative.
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

// Moves a transform along a TweenPath built at Startup and can turn it to face along the way.
// MakeFrom is not overridden, so a path refuses From.
class PathTween : public TransformTargetTween {
public:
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
        // Read in the same space that ApplyBody writes to, and put before the waypoints so that
        // the path begins where the transform stands.
        const glm::vec3 start = local ? t->localPosition() : t->position();
        std::vector<glm::vec3> points;
        points.reserve(waypoints.size() + 1);
        points.push_back(start);
        // Relative waypoints are offsets from the start, not from the previous point.
        for (const glm::vec3& w : waypoints) points.push_back(relative ? start + w : w);
        path = TweenPath(type, std::move(points), resolution);
        return true;
    }

    void ApplyBody(int64_t loop, double fraction, bool /*inner*/) override {
        float e = 0.0f;
        Transform* t = StepTarget(fraction, e);
        if (!t) return;
        glm::vec3 shift(0.0f);
        // Each later loop is moved on by the path's end minus its beginning, so a path that ends
        // where it began stays in place.
        if (loopType == LoopType::Incremental && loop > 0)
            shift = (path.PointAt(1.0f) - path.PointAt(0.0f)) * static_cast<float>(loop);
        const glm::vec3 p = path.PointAt(e) + shift;
        if (local)
            t->set_localPosition(p);
        else
            t->set_position(p);
        if (lookAhead < 0 || mode == PathMode::Ignore) return;
        // Near the end there is no point ahead, so the direction comes from a point behind: e =
        // 0.95 with lookAhead 0.1 would need 1.05, so it runs from 0.85 to here.
        glm::vec3 dir = e + lookAhead <= 1.0f ? path.PointAt(e + lookAhead) + shift - p
                                              : p - (path.PointAt(std::max(0.0f, e - lookAhead)) + shift);
        // Local path points are in the parent's space, while LookAt below is given a world
        // position, so the direction is converted first.
        if (local && t->parent()) dir = t->parent()->TransformDirection(dir);
        if (mode == PathMode::TopDown2D) dir.y = 0;
        // Where the path stands still the direction is too short to face along, and the last
        // rotation is kept.
        if (glm::length(dir) > 1e-6f) t->LookAt(t->position() + dir);
    }

    bool SetLookAhead(float value) override {
        // The lower bound keeps the value above zero, so a call turns facing on even for a
        // negative argument: -1 becomes 0.0001.
        lookAhead = std::clamp(value, 0.0001f, 0.9999f);
        return true;
    }
};

}  // namespace engine::detail
