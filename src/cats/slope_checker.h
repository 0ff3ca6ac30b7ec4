#pragma once
// Tilts a cat's model to the ground under it: two rays straight down, at the front and the back of
// the body, against the island's ground layer "Map". The model keeps the heading of the cat's root
// (it never turns about its own vertical axis); only pitch and roll follow the slope.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"

namespace engine {
class Transform;
}

class SlopeChecker : public engine::Component {
public:
    bool updateEnabled = false;
    float catLengthMod = 0.5f;
    float slopeRotChangeSpeed = 5;
    float rayLength = 5;
    engine::Ref<engine::Transform> targetTransform;
    glm::vec3 baseOffset{0, 1, 0};
    float maxRayDist = 10;
    int mapLayerMask = 0;

    void SetTargetTransform(engine::Transform* t);
    // Puts the model upright: no pitch nor roll, facing the world's forward when `resetY`, else
    // keeping its heading.
    void ResetRotation(bool resetY);
    // The rotation the model should reach over the ground under it (identity where no ray hits).
    glm::quat WantedRotation(glm::vec3& averageNormal) const;

    void Awake() override;
    void Update() override;

private:
    // The hit (and its normal) of a ray straight down from each origin.
    void CastGround(const glm::vec3 (&origins)[2], bool (&hit)[2], glm::vec3 (&normals)[2]) const;
    // What the two ground rays met last time. A cat that stands still casts the same rays each
    // frame; while nothing on the ground's layers has changed since, they meet the same ground.
    mutable engine::RememberedRay ground_[2];
    // A cat walking over ground that has not changed casts its rays every other frame (the ground
    // under it turns little in a frame) and keeps what they met in between; a cat that stops casts
    // at once, so a still cat always sees the ground as it is.
    struct LastCast {
        bool valid = false;
        bool walked = false;  // cast for origins that had moved since the cast before
        uint64_t stamp = 0;
        float maxDistance = 0;
        int mask = 0;
        glm::vec3 origins[2]{};
        bool hit[2]{};
        glm::vec3 normals[2]{};
    };
    mutable LastCast last_;
};
