#pragma once
// Position, rotation and scale in a parent-child hierarchy. The world matrix and rotation are kept
// once worked out and worked out again only after this transform or one above it changed (a change
// marks the subtree below it; a subtree already marked is not walked again).
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"

namespace engine {

class Transform : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);
    ~Transform() override;

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world pose; otherwise the local pose is kept under the new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;
    // Finds a descendant by name or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    void DetachChildren();

    glm::vec3 localPosition() const { return localPosition_; }
    void set_localPosition(glm::vec3 p);
    glm::quat localRotation() const { return localRotation_; }
    void set_localRotation(glm::quat q);
    glm::vec3 localScale() const { return localScale_; }
    void set_localScale(glm::vec3 s);
    glm::vec3 localEulerAngles() const;
    void set_localEulerAngles(glm::vec3 degrees);

    glm::vec3 position() const;
    void set_position(glm::vec3 p);
    glm::quat rotation() const;
    void set_rotation(glm::quat q);
    glm::vec3 eulerAngles() const;
    void set_eulerAngles(glm::vec3 degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    // Translation x rotation x scale of the local pose.
    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    // Grows when the world pose may have changed (its own local pose, its parent's, or any above it)
    // since the world pose was last read: while it stands still, so does the world pose read then.
    uint64_t poseChanges() const { return poseChanges_; }
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const { return rotation() * local; }
    glm::vec3 InverseTransformDirection(glm::vec3 world) const { return glm::inverse(rotation()) * world; }

    void Translate(glm::vec3 delta) { set_position(position() + delta); }
    void Rotate(glm::vec3 eulerDegrees);
    void LookAt(glm::vec3 worldTarget, glm::vec3 worldUp = glm::vec3(0, 1, 0));

protected:
    // Called when the pose changes; RectTransform and caches hook in here.
    virtual void OnTransformChanged() {}
    virtual void OnParentChanged() {}

private:
    friend class GameObject;
    friend class Engine;
    void RemoveChild(Transform* child);
    // The local pose or the parent changed: the kept world pose of this transform and of every
    // transform below it is stale. A transform whose kept world pose is stale has stale ones below it
    // (working one out works out its parent's first), so the walk stops where it is already marked.
    void WorldPoseChanged();
    // Whether the kept world matrix or rotation is stale.
    mutable bool matrixStale_ = true;
    mutable bool rotationStale_ = true;
    uint64_t poseChanges_ = 0;
    mutable glm::mat4 worldMatrix_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

// Euler angles in degrees in the order the game's engine used: Z, then X, then Y.
glm::quat QuatFromEuler(glm::vec3 degrees);
glm::vec3 EulerFromQuat(glm::quat q);

}  // namespace engine
