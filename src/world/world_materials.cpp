/*
 * Hands out materials by path, building each one the first time it is asked for. Get looks in the
 * per-engine cache first, then in a fixed table of maker functions, and stores what the maker
 * returns so later calls share it. Register writes into the same cache, so a registered material
 * wins over a maker of the same path.
 */
#include "world/world_materials.h"

#include <functional>
#include <map>

#include "models/models.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/render/material.h"

namespace {

using Maker = std::function<std::shared_ptr<engine::Material>()>;

std::shared_ptr<engine::Material> Lit(glm::vec4 tint) {
    auto m = std::make_shared<engine::Material>("Velmora/Lit");
    m->set_color(tint);
    return m;
}

// Works on a copy, so the two colours do not reach the default water material.
std::shared_ptr<engine::Material> Water(glm::vec4 shallow, glm::vec4 deep) {
    auto m = std::make_shared<engine::Material>(*models::DefaultWaterMaterial());
    m->SetColor("_Color", shallow);
    m->SetColor("_DeepColor", deep);
    return m;
}

const std::map<std::string, Maker>& Makers() {
    // Built on the first call and kept for the process; it holds functions and no materials, so it
    // can serve one engine after another.
    static const std::map<std::string, Maker> makers{
        // The ground's own vertex colours show through a white tint.
        {WorldMaterials::LandSand,
         [] {
             return Lit({1, 1, 1, 1});
         }},
        {WorldMaterials::LandGrass,
         [] {
             return Lit({1, 1, 1, 1});
         }},
        {WorldMaterials::LandPath,
         [] {
             return Lit({1, 1, 1, 1});
         }},
        {WorldMaterials::WaterDefault,
         [] { return std::make_shared<engine::Material>(*models::DefaultWaterMaterial()); }},
        {"Material/water_sakura",
         [] {
             return Water({0.98f, 0.78f, 0.86f, 0.9f}, {0.55f, 0.45f, 0.7f, 1});
         }},
        {"Material/water_night",
         [] {
             return Water({0.2f, 0.3f, 0.55f, 0.9f}, {0.05f, 0.08f, 0.2f, 1});
         }},
        // The land materials of the decoration sets, at their rows' template paths: the seaside
        // set's warm sand and the autumn leaves over the grass, the blossom petals on the path.
        {"Deco/prefab/[seaside]sand",
         [] {
             return Lit({1.0f, 0.9f, 0.62f, 1});
         }},
        {"Deco/prefab/[fall]leafCarpet",
         [] {
             return Lit({1.0f, 0.7f, 0.42f, 1});
         }},
        {"Deco/prefab/[cherryBlossom]petalPath",
         [] {
             return Lit({1.0f, 0.82f, 0.88f, 1});
         }},
    };
    return makers;
}

engine::EngineStatic<std::map<std::string, std::shared_ptr<engine::Material>>> cache;

}  // namespace

namespace WorldMaterials {

// Renames the caller's own material, not a copy, and replaces what the cache held at the path;
// holders of the old one keep it.
void Register(const std::string& path, std::shared_ptr<engine::Material> material) {
    if (!material) return;
    material->name = path;
    (*cache)[path] = std::move(material);
}

// True as well for a path whose maker has not run yet; asking builds nothing.
bool Exists(const std::string& path) {
    return Makers().count(path) > 0 || cache->count(path) > 0;
}

std::shared_ptr<engine::Material> Get(const std::string& path) {
    auto& made = *cache;
    if (auto it = made.find(path); it != made.end()) return it->second;
    auto maker = Makers().find(path);
    if (maker == Makers().end()) {
        // The miss is not cached: a further Get logs again, and a later Register makes the path
        // work.
        engine::Log::Error("WorldMaterials: no material at " + path);
        return nullptr;
    }
    auto material = maker->second();
    material->name = path;
    made[path] = material;
    return material;
}

}  // namespace WorldMaterials
