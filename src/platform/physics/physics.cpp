#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"

namespace engine {
namespace {

// Which colliders a query may meet.
struct QueryFilter {
    // Unsigned, so that layer 31 is an ordinary bit; the int mask -1 becomes all 32 bits set.
    uint32_t mask;
    bool triggers;
    bool Accept(const btCollisionObject* object) const {
        // Bodies are answered for by their colliders.
        if (object->getUserIndex() == PhysicsWorld::kBodyMark) return false;
        // The body mark has to be ruled out first, since this cast takes the user pointer for a
        // Collider without checking.
        const auto* c = static_cast<const Collider*>(object->getUserPointer());
        if (!c || !c->gameObject()) return false;
        const int layer = c->gameObject()->layer();
        // The range is checked before the shift, because shifting by a negative count or by 32 and
        // more is undefined. With layers 8 and 10 in the mask (0x500), layer 10 gives 0x400 and
        // passes, layer 9 gives 0x200 and fails.
        if (layer < 0 || layer > 31 || !(mask & (1u << layer))) return false;
        return triggers || !c->isTrigger();
    }
};

// Collide and Ignore settle the trigger question themselves; UseGlobal reads the world's setting
// at the time of the query.
QueryFilter MakeFilter(int layerMask, QueryTriggerInteraction triggers, const PhysicsWorld& world) {
    bool hit = triggers == QueryTriggerInteraction::Collide;
    if (triggers == QueryTriggerInteraction::UseGlobal) hit = world.queriesHitTriggers();
    return QueryFilter{static_cast<uint32_t>(layerMask), hit};
}

// An unchecked cast: use it on objects that QueryFilter::Accept has let through, as the callbacks
// here do.
Collider* ColliderOf(const btCollisionObject* object) {
    return static_cast<Collider*>(object->getUserPointer());
}

// A world ready for a query, or nothing when there is nothing to meet.
std::shared_ptr<PhysicsWorld> QueryWorld() {
    // The shared pointer is handed on to the caller, so the world stays alive until the query is
    // done.
    auto world = PhysicsWorld::Current();
    if (world->empty()) return nullptr;
    // The unforced pass, which moves colliders once per frame; SyncTransforms passes true to have
    // it done again.
    world->Sync(false);
    return world;
}

// The part of a ray worth testing: up to maxDistance, and no further than the world reaches (so an
// endless ray keeps the precision of a short one).
bool ClipRay(PhysicsWorld& world, glm::vec3 origin, glm::vec3& direction, float maxDistance, float& length) {
    // Normalises `direction` in place, so after a true return callers may treat it as a unit
    // vector and `length` as a world distance.
    const float len = glm::length(direction);
    // The comparisons are negated so that NaN fails them too. An infinite direction passes the
    // first test and is stopped by isfinite, while an infinite maxDistance is allowed and cut
    // below.
    if (!(len > 1e-12f) || !(maxDistance > 0.0f) || !std::isfinite(len)) return false;
    direction /= len;
    // Must come before the bounds are read, as it brings them up to date.
    world.EnsureExtent();
    const glm::vec3 lo = Glm(world.worldMin()), hi = Glm(world.worldMax());
    // For each axis, the distance to the farther face. With a world from -10 to 10 on every axis
    // and an origin at (0, 20, 0) this is (10, 30, 10), about 33.2 long, so an endless ray is
    // tested over about 34.2.
    const glm::vec3 far = glm::max(glm::abs(lo - origin), glm::abs(hi - origin));
    // The extra unit puts the ray's end beyond the farthest corner instead of exactly on it.
    length = std::min(maxDistance, glm::length(far) + 1.0f);
    return true;
}

// A ray's query: boxes, spheres and capsules are met exactly in the broad phase and handed to
// `Found`; only meshes go on to the triangle search.
struct ExactShapesRay : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    glm::vec3 origin, direction;
    // The clipped length: every fraction the callbacks handle is a share of it, and `direction`
    // must be of unit length to match.
    float length;
    ExactShapesRay(QueryFilter f, glm::vec3 o, glm::vec3 d, float l)
        : filter(f), origin(o), direction(d), length(l) {}
    // Const because needsCollision, which calls it, is const in Bullet; that is why the derived
    // callbacks keep their results in mutable fields.
    virtual void Found(const btCollisionObject* object, float fraction, const btVector3& normal) const = 0;
    // Does part of the work while answering: a box, sphere or capsule is tested here and then
    // refused, so Bullet does not test it a second time. It must therefore be asked once per
    // collider and ray.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!filter.Accept(object)) return false;
        const Collider* c = ColliderOf(object);
        // A mesh's hits arrive later, through addSingleResult.
        if (dynamic_cast<const MeshCollider*>(c)) return true;
        float distance = 0;
        glm::vec3 normal(0.0f);
        // The distance is divided by the length to put it on the same scale as Bullet's mesh
        // fractions: 4.5 on a ray of 20 becomes 0.225.
        if (c->IntersectRay(origin, direction, length, distance, normal))
            Found(object, distance / length, Bt(normal));
        return false;
    }
};

// Each collider's nearest hit along the ray.
struct NearestPerCollider : ExactShapesRay {
    struct Entry {
        const btCollisionObject* object;
        float fraction;
        btVector3 normal;
    };
    mutable std::vector<Entry> entries;
    using ExactShapesRay::ExactShapesRay;
    // Appends without looking for an earlier entry, since an exact shape is asked about once per
    // ray.
    void Found(const btCollisionObject* object, float fraction, const btVector3& normal) const override {
        entries.push_back({object, fraction, normal});
    }
    // A mesh can report several triangles, so its entry is searched for and lowered to the nearest
    // one. The normal may come in the object's own space and is then rotated into the world's.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        for (Entry& e : entries) {
            if (e.object != r.m_collisionObject) continue;
            // Strictly less, so of equal fractions the first reported keeps its normal.
            if (r.m_hitFraction < e.fraction) e.fraction = r.m_hitFraction, e.normal = n;
            return m_closestHitFraction;
        }
        entries.push_back({r.m_collisionObject, static_cast<float>(r.m_hitFraction), n});
        return m_closestHitFraction;  // never shortened: every collider on the ray is reported
    }
};

// The one hit RaycastAll would put first, found without a list: the least distance, then the
// collider that entered the world first, then (within one collider) the least fraction.
struct NearestOfAll : ExactShapesRay {
    // Null until something is met; the other best fields mean nothing before that.
    mutable const btCollisionObject* best = nullptr;
    mutable float bestFraction = 0, bestDistance = 0;
    mutable uint64_t bestOrder = 0;
    mutable btVector3 bestNormal{0, 0, 0};
    using ExactShapesRay::ExactShapesRay;
    // Whether a hit comes before the best so far.
    bool Before(float distance, uint64_t order, float fraction) const {
        if (!best) return true;
        // Compares distances, not fractions, because RayHits sorts by distance: two fractions may
        // differ and still round to the same distance, and then the collider's order must decide
        // in both.
        if (distance != bestDistance) return distance < bestDistance;
        if (order != bestOrder) return order < bestOrder;
        return fraction < bestFraction;  // the same collider: its nearest point (the first of equals)
    }
    void Found(const btCollisionObject* object, float fraction, const btVector3& normal) const override {
        const float distance = fraction * length;
        const uint64_t order = ColliderOf(object)->order();
        if (!Before(distance, order, fraction)) return;
        best = object, bestFraction = fraction, bestDistance = distance, bestOrder = order;
        bestNormal = normal;
    }
    // Several triangles of one mesh need no search here, as Before settles them by fraction.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Found(r.m_collisionObject, static_cast<float>(r.m_hitFraction), n);
        return m_closestHitFraction;  // never shortened, as for RaycastAll
    }
};

// A hit at `fraction` of the tested length, its normal turned to face the ray.
RaycastHit MakeHit(const btCollisionObject* object, float fraction, const btVector3& normal, glm::vec3 origin,
                   glm::vec3 direction, float length) {
    RaycastHit h;
    h.distance = fraction * length;
    h.point = origin + direction * h.distance;
    glm::vec3 n = Glm(normal);
    // A surface facing up, normal (0, 1, 0), hit from below by a ray going (0, 1, 0) has a dot
    // product of 1 and is reported as (0, -1, 0).
    if (glm::dot(n, direction) > 0) n = -n;
    // A zero normal is passed on as zero, since normalising it would give NaN.
    h.normal = glm::length(n) > 0 ? glm::normalize(n) : n;
    h.collider = ColliderOf(object);
    return h;
}

// The ray from `from` to `to` through the callback: against the colliders of the mask's layers one
// by one where they are few, else through the broad phase's walk over every collider. Both give the
// callback the same colliders to test (the walk only skips those whose boxes the ray misses, which
// the exact tests miss too), and the callbacks keep the nearest whatever the order.
void RayTest(PhysicsWorld& world, glm::vec3 from, glm::vec3 to, int layerMask,
             btCollisionWorld::RayResultCallback& callback) {
    // Null means the mask's layers hold too many colliders for testing one by one.
    const std::vector<Collider*>* few = world.FewCollidersOn(layerMask);
    if (!few) {
        world.world().rayTest(Bt(from), Bt(to), callback);
        return;
    }
    btTransform a, b;
    a.setIdentity(), b.setIdentity();
    a.setOrigin(Bt(from)), b.setOrigin(Bt(to));
    // The broad phase's own test of the ray against each collider's box in its tree, worked out as it
    // works it out (a ray along a box's far face misses the box there, as it does in the walk).
    const btVector3 rayFrom = Bt(from), rayTo = Bt(to);
    btVector3 rayDir = rayTo - rayFrom;
    rayDir.normalize();
    btVector3 inverse;
    // A ray parallel to an axis would divide by zero here, so that axis gets a huge inverse
    // instead.
    for (int i = 0; i < 3; ++i) inverse[i] = rayDir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / rayDir[i];
    // Tells btRayAabb2 which bound is entered first on each axis. A ray straight down gives {0, 1,
    // 0}: on y it comes in through the maximum.
    const unsigned int signs[3] = {inverse[0] < 0.0, inverse[1] < 0.0, inverse[2] < 0.0};
    // The ray's length, measured along the unit direction; a box entered beyond it counts as
    // missed.
    const btScalar lambdaMax = rayDir.dot(rayTo - rayFrom);
    for (Collider* c : *few) {
        btCollisionObject* object = c->collisionObject();
        // An object without a broad phase handle is not in Bullet's world, so the walk would not
        // meet it either.
        if (!object || !object->getBroadphaseHandle()) continue;
        // Holds only while the world's broad phase is Bullet's btDbvtBroadphase, whose proxies are
        // of this type.
        const auto* proxy = static_cast<const btDbvtProxy*>(object->getBroadphaseHandle());
        if (!proxy->leaf) continue;
        // Read from the tree's leaf, not from the proxy's own box: the leaf may be wider, and the
        // two paths would then disagree on grazing rays.
        const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
        btScalar tmin = 1;
        if (!btRayAabb2(rayFrom, inverse, signs, bounds, tmin, 0, lambdaMax)) continue;
        if (callback.needsCollision(object->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(a, b, object, object->getCollisionShape(),
                                            object->getWorldTransform(), callback);
    }
}

// Takes `direction` by value, since ClipRay changes it.
std::vector<RaycastHit> RayHits(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask,
                                QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    auto world = QueryWorld();
    float length = 0;
    if (!world || !ClipRay(*world, origin, direction, maxDistance, length)) return hits;
    NearestPerCollider callback(MakeFilter(layerMask, triggers, *world), origin, direction, length);
    RayTest(*world, origin, origin + direction * length, layerMask, callback);
    hits.reserve(callback.entries.size());
    for (const auto& e : callback.entries)
        hits.push_back(MakeHit(e.object, e.fraction, e.normal, origin, direction, length));
    // std::sort does not keep equals in place, so ties are broken by order() explicitly.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->order() < b.collider->order();
    });
    return hits;
}

// Colliders touching a query shape placed in the world.
struct Touching : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    // The probe, needed to tell which side of a contact is the collider.
    const btCollisionObject* self;
    std::vector<Collider*> found;
    Touching(QueryFilter f, const btCollisionObject* s) : filter(f), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet also reports points of shapes that are still slightly apart; a positive distance
        // is a gap, a negative one is depth. The small allowance lets surfaces that just touch
        // count.
        if (cp.getDistance() > 1e-5f) return 0;
        // Bullet may pass the probe as either side.
        const btCollisionObject* other =
            a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
        Collider* c = ColliderOf(other);
        // One pair of shapes can give several contact points, but a collider is listed once.
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

std::vector<Collider*> Overlap(btCollisionShape& shape, glm::vec3 center, glm::quat orientation,
                               int layerMask, QueryTriggerInteraction triggers) {
    auto world = QueryWorld();
    if (!world) return {};
    // The probe is never added to the world, so other queries cannot meet it. It only borrows
    // `shape`, which must last through the call.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    btTransform t;
    t.setOrigin(Bt(center));
    // btQuaternion takes w last, whereas glm's constructor takes it first.
    t.setRotation(btQuaternion(orientation.x, orientation.y, orientation.z, orientation.w));
    probe.setWorldTransform(t);
    Touching callback(MakeFilter(layerMask, triggers, *world), &probe);
    world->world().contactTest(&probe, callback);
    // Contacts come in the broad phase's order, so the promised order of entry is made here.
    std::sort(callback.found.begin(), callback.found.end(),
              [](const Collider* a, const Collider* b) { return a->order() < b->order(); });
    return callback.found;
}

// A NaN fails the comparisons, and an infinite half makes the sum infinite. Zero is allowed, as
// BoxShape thickens it.
bool ValidBox(glm::vec3 halfExtents) {
    return halfExtents.x >= 0 && halfExtents.y >= 0 && halfExtents.z >= 0 &&
           std::isfinite(halfExtents.x + halfExtents.y + halfExtents.z);
}

// A flat box, such as one with a half height of 0, is raised to 1e-5 so that it still has a
// volume.
std::unique_ptr<btBoxShape> BoxShape(glm::vec3 halfExtents) {
    auto box = std::make_unique<btBoxShape>(Bt(glm::max(halfExtents, glm::vec3(1e-5f))));
    box->setMargin(0.0f);
    return box;
}

}  // namespace

bool Physics::queriesHitTriggers() {
    return PhysicsWorld::Current()->queriesHitTriggers();
}
void Physics::set_queriesHitTriggers(bool value) {
    PhysicsWorld::Current()->set_queriesHitTriggers(value);
}

// Forced, so it also works after this frame's pass has been made.
void Physics::SyncTransforms() {
    PhysicsWorld::Current()->Sync(true);
}

uint64_t Physics::ChangeStamp(int layerMask) {
    // What a query would do first: the colliders to their poses, the extent its rays are cut to.
    auto world = QueryWorld();
    if (!world) return PhysicsWorld::Current()->ChangeStamp(layerMask);
    world->EnsureExtent();
    return world->ChangeStamp(layerMask);
}

// `hit` is written only when something was met; on a miss the caller's value stays as it was.
bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    auto world = QueryWorld();
    float length = 0;
    if (!world || !ClipRay(*world, origin, direction, maxDistance, length)) return false;
    NearestOfAll callback(MakeFilter(layerMask, triggers, *world), origin, direction, length);
    RayTest(*world, origin, origin + direction * length, layerMask, callback);
    if (!callback.best) return false;
    hit = MakeHit(callback.best, callback.bestFraction, callback.bestNormal, origin, direction, length);
    return true;
}

bool RememberedRay::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                            int layerMask, QueryTriggerInteraction triggers) {
    // Taken before the cast. It also brings the poses up to date, so the cast below sees the same
    // world the stamp describes.
    const uint64_t stamp = Physics::ChangeStamp(layerMask);
    // The inputs are compared exactly and as given: (0, -2, 0) after (0, -1, 0) casts again
    // although the ray is the same. `valid_` keeps the starting values from passing for an earlier
    // cast.
    if (valid_ && stamp == stamp_ && origin == origin_ && direction == direction_ &&
        maxDistance == maxDistance_ && layerMask == layerMask_ && triggers == triggers_) {
        ++reused_;
        // A miss is remembered as well, and leaves the caller's `hit` alone.
        if (found_) hit = hit_;
        return found_;
    }
    // After a miss `hit_` may still hold an older answer, so it is read only when `found_` is
    // true.
    found_ = Physics::Raycast(origin, direction, hit_, maxDistance, layerMask, triggers);
    valid_ = true, stamp_ = stamp, origin_ = origin, direction_ = direction, maxDistance_ = maxDistance;
    layerMask_ = layerMask, triggers_ = triggers;
    if (found_) hit = hit_;
    return found_;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return RayHits(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    return RayHits(origin, direction, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    auto world = QueryWorld();
    float length = 0;
    if (!world || !(radius >= 0) || !ClipRay(*world, origin, direction, maxDistance, length)) return false;
    // What the sphere already touches at its start, to be left out of the sweep.
    const auto startInside = OverlapSphere(origin, radius, layerMask, triggers);

    struct Sweep : btCollisionWorld::ConvexResultCallback {
        QueryFilter filter;
        const std::vector<Collider*>* skip;
        Collider* best = nullptr;
        btVector3 point, normal;
        // Refusing a collider here, before it is tested, keeps it from shortening the sweep and
        // hiding one farther on.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!filter.Accept(object)) return false;
            return std::find(skip->begin(), skip->end(), ColliderOf(object)) == skip->end();
        }
        // Unlike the ray callbacks this one lowers m_closestHitFraction, since only the first
        // collider is wanted and Bullet may then skip those farther away. At an equal fraction the
        // collider that entered the world earlier wins.
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            Collider* c = ColliderOf(r.m_hitCollisionObject);
            const bool nearer = r.m_hitFraction < m_closestHitFraction;
            if (nearer || (r.m_hitFraction == m_closestHitFraction && best && c->order() < best->order())) {
                m_closestHitFraction = r.m_hitFraction;
                best = c;
                // A world position in spite of its name; Bullet's own ClosestConvexResultCallback
                // uses it the same way.
                point = r.m_hitPointLocal;
                normal = normalInWorldSpace
                             ? r.m_hitNormalLocal
                             : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            }
            return m_closestHitFraction;
        }
    } sweep;
    sweep.filter = MakeFilter(layerMask, triggers, *world);
    sweep.skip = &startInside;
    btSphereShape sphere(std::max(radius, 1e-5f));
    btTransform from, to;
    from.setIdentity(), to.setIdentity();
    from.setOrigin(Bt(origin));
    to.setOrigin(Bt(origin + direction * length));
    world->world().convexSweepTest(&sphere, from, to, sweep);
    if (!sweep.best) return false;
    hit.collider = sweep.best;
    // The share of the path the centre covered: for a wall face at x 9 and a radius of 1, a sphere
    // starting at 0 travels 8.
    hit.distance = sweep.m_closestHitFraction * length;
    hit.point = Glm(sweep.point);
    glm::vec3 n = Glm(sweep.normal);
    // Turned as in MakeHit, which cannot be used here because the touching point need not lie on
    // the centre's path.
    if (glm::dot(n, direction) > 0) n = -n;
    hit.normal = glm::length(n) > 0 ? glm::normalize(n) : n;
    return true;
}

std::vector<Collider*> Physics::OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat orientation,
                                           int layerMask, QueryTriggerInteraction triggers) {
    if (!ValidBox(halfExtents)) return {};
    auto box = BoxShape(halfExtents);
    return Overlap(*box, center, orientation, layerMask, triggers);
}

bool Physics::CheckBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat orientation, int layerMask,
                       QueryTriggerInteraction triggers) {
    // Builds the whole list to learn whether it is empty, so it costs as much as OverlapBox.
    return !OverlapBox(center, halfExtents, orientation, layerMask, triggers).empty();
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    // Refuses NaN and infinity as well as negative radii; a radius of 0 is raised to 1e-5 and acts
    // as a point.
    if (!(radius >= 0) || !std::isfinite(radius)) return {};
    btSphereShape sphere(std::max(radius, 1e-5f));
    return Overlap(sphere, position, glm::quat(1, 0, 0, 0), layerMask, triggers);
}

bool Physics::CheckSphere(glm::vec3 position, float radius, int layerMask, QueryTriggerInteraction triggers) {
    return !OverlapSphere(position, radius, layerMask, triggers).empty();
}

}  // namespace engine
