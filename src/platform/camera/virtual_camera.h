#pragma once
// Virtual cameras: poses that the brain on the rendering camera picks from and blends between.
//
// A virtual camera's pose starts from its own transform. With a follow target it is carried along by
// the target's movement (the offset it had when the target was set is kept); a tracked dolly on the
// same object puts it on its path instead. With a look-at target the composer turns it so that the
// target sits at (screenX, screenY) of the picture (fractions, 0.5 is the centre; y grows upward),
// easing there over the damping seconds. Noise shakes the aim by its amplitude.
// The brain reads the pose once per frame after LateUpdate, so anything the game moves in Update or
// LateUpdate is in the same frame's picture.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace engine {

struct CameraComposer {
    float screenX = 0.5f;
    float screenY = 0.5f;
    float horizontalDamping = 0.5f;  // seconds to settle the yaw
    float verticalDamping = 0.5f;    // seconds to settle the pitch
};

struct CameraNoise {
    float amplitudeGain = 0.0f;  // 0: still
    float frequencyGain = 1.0f;
    // The profile: degrees of shake at gain 1 and its base frequency in Hz.
    float degrees = 0.3f;
    float frequency = 0.4f;
};

struct CameraPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    float fieldOfView = 60.0f;
};

class VirtualCamera : public Component {
public:
    int priority = 10;
    float fieldOfView = 60.0f;
    CameraComposer composer;
    CameraNoise noise;

    Transform* Follow() const { return follow_.get(); }
    void set_Follow(Transform* target);
    Transform* LookAt() const { return lookAt_.get(); }
    void set_LookAt(Transform* target);

    // The pose the brain uses this frame (advanced by UpdatePose once per frame).
    CameraPose State() const { return state_; }
    // Moves the follow, dolly, composer and noise on by `dt` and answers the pose.
    CameraPose UpdatePose(float dt, float aspect);
    // Forgets damping: the next pose is taken at once (a cut to this camera).
    void SnapNextFrame() { snap_ = true; }

    // The order in which live cameras were enabled: among equal priorities the latest one wins.
    uint64_t activationSequence() const { return activation_; }

    void OnEnable() override;
    void OnDisable() override;

    // Every enabled virtual camera of the running engine.
    static const std::vector<VirtualCamera*>& AllEnabled();

private:
    Ref<Transform> follow_;
    Ref<Transform> lookAt_;
    glm::vec3 lastFollowPosition_{0.0f};
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
    bool aimValid_ = false;
    bool snap_ = true;
    float noiseTime_ = 0.0f;
    uint64_t activation_ = 0;
    CameraPose state_;
};

// A path of waypoints (world points, joined by straight lines) that a virtual camera on the same object
// rides along. `pathPosition` is in waypoint units (1.5 = halfway between the second and third); with
// `autoDolly` the camera takes the point of the path nearest its follow target.
class TrackedDolly : public Component {
public:
    std::vector<glm::vec3> waypoints;
    float pathPosition = 0.0f;
    bool autoDolly = false;

    glm::vec3 PointAt(float position) const;
    float ClosestPosition(glm::vec3 point) const;
};

}  // namespace engine
