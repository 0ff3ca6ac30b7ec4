#pragma once
// Particle effects (sparkles, hearts, coin bursts, splashes, smoke, confetti): bursts and a rate,
// lifetime, speed, size and colour over life, gravity, world or local simulation space, emission
// from a shape. Simulated in Update with the frame's scaled time; drawn by the world renderer as
// camera-facing quads, one batch per system.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/render/bounds.h"
#include "platform/render/component_registry.h"

namespace engine {

enum class ParticleShape { Dot, Heart, Star, Square, Ring, Coin };
enum class ParticleSpace { Local, World };
enum class EmitShape { Point, Sphere, Hemisphere, Cone, Circle, Box };

struct MinMax {
    float min = 0, max = 0;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}  // NOLINT: a single value is the usual case
    MinMax(float a, float b) : min(a), max(b) {}
};

struct ParticleBurst {
    float time = 0;
    int count = 10;
};

class ParticleSystem : public Component {
public:
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        glm::vec4 color{1.0f};
        float size = 1;
        float rotation = 0, spin = 0;
        float age = 0, lifetime = 1;
    };

    // Main settings.
    float duration = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    float startDelay = 0;
    MinMax startLifetime{1.0f};
    MinMax startSpeed{2.0f};
    MinMax startSize{0.3f};
    MinMax startRotation{0.0f};  // degrees
    MinMax rotationSpeed{0.0f};  // degrees per second
    glm::vec4 startColor{1.0f};
    glm::vec4 startColor2{1.0f};  // each particle takes a random blend of the two
    float gravityModifier = 0;    // 1: 9.81 units/s^2 down
    float drag = 0;               // fraction of speed lost per second
    ParticleSpace simulationSpace = ParticleSpace::World;
    int maxParticles = 500;

    // Emission.
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;

    // Shape of emission, in the object's space (cones open along +Y).
    EmitShape shape = EmitShape::Cone;
    float radius = 0.2f;
    float angle = 25.0f;  // cone half-angle, degrees
    glm::vec3 boxSize{1.0f};

    // Over life: size and colour are multiplied by a blend from the start value to the end value.
    float sizeOverLifeStart = 1, sizeOverLifeEnd = 1;
    glm::vec4 colorOverLifeStart{1.0f};
    glm::vec4 colorOverLifeEnd{1.0f, 1.0f, 1.0f, 0.0f};

    ParticleShape renderShape = ParticleShape::Dot;
    // Additive blending (glows); otherwise alpha blending.
    bool additive = false;

    void Play();
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Pause() { paused_ = true; }
    // Emits count particles now (even when stopped).
    void Emit(int count);
    // Advances the simulation (Update calls it with the frame time).
    void Simulate(float dt);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool isPaused() const { return paused_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // Where the particles are: world space, whichever the simulation space.
    glm::vec3 ToWorld(glm::vec3 p) const;
    Bounds WorldBounds() const;

    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static const std::vector<ParticleSystem*>& All();

private:
    float Random01();
    float Range(const MinMax& m) { return m.min + (m.max - m.min) * Random01(); }
    void Register();
    void Unregister();
    std::vector<Particle> particles_;
    bool playing_ = false, emitting_ = false, paused_ = false;
    float time_ = 0, emitAccumulator_ = 0;
    size_t nextBurst_ = 0;
    uint32_t seed_ = 0x9e3779b9u;
    RegistrySlot registryIndex_;
};

// A camera-facing ribbon through points (paths, guide lines, fishing lines).
class LineRenderer : public Component {
public:
    std::vector<glm::vec3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f, endWidth = 0.1f;
    glm::vec4 startColor{1.0f}, endColor{1.0f};
    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPosition(int index, glm::vec3 p);
    void SetPositions(std::vector<glm::vec3> list) { positions = std::move(list); }
    glm::vec3 WorldPosition(size_t i) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }
    static const std::vector<LineRenderer*>& All();

private:
    RegistrySlot registryIndex_;
};

}  // namespace engine
