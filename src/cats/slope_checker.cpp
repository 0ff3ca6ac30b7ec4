#include "cats/slope_checker.h"

#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"

using namespace engine;

namespace {

// The part of a local rotation that turns about the local vertical axis.
glm::quat Twist(glm::quat q) {
    glm::quat twist(q.w, 0, q.y, 0);
    const float len = glm::length(twist);
    return len < 1e-6f ? glm::quat(1, 0, 0, 0) : twist / len;
}

// The local rotation with its turn about the vertical axis taken out (pitch and roll kept).
glm::quat Swing(glm::quat q) {
    return glm::normalize(q * glm::inverse(Twist(q)));
}

}  // namespace

void SlopeChecker::Awake() {
    mapLayerMask = LayerMask::GetMask({"Map"});
}

void SlopeChecker::SetTargetTransform(Transform* t) {
    targetTransform = Ref<Transform>(t);
}

void SlopeChecker::ResetRotation(bool resetY) {
    Transform* target = targetTransform.get();
    if (!target) return;
    target->set_localRotation(resetY ? glm::quat(1, 0, 0, 0) : Twist(target->localRotation()));
}

glm::quat SlopeChecker::WantedRotation(glm::vec3& averageNormal) const {
    Transform* target = targetTransform.get();
    const glm::vec3 centre = target->position() + baseOffset;
    const glm::vec3 forward = target->forward() * catLengthMod;
    const glm::quat current = target->rotation();
    glm::quat rotations[2];
    glm::vec3 normals[2];
    const glm::vec3 origins[2] = {centre + forward, centre - forward};
    for (int i = 0; i < 2; ++i) {
        RaycastHit hit;
        if (Physics::Raycast(origins[i], glm::vec3(0, -1, 0), hit, maxRayDist, mapLayerMask,
                             QueryTriggerInteraction::Ignore)) {
            normals[i] = hit.normal;
            rotations[i] = glm::rotation(target->up(), glm::normalize(hit.normal)) * current;
        } else {
            normals[i] = glm::vec3(0.0f);
            rotations[i] = glm::quat(1, 0, 0, 0);
        }
    }
    averageNormal = (normals[0] + normals[1]) * 0.5f;
    return glm::slerp(rotations[0], rotations[1], 0.5f);
}

void SlopeChecker::Update() {
    Transform* target = targetTransform.get();
    if (!updateEnabled || !target) return;
    glm::vec3 normal;
    const glm::quat wanted = WantedRotation(normal);
    if (glm::all(glm::lessThan(glm::abs(target->up() - normal), glm::vec3(1e-4f)))) return;
    const float t = std::min(1.0f, Time::deltaTime() * slopeRotChangeSpeed);
    target->set_rotation(glm::slerp(target->rotation(), wanted, t));
    // Only pitch and roll: the cat's root carries the heading.
    target->set_localRotation(Swing(target->localRotation()));
}
