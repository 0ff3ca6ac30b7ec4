#pragma once
// The collision world of the running engine (internal to the physics module).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running engine, made on first use.
    static std::shared_ptr<PhysicsWorld> Current();

    uint64_t Add(Collider* collider);
    void Remove(Collider* collider);
    void ColliderChanged(Collider* collider);
    // What queries on a layer may meet changed there (a collider came, went, moved, was resized,
    // became or stopped being a trigger, or its object came to or left the layer).
    void LayerChanged(int layer);
    // A number that changes whenever what queries on the mask's layers may meet changes: the
    // largest stamp of those layers, after renewing the stamps of layers that objects with
    // colliders have joined or left since the last look. Stamps come from one counter of the
    // program, so no two worlds ever share one.
    uint64_t ChangeStamp(int layerMask);
    // Brings moved colliders to their poses, at most once per frame unless forced.
    void Sync(bool force);
    // The colliders on the mask's layers when they are no more than `kFewColliders` (a ray on the
    // ground's layers then tests them one by one rather than walk the broad phase over every
    // collider of the island); nothing when they are more. Valid until the next change of the world.
    const std::vector<Collider*>* FewCollidersOn(int layerMask);
    static constexpr size_t kFewColliders = 24;

    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    // Moves the bodies by `dt` seconds of game time in fixed steps.
    void Simulate(float dt);
    static constexpr float kFixedStep = 0.02f;
    static constexpr int kBodyMark = 1;  // user index of a body's own collision object

    btDiscreteDynamicsWorld& world() { return *world_; }
    bool empty() const { return colliders_.empty(); }
    // A box around every collider (valid when not empty).
    const btVector3& worldMin() const { return min_; }
    const btVector3& worldMax() const { return max_; }
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void set_queriesHitTriggers(bool value);

private:
    void UpdateExtent();
    void EveryLayerChanged();
    void NoteLayerMoves();
    bool queriesHitTriggers_ = true;
    // The objects' layer moves of the program last looked at (engine::LayerChanges()).
    uint64_t seenLayerChanges_ = UINT64_MAX;
    // The colliders of each layer, made again after a collider came, went or changed layer.
    std::array<std::vector<Collider*>, 32> byLayer_;
    bool byLayerStale_ = true;
    std::vector<Collider*> few_;
    uint64_t worldStamp_ = 0;
    std::array<uint64_t, 32> layerStamps_{};
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    void* hookEngine_ = nullptr;
    uint64_t nextOrder_ = 0;
    uint64_t syncedFrame_ = UINT64_MAX;
    bool extentDirty_ = true;
    btVector3 min_{0, 0, 0}, max_{0, 0, 0};

public:
    void EnsureExtent() {
        if (extentDirty_) UpdateExtent();
    }
};

// Conversions between the two vector kinds.
inline btVector3 Bt(glm::vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 Glm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}

}  // namespace engine
