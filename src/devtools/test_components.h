#pragma once
// Small components developers put into test scenes while trying features out (development builds
// only; a build for players has none of them): the test scene's manager that brings the game data up
// without the loading scene, a gold icon sent along a screen path by the "]" key, a test reward
// granted and shown by the O key, a pop-in effect of text items with a particle burst, and the box
// that encloses an object's renderers, drawn as lines.
#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <array>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/singleton.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/routine.h"
#include "platform/render/bounds.h"

namespace engine {
class Camera;
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine
class Cat;

// The manager of a test scene: the static tables, the strings and the remote configuration come up
// with it, as the loading scene would bring them.
class TestManager : public Singleton<TestManager> {
public:
    // The first cat of the loaded scenes (despite its name, not drawn at random); none without one.
    static Cat* RandomCat();

protected:
    void OnCreated() override;
};

// "]" sends a gold icon from the pointer along the first two points of the path.
class GoldPathTest : public engine::Component {
public:
    engine::Ref<engine::RectTransform> screenSpace;
    engine::Prefab goldScreenPrefab;
    std::vector<engine::Ref<engine::Transform>> screenTransforms;
    engine::Ref<engine::GameObject> cursor;
    bool useCursor = false;
    engine::Ref<engine::Camera> uiCam;

    // The times of the two legs of the path, and how long an icon lives.
    static constexpr float FirstLegSeconds = 0.5f;
    static constexpr float SecondLegSeconds = 0.25f;
    static constexpr float IconLifetime = 3.0f;

    void Start() override;
    void Update() override;
    // The world point under a screen point, at the main camera's near plane (its own z ignored).
    glm::vec3 ConvertToScreenSpacePos(glm::vec3 screenPosition) const;
    // One icon from `screenPosition` along the path; none (logged) when the path has fewer than two
    // points or the scene lacks the icon, its container or the UI camera.
    engine::GameObject* SendIcon(glm::vec3 screenPosition);
};

// O grants the test reward box and shows it.
class RewardTest : public engine::Component {
public:
    inline static const std::string BoxKey = "testgoldsecond";
    void Update() override;
    // The grant of one press; false (the table logs the key) when the box is missing.
    static bool GrantTestReward();
};

// Text items popping in one after another with a particle burst, scaled by the caller's size ratio
// and by the camera's zoom.
class SnapEffect : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> AnimationText;
    engine::Ref<engine::GameObject> particleFX;
    glm::vec3 startSize{0.5f, 0.5f, 0.5f};
    glm::vec3 endSize{1.0f, 1.0f, 1.0f};
    float scale = 1;
    float particleScale = 1;
    float textScale = 1;
    float distanceScale = 1;

    static constexpr float PopSeconds = 1.0f;
    static constexpr float ItemDelay = 0.05f;

    // Sets the scales from the sizes and the camera and starts the pop-in.
    void Play(float selfSize, float totalSize, float defaultCameraOrthSize);
    // The scales alone, for a camera zoom ratio r (the main camera's size over the default).
    struct Scales {
        float scale, distanceScale, textScale, particleScale, gravity;
    };
    static Scales ScalesOf(float selfSize, float totalSize, float r);

private:
    engine::Routine PlayEffect();
    engine::GameObject* ItemsParent() const;
};

// The box of an object's renderers and a box drawn as lines.
namespace BoundUtil {
// Starts from the empty box at the origin and grows it over every renderer of the object and its
// active descendants (so it always holds the origin).
engine::Bounds GetBounds(engine::GameObject* go);
// The 12 edges of the box: the top face, the four uprights, the bottom face.
std::array<std::pair<glm::vec3, glm::vec3>, 12> Edges(const engine::Bounds& bounds);
// The edges as green lines that stay `duration` seconds.
engine::GameObject* DrawBounds(const engine::Bounds& bounds, float duration);
}  // namespace BoundUtil
#endif
