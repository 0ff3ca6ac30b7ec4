#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/hierarchy_changes.h"
#include "platform/core/log.h"

namespace engine {
namespace {

// Maps an angle into 0..360. fmod keeps the sign, so -90 stays -90 and the next step makes it 270.
// Results within 0.0005 of a full turn snap to 0, so -0.0001 reads as 0 and not as 359.9999.
float NormalizeDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 359.9995f) r = 0.0f;
    return r;
}

// Grows by one for each SetParent call that really changes the parent; reordering siblings doesn't
// count.
uint64_t g_parentChanges = 0;

}  // namespace

uint64_t ParentChanges() {
    return g_parentChanges;
}

glm::quat QuatFromEuler(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 EulerFromQuat(glm::quat q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[c][r]: column-major. The rotation is Ry * Rx * Rz.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    // Near x = 90 or -90 degrees, Y and Z turn about the same axis and the terms used here shrink
    // to 0. The other branch puts the whole turn into Y: x = 90, y = 50, z = 20 comes back as 90,
    // 30, 0, the same rotation.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {NormalizeDegrees(glm::degrees(x)), NormalizeDegrees(glm::degrees(y)), NormalizeDegrees(glm::degrees(z))};
}

// Copies the local pose only: the new transform has no parent or children, and its world pose
// starts stale.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform::~Transform() = default;

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform child index out of range");
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

// A root's index is its place among the scene's root objects; 0 also stands for no scene or not
// listed.
int Transform::GetSiblingIndex() const {
    if (!parent_) {
        if (!gameObject() || !gameObject()->scene()) return 0;
        auto roots = gameObject()->scene()->GetRootGameObjects();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == gameObject()) return static_cast<int>(i);
        return 0;
    }
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after the removal, so one past the end means last: of 4 siblings 3 remain, and index
    // 4 becomes 3. SetAsLastSibling relies on this when it passes the full count.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    parent_->OnParentChanged();
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// A transform counts as its own child here, which lets SetParent refuse self-parenting with the
// same test. A null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// Each name is looked up among direct children only, and the first live match is taken without
// backtracking: for "a/b" with two children named "a", only the first is searched for "b". An
// empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->children_) {
            if (c->gameObject() && !c->gameObject()->IsDestroyed() && c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

void Transform::DetachChildren() {
    // SetParent removes the child from children_, so the loop needs a copy to walk.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::RemoveChild(Transform* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Transform::WorldPoseChanged() {
    if (matrixStale_ && rotationStale_) return;
    matrixStale_ = rotationStale_ = true;
    ++poseChanges_;
    for (Transform* c : children_) c->WorldPoseChanged();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would make upward walks such as root() run forever.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Cannot parent a transform under its own child");
        return;
    }
    // Read while the old parent is still linked; afterwards these would give the pose under the
    // new one.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    if (parent_) parent_->RemoveChild(this);
    parent_ = parent;
    // With worldPositionStays false no setter follows, so this is the call that drops the pose
    // kept under the old parent.
    WorldPoseChanged();
    ++g_parentChanges;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        set_position(worldPos);
        set_rotation(worldRot);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Per axis, world scale 6 under a parent scale of 2 gives local 3. A parent scale of 0
        // can't be divided by, so the world value is stored as it is.
        localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
        WorldPoseChanged();
    }
    if (GameObject* go = gameObject()) {
        if (Engine* e = Engine::Current()) {
            Scene* target = parent_ && parent_->gameObject() ? parent_->gameObject()->scene() : go->scene();
            if (target && target != go->scene()) e->MoveToScene(go, target);
        }
        go->RefreshActiveInHierarchy();
    }
    OnParentChanged();
    OnTransformChanged();
}

void Transform::set_localPosition(glm::vec3 p) {
    localPosition_ = p;
    WorldPoseChanged();
    OnTransformChanged();
}
void Transform::set_localRotation(glm::quat q) {
    // Keeps the quaternion at unit length, which mat3_cast expects, however many Rotate calls
    // multiply onto it.
    localRotation_ = glm::normalize(q);
    WorldPoseChanged();
    OnTransformChanged();
}
void Transform::set_localScale(glm::vec3 s) {
    localScale_ = s;
    WorldPoseChanged();
    OnTransformChanged();
}
glm::vec3 Transform::localEulerAngles() const { return EulerFromQuat(localRotation_); }
void Transform::set_localEulerAngles(glm::vec3 degrees) { set_localRotation(QuatFromEuler(degrees)); }

glm::mat4 Transform::localMatrix() const {
    glm::mat3 r = glm::mat3_cast(localRotation_);
    r[0] *= localScale_.x;
    r[1] *= localScale_.y;
    r[2] *= localScale_.z;
    glm::mat4 m(r);
    m[3] = glm::vec4(localPosition_, 1.0f);
    return m;
}

glm::mat4 Transform::localToWorldMatrix() const {
    if (matrixStale_) {
        const glm::mat4 local = localMatrix();
        worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        matrixStale_ = false;
    }
    return worldMatrix_;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
    return parent_ ? glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::set_position(glm::vec3 p) {
    localPosition_ = parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p;
    WorldPoseChanged();
    OnTransformChanged();
}

glm::quat Transform::rotation() const {
    if (rotationStale_) {
        worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        rotationStale_ = false;
    }
    return worldRotation_;
}

void Transform::set_rotation(glm::quat q) {
    // World is parent * local, so local is inverse(parent) * world: world 90 degrees about Y under
    // a parent at 30 stores 60.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    WorldPoseChanged();
    OnTransformChanged();
}

glm::vec3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }
void Transform::set_eulerAngles(glm::vec3 degrees) { set_rotation(QuatFromEuler(degrees)); }

// Multiplies scales axis by axis and ignores rotations, so under a rotated, unevenly scaled parent
// it only approximates the real stretch.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

void Transform::Rotate(glm::vec3 eulerDegrees) { set_localRotation(localRotation_ * QuatFromEuler(eulerDegrees)); }

void Transform::LookAt(glm::vec3 worldTarget, glm::vec3 worldUp) {
    const glm::vec3 dir = worldTarget - position();
    // A target at the transform's own position gives no direction to normalize; the rotation stays
    // as it was.
    if (glm::length(dir) < 1e-6f) return;
    set_rotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

}  // namespace engine
