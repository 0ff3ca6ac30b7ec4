/*
 * Keeps a material's properties in three maps by type, where reading a name that was never set
 * gives zero or null, not an error.
 */
#include "platform/render/material.h"

namespace engine {

Material::Material(std::string shaderName) {
    set_shader(std::move(shaderName));
    colors_["_Color"] = glm::vec4(1.0f);
    colors_["_EmissionColor"] = glm::vec4(0, 0, 0, 1);
}

void Material::set_shader(std::string shaderName) {
    // The three blended shaders move the queue to 3000, past the 2500 limit of transparent(); any
    // other name leaves renderQueue as it is.
    shader_ = std::move(shaderName);
    if (shader_ == "Velmora/Particle" || shader_ == "Velmora/Line" || shader_ == "Velmora/BlobShadow")
        renderQueue = 3000;
}

glm::vec4 Material::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? glm::vec4(0.0f) : it->second;
}

float Material::GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasProperty(const std::string& property) const {
    return colors_.count(property) || floats_.count(property) || textures_.count(property);
}

}  // namespace engine
