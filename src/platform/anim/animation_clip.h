#pragma once
// Animation clips: keyed local positions, rotations and scales of transforms found by path below
// the animated object ("" is the object itself, "Bip001/Bip001 Pelvis" a bone), plus events at
// times of the clip. Clips are made in code: the cat's moves, a boat's bobbing, a tree's sway.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

enum class CurveProperty { Position, Rotation, Scale };
// Smooth eases in and out of every key (no overshoot); Linear goes straight; Step holds each key.
enum class Interpolation { Smooth, Linear, Step };

struct AnimationEvent {
    float time = 0;  // seconds into the clip
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

struct TransformCurve {
    std::string path;
    CurveProperty property = CurveProperty::Rotation;
    Interpolation interpolation = Interpolation::Smooth;
    std::vector<float> times;       // ascending
    std::vector<glm::vec4> values;  // xyz for position and scale; a quaternion (x, y, z, w) for rotation

    void AddKey(float time, glm::vec4 value);
    glm::vec3 SampleVector(float time) const;
    glm::quat SampleRotation(float time) const;
};

class AnimationClip {
public:
    explicit AnimationClip(std::string clipName = {}, float lengthSeconds = 1.0f, bool looping = true)
        : name(std::move(clipName)), length(lengthSeconds), loop(looping) {}

    std::string name;
    float length = 1.0f;
    bool loop = true;
    std::vector<TransformCurve> curves;
    std::vector<AnimationEvent> events;

    // The curve of a path and property (made on first use).
    TransformCurve& Curve(const std::string& path, CurveProperty property);
    void SetPositionKey(const std::string& path, float time, glm::vec3 position);
    void SetRotationKey(const std::string& path, float time, glm::quat rotation);
    // Rotation keys in degrees, in the engine's Euler order.
    void SetEulerKey(const std::string& path, float time, glm::vec3 degrees);
    void SetScaleKey(const std::string& path, float time, glm::vec3 scale);
    void AddEvent(float time, std::string functionName, std::string stringParameter = {});
    // The same at a fraction of the clip's length (0: its start, 1: its end).
    void AddEventAtNormalizedTime(float normalizedTime, std::string functionName,
                                  std::string stringParameter = {}) {
        AddEvent(normalizedTime * length, std::move(functionName), std::move(stringParameter));
    }
};

}  // namespace engine
