#pragma once
// The generated low-poly water around the islands: its material can be set and the surface made
// again (a sky decoration brings its own water colours).
#include <memory>

#include "platform/core/component.h"

namespace engine {
class Material;
}

namespace models {

class WaterSurface : public engine::Component {
public:
    float size = 90.0f;
    int cells = 36;
    std::shared_ptr<engine::Material> material;

    void SetMaterial(std::shared_ptr<engine::Material> m) { material = std::move(m); }
    // Builds the grid of the surface (again) with the current size, cells and material.
    void Generate();
};

}  // namespace models
