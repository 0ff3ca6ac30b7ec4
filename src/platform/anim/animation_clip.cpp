/*
 * Stores animation keys in sorted arrays and reads them back by interpolating between neighbours.
 * The key setters find or make the curve of a path and property, then hand it the key through
 * AddKey; both samplers locate their place in time through Segment. The binary searches need
 * ascending times, with times and values matching index by index.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>

#include "platform/core/transform.h"

namespace engine {
namespace {

// The segment of `times` holding t, and how far into it t is (0..1, eased per interpolation).
bool Segment(const std::vector<float>& times, Interpolation interp, float t, size_t& i, float& f) {
    // False is returned only for a curve without keys; the samplers then give a zero vector or the
    // identity rotation.
    if (times.empty()) return false;
    if (t <= times.front() || times.size() == 1) {
        i = 0;
        f = 0;
        return true;
    }
    if (t >= times.back()) {
        i = times.size() - 1;
        f = 0;
        return true;
    }
    // Here t lies strictly between the first and last key, so i + 1 is a valid index. With keys at
    // 0, 1 and 3 and t = 1.5, i is 1 and f is 0.25, which Smooth turns into about 0.156.
    const auto it = std::upper_bound(times.begin(), times.end(), t);
    i = static_cast<size_t>(it - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    f = span > 1e-9f ? (t - times[i]) / span : 0.0f;
    if (interp == Interpolation::Step) f = 0;
    if (interp == Interpolation::Smooth) f = f * f * (3.0f - 2.0f * f);
    return true;
}

}  // namespace

void TransformCurve::AddKey(float time, glm::vec4 value) {
    const auto it = std::lower_bound(times.begin(), times.end(), time);
    const auto at = static_cast<size_t>(it - times.begin());
    // A key at exactly the same time is replaced, so no two keys share a time.
    if (it != times.end() && *it == time) {
        values[at] = value;
        return;
    }
    times.insert(it, time);
    values.insert(values.begin() + static_cast<std::ptrdiff_t>(at), value);
}

glm::vec3 TransformCurve::SampleVector(float t) const {
    size_t i = 0;
    float f = 0;
    if (!Segment(times, interpolation, t, i, f)) return glm::vec3(0.0f);
    if (f <= 0 || i + 1 >= values.size()) return glm::vec3(values[i]);
    return glm::mix(glm::vec3(values[i]), glm::vec3(values[i + 1]), f);
}

glm::quat TransformCurve::SampleRotation(float t) const {
    size_t i = 0;
    float f = 0;
    // Values hold x, y, z, w, but the glm constructor takes w first.
    const auto q = [&](size_t k) { return glm::quat(values[k].w, values[k].x, values[k].y, values[k].z); };
    if (!Segment(times, interpolation, t, i, f)) return glm::quat(1, 0, 0, 0);
    if (f <= 0 || i + 1 >= values.size()) return q(i);
    return glm::slerp(q(i), q(i + 1), f);
}

TransformCurve& AnimationClip::Curve(const std::string& path, CurveProperty property) {
    for (auto& c : curves)
        if (c.path == path && c.property == property) return c;
    // Growing the vector can move the curves, so a reference from an earlier call may no longer be
    // valid after this.
    curves.push_back(TransformCurve{path, property, Interpolation::Smooth, {}, {}});
    return curves.back();
}

void AnimationClip::SetPositionKey(const std::string& path, float time, glm::vec3 p) {
    Curve(path, CurveProperty::Position).AddKey(time, glm::vec4(p, 0.0f));
}

void AnimationClip::SetRotationKey(const std::string& path, float time, glm::quat r) {
    Curve(path, CurveProperty::Rotation).AddKey(time, glm::vec4(r.x, r.y, r.z, r.w));
}

void AnimationClip::SetEulerKey(const std::string& path, float time, glm::vec3 degrees) {
    SetRotationKey(path, time, QuatFromEuler(degrees));
}

void AnimationClip::SetScaleKey(const std::string& path, float time, glm::vec3 s) {
    Curve(path, CurveProperty::Scale).AddKey(time, glm::vec4(s, 0.0f));
}

void AnimationClip::AddEvent(float time, std::string functionName, std::string stringParameter) {
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(functionName);
    e.stringParameter = std::move(stringParameter);
    // Searching for the upper bound keeps events of equal time in the order they were added.
    const auto it = std::upper_bound(events.begin(), events.end(), e.time,
                                     [](float t, const AnimationEvent& x) { return t < x.time; });
    events.insert(it, std::move(e));
}

}  // namespace engine
