#pragma once
// The island's materials by resource path: the ground slots, the water of each sky and the land
// decorations' ground. One instance per engine and path, so every renderer that names a path shares
// it; the material's name is its path.
#include <memory>
#include <string>

namespace engine {
class Material;
}

namespace WorldMaterials {
inline const std::string LandSand = "Material/land_sand";
inline const std::string LandGrass = "Material/land_grass";
inline const std::string LandPath = "Material/land_path";
inline const std::string WaterDefault = "Material/water_default";

// Adds a material at a path for this engine (a decoration's own ground, say).
void Register(const std::string& path, std::shared_ptr<engine::Material> material);
// Nothing (logged) for a path no material has.
std::shared_ptr<engine::Material> Get(const std::string& path);
bool Exists(const std::string& path);
}  // namespace WorldMaterials
