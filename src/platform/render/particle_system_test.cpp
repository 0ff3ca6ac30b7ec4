/*
 * Drives ParticleSystem through bursts, emission rates, gravity, simulation spaces, play control
 * and the particle limit, checking counts, state flags and positions. Each test gets its systems
 * from Make, sets the public fields and then moves time on. Simulate advances one system by an
 * exact number of seconds, which makes exact counts possible. Step runs the fixture's frames
 * instead, so the test that uses it compares only with bounds.
 */
#include "platform/render/particle_system.h"

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "testing/test_support.h"

namespace engine {
namespace {

class ParticleSystemTest : public testing::EngineTest {
protected:
    // Puts a new system on its own object at the given point. The zero start speed leaves gravity
    // as the only thing that can move a particle in these tests, and the one second lifetime holds
    // unless a test overrides it.
    ParticleSystem* Make(glm::vec3 at) {
        GameObject* go = GameObject::Create("Fx");
        go->transform()->set_position(at);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->startSpeed = 0;
        ps->startLifetime = 1.0f;
        return ps;
    }
};

TEST_F(ParticleSystemTest, ABurstAtItsTimeAndARateOverTheDuration) {
    ParticleSystem* ps = Make({0, 0, 0});
    ps->rateOverTime = 10;
    ps->bursts = {{0.5f, 7}};
    ps->duration = 1.0f;
    // Longer than the 2.1 s simulated up to the last equal count, so no particle dies while
    // emission is being counted.
    ps->startLifetime = 5.0f;
    ps->Simulate(0.4f);
    EXPECT_EQ(ps->particleCount(), 4);
    ps->Simulate(0.2f);  // passes the burst at 0.5 s
    // 0.2 s at 10 per second adds 2 particles to the first 4, and the burst adds 7, which makes
    // 13.
    EXPECT_EQ(ps->particleCount(), 4 + 2 + 7);
    ps->Simulate(1.0f);  // the duration ends: no more emission without a loop
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());  // its particles still live
    const int left = ps->particleCount();
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), left);
    // The clock reaches 7.1 s. The last particle was born no later than 1.0 s and lives for 5 s,
    // so the system is empty and counts as stopped.
    ps->Simulate(5.0f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, GravityPullsDownAndLifetimeEndsEachParticle) {
    ParticleSystem* ps = Make({0, 10, 0});
    ps->rateOverTime = 0;
    ps->gravityModifier = 1.0f;
    ps->shape = EmitShape::Point;
    ps->Emit(1);
    // Ten steps of 0.05 s make 0.5 s, half the lifetime. The speed should then be -4.905 and the
    // fall about 1.2 units, hence the bound of one unit below the start.
    for (int i = 0; i < 10; ++i) ps->Simulate(0.05f);
    ASSERT_EQ(ps->particleCount(), 1);
    const auto& p = ps->particles().front();
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3f);
    EXPECT_LT(p.position.y, 10.0f - 1.0f);
    ps->Simulate(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, LocalParticlesMoveWithTheObjectWorldOnesStayBehind) {
    ParticleSystem* world = Make({0, 0, 0});
    ParticleSystem* local = Make({0, 0, 0});
    local->simulationSpace = ParticleSpace::Local;
    for (ParticleSystem* ps : {world, local}) {
        ps->rateOverTime = 0;
        ps->shape = EmitShape::Point;
        ps->Emit(1);
        // The move must follow Emit: a particle born after it would start at x = 5 in either
        // space, and the test could not tell them apart.
        ps->transform()->set_position({5, 0, 0});
    }
    EXPECT_NEAR(world->ToWorld(world->particles().front().position).x, 0.0f, 1e-4f);
    EXPECT_NEAR(local->ToWorld(local->particles().front().position).x, 5.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, PlayStopClearAndTheEmissionShape) {
    ParticleSystem* ps = Make({0, 0, 0});
    ps->rateOverTime = 100;
    ps->loop = true;
    ps->shape = EmitShape::Circle;
    ps->radius = 2.0f;
    Step(30);  // plays on awake, in the frame's time
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_GT(ps->particleCount(), 30);
    for (const auto& p : ps->particles()) {
        EXPECT_LE(glm::length(glm::vec2(p.position.x, p.position.z)), 2.0f + 1e-4f);
        EXPECT_NEAR(p.position.y, 0.0f, 1e-4f);  // a flat circle
    }
    ps->Stop();
    const int before = ps->particleCount();
    Step(1);
    // Stop ends emission but leaves live particles to age, so the count may stay the same or fall.
    EXPECT_LE(ps->particleCount(), before);
    EXPECT_FALSE(ps->isEmitting());
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    Step(5);
    EXPECT_GT(ps->particleCount(), 0);
    // Particles are alive here and no step follows, so passing true has to end the system at once.
    ps->Stop(true);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, NeverMoreThanTheMaximum) {
    ParticleSystem* ps = Make({0, 0, 0});
    ps->maxParticles = 20;
    ps->startLifetime = 100.0f;
    ps->Emit(50);
    EXPECT_EQ(ps->particleCount(), 20);
}

}  // namespace
}  // namespace engine
