#include "platform/physics/physics_world.h"

#include <algorithm>
#include <bit>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/hierarchy_changes.h"
#include "platform/core/static_state.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace engine {
namespace {

struct WorldHolder {
    std::shared_ptr<PhysicsWorld> world = std::make_shared<PhysicsWorld>();
};
EngineStatic<WorldHolder> g_world;
// The source of change stamps for every world of the program (so a stamp is never reused).
uint64_t g_lastStamp = 0;

// A body never collides with the colliders of its own object (they stand for it in queries).
struct NotWithOwnColliders : btOverlapFilterCallback {
    static const GameObject* Owner(const btCollisionObject* o) {
        if (o->getUserIndex() == PhysicsWorld::kBodyMark) {
            auto* body = static_cast<const Rigidbody*>(o->getUserPointer());
            return body ? body->gameObject() : nullptr;
        }
        auto* c = static_cast<const Collider*>(o->getUserPointer());
        return c ? c->gameObject() : nullptr;
    }
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        if (oa->getUserIndex() != PhysicsWorld::kBodyMark && ob->getUserIndex() != PhysicsWorld::kBodyMark)
            return true;
        return Owner(oa) != Owner(ob);
    }
};

}  // namespace

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<NotWithOwnColliders>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())) {
    // Only the colliders that moved get their boxes updated (see Sync).
    world_->setForceUpdateAllAabbs(false);
    world_->setGravity(btVector3(0, -9.81f, 0));
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    worldStamp_ = ++g_lastStamp;
    layerStamps_.fill(worldStamp_);
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders that outlive the world keep their own objects; take them out first.
    for (Rigidbody* b : bodies_) {
        world_->removeRigidBody(b->body());
        b->Detach();
    }
    for (Collider* c : colliders_)
        if (c->collisionObject()) world_->removeCollisionObject(c->collisionObject());
}

void PhysicsWorld::AddBody(Rigidbody* body) {
    bodies_.push_back(body);
    world_->addRigidBody(body->body());
    Engine* engine = Engine::Current();
    if (!engine || hookEngine_ == engine) return;
    hookEngine_ = engine;
    std::weak_ptr<PhysicsWorld> self = g_world->world;
    // Before Update, as the frame's input is: the game reads where its bodies have come to.
    engine->AddHook(FramePhase::Input, [self] {
        if (auto world = self.lock()) world->Simulate(Time::deltaTime());
    });
}

void PhysicsWorld::RemoveBody(Rigidbody* body) {
    auto it = std::find(bodies_.begin(), bodies_.end(), body);
    if (it == bodies_.end()) return;
    bodies_.erase(it);
    world_->removeRigidBody(body->body());
}

void PhysicsWorld::Simulate(float dt) {
    if (bodies_.empty() || !(dt > 0)) return;
    Sync(true);
    for (Rigidbody* b : bodies_) b->BeforeStep();
    world_->stepSimulation(dt, 8, kFixedStep);
    for (Rigidbody* b : bodies_) b->AfterStep();
}

std::shared_ptr<PhysicsWorld> PhysicsWorld::Current() {
    return g_world->world;
}

uint64_t PhysicsWorld::Add(Collider* collider) {
    colliders_.push_back(collider);
    world_->addCollisionObject(collider->collisionObject());
    extentDirty_ = true;
    byLayerStale_ = true;
    return ++nextOrder_;
}

void PhysicsWorld::Remove(Collider* collider) {
    auto it = std::find(colliders_.begin(), colliders_.end(), collider);
    if (it == colliders_.end()) return;
    colliders_.erase(it);
    world_->removeCollisionObject(collider->collisionObject());
    extentDirty_ = true;
    byLayerStale_ = true;
}

void PhysicsWorld::ColliderChanged(Collider* collider) {
    btCollisionObject* object = collider->collisionObject();
    world_->updateSingleAabb(object);
    // The extent stays as it is while the collider's box was and is strictly inside it (then other
    // boxes make each of its faces); otherwise it is made again before the next ray.
    if (!extentDirty_) {
        btVector3 lo, hi;
        object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
        const auto inside = [this](const btVector3& a, const btVector3& b) {
            for (int i = 0; i < 3; ++i)
                if (!(a[i] > min_[i] && b[i] < max_[i])) return false;
            return true;
        };
        if (!inside(Bt(collider->countedBoxMin()), Bt(collider->countedBoxMax())) || !inside(lo, hi))
            extentDirty_ = true;
        else
            collider->set_countedBox(Glm(lo), Glm(hi));
    }
    LayerChanged(collider->countedLayer());
}

void PhysicsWorld::LayerChanged(int layer) {
    if (layer >= 0 && layer < static_cast<int>(layerStamps_.size())) layerStamps_[layer] = ++g_lastStamp;
}

void PhysicsWorld::EveryLayerChanged() {
    layerStamps_.fill(++g_lastStamp);
}

void PhysicsWorld::NoteLayerMoves() {
    // An object's layer is read by queries as it is; a move to another layer is found here (and
    // only looked for when some object of the program changed its layer since the last look).
    const uint64_t moves = LayerChanges();
    if (moves == seenLayerChanges_) return;
    seenLayerChanges_ = moves;
    for (Collider* c : colliders_) {
        const GameObject* owner = c->gameObject();
        const int counted = c->countedLayer();
        if (!owner || owner->layer() == counted) continue;
        LayerChanged(counted);
        LayerChanged(owner->layer());
        c->set_countedLayer(owner->layer());
        byLayerStale_ = true;
    }
}

const std::vector<Collider*>* PhysicsWorld::FewCollidersOn(int layerMask) {
    NoteLayerMoves();
    if (byLayerStale_) {
        for (auto& list : byLayer_) list.clear();
        for (Collider* c : colliders_) {
            const GameObject* owner = c->gameObject();
            const int layer = owner ? owner->layer() : -1;
            if (layer >= 0 && layer < static_cast<int>(byLayer_.size())) byLayer_[layer].push_back(c);
        }
        byLayerStale_ = false;
    }
    const auto mask = static_cast<uint32_t>(layerMask);
    size_t count = 0;
    for (size_t layer = 0; layer < byLayer_.size(); ++layer)
        if (mask & (1u << layer)) count += byLayer_[layer].size();
    if (count > kFewColliders) return nullptr;
    few_.clear();
    for (size_t layer = 0; layer < byLayer_.size(); ++layer)
        if (mask & (1u << layer)) few_.insert(few_.end(), byLayer_[layer].begin(), byLayer_[layer].end());
    return &few_;
}

uint64_t PhysicsWorld::ChangeStamp(int layerMask) {
    NoteLayerMoves();
    uint64_t stamp = worldStamp_;
    // The mask's layers only (a ray's mask names one or two of them).
    static_assert(std::tuple_size_v<decltype(layerStamps_)> == 32, "a stamp for each bit of a mask");
    for (auto mask = static_cast<uint32_t>(layerMask); mask != 0; mask &= mask - 1)
        stamp = std::max(stamp, layerStamps_[static_cast<size_t>(std::countr_zero(mask))]);
    return stamp;
}

void PhysicsWorld::set_queriesHitTriggers(bool value) {
    if (value == queriesHitTriggers_) return;
    queriesHitTriggers_ = value;
    EveryLayerChanged();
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
    // Rays are cut to the extent, on every layer: a new extent may change any ray's answer.
    const btVector3 oldMin = min_, oldMax = max_;
    bool first = true;
    for (Collider* c : colliders_) {
        btVector3 lo, hi;
        c->collisionObject()->getCollisionShape()->getAabb(c->collisionObject()->getWorldTransform(), lo, hi);
        c->set_countedBox(Glm(lo), Glm(hi));
        if (first) {
            min_ = lo, max_ = hi, first = false;
        } else {
            min_.setMin(lo), max_.setMax(hi);
        }
    }
    if (min_ != oldMin || max_ != oldMax) EveryLayerChanged();
}

}  // namespace engine
