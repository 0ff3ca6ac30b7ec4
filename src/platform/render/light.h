#pragma once
// The sun and the scene's light settings: one directional light (the first enabled one), the three
// ambient colours (sky above, equator at the horizon, ground below) blended by the surface's facing,
// a soft rim on the edges that face away from the camera, and the sky's gradient.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

enum class LightType { Directional, Point };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    // The first enabled directional light on an active object (of those enabled, the earliest).
    static Light* Sun();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }
};

struct RenderSettings {
    glm::vec4 ambientSkyColor{0.62f, 0.74f, 0.86f, 1.0f};
    glm::vec4 ambientEquatorColor{0.55f, 0.58f, 0.55f, 1.0f};
    glm::vec4 ambientGroundColor{0.34f, 0.31f, 0.27f, 1.0f};
    float ambientIntensity = 1.0f;
    glm::vec4 rimColor{1.0f, 0.97f, 0.9f, 1.0f};
    float rimStrength = 0.22f;
    // The sky drawn behind everything by cameras that clear to the sky.
    glm::vec4 skyTopColor{0.36f, 0.62f, 0.93f, 1.0f};
    glm::vec4 skyHorizonColor{0.78f, 0.91f, 0.98f, 1.0f};
    glm::vec4 skyBottomColor{0.55f, 0.78f, 0.92f, 1.0f};
    // Distance fog toward the horizon colour (0: none).
    float fogDensity = 0.0f;

    // The settings of the running engine's scene.
    static RenderSettings& Current();
};

}  // namespace engine
