#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletCollisionCommon.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace engine {
namespace {

float MaxAbs(glm::vec3 v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}
// Shapes are never thinner than this, so a flat box still has two faces.
constexpr float kMinExtent = 1e-4f;

}  // namespace

// ---- Collider -----------------------------------------------------------------------------------

Collider::Collider() = default;

// The collision object, shape and world link are not copied: the object's user pointer names one
// collider, so a copy starts unregistered and gets its own in Register.
Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
    Unregister();
}

void Collider::OnEnable() {
    Register();
}
void Collider::OnDisable() {
    Unregister();
}
void Collider::OnDestroy() {
    Unregister();
}

// Reports the counted layer_, not the game object's present layer, and does nothing once the world
// is gone.
void Collider::TellLayer() const {
    if (auto world = world_.lock()) world->LayerChanged(layer_);
}

void Collider::SyncNow() {
    if (!SyncPose()) return;
    if (auto world = world_.lock()) world->ColliderChanged(this);
}

// Scale is left out of the matrix but still moves the centre through TransformPoint. Being rigid,
// the matrix and its inverse keep distances.
glm::mat4 Collider::poseMatrix() const {
    const Transform* t = transform();
    glm::mat4 m = glm::mat4_cast(t->rotation());
    m[3] = glm::vec4(t->TransformPoint(localCenter()), 1.0f);
    return m;
}

// Without a collision object only the flag is stored; Register calls this again to put it on the
// new object.
void Collider::set_isTrigger(bool value) {
    const bool changed = value != isTrigger_;
    isTrigger_ = value;
    if (!object_) return;
    object_->setCollisionFlags(
        value ? object_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE
              : object_->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Register passes the stored value back in, so changed is false there and the layer is not
    // reported before the collider has been added.
    if (changed) TellLayer();
}

std::unique_ptr<btCollisionShape> Collider::CreateBodyShape() const {
    if (dynamic_cast<const MeshCollider*>(this) || !transform()) return nullptr;
    return MakeShape(glm::abs(transform()->lossyScale()));
}

// Shape and pose are ready before Add hands the collider to the world. The layer is read and
// reported last, so the notice names the layer that gained the collider.
void Collider::Register() {
    if (object_ || !transform()) return;
    auto world = PhysicsWorld::Current();
    object_ = std::make_unique<btCollisionObject>();
    object_->setUserPointer(this);
    set_isTrigger(isTrigger_);
    // An all-zero matrix matches no usable transform, and the dirty flag forces Rebuild, so the
    // SyncPose below cannot return early and leave the object without a shape.
    syncedMatrix_ = glm::mat4(0.0f);
    shapeDirty_ = true;
    SyncPose();
    world_ = world;
    order_ = world->Add(this);
    layer_ = gameObject()->layer();
    TellLayer();
}

// Safe to repeat: a null object_ means there is nothing to undo. The world must drop the collider
// while its collision object still exists, and the object goes before the shape because it holds a
// bare pointer to it.
void Collider::Unregister() {
    if (!object_) return;
    if (auto world = world_.lock()) {
        world->Remove(this);
        world->LayerChanged(layer_);
    }
    world_.reset();
    object_.reset();
    shape_.reset();
}

// Keeps the signed scale for SyncPose to compare with, though the shape is made from absolute
// values. Until setCollisionShape runs, the object still points at the replaced shape, so nothing
// may use it in between.
void Collider::Rebuild(glm::vec3 scale) {
    shape_ = MakeShape(glm::abs(scale));
    // MakeShape gives null for an unusable mesh; the empty shape stands in because bounds and
    // IntersectRay dereference shape_ unchecked.
    if (!shape_) shape_ = std::make_unique<btEmptyShape>();
    object_->setCollisionShape(shape_.get());
    syncedScale_ = scale;
    shapeDirty_ = false;
}

bool Collider::SyncPose() {
    if (!object_) return false;
    // Nothing at or above the transform moved since the last look: the pose is the one brought over.
    Transform* const t = transform();
    if (t->poseChanges() == syncedPoseChanges_ && !shapeDirty_) return false;
    const glm::mat4 m = t->localToWorldMatrix();
    syncedPoseChanges_ = t->poseChanges();  // read with the world pose worked out
    if (m == syncedMatrix_ && !shapeDirty_) return false;
    syncedMatrix_ = m;
    const glm::vec3 scale = transform()->lossyScale();
    if (shapeDirty_ || scale != syncedScale_) Rebuild(scale);
    const glm::mat4 pose = poseMatrix();
    const glm::quat q = transform()->rotation();
    btTransform bt;
    bt.setOrigin(btVector3(pose[3].x, pose[3].y, pose[3].z));
    bt.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
    object_->setWorldTransform(bt);
    return true;
}

// A registered collider gets its new shape right here. An unregistered one only keeps the flag,
// and Register builds the shape later.
void Collider::ShapeChanged() {
    shapeDirty_ = true;
    if (!object_) return;
    SyncPose();
    if (auto world = world_.lock()) world->ColliderChanged(this);
}

Bounds Collider::bounds() const {
    if (!object_) return Bounds(transform() ? transform()->position() : glm::vec3(0.0f), glm::vec3(0.0f));
    // The transform may have moved since the world's last pass, so the pose is refreshed first;
    // the cast is needed because syncing updates cached state.
    const_cast<Collider*>(this)->SyncNow();
    btVector3 lo, hi;
    shape_->getAabb(object_->getWorldTransform(), lo, hi);
    return Bounds::MinMax(Glm(lo), Glm(hi));
}

glm::vec3 Collider::ClosestPointOnBounds(glm::vec3 position) const {
    const Bounds b = bounds();
    return glm::clamp(position, b.min(), b.max());
}

// Works from the live transform, so the collider need not be registered.
glm::vec3 Collider::ClosestPoint(glm::vec3 position) const {
    if (!transform()) return position;
    const glm::mat4 pose = poseMatrix();
    const glm::vec3 local = glm::vec3(glm::inverse(pose) * glm::vec4(position, 1.0f));
    const glm::vec3 closest = ClosestPointLocal(local, glm::abs(transform()->lossyScale()));
    // The exact comparison relies on each ClosestPointLocal returning an inside point unaltered;
    // returning position then avoids rounding from the trip through the inverse and back.
    if (closest == local) return position;  // inside: exactly the asked point
    return glm::vec3(pose * glm::vec4(closest, 1.0f));
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    // Written as a negation so that a NaN distance is refused along with zero and negative ones.
    if (!object_ || !(maxDistance > 0.0f)) return false;
    const_cast<Collider*>(this)->SyncNow();
    float distance = 0;
    glm::vec3 normal(0.0f);
    if (!IntersectRay(ray.origin, ray.direction, maxDistance, distance, normal)) return false;
    hit.distance = distance;
    hit.point = ray.origin + ray.direction * distance;
    hit.normal = normal;
    hit.collider = const_cast<Collider*>(this);
    return true;
}

// The basis is a pure rotation, so its transpose is its inverse. The origin is shifted and turned,
// the direction only turned; scale stays in the shape's dimensions.
void Collider::ToShapeFrame(glm::vec3& origin, glm::vec3& direction) const {
    const btTransform& t = object_->getWorldTransform();
    const btMatrix3x3 inv = t.getBasis().transpose();
    origin = Glm(inv * (Bt(origin) - t.getOrigin()));
    direction = Glm(inv * Bt(direction));
}

glm::vec3 Collider::FromShapeFrame(glm::vec3 localDirection) const {
    return Glm(object_->getWorldTransform().getBasis() * Bt(localDirection));
}

bool Collider::IntersectRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, float& distance,
                            glm::vec3& normal) const {
    if (!object_) return false;
    // Bullet tests a segment, which needs a finite end. The hit fraction is scaled back by the
    // same length: fraction 0.25 of length 40 gives distance 10.
    const float length = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    btTransform from, to;
    from.setIdentity(), to.setIdentity();
    from.setOrigin(Bt(origin));
    to.setOrigin(Bt(origin + direction * length));
    btCollisionWorld::ClosestRayResultCallback result(from.getOrigin(), to.getOrigin());
    btCollisionWorld::rayTestSingle(from, to, object_.get(), shape_.get(), object_->getWorldTransform(),
                                    result);
    if (!result.hasHit()) return false;
    distance = result.m_closestHitFraction * length;
    glm::vec3 n = Glm(result.m_hitNormalWorld);
    // Turns the normal against the ray, so hitting a triangle from behind also reports a normal
    // facing the ray's start.
    if (glm::dot(n, direction) > 0) n = -n;
    normal = glm::length(n) > 0 ? glm::normalize(n) : n;
    return true;
}

namespace {

// First entry of a ray into a sphere at the origin; nothing when the ray starts inside.
bool RaySphere(glm::vec3 o, glm::vec3 d, float r, float& t) {
    // Solves t² + 2bt + c = 0, which needs a unit direction. From (-5,0,0) along +x with r = 1: b
    // = -5, c = 24, disc = 1, so t = 4. A negative t means the sphere lies behind the start.
    const float b = glm::dot(o, d);
    const float c = glm::dot(o, o) - r * r;
    if (c < 0) return false;
    const float disc = b * b - c;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return t >= 0;
}

}  // namespace

// ---- shapes -------------------------------------------------------------------------------------

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(glm::vec3 scale) const {
    // The floor applies per axis: size (2,0,4) at scale 1 gives half extents (1, 0.0001, 2).
    const glm::vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, glm::vec3(kMinExtent));
    auto box = std::make_unique<btBoxShape>(Bt(half));
    box->setMargin(0.0f);  // sharp corners: rays along an edge still meet the box
    return box;
}

// Clips the ray against three pairs of planes: it is in the box from the latest entry, tmin, to
// the earliest exit, tmax. With half extents 0.5, a ray from (-3,0,0) along +x enters at 2.5 and
// leaves at 3.5, giving distance 2.5 and normal (-1,0,0).
bool BoxCollider::IntersectRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, float& distance,
                               glm::vec3& normal) const {
    if (!collisionObject()) return false;
    ToShapeFrame(origin, direction);
    const glm::vec3 half = glm::abs(size_ * syncedScale()) * 0.5f;
    float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
    int axis = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        // A start exactly on a face still counts as inside, and so meets nothing.
        if (std::abs(origin[i]) > half[i]) inside = false;
        if (std::abs(direction[i]) < 1e-12f) {
            if (std::abs(origin[i]) > half[i]) return false;  // parallel and outside this slab
            continue;
        }
        float t0 = (-half[i] - origin[i]) / direction[i], t1 = (half[i] - origin[i]) / direction[i];
        if (t0 > t1) std::swap(t0, t1);
        // The axis entered last is the face the ray really crosses, and it decides the normal.
        if (t0 > tmin) tmin = t0, axis = i;
        tmax = std::min(tmax, t1);
    }
    if (inside || axis < 0 || tmin > tmax || tmin < 0 || tmin > maxDistance) return false;
    glm::vec3 n(0.0f);
    n[axis] = direction[axis] > 0 ? -1.0f : 1.0f;
    distance = tmin;
    normal = FromShapeFrame(n);
    return true;
}

glm::vec3 BoxCollider::ClosestPointLocal(glm::vec3 local, glm::vec3 scale) const {
    const glm::vec3 half = glm::abs(size_ * scale) * 0.5f;
    return glm::clamp(local, -half, half);
}

// Uses the transform's current scale, while IntersectRay uses the scale of the last sync; the two
// can differ until the next sync.
float SphereCollider::worldRadius() const {
    return std::abs(radius_) * (transform() ? MaxAbs(transform()->lossyScale()) : 1.0f);
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(glm::vec3 scale) const {
    return std::make_unique<btSphereShape>(std::max(std::abs(radius_) * MaxAbs(scale), kMinExtent));
}

bool SphereCollider::IntersectRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, float& distance,
                                  glm::vec3& normal) const {
    if (!collisionObject()) return false;
    ToShapeFrame(origin, direction);
    const float r = std::abs(radius_) * MaxAbs(syncedScale());
    float t = 0;
    if (!RaySphere(origin, direction, r, t) || t > maxDistance) return false;
    distance = t;
    normal = FromShapeFrame(glm::normalize(origin + direction * t));
    return true;
}

glm::vec3 SphereCollider::ClosestPointLocal(glm::vec3 local, glm::vec3 scale) const {
    const float r = std::abs(radius_) * MaxAbs(scale);
    const float d = glm::length(local);
    // Also guards the division below: past this line d is greater than r and so above zero.
    if (d <= r) return local;
    return local * (r / d);
}

// The radius follows the larger scale of the two cross axes. Height 2 and radius 0.5 at scale 1
// give a half segment of 0.5; height 0.8 would give -0.1, clamped to 0, which leaves a sphere.
void CapsuleCollider::Dimensions(glm::vec3 scale, float& radius, float& halfSegment) const {
    const int a = direction_, b = (direction_ + 1) % 3, c = (direction_ + 2) % 3;
    radius = std::abs(radius_) * std::max(std::abs(scale[b]), std::abs(scale[c]));
    halfSegment = std::max(0.0f, std::abs(height_ * scale[a]) * 0.5f - radius);
}

// Bullet's capsule height is the distance between the cap centres, hence twice the half segment
// and not the full height_.
std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(glm::vec3 scale) const {
    float radius = 0, half = 0;
    Dimensions(scale, radius, half);
    radius = std::max(radius, kMinExtent);
    switch (direction_) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, half * 2.0f);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, half * 2.0f);
        default:
            return std::make_unique<btCapsuleShape>(radius, half * 2.0f);
    }
}

bool CapsuleCollider::IntersectRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, float& distance,
                                   glm::vec3& normal) const {
    if (!collisionObject()) return false;
    ToShapeFrame(origin, direction);
    float r = 0, half = 0;
    Dimensions(syncedScale(), r, half);
    const int a = direction_;
    // Outside the capsule is outside the cylinder and both end spheres: the first entry into the
    // capsule is the first entry into any of them.
    glm::vec3 axisPoint(0.0f);
    axisPoint[a] = std::clamp(origin[a], -half, half);
    // axisPoint is the nearest point of the inner segment, so a shorter distance than r means the
    // ray starts inside.
    if (glm::length(origin - axisPoint) < r) return false;
    float best = std::numeric_limits<float>::infinity();
    glm::vec3 bestNormal(0.0f);
    glm::vec3 o2 = origin, d2 = direction;
    // Dropping the axial part turns the side wall into a circle test. The flattened direction is
    // no longer unit length, so qa must stay in the quadratic.
    o2[a] = 0, d2[a] = 0;
    const float qa = glm::dot(d2, d2), qb = glm::dot(o2, d2), qc = glm::dot(o2, o2) - r * r;
    // A ray along the axis, or one starting within the endless cylinder but beyond an end, can
    // only enter through a cap.
    if (qa > 1e-12f && qc >= 0) {
        const float disc = qb * qb - qa * qc;
        if (disc >= 0) {
            const float t = (-qb - std::sqrt(disc)) / qa;
            const float along = origin[a] + direction[a] * t;
            // Wall hits count only between the cap centres. With r and half 0.5 along y, a ray
            // from (-3,0.75,0) along +x meets the wall at t = 2.5, but 0.75 is past 0.5; the upper
            // cap gives about 2.57 instead.
            if (t >= 0 && std::abs(along) <= half) best = t, bestNormal = (o2 + d2 * t) / r;
        }
    }
    for (float end : {-half, half}) {
        glm::vec3 c(0.0f);
        c[a] = end;
        float t = 0;
        if (RaySphere(origin - c, direction, r, t) && t < best)
            best = t, bestNormal = glm::normalize(origin + direction * t - c);
    }
    if (!(best <= maxDistance)) return false;
    distance = best;
    normal = FromShapeFrame(bestNormal);
    return true;
}

glm::vec3 CapsuleCollider::ClosestPointLocal(glm::vec3 local, glm::vec3 scale) const {
    float radius = 0, half = 0;
    Dimensions(scale, radius, half);
    glm::vec3 axisPoint(0.0f);
    axisPoint[direction_] = std::clamp(local[direction_], -half, half);
    const glm::vec3 d = local - axisPoint;
    const float len = glm::length(d);
    if (len <= radius) return local;
    return axisPoint + d * (radius / len);
}

// Bullet's view of a mesh: the vertex copy it points into and the tree over the triangles.
struct MeshCollider::Cache {
    // Member order matters: destruction runs in reverse, so the shape goes before the array it
    // reads, and the array before these buffers. Bullet keeps raw pointers into the vectors, so
    // they must not be resized once array exists.
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

void MeshCollider::set_sharedMesh(std::shared_ptr<const CollisionMesh> mesh) {
    mesh_ = std::move(mesh);
    auto old = std::move(cache_);  // the current shape points into it until it is made again
    cache_.reset();
    ShapeChanged();
}

// The tree is built once, unscaled, and each call only wraps it with a scale, so rescaling a mesh
// stays cheap. Null results become an empty shape in Rebuild.
std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(glm::vec3 scale) const {
    if (!mesh_ || mesh_->triangles.size() < 3) return nullptr;
    if (!cache_) {
        const auto& tris = mesh_->triangles;
        const size_t count = mesh_->vertices.size();
        // Bullet would read past the vertex buffer on a bad index: with 4 vertices only 0 to 3
        // pass. On failure cache_ stays empty, so the next rebuild checks and logs again.
        if (tris.size() % 3 != 0 ||
            std::any_of(tris.begin(), tris.end(), [count](uint32_t i) { return i >= count; })) {
            Log::Error("MeshCollider: the mesh of " + name() + " has broken triangles; it is left out");
            return nullptr;
        }
        auto cache = std::make_shared<Cache>();
        for (const glm::vec3& v : mesh_->vertices)
            cache->vertices.insert(cache->vertices.end(), {v.x, v.y, v.z});
        cache->indices.assign(tris.begin(), tris.end());
        cache->array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(tris.size() / 3), cache->indices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(count), cache->vertices.data(), 3 * static_cast<int>(sizeof(float)));
        cache->shape = std::make_unique<btBvhTriangleMeshShape>(cache->array.get(), true);
        cache_ = std::move(cache);
    }
    // A zero scale on an axis is raised to the minimum, so the mesh is flattened but never given a
    // zero scale.
    const glm::vec3 s = glm::max(scale, glm::vec3(kMinExtent));
    // The wrapper does not own the tree it points to; cache_ has to outlive it.
    return std::make_unique<btScaledBvhTriangleMeshShape>(cache_->shape.get(), Bt(s));
}

// Scans every vertex on each call for the scaled box. Without vertices the point comes back
// unchanged, which ClosestPoint treats as inside.
glm::vec3 MeshCollider::ClosestPointLocal(glm::vec3 local, glm::vec3 scale) const {
    if (!mesh_ || mesh_->vertices.empty()) return local;
    glm::vec3 lo = mesh_->vertices[0] * scale, hi = lo;
    for (const glm::vec3& v : mesh_->vertices) lo = glm::min(lo, v * scale), hi = glm::max(hi, v * scale);
    return glm::clamp(local, lo, hi);
}

}  // namespace engine
