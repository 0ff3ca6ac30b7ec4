/*
 * Drops, pushes and moves balls above a flat ground through the engine's own frame steps, then
 * compares transforms, velocities and raycasts with values worked out by hand. The cases cover
 * falling and resting, the four force modes, switching between kinematic and dynamic, and bodies
 * that have no shape or are disabled.
 */
#include "platform/physics/rigidbody.h"

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "testing/test_support.h"

using namespace engine;

namespace {

class RigidbodyTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        GameObject* ground = GameObject::Create("ground");
        // The box is 1 thick and centred at -0.5, so its top lies at height 0 and a ball of radius
        // 0.5 rests at 0.5.
        ground->transform()->set_position(glm::vec3(0, -0.5f, 0));
        ground->AddComponent<BoxCollider>()->set_size(glm::vec3(40, 1, 40));
    }
    Rigidbody* Ball(glm::vec3 at) {
        GameObject* go = GameObject::Create("ball");
        go->transform()->set_position(at);
        // The collider has to come before the Rigidbody, which looks for its shape as soon as it
        // is added.
        go->AddComponent<SphereCollider>()->set_radius(0.5f);
        return go->AddComponent<Rigidbody>();
    }
};

TEST_F(RigidbodyTest, ABodyFallsAndComesToRestOnTheGround) {
    Rigidbody* ball = Ball(glm::vec3(0, 5, 0));
    Step(30);
    // After 0.5 s the speed is about 9.81 * 0.5 = 4.9 and the drop about 1.2, so the ball is near
    // height 3.8.
    const float halfway = ball->transform()->position().y;
    EXPECT_LT(halfway, 4.0f) << "half a second of falling";
    EXPECT_LT(ball->velocity().y, -3.0f);
    // The whole fall of 4.5 units takes just under a second; these frames leave about two more for
    // settling.
    Step(150);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f) << "resting on the ground";
    EXPECT_NEAR(glm::length(ball->velocity()), 0.0f, 0.05f);

    // Its collider answers queries where the body is now.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject(), ball->gameObject());
    EXPECT_NEAR(hit.point.y, 1.0f, 0.06f);
    // A third hit would mean that the ball's Bullet body was reported beside its collider.
    EXPECT_EQ(Physics::RaycastAll(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0)).size(), 2u)
        << "ball and ground, once each";
}

TEST_F(RigidbodyTest, ForcesPushByTheirMode) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;
    };
    // A force lasts one fixed step of 0.02 s; mass 2 halves the Force and Impulse changes.
    const std::vector<Case> cases = {{ForceMode::Force, 10 * 0.02f / 2},
                                     {ForceMode::Acceleration, 10 * 0.02f},
                                     {ForceMode::Impulse, 10.0f / 2},
                                     {ForceMode::VelocityChange, 10.0f}};
    float z = -15;
    for (const auto& c : cases) {
        // The balls stand at z -9, -3, 3 and 9, too far apart to touch as they move along x.
        Rigidbody* ball = Ball(glm::vec3(0, 5, z += 6));
        // Set before the push, because AddForce divides by the mass at the moment of the call.
        ball->set_mass(2);
        ball->set_useGravity(false);
        ball->AddForce(glm::vec3(10, 0, 0), c.mode);
        EXPECT_NEAR(ball->velocity().x, c.expectedSpeed, 1e-4f);
        const float x0 = ball->transform()->position().x;
        Step(60);
        // Sixty frames are one second, so the distance equals the speed. The 5 % leaves room for
        // one fixed step more or less, which is 2 %.
        EXPECT_NEAR(ball->transform()->position().x - x0, c.expectedSpeed, c.expectedSpeed * 0.05f + 1e-3f);
        EXPECT_NEAR(ball->transform()->position().y, 5.0f, 1e-3f) << "no gravity";
    }
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransform) {
    Rigidbody* ball = Ball(glm::vec3(0, 5, 0));
    ball->set_isKinematic(true);
    ball->AddForce(glm::vec3(0, 100, 0), ForceMode::VelocityChange);
    Step(60);
    EXPECT_NEAR(ball->transform()->position().y, 5.0f, 1e-4f);
    ball->transform()->set_position(glm::vec3(3, 2, 0));
    Step();
    RaycastHit hit;
    // The ray would meet the ground at x 3 if the collider had not followed the transform.
    ASSERT_TRUE(Physics::Raycast(glm::vec3(3, 10, 0), glm::vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject(), ball->gameObject());

    // Made dynamic again, it falls from where it was put.
    ball->set_isKinematic(false);
    Step(180);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(ball->transform()->position().x, 3.0f, 0.05f);
}

TEST_F(RigidbodyTest, ABodyWithoutAShapeOrDisabledStaysPut) {
    // Capturing starts before the bare body is added, since the warning is logged during
    // AddComponent.
    LogCapture logs;
    GameObject* bare = GameObject::Create("bare");
    bare->transform()->set_position(glm::vec3(0, 5, 0));
    bare->AddComponent<Rigidbody>();
    EXPECT_EQ(logs.Count(LogLevel::Warning, "has no box, sphere or capsule collider"), 1);
    Rigidbody* ball = Ball(glm::vec3(5, 5, 0));
    ball->set_enabled(false);
    Step(30);
    EXPECT_EQ(bare->transform()->position(), glm::vec3(0, 5, 0));
    EXPECT_EQ(ball->transform()->position(), glm::vec3(5, 5, 0));
    // Removed at once, so that enabling the body again finds no collider and makes no Bullet body.
    DestroyImmediate(ball->GetComponent<SphereCollider>());
    ball->set_enabled(true);
    Step(10);
    EXPECT_EQ(ball->transform()->position(), glm::vec3(5, 5, 0));
}

}  // namespace
