/*
 * Ties a component to a Bullet body: enabling it takes a shape from a collider of its object,
 * builds the body and adds it to the current physics world, and disabling or destroying it takes
 * the body out again. Each setter stores its value and pushes all the settings once more, so
 * values set while there is no body take effect when one is made. BeforeStep carries the pose from
 * collider to body, and AfterStep carries it from body back to transform and collider.
 */
#include "platform/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace engine {
namespace {

btTransform ToBt(const glm::mat4& pose) {
    btTransform t;
    t.setFromOpenGLMatrix(&pose[0][0]);
    return t;
}

}  // namespace

// Only the settings are copied. The copy starts without body, shape, collider or world and has to
// register for itself, so two components never share one Bullet body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_) {}

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() {
    Unregister();
}

void Rigidbody::OnEnable() {
    Register();
}
void Rigidbody::OnDisable() {
    Unregister();
}

void Rigidbody::Register() {
    if (body_) return;
    collider_.reset();
    // The assignment comes last in the condition, so a shape is made only for an enabled collider
    // that is no trigger. A null shape lets the search go on to the next collider.
    for (Collider* c : gameObject()->GetComponents<Collider>())
        if (c->enabled() && !c->isTrigger() && (shape_ = c->CreateBodyShape())) {
            collider_ = c;
            break;
        }
    if (!collider_) {
        Log::Warning("Rigidbody " + name() + " has no box, sphere or capsule collider to move with");
        return;
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, shape_.get());
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    body_->setUserIndex(PhysicsWorld::kBodyMark);
    body_->setWorldTransform(ToBt(collider_->shapePose()));
    ApplySettings();
    auto world = PhysicsWorld::Current();
    world_ = world;
    world->AddBody(this);
    ApplySettings();  // gravity is set by the world when the body joins it
}

void Rigidbody::Unregister() {
    // The world has to let go of the body before Detach frees it. The weak pointer yields nothing
    // once the world is gone, and then only the freeing is left.
    if (auto world = world_.lock()) world->RemoveBody(this);
    Detach();
}

void Rigidbody::Detach() {
    world_.reset();
    // The body goes before the shape, because it holds a plain pointer to it.
    body_.reset();
    shape_.reset();
    collider_.reset();
}

void Rigidbody::ApplySettings() {
    if (!body_) return;
    // Bullet takes mass 0 for a body that nothing can push, which suits a kinematic one. The floor
    // keeps a dynamic body with mass 0 from turning into that.
    const float mass = isKinematic_ ? 0.0f : std::max(mass_, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape_->calculateLocalInertia(mass, inertia);
    body_->setMassProps(mass, inertia);
    body_->updateInertiaTensor();
    // Read after setMassProps, which itself sets or clears the static flag according to the mass.
    int flags = body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body_->setCollisionFlags(flags);
    body_->setActivationState(isKinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body_->setDamping(std::clamp(drag_, 0.0f, 1.0f), 0.05f);
    // Bullet turns this acceleration into a force with the body's current mass, so the mass has to
    // be set first.
    body_->setGravity(useGravity_ && !isKinematic_ ? btVector3(0, -9.81f, 0) : btVector3(0, 0, 0));
    body_->activate(true);
}

void Rigidbody::set_mass(float value) {
    mass_ = value, ApplySettings();
}
void Rigidbody::set_drag(float value) {
    drag_ = value, ApplySettings();
}
void Rigidbody::set_useGravity(bool value) {
    useGravity_ = value, ApplySettings();
}
void Rigidbody::set_isKinematic(bool value) {
    isKinematic_ = value, ApplySettings();
}

glm::vec3 Rigidbody::velocity() const {
    return body_ ? Glm(body_->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::set_velocity(glm::vec3 value) {
    // Without a body the value is dropped, not kept for later.
    if (!body_ || isKinematic_) return;
    body_->setLinearVelocity(Bt(value));
    body_->activate(true);
}

// Every mode becomes a change of velocity made right away, so several calls add up. With force 10
// and mass 2, Force gives 10 * 0.02 / 2 = 0.1, Acceleration 0.2, Impulse 5 and VelocityChange 10.
void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    if (!body_ || isKinematic_) return;
    const float m = std::max(mass_, 1e-4f);
    glm::vec3 dv(0.0f);
    switch (mode) {
        case ForceMode::Force:
            dv = force * PhysicsWorld::kFixedStep / m;
            break;
        case ForceMode::Acceleration:
            dv = force * PhysicsWorld::kFixedStep;
            break;
        case ForceMode::Impulse:
            dv = force / m;
            break;
        case ForceMode::VelocityChange:
            dv = force;
            break;
    }
    body_->setLinearVelocity(body_->getLinearVelocity() + Bt(dv));
    body_->activate(true);
}

void Rigidbody::BeforeStep() {
    // A kinematic body, or one moved by the game since the last step, starts from its transform.
    if (!body_ || !collider_) return;
    const btTransform want = ToBt(collider_->shapePose());
    // The limit is a squared length: 1e-8 stands for a move of 0.0001 units.
    if (isKinematic_ || (want.getOrigin() - body_->getWorldTransform().getOrigin()).length2() > 1e-8f) {
        body_->setWorldTransform(want);
        body_->activate(true);
    }
}

void Rigidbody::AfterStep() {
    if (!body_ || !collider_ || isKinematic_) return;
    const btTransform& t = body_->getWorldTransform();
    const btQuaternion q = t.getRotation();
    // glm takes w first, while Bullet keeps it last.
    const glm::quat rotation(q.w(), q.x(), q.y(), q.z());
    Transform* tr = transform();
    tr->set_rotation(rotation);
    // The body sits at the collider's centre; the object's origin is that far back.
    const glm::vec3 offset = rotation * (collider_->shapeCenter() * tr->lossyScale());
    // With the shape's centre at (0, 1, 0), scale 2 and no rotation, a body at height 5 puts the
    // object at height 3.
    tr->set_position(Glm(t.getOrigin()) - offset);
    if (auto world = world_.lock())
        if (collider_->SyncPose()) world->ColliderChanged(collider_.get());
}

}  // namespace engine
