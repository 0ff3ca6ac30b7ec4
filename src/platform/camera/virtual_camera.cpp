/*
 * Keeps a shared list of the enabled virtual cameras and works out the pose of one camera per
 * UpdatePose call. Position comes first, since the aim is measured from it: the follow target's
 * movement is added to the transform, then a dolly with waypoints overrides the result. The aim is
 * then eased in yaw and pitch from the values kept since the last call, and the noise is laid over
 * it. The position is written back to the transform; the aim is not.
 */
#include "platform/camera/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/static_state.h"

namespace engine {

namespace {

struct Registry {
    std::vector<VirtualCamera*> enabled;
    uint64_t activations = 0;
};
EngineStatic<Registry> registry;

// Brings an angle into [-180, 180). std::fmod keeps the sign of its input, so a negative remainder
// is lifted by 360: 350 gives 170 - 180 = -10.
float WrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}

// Yaw about +Y and pitch about +X (positive looks down) of a direction.
glm::vec2 YawPitchOf(glm::vec3 dir) {
    dir = glm::normalize(dir);
    return {glm::degrees(std::atan2(dir.x, dir.z)), glm::degrees(std::asin(std::clamp(-dir.y, -1.0f, 1.0f)))};
}

// The share of the remaining gap to close in `dt`. The exponential makes two short steps add up to
// one long one; after `damping` seconds about 95% is closed (1 - e^-3). Without damping the whole
// gap closes at once, which also avoids dividing by zero.
float Approach(float damping, float dt) {
    if (damping <= 0.0f) return 1.0f;
    return 1.0f - std::exp(-3.0f * dt / damping);
}

}  // namespace

const std::vector<VirtualCamera*>& VirtualCamera::AllEnabled() {
    return registry->enabled;
}

void VirtualCamera::OnEnable() {
    Registry& r = *registry;
    if (std::find(r.enabled.begin(), r.enabled.end(), this) == r.enabled.end()) r.enabled.push_back(this);
    // Counted on each enable, so a camera enabled again ranks as the latest.
    activation_ = ++r.activations;
}

void VirtualCamera::OnDisable() {
    Registry& r = *registry;
    r.enabled.erase(std::remove(r.enabled.begin(), r.enabled.end(), this), r.enabled.end());
}

void VirtualCamera::set_Follow(Transform* target) {
    follow_ = Ref<Transform>(target);
    // Starts the movement from here; otherwise the next UpdatePose would add the distance from the
    // old reference point.
    if (target) lastFollowPosition_ = target->position();
}

void VirtualCamera::set_LookAt(Transform* target) {
    lookAt_ = Ref<Transform>(target);
}

CameraPose VirtualCamera::UpdatePose(float dt, float aspect) {
    Transform* t = transform();
    if (!t) return state_;
    Transform* follow = follow_.get();
    if (follow) {
        const glm::vec3 now = follow->position();
        t->set_position(t->position() + (now - lastFollowPosition_));
        lastFollowPosition_ = now;
    }
    if (auto* dolly = GetComponent<TrackedDolly>(); dolly && dolly->enabled() && !dolly->waypoints.empty()) {
        if (dolly->autoDolly && follow) dolly->pathPosition = dolly->ClosestPosition(follow->position());
        t->set_position(dolly->PointAt(dolly->pathPosition));
    }

    CameraPose pose;
    pose.position = t->position();
    pose.fieldOfView = fieldOfView;

    glm::vec2 wanted = YawPitchOf(t->forward());
    if (Transform* look = lookAt_.get()) {
        const glm::vec3 toTarget = look->position() - pose.position;
        // A target at the camera's own position gives no direction to normalize, so the
        // transform's forward stays wanted.
        if (glm::length(toTarget) > 1e-5f) {
            // Where the target must sit in the camera's own frame, as a direction.
            const float ty = std::tan(glm::radians(fieldOfView) * 0.5f);
            const float tx = ty * aspect;
            const glm::vec3 inCamera(tx * (2.0f * composer.screenX - 1.0f),
                                     ty * (2.0f * composer.screenY - 1.0f), 1.0f);
            // Turning by less than the full angle leaves the target off centre. With a 60 degree
            // field of view, aspect 16:9 and screenX 0.75, x is about 0.51, so about 27 degrees of
            // yaw are taken off.
            wanted = YawPitchOf(toTarget) - YawPitchOf(inCamera);
        }
    }
    if (!aimValid_ || snap_) {
        yaw_ = wanted.x;
        pitch_ = wanted.y;
    } else {
        // Wrapping the difference turns the short way: from 179 to -179 is +2, not -358.
        yaw_ += WrapDegrees(wanted.x - yaw_) * Approach(lookAt_ ? composer.horizontalDamping : 0.0f, dt);
        pitch_ += (wanted.y - pitch_) * Approach(lookAt_ ? composer.verticalDamping : 0.0f, dt);
    }
    aimValid_ = true;
    snap_ = false;

    float shakeYaw = 0.0f;
    float shakePitch = 0.0f;
    if (noise.amplitudeGain != 0.0f) {
        noiseTime_ += dt;
        const float w = 2.0f * 3.14159265f * noise.frequency * noise.frequencyGain * noiseTime_;
        const float amp = noise.degrees * noise.amplitudeGain;
        shakeYaw = amp * (0.6f * std::sin(w) + 0.4f * std::sin(2.3f * w + 1.3f));
        shakePitch = amp * (0.6f * std::sin(1.7f * w + 0.7f) + 0.4f * std::sin(2.9f * w + 2.1f));
    }
    pose.rotation = QuatFromEuler({pitch_ + shakePitch, yaw_ + shakeYaw, 0.0f});
    // The angles above carry no roll, so an unaimed, still camera takes the transform's rotation
    // whole.
    if (!lookAt_ && noise.amplitudeGain == 0.0f) pose.rotation = t->rotation();
    state_ = pose;
    return pose;
}

glm::vec3 TrackedDolly::PointAt(float position) const {
    if (waypoints.empty()) return transform() ? transform()->position() : glm::vec3(0.0f);
    const float last = static_cast<float>(waypoints.size() - 1);
    position = std::clamp(position, 0.0f, last);
    // The last waypoint belongs to the segment before it, so that i + 1 stays in range: with four
    // points, position 3 gives i = 2 and a blend of 1. A single waypoint gives -1.
    const int i = std::min(static_cast<int>(position), static_cast<int>(waypoints.size()) - 2);
    if (i < 0) return waypoints.front();
    return glm::mix(waypoints[i], waypoints[i + 1], position - static_cast<float>(i));
}

float TrackedDolly::ClosestPosition(glm::vec3 point) const {
    if (waypoints.size() < 2) return 0.0f;
    float best = 0.0f;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < waypoints.size(); ++i) {
        const glm::vec3 a = waypoints[i];
        const glm::vec3 ab = waypoints[i + 1] - a;
        const float len2 = glm::dot(ab, ab);
        // The nearest spot on the segment as a fraction of its length, 0 for two equal waypoints.
        // From (0,0,0) to (10,0,0), the point (4,3,0) gives 40 / 100 = 0.4.
        const float u = len2 > 0 ? std::clamp(glm::dot(point - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float d = glm::length(a + ab * u - point);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<float>(i) + u;
        }
    }
    return best;
}

}  // namespace engine
