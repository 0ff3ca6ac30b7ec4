#pragma once
// Colliders: the shapes that physics queries meet. A collider follows its object's transform; moved
// transforms reach the collision world once per frame (see Physics::SyncTransforms).
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/render/bounds.h"
#include "platform/render/ray.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
struct RaycastHit;

class Collider : public Component {
public:
    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    // A trigger takes part in queries unless the query asks to ignore triggers.
    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool value);

    // The world-space box around the collider (zero size while it is not in the world).
    Bounds bounds() const;
    // The point of the collider nearest to `position`; `position` itself when it is inside.
    glm::vec3 ClosestPoint(glm::vec3 position) const;
    glm::vec3 ClosestPointOnBounds(glm::vec3 position) const;
    // A ray against this collider alone.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- used by the collision world ---
    btCollisionObject* collisionObject() const { return object_.get(); }
    // The layer the world counts the collider on (its object's as the world last looked).
    int countedLayer() const { return layer_; }
    void set_countedLayer(int layer) { layer_ = layer; }
    uint64_t order() const { return order_; }
    // The box the world last counted the collider in its extent by.
    glm::vec3 countedBoxMin() const { return countedBoxMin_; }
    glm::vec3 countedBoxMax() const { return countedBoxMax_; }
    void set_countedBox(glm::vec3 lo, glm::vec3 hi) { countedBoxMin_ = lo, countedBoxMax_ = hi; }
    // Brings the collision object to the transform's pose; answers whether anything changed.
    bool SyncPose();
    // A shape of the collider for a body of its own (nothing for meshes, which cannot move).
    std::unique_ptr<btCollisionShape> CreateBodyShape() const;
    // Where the shape sits and how it is turned: the object's pose with the collider's centre.
    glm::mat4 shapePose() const { return poseMatrix(); }
    glm::vec3 shapeCenter() const { return localCenter(); }
    // The ray (unit direction) against the collider as the world last saw it: the distance to the
    // first surface it enters and the normal there. A ray that starts inside meets nothing.
    virtual bool IntersectRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, float& distance,
                              glm::vec3& normal) const;

protected:
    // The shape in world scale; the collision object sits at the collider's centre.
    virtual std::unique_ptr<btCollisionShape> MakeShape(glm::vec3 scale) const = 0;
    virtual glm::vec3 localCenter() const = 0;
    // Closest point in the collider's own frame (centre at the origin, world scale applied).
    virtual glm::vec3 ClosestPointLocal(glm::vec3 local, glm::vec3 scale) const = 0;
    // Size or centre changed: the shape is made again at the next query.
    void ShapeChanged();
    glm::mat4 poseMatrix() const;  // rotation and translation of the shape's frame
    glm::vec3 syncedScale() const { return syncedScale_; }
    // The ray in the shape's frame as the world last saw it (direction stays unit length).
    void ToShapeFrame(glm::vec3& origin, glm::vec3& direction) const;
    glm::vec3 FromShapeFrame(glm::vec3 localDirection) const;

private:
    void Register();
    void Unregister();
    void Rebuild(glm::vec3 scale);
    // Brings the collider to its transform's pose outside the world's once-a-frame pass, telling
    // the world when it moved (so its box there moves too).
    void SyncNow();
    // Tells the world that what queries on the collider's layer may meet changed.
    void TellLayer() const;

    bool isTrigger_ = false;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;
    std::weak_ptr<PhysicsWorld> world_;
    uint64_t order_ = 0;
    int layer_ = 0;
    bool shapeDirty_ = true;
    glm::mat4 syncedMatrix_{0.0f};
    // The transform's pose changes when the pose was last brought over (none yet: the most).
    uint64_t syncedPoseChanges_ = UINT64_MAX;
    glm::vec3 syncedScale_{1.0f};
    glm::vec3 countedBoxMin_{0.0f}, countedBoxMax_{0.0f};
};

// The solid shapes: placed by a centre in the object's space, met by exact ray maths.
class PrimitiveCollider : public Collider {
public:
    glm::vec3 center() const { return center_; }
    void set_center(glm::vec3 c) { center_ = c, ShapeChanged(); }

protected:
    glm::vec3 localCenter() const override { return center_; }

private:
    glm::vec3 center_{0.0f};
};

class BoxCollider : public PrimitiveCollider {
public:
    bool IntersectRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, float& distance,
                      glm::vec3& normal) const override;
    glm::vec3 size() const { return size_; }
    void set_size(glm::vec3 s) { size_ = s, ShapeChanged(); }

protected:
    std::unique_ptr<btCollisionShape> MakeShape(glm::vec3 scale) const override;
    glm::vec3 ClosestPointLocal(glm::vec3 local, glm::vec3 scale) const override;

private:
    glm::vec3 size_{1.0f};
};

class SphereCollider : public PrimitiveCollider {
public:
    bool IntersectRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, float& distance,
                      glm::vec3& normal) const override;
    float radius() const { return radius_; }
    void set_radius(float r) { radius_ = r, ShapeChanged(); }
    // The radius in world units (scaled by the largest axis of the object's scale).
    float worldRadius() const;

protected:
    std::unique_ptr<btCollisionShape> MakeShape(glm::vec3 scale) const override;
    glm::vec3 ClosestPointLocal(glm::vec3 local, glm::vec3 scale) const override;

private:
    float radius_ = 0.5f;
};

// A capsule along one local axis (0 = x, 1 = y, 2 = z); `height` is the whole length, caps included.
class CapsuleCollider : public PrimitiveCollider {
public:
    bool IntersectRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, float& distance,
                      glm::vec3& normal) const override;
    float radius() const { return radius_; }
    void set_radius(float r) { radius_ = r, ShapeChanged(); }
    float height() const { return height_; }
    void set_height(float h) { height_ = h, ShapeChanged(); }
    int direction() const { return direction_; }
    void set_direction(int axis) { direction_ = axis < 0 || axis > 2 ? 1 : axis, ShapeChanged(); }

protected:
    std::unique_ptr<btCollisionShape> MakeShape(glm::vec3 scale) const override;
    glm::vec3 ClosestPointLocal(glm::vec3 local, glm::vec3 scale) const override;

private:
    // World radius and half length of the inner segment for a scale.
    void Dimensions(glm::vec3 scale, float& radius, float& halfSegment) const;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// Triangles for a mesh collider (shared between colliders of the same model).
struct CollisionMesh {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> triangles;  // three indices per triangle
};

// A triangle mesh; rays meet both faces of a triangle. Its closest point is the closest point of its
// bounds.
class MeshCollider : public Collider {
public:
    const std::shared_ptr<const CollisionMesh>& sharedMesh() const { return mesh_; }
    void set_sharedMesh(std::shared_ptr<const CollisionMesh> mesh);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(glm::vec3 scale) const override;
    glm::vec3 localCenter() const override { return glm::vec3(0.0f); }
    glm::vec3 ClosestPointLocal(glm::vec3 local, glm::vec3 scale) const override;

private:
    struct Cache;
    std::shared_ptr<const CollisionMesh> mesh_;
    // The Bullet mesh built from mesh_, shared by copies of this collider.
    mutable std::shared_ptr<Cache> cache_;
};

}  // namespace engine
