#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/static_state.h"
#include "platform/physics/collider.h"

namespace engine {
namespace {

struct WorldHolder {
    std::shared_ptr<PhysicsWorld> world = std::make_shared<PhysicsWorld>();
};
EngineStatic<WorldHolder> g_world;

}  // namespace

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      world_(std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(), config_.get())) {
    // Only the colliders that moved get their boxes updated (see Sync).
    world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders that outlive the world keep their own objects; take them out first.
    for (Collider* c : colliders_)
        if (c->collisionObject()) world_->removeCollisionObject(c->collisionObject());
}

std::shared_ptr<PhysicsWorld> PhysicsWorld::Current() {
    return g_world->world;
}

uint64_t PhysicsWorld::Add(Collider* collider) {
    colliders_.push_back(collider);
    world_->addCollisionObject(collider->collisionObject());
    extentDirty_ = true;
    return ++nextOrder_;
}

void PhysicsWorld::Remove(Collider* collider) {
    auto it = std::find(colliders_.begin(), colliders_.end(), collider);
    if (it == colliders_.end()) return;
    colliders_.erase(it);
    world_->removeCollisionObject(collider->collisionObject());
    extentDirty_ = true;
}

void PhysicsWorld::ColliderChanged(Collider* collider) {
    world_->updateSingleAabb(collider->collisionObject());
    extentDirty_ = true;
}

void PhysicsWorld::Sync(bool force) {
    Engine* engine = Engine::Current();
    const uint64_t frame = engine ? engine->frameCount() : 0;
    if (!force && frame == syncedFrame_) return;
    syncedFrame_ = frame;
    for (Collider* c : colliders_)
        if (c->SyncPose()) ColliderChanged(c);
}

void PhysicsWorld::UpdateExtent() {
    extentDirty_ = false;
    bool first = true;
    for (Collider* c : colliders_) {
        btVector3 lo, hi;
        c->collisionObject()->getCollisionShape()->getAabb(c->collisionObject()->getWorldTransform(), lo, hi);
        if (first) {
            min_ = lo, max_ = hi, first = false;
        } else {
            min_.setMin(lo), max_.setMax(hi);
        }
    }
}

}  // namespace engine
