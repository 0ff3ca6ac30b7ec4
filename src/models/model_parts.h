#pragma once
// Helpers the model builders share: an object with a mesh, the shared materials, a small noise.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/model_kit.h"

namespace engine {
class GameObject;
class Material;
class Transform;
}  // namespace engine

namespace models {

// A child object drawing `kit`'s mesh with the material (the shared lit one when none).
engine::GameObject* AddPart(engine::Transform* parent, const std::string& name,
                            const engine::ModelBuilder& kit,
                            std::shared_ptr<engine::Material> material = nullptr);
// The same with a mesh made once and shared (repeated models draw instanced).
engine::GameObject* AddPart(engine::Transform* parent, const std::string& name,
                            std::shared_ptr<engine::Mesh> mesh,
                            std::shared_ptr<engine::Material> material = nullptr);
// A mesh built once per program under a key (the builder runs on the first request).
std::shared_ptr<engine::Mesh> SharedMesh(const std::string& key,
                                         void (*build)(engine::ModelBuilder&, const std::string&),
                                         const std::string& argument);
engine::GameObject* AddEmpty(engine::Transform* parent, const std::string& name, glm::vec3 localPosition);
// Smooth value noise in 0..1 of a 2D point, and of an angle around a circle (seamless).
float Noise2(float x, float y, uint32_t seed);
float RingNoise(float angle, uint32_t seed, int octaves = 3);

// Colours of the island's look.
namespace palette {
const glm::vec4 sand = engine::Rgb(240, 218, 160);
const glm::vec4 wetSand = engine::Rgb(214, 190, 130);
const glm::vec4 grass = engine::Rgb(122, 196, 92);
const glm::vec4 path = engine::Rgb(224, 196, 140);
const glm::vec4 rock = engine::Rgb(150, 146, 140);
const glm::vec4 wood = engine::Rgb(168, 116, 72);
const glm::vec4 darkWood = engine::Rgb(120, 80, 50);
const glm::vec4 white = engine::Rgb(250, 248, 242);
const glm::vec4 leaf = engine::Rgb(88, 170, 80);
const glm::vec4 gold = engine::Rgb(250, 204, 70);
}  // namespace palette

}  // namespace models
