#pragma once
// Materials: a shader by name and named properties (colours, floats, textures) that the game sets.
//
// Shaders: "Velmora/Lit" (vertex colours x _Color x _MainTex, one sun, three ambient colours, a soft
// rim and _EmissionColor), "Velmora/Unlit", "Velmora/Water" (moving waves between _Color and
// _DeepColor), "Velmora/Particle" and "Velmora/Line" (unlit, blended), "Velmora/BlobShadow".
// A material is transparent when its render queue is 2500 or above (drawn after every opaque
// object, farthest first); "Velmora/Particle", "Velmora/Line" and "Velmora/BlobShadow" start there.
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/texture.h"

namespace engine {

class Material {
public:
    explicit Material(std::string shaderName = "Velmora/Lit");
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    const std::string& shader() const { return shader_; }
    void set_shader(std::string shaderName);

    int renderQueue = 2000;
    bool transparent() const { return renderQueue >= 2500; }
    // Instanced drawing of many renderers sharing this material and one mesh.
    bool enableInstancing = true;
    // Draws both faces (leaves, flags, water).
    bool doubleSided = false;

    void SetColor(const std::string& property, glm::vec4 value) { colors_[property] = value; }
    glm::vec4 GetColor(const std::string& property) const;
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    float GetFloat(const std::string& property) const;
    void SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
        textures_[property] = std::move(texture);
    }
    std::shared_ptr<Texture> GetTexture(const std::string& property) const;
    bool HasProperty(const std::string& property) const;

    // The texture property the shader draws: "_MainTex", or another name a material is made with
    // (a banner showing the texture the game sets as "_cat").
    std::string textureProperty = "_MainTex";

    // "_Color" and "_MainTex".
    glm::vec4 color() const { return GetColor("_Color"); }
    void set_color(glm::vec4 c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void set_mainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

private:
    std::string shader_;
    std::map<std::string, glm::vec4> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
