/*
 * Each Update casts two rays down from the ends of the body, turns the hits into one wanted
 * rotation and eases the target part of the way towards it. Awake must have resolved the layer
 * mask first, and a target must have been set. WantedRotation is const yet changes state:
 * CastGround keeps the last cast in mutable members, so an extra call also counts in the
 * alternation of casting and reusing.
 */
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

void SlopeChecker::CastGround(const glm::vec3 (&origins)[2], bool (&hit)[2], glm::vec3 (&normals)[2]) const {
    LastCast& last = last_;
    const uint64_t stamp = Physics::ChangeStamp(mapLayerMask);
    const bool moved = last.valid && (origins[0] != last.origins[0] || origins[1] != last.origins[1]);
    if (moved && last.walked && stamp == last.stamp && maxRayDist == last.maxDistance &&
        mapLayerMask == last.mask) {
        // The frame between two casts of a walk: the origins kept stay those of the last cast.
        for (int i = 0; i < 2; ++i) hit[i] = last.hit[i], normals[i] = last.normals[i];
        // Cleared so that the next call casts. In a steady walk the calls go cast, reuse, cast,
        // reuse.
        last.walked = false;
        return;
    }
    for (int i = 0; i < 2; ++i) {
        RaycastHit h;
        hit[i] = ground_[i].Raycast(origins[i], glm::vec3(0, -1, 0), h, maxRayDist, mapLayerMask,
                                    QueryTriggerInteraction::Ignore);
        // A miss leaves a zero normal, so one flat hit and one miss average to (0, 0.5, 0), which
        // matches no unit up vector.
        normals[i] = hit[i] ? h.normal : glm::vec3(0.0f);
        last.origins[i] = origins[i], last.hit[i] = hit[i], last.normals[i] = normals[i];
    }
    last.valid = true, last.walked = moved, last.stamp = stamp, last.maxDistance = maxRayDist;
    last.mask = mapLayerMask;
}

// The caller must make sure that the target exists, as Update does; it is used here unchecked.
glm::quat SlopeChecker::WantedRotation(glm::vec3& averageNormal) const {
    Transform* target = targetTransform.get();
    const glm::quat current = target->rotation();
    const glm::vec3 centre = target->position() + baseOffset;
    const glm::vec3 forward = current * glm::vec3(0, 0, 1) * catLengthMod;  // the target's forward
    const glm::vec3 up = current * glm::vec3(0, 1, 0);                      // and its up
    const glm::vec3 origins[2] = {centre + forward, centre - forward};
    bool hit[2];
    glm::vec3 normals[2];
    CastGround(origins, hit, normals);
    glm::quat rotations[2];
    for (int i = 0; i < 2; ++i)
        rotations[i] =
            hit[i] ? glm::rotation(up, glm::normalize(normals[i])) * current : glm::quat(1, 0, 0, 0);
    averageNormal = (normals[0] + normals[1]) * 0.5f;
    return glm::slerp(rotations[0], rotations[1], 0.5f);
}

void SlopeChecker::Update() {
    Transform* target = targetTransform.get();
    if (!updateEnabled || !target) return;
    glm::vec3 normal;
    const glm::quat wanted = WantedRotation(normal);
    // Already aligned within 1e-4 on each axis, so nothing is written and the rotation stays
    // exactly as it was. With no hit the normal is zero, the test fails and the model eases
    // upright.
    if (glm::all(glm::lessThan(glm::abs(target->up() - normal), glm::vec3(1e-4f)))) return;
    // At speed 5 a frame of 0.02 s covers a tenth of the way; the cap keeps a long frame from
    // overshooting.
    const float t = std::min(1.0f, Time::deltaTime() * slopeRotChangeSpeed);
    target->set_rotation(glm::slerp(target->rotation(), wanted, t));
    // Only pitch and roll (of the world rotation's angles, turned in the order Z, X, Y): the cat's
    // root carries the heading.
    const glm::vec3 angles = target->eulerAngles();
    target->set_localRotation(QuatFromEuler({angles.x, 0, angles.z}));
}
