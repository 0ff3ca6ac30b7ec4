// Tweens of a transform: move, scale, rotate, look at, and the per-target kill and complete.
#include <string>

#include "platform/core/tween_kinds.h"

namespace engine {

namespace {

using detail::TransformTween;
using Prop = TransformTween::Prop;

// Builds the part every non-path tween here shares, but does not register it: callers fill in
// their own fields first and then pass the result to Finish. A null or destroyed transform logs a
// warning under the public function's name, given in what, and yields null, so each caller must
// test the result before writing to it.
std::shared_ptr<TransformTween> NewTransformTween(Transform* t, Prop prop, float duration, const char* what) {
    if (!t || t->IsDestroyed()) {
        Log::Warning(std::string(what) + ": the transform is missing or destroyed; no tween");
        return nullptr;
    }
    auto core = std::make_shared<TransformTween>();
    // The same object is recorded three ways: as a Transform, as a plain Object, and by its
    // address as the key. They must all be set from the same t.
    core->transform = Ref<Transform>(t);
    core->target = Ref<Object>(t);
    core->targetKey = t;
    core->hasTarget = true;
    core->prop = prop;
    core->duration = detail::NonNegative(duration);
    return core;
}

// Registers a fully set up core and wraps it in a handle. A null core gives an empty Tween and
// registers nothing, which lets the builders call this without a failure branch of their own.
Tween Finish(std::shared_ptr<TransformTween> core) {
    if (!core) return {};
    detail::Register(core);
    return Tween(core);
}

// Shared builder for move and scale. Callers pass axis -1 with a full vector, or 0, 1 or 2 with a
// vector from OnAxis that carries the goal in that one component.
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

// Puts v in one component and zero in the others: OnAxis(1, 5) gives (0, 5, 0). The axis must be 0
// to 2; the -1 used for whole vectors would index outside the vector.
glm::vec3 OnAxis(int axis, float v) {
    glm::vec3 out(0.0f);
    out[axis] = v;
    return out;
}

// The mode and the local flag together choose the property, and the angles are stored as given.
Tween Rotate(Transform* t, glm::vec3 euler, float duration, RotateMode mode, bool local, const char* what) {
    Prop prop = local ? Prop::LocalRotation : Prop::Rotation;
    switch (mode) {
        case RotateMode::Fast:
            break;
        case RotateMode::FastBeyond360:
            prop = local ? Prop::LocalEuler : Prop::Euler;
            break;
        case RotateMode::WorldAxisAdd:
            // The two additive modes overwrite the choice made from local, so DORotate and
            // DOLocalRotate build the same tween for them and differ only in the name used in the
            // warning.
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

// Does the work of NewTransformTween and Finish itself, because a path needs a PathTween instead
// of a TransformTween. The waypoints are checked before the transform, so an empty list on a null
// transform logs the error, not the warning.
Tween Path(Transform* t, std::vector<glm::vec3> waypoints, float duration, PathType type, PathMode mode,
           int resolution, bool local) {
    const char* what = local ? "DOLocalPath" : "DOPath";
    if (waypoints.empty()) {
        Log::Error(std::string(what) + ": a path needs at least one waypoint");
        return {};
    }
    // Six points make two segments and pass; four leave a remainder of 1 and are refused. An empty
    // list would pass this test, since 0 % 3 is 0, so it has to be caught above.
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
    // The list is moved away here, so any check on waypoints has to come earlier.
    core->waypoints = std::move(waypoints);
    core->type = type;
    core->mode = mode;
    // Zero or a negative resolution becomes 1.
    core->resolution = std::max(1, resolution);
    // Registration comes last, once every field is set.
    detail::Register(core);
    return Tween(core);
}

}  // namespace

Tween DOMove(Transform* t, glm::vec3 to, float d, bool snap) {
    return VectorTween(t, Prop::Position, -1, to, d, snap, "DOMove");
}
// In the single-axis versions the axis number appears twice, once for the tween and once for
// OnAxis. The two must match, or the goal would sit in a component other than the tween's axis.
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
// The scale functions take no snap argument and always pass false.
Tween DOScale(Transform* t, glm::vec3 to, float d) {
    return VectorTween(t, Prop::Scale, -1, to, d, false, "DOScale");
}
// Uniform scale: a goal of 2 becomes (2, 2, 2) and is treated as a whole vector.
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

// Uses the same property as DORotate in Fast mode, so useGivenQ is what marks the goal as being in
// givenQ instead of in the Euler angles. Both fields must be set together.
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

// The goal vector goes into given, the field that holds positions, scales or angles for other
// properties; Prop::LookAt tells them apart.
Tween DOLookAt(Transform* t, glm::vec3 towards, float d, AxisConstraint constraint, glm::vec3 up) {
    auto core = NewTransformTween(t, Prop::LookAt, d, "DOLookAt");
    if (core) {
        core->given = towards;
        core->constraint = constraint;
        core->up = up;
    }
    return Finish(std::move(core));
}

// The waypoints are taken by value and moved on, so a caller that passes a temporary or moves its
// list avoids a copy.
Tween DOPath(Transform* t, std::vector<glm::vec3> waypoints, float d, PathType type, PathMode mode,
             int resolution) {
    return Path(t, std::move(waypoints), d, type, mode, resolution, false);
}

Tween DOLocalPath(Transform* t, std::vector<glm::vec3> waypoints, float d, PathType type, PathMode mode,
                  int resolution) {
    return Path(t, std::move(waypoints), d, type, mode, resolution, true);
}

// Takes any Object, not just a Transform, and hands back the result of DOTween::Kill unchanged.
int DOKill(const Object* target, bool complete) {
    return DOTween::Kill(target, complete);
}
int DOComplete(const Object* target) {
    return DOTween::Complete(target);
}

}  // namespace engine
