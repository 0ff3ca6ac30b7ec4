#pragma once
// The small scene components of the islands' look: the sky decoration's light and water settings,
// an island model's default decorations, authoring geometry hidden in play, and two helpers over
// many objects.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "records/deco_data.h"
#include "world/default_deco_info.h"

// On a sky decoration's object: the ambient light and water that go with that sky.
class DecoSkyInfo : public engine::Component {
public:
    glm::vec4 ambientGroundColor{0.3f, 0.3f, 0.3f, 1};
    glm::vec4 ambientEquatorColor{0.5f, 0.5f, 0.5f, 1};
    glm::vec4 ambientSkyColor{0.7f, 0.7f, 0.8f, 1};
    // The water's material, by resource path.
    std::string waterMaterial;
};

// Authoring geometry that stays invisible in play: its mesh is hidden on the first frame.
class HidemeshOnGame : public engine::Component {
public:
    void Start() override;
};

struct LayerUtil {
    // The object and all its descendants, inactive ones included, get the layer.
    static void SetLayerRecursively(engine::GameObject* go, int layer);
};

struct Foreach {
    static void SetLayerRecursively(engine::GameObject* go, int layer) {
        LayerUtil::SetLayerRecursively(go, layer);
    }
    static void SetActive(const std::vector<engine::GameObject*>& objects, bool show);
};
