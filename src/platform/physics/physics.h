#pragma once
// Physics queries against the colliders of the loaded scenes.
//
// Every query takes a layer mask (bit n = layer n, see LayerMask); colliders on other layers, disabled
// colliders and colliders of inactive objects are never met. A query against an empty world, with a
// zero-length direction, a non-positive distance or a negative radius answers nothing.
//
// Transforms: colliders are brought to their transforms' poses once per frame, by the first query
// of the frame (or by SyncTransforms), not by every query. A collider that is added, enabled, resized
// or changes layer takes its place at once.
#include <limits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/ray.h"

namespace engine {

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // faces against the ray
    float distance = 0.0f;
    Collider* collider = nullptr;
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
};

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = -1;

    // Whether triggers are met when a query says UseGlobal (true unless changed).
    static bool queriesHitTriggers();
    static void set_queriesHitTriggers(bool value);

    // The nearest hit along the ray within maxDistance.
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the ray meets, once each at its nearest point. Order: by distance, nearest
    // first; equal distances in the order the colliders entered the world.
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(
        glm::vec3 origin, glm::vec3 direction, float maxDistance = Infinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along the ray: the first collider it touches (colliders it starts inside are
    // not met). `hit.point` is the touching point, `hit.distance` how far the centre travelled.
    static bool SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders that overlap or touch the box or sphere, in the order they entered the world.
    static std::vector<Collider*> OverlapBox(
        glm::vec3 center, glm::vec3 halfExtents, glm::quat orientation = glm::quat(1, 0, 0, 0),
        int layerMask = AllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckBox(glm::vec3 center, glm::vec3 halfExtents,
                         glm::quat orientation = glm::quat(1, 0, 0, 0), int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(
        glm::vec3 position, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(glm::vec3 position, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The point of `collider` nearest to `point` (the point itself when inside).
    static glm::vec3 ClosestPoint(glm::vec3 point, const Collider& collider) {
        return collider.ClosestPoint(point);
    }

    // Brings every collider to its transform's pose now.
    static void SyncTransforms();

    // A number that stays the same while queries on the mask's layers keep their answers: it
    // changes when a collider there comes, goes, moves, is resized or becomes (or stops being) a
    // trigger, when an object joins or leaves one of the layers, when the world's extent or the
    // trigger setting changes. Like a query, it first brings moved colliders to their poses (once
    // per frame). A ray with the same inputs and the same stamp meets the same thing.
    static uint64_t ChangeStamp(int layerMask);
};

// One ray's answer, kept while it holds: cast again with the same origin, direction, distance, mask
// and trigger rule while the mask's change stamp has stayed the same, it answers what it met last
// time without casting (a ray from a camera or a cat that stands still).
class RememberedRay {
public:
    bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // How many casts were answered from what was kept.
    uint64_t reused() const { return reused_; }

private:
    bool valid_ = false;
    uint64_t stamp_ = 0;
    glm::vec3 origin_{0.0f}, direction_{0.0f};
    float maxDistance_ = 0;
    int layerMask_ = 0;
    QueryTriggerInteraction triggers_ = QueryTriggerInteraction::UseGlobal;
    bool found_ = false;
    RaycastHit hit_;
    uint64_t reused_ = 0;
};

}  // namespace engine
