#include "cats/slope_checker.h"

#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"

using namespace engine;

void SlopeChecker::Awake() {
    mapLayerMask = LayerMask::GetMask({"Map"});
}

void SlopeChecker::SetTargetTransform(Transform* t) {
    targetTransform = Ref<Transform>(t);
}

void SlopeChecker::ResetRotation(bool resetY) {
    Transform* target = targetTransform.get();
    if (!target) return;
    const float yaw = resetY ? 0.0f : target->eulerAngles().y;
    target->set_rotation(QuatFromEuler({0, yaw, 0}));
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
    // Only pitch and roll (of the world rotation's angles, turned in the order Z, X, Y): the cat's
    // root carries the heading.
    const glm::vec3 angles = target->eulerAngles();
    target->set_localRotation(QuatFromEuler({angles.x, 0, angles.z}));
}
