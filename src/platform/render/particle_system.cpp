/*
 * Runs particle effects on the CPU and keeps the lists of enabled particle systems and line
 * renderers. Play only resets the clock and counters; each Simulate step then ages and moves
 * living particles, drops the expired ones, and calls Emit for due bursts and for the steady rate.
 * Because emission comes last, new particles stay at their spawn point until the next step.
 * Stopping emission and finishing playback are separate states, so living particles can fade out
 * after Stop.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/component_registry.h"

namespace engine {
namespace {
ComponentRegistry<ParticleSystem> registry;
ComponentRegistry<LineRenderer> lines;
uint32_t nextSeed = 12345;
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::All() {
    return registry.All();
}

void ParticleSystem::Register() {
    registry.Add(this, registryIndex_.value);
}

void ParticleSystem::Unregister() {
    registry.Remove(this, registryIndex_.value,
                    [](ParticleSystem* p) -> int& { return p->registryIndex_.value; });
}

float ParticleSystem::Random01() {
    // xorshift: effects need variety, not the game's shared random sequence.
    seed_ ^= seed_ << 13;
    // The three shifts must stay in this order. The state must never be zero, since xorshift would
    // then return zero forever.
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

void ParticleSystem::Awake() {
    // Stepping the shared counter gives each system its own sequence, and setting the low bit
    // rules out a zero seed.
    seed_ = (nextSeed += 0x6d2b79f5u) | 1u;
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    Register();
}
void ParticleSystem::OnDisable() {
    Unregister();
}
void ParticleSystem::OnDestroy() {
    Unregister();
}

void ParticleSystem::Play() {
    // Resuming keeps the clock, the burst position and the living particles, so the effect carries
    // on where it was paused.
    if (paused_) {
        paused_ = false;
        return;
    }
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    // A negative clock is the start delay: with a delay of 0.5, Simulate emits nothing until 0.5 s
    // have been added.
    time_ = -startDelay;
    emitAccumulator_ = 0;
    nextBurst_ = 0;
}

void ParticleSystem::Stop(bool clear) {
    // Without clear, playing_ stays set until Simulate finds that the last particle has expired.
    emitting_ = false;
    if (clear) {
        particles_.clear();
        playing_ = false;
    }
}

glm::vec3 ParticleSystem::ToWorld(glm::vec3 p) const {
    return simulationSpace == ParticleSpace::Local ? transform()->TransformPoint(p) : p;
}

void ParticleSystem::Emit(int count) {
    const glm::mat4 toWorld = transform()->localToWorldMatrix();
    const bool world = simulationSpace == ParticleSpace::World;
    // Particles over the cap are dropped, not queued for later.
    for (int n = 0; n < count && static_cast<int>(particles_.size()) < maxParticles; ++n) {
        Particle p;
        glm::vec3 pos{0.0f}, dir{0, 1, 0};
        const float u = Random01() * glm::two_pi<float>();
        switch (shape) {
            case EmitShape::Point:
                dir = glm::normalize(glm::vec3(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f) +
                                     glm::vec3(0, 1e-3f, 0));
                break;
            case EmitShape::Sphere:
            case EmitShape::Hemisphere: {
                // Uniform height with a uniform angle spreads directions evenly over the sphere.
                // The cube root below fills the volume evenly, where a plain random radius would
                // crowd the centre.
                const float z = shape == EmitShape::Sphere ? Random01() * 2 - 1 : Random01();
                const float r = std::sqrt(std::max(0.0f, 1 - z * z));
                dir = {r * std::cos(u), z, r * std::sin(u)};
                pos = dir * radius * std::cbrt(Random01());
                break;
            }
            case EmitShape::Cone: {
                // The square root evens out the spread across the opening. The same angle u places
                // the particle on the base disc, so it leans away from the axis on its own side.
                const float a = glm::radians(angle) * std::sqrt(Random01());
                dir = {std::sin(a) * std::cos(u), std::cos(a), std::sin(a) * std::sin(u)};
                const float rr = radius * std::sqrt(Random01());
                pos = {rr * std::cos(u), 0, rr * std::sin(u)};
                break;
            }
            case EmitShape::Circle: {
                dir = {std::cos(u), 0, std::sin(u)};
                pos = dir * radius * std::sqrt(Random01());
                break;
            }
            case EmitShape::Box:
                pos = (glm::vec3(Random01(), Random01(), Random01()) - 0.5f) * boxSize;
                dir = {0, 1, 0};
                break;
        }
        const float speed = Range(startSpeed);
        p.position = pos;
        p.velocity = dir * speed;
        if (world) {
            p.position = glm::vec3(toWorld * glm::vec4(pos, 1.0f));
            // With w = 0 the object's translation is left out, but its rotation and scale still
            // apply, so a scaled object also throws particles faster.
            p.velocity = glm::vec3(toWorld * glm::vec4(dir * speed, 0.0f));
        }
        p.lifetime = std::max(0.01f, Range(startLifetime));
        p.size = Range(startSize);
        p.rotation = Range(startRotation);
        p.spin = Range(rotationSpeed);
        p.color = glm::mix(startColor, startColor2, Random01());
        particles_.push_back(p);
    }
    // Emit also works on a stopped system. Marking it as playing lets Simulate clear the flag once
    // these particles are gone.
    if (count > 0) playing_ = true;
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0) return;
    // Age and move what is alive.
    const glm::vec3 gravity = glm::vec3(0, -9.81f, 0) * gravityModifier;
    glm::vec3 g = gravity;
    // Local particles store velocity in the object's axes, so world gravity is turned into them.
    // Otherwise a tilted object's particles would fall along its own down axis.
    if (simulationSpace == ParticleSpace::Local) g = transform()->InverseTransformDirection(gravity);
    // The clamp stops a long step from reversing the motion: drag 2 with dt 0.1 keeps 0.8 of the
    // velocity, and drag 20 keeps none.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!emitting_) {
        if (particles_.empty()) playing_ = false;
        return;
    }
    const float before = time_;
    time_ += dt;
    if (time_ < 0) return;
    // When a step crosses the end of the delay, only the part after zero counts: from -0.1 to 0.2
    // gives 0.2 s of emission.
    const float from = std::max(0.0f, before);
    // Bursts at their times within this cycle.
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) {
        // The scan stops at the first burst that is not yet due, so bursts must be sorted by time.
        Emit(bursts[nextBurst_].count);
        ++nextBurst_;
    }
    // A system that does not loop emits only until its duration ends.
    const float until = loop ? time_ : std::min(time_, duration);
    // Fractions carry over between frames. At rate 10 and dt 0.016 each frame adds 0.16, so the
    // seventh reaches 1.12, emits one particle and leaves 0.12.
    emitAccumulator_ += rateOverTime * std::max(0.0f, until - from);
    const int n = static_cast<int>(emitAccumulator_);
    if (n > 0) {
        Emit(n);
        emitAccumulator_ -= static_cast<float>(n);
    }
    if (time_ >= duration) {
        if (loop) {
            // The overshoot is kept, so a clock of 1.05 with duration 1 restarts at 0.05. The
            // floor avoids a remainder by zero when duration is 0.
            time_ = std::fmod(time_, std::max(1e-3f, duration));
            nextBurst_ = 0;
        } else {
            emitting_ = false;
        }
    }
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

Bounds ParticleSystem::WorldBounds() const {
    // Starting from the object's position gives an empty system a zero-size box there.
    Bounds b(transform()->position(), glm::vec3(0.0f));
    for (const Particle& p : particles_) {
        const glm::vec3 w = ToWorld(p.position);
        // For non-negative factors, the sum of the start and end sizes is at least as large as any
        // blend between them.
        b.Encapsulate(Bounds(w, glm::vec3(p.size * sizeOverLifeStart + p.size * sizeOverLifeEnd)));
    }
    return b;
}

void LineRenderer::SetPosition(int index, glm::vec3 p) {
    if (index < 0) return;
    // Writing past the end grows the list: index 5 in a list of two makes six points, with the
    // ones between left at their default.
    if (static_cast<size_t>(index) >= positions.size()) positions.resize(static_cast<size_t>(index) + 1);
    positions[static_cast<size_t>(index)] = p;
}

void LineRenderer::OnEnable() {
    lines.Add(this, registryIndex_.value);
}

void LineRenderer::OnDisable() {
    lines.Remove(this, registryIndex_.value, [](LineRenderer* l) -> int& { return l->registryIndex_.value; });
}

const std::vector<LineRenderer*>& LineRenderer::All() {
    return lines.All();
}

glm::vec3 LineRenderer::WorldPosition(size_t i) const {
    return useWorldSpace ? positions[i] : transform()->TransformPoint(positions[i]);
}

}  // namespace engine
