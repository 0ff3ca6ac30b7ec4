#pragma once
// A body that falls, is pushed and lands on the colliders of the world. It takes the shape of the
// first box, sphere or capsule collider of its object (that collider keeps answering queries for it)
// and moves its object. Bodies are moved in fixed steps of 0.02 s of game time at the start of each
// frame, before Update.
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"

class btRigidBody;
class btCollisionShape;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void set_mass(float value);
    // Slows the body by this fraction of its speed per second (0: no air).
    float drag() const { return drag_; }
    void set_drag(float value);
    bool useGravity() const { return useGravity_; }
    void set_useGravity(bool value);
    // A kinematic body follows its transform and pushes others; forces do not move it.
    bool isKinematic() const { return isKinematic_; }
    void set_isKinematic(bool value);

    glm::vec3 velocity() const;
    void set_velocity(glm::vec3 value);
    // A force lasts one fixed step (Force, Acceleration); an impulse or velocity change acts at once.
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

    // --- used by the collision world ---
    btRigidBody* body() const { return body_.get(); }
    void BeforeStep();
    void AfterStep();
    void Detach();

private:
    void Register();
    void Unregister();
    void ApplySettings();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    Ref<Collider> collider_;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btRigidBody> body_;
    std::weak_ptr<PhysicsWorld> world_;
};

}  // namespace engine
