// Island terrain (a grass plateau on a sand beach that runs down under the water, with sandy paths)
// and the moving water around it.
#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/gtc/constants.hpp>

#include "models/model_parts.h"
#include "models/models.h"
#include "models/water_surface.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace models {

using namespace engine;

namespace {

struct IslandShape {
    std::string key;
    uint32_t seed;
    float radius;  // mean radius of the grass plateau
    float beach;   // width of the beach
    glm::vec4 grass, sand;
    std::vector<std::vector<glm::vec2>> paths;  // in units of `radius`
    int rocks;
};

const IslandShape& ShapeOf(const std::string& key) {
    static const std::vector<IslandShape> shapes = {
        {"velmora01",
         7u,
         9.0f,
         2.4f,
         Rgb(126, 200, 92),
         palette::sand,
         {{{0.0f, -1.1f}, {0.02f, -0.55f}, {0.0f, -0.1f}, {0.05f, 0.35f}},
          {{-0.6f, -0.2f}, {-0.3f, -0.12f}, {0.0f, -0.1f}, {0.35f, -0.05f}, {0.62f, 0.12f}},
          {{0.05f, 0.35f}, {-0.3f, 0.55f}},
          {{0.05f, 0.35f}, {0.4f, 0.52f}}},
         7},
        {"velmora02",
         23u,
         8.0f,
         2.2f,
         Rgb(150, 196, 84),
         Rgb(244, 222, 168),
         {{{0.0f, -1.1f}, {-0.05f, -0.5f}, {0.1f, 0.0f}, {-0.1f, 0.45f}},
          {{-0.55f, 0.1f}, {0.1f, 0.0f}, {0.55f, -0.25f}}},
         9},
        {"velmora03",
         41u,
         10.0f,
         2.6f,
         Rgb(104, 186, 120),
         Rgb(236, 224, 186),
         {{{0.0f, -1.1f}, {0.0f, -0.4f}, {-0.25f, 0.05f}, {-0.2f, 0.5f}},
          {{0.0f, -0.4f}, {0.4f, -0.1f}, {0.5f, 0.35f}},
          {{-0.25f, 0.05f}, {-0.62f, -0.05f}}},
         14},
    };
    for (const auto& s : shapes)
        if (s.key == key) return s;
    Log::Error("Island model: no shape for the island '" + key + "'; the first island's is used");
    return shapes.front();
}

float GrassRadiusAt(const IslandShape& s, float angle) {
    return s.radius * (0.86f + 0.3f * (RingNoise(angle, s.seed) - 0.5f));
}
float BeachRadiusAt(const IslandShape& s, float angle) {
    return GrassRadiusAt(s, angle) + s.beach * (0.8f + 0.5f * RingNoise(angle + 1.3f, s.seed + 5u, 2));
}

// Height along the radius r at this angle.
float Profile(const IslandShape& s, float angle, float r, float x, float z) {
    const float g = GrassRadiusAt(s, angle), b = BeachRadiusAt(s, angle);
    if (r <= g - 0.6f) {
        // Gentle hills toward the edge; the middle stays flat for buildings.
        const float edge = std::clamp((r / g - 0.6f) / 0.3f, 0.0f, 1.0f);
        return IslandGrassHeight +
               0.35f * edge * std::max(0.0f, Noise2(x * 0.3f, z * 0.3f, s.seed + 9u) - 0.35f);
    }
    if (r <= g) return IslandGrassHeight - 0.14f * ((r - (g - 0.6f)) / 0.6f);
    if (r <= g + 0.25f) return IslandGrassHeight - 0.14f - 0.2f * ((r - g) / 0.25f);
    if (r <= b) return 0.26f - 0.34f * ((r - g - 0.25f) / std::max(0.1f, b - g - 0.25f));
    return -0.08f - 1.3f * std::min(1.0f, (r - b) / 3.0f);
}

float DistanceToPolyline(glm::vec2 p, const std::vector<glm::vec2>& line, float scale) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const glm::vec2 a = line[i] * scale, b = line[i + 1] * scale;
        const glm::vec2 ab = b - a;
        const float t = std::clamp(glm::dot(p - a, ab) / std::max(1e-6f, glm::dot(ab, ab)), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - (a + ab * t)));
    }
    return best;
}

void AddRock(ModelBuilder& kit, glm::vec3 at, float size, float turn, uint32_t seed) {
    kit.SetJitter(0.12f, seed);
    kit.PushTRS(at, {0, turn, 0}, glm::vec3(size * 1.2f, size * 0.8f, size));
    kit.AddEllipsoid({0, 0, 0}, glm::vec3(1.0f), 3, 6, palette::rock);
    kit.Pop();
    kit.SetJitter(0);
}

}  // namespace

float IslandGrassRadius(const std::string& islandKey, float x, float z) {
    return GrassRadiusAt(ShapeOf(islandKey), std::atan2(z, x));
}

float IslandGroundHeight(const std::string& islandKey, float x, float z) {
    const IslandShape& s = ShapeOf(islandKey);
    return Profile(s, std::atan2(z, x), std::sqrt(x * x + z * z), x, z);
}

namespace {

// The ground's rings, as fractions of the grass radius up to 1, then across the beach and on
// under the water; 72 points round each.
constexpr int kGroundSegments = 72;
const std::vector<float>& GroundRings() {
    static const std::vector<float> rings = {0.0f,  0.04f, 0.08f, 0.13f, 0.19f, 0.26f, 0.34f, 0.43f,
                                             0.53f, 0.63f, 0.72f, 0.8f,  0.88f, 0.94f, 1.0f,  1.03f,
                                             1.2f,  1.45f, 1.7f,  1.95f, 2.3f,  2.8f};
    return rings;
}

// The ground's points: ring by ring, each at its radius for the angle and the height there.
std::vector<std::vector<glm::vec3>> GroundGrid(const IslandShape& s) {
    // Ring k's radius at an angle.
    const auto radiusAt = [&](float f, float angle) {
        const float g = GrassRadiusAt(s, angle), b = BeachRadiusAt(s, angle);
        if (f <= 1.0f) return f * g;
        if (f <= 1.03f) return g + (f - 1.0f) / 0.03f * 0.25f;
        if (f <= 1.95f) return g + 0.25f + (f - 1.03f) / 0.92f * (b - g - 0.25f);
        return b + (f - 1.95f) / 0.85f * 3.0f;
    };
    const std::vector<float>& rings = GroundRings();
    std::vector<std::vector<glm::vec3>> grid(rings.size(), std::vector<glm::vec3>(kGroundSegments));
    for (size_t k = 0; k < rings.size(); ++k)
        for (int j = 0; j < kGroundSegments; ++j) {
            const float a = glm::two_pi<float>() * static_cast<float>(j) / kGroundSegments;
            const float r = radiusAt(rings[k], a);
            const float x = std::cos(a) * r, z = std::sin(a) * r;
            grid[k][static_cast<size_t>(j)] = {x, Profile(s, a, r, x, z), z};
        }
    return grid;
}

// The slot and colour of a ground face by its centre and lowest corner: path and grass on top,
// the bank, the sand, and deeper sand under the water.
LandSlot GroundFaceSlot(const IslandShape& s, glm::vec3 c, float minY, glm::vec4& colour) {
    if (minY >= IslandGrassHeight - 0.16f) {
        const glm::vec2 p(c.x, c.z);
        for (const auto& line : s.paths)
            if (DistanceToPolyline(p, line, s.radius) < 0.55f) {
                colour = palette::path;
                return LandSlot::Path;
            }
        colour = s.grass;
        return LandSlot::Grass;
    }
    if (c.y > 0.27f) {
        colour = glm::mix(s.sand, palette::darkWood, 0.18f);
    } else if (c.y > -0.05f) {
        colour = s.sand;
    } else {
        // Deeper sand darkens and cools so the water over it turns from turquoise to blue.
        const float d = std::clamp(-c.y / 1.3f, 0.0f, 1.0f);
        colour = glm::mix(palette::wetSand, Rgb(80, 150, 160), d);
    }
    return LandSlot::Sand;
}

// The ground: rings out from the centre; sand, grass and path faces go to their own slots.
void BuildGround(GameObject* map, const IslandShape& s) {
    const std::vector<std::vector<glm::vec3>> grid = GroundGrid(s);
    ModelBuilder ground;
    ground.SetSubMesh(2);  // three slots: sand, grass, path
    const glm::vec3 up(0, 1, 0);
    // A finer fan of triangles at the centre.
    for (size_t k = 0; k + 1 < grid.size(); ++k)
        for (int j = 0; j < kGroundSegments; ++j) {
            const size_t j1 = static_cast<size_t>((j + 1) % kGroundSegments), j0 = static_cast<size_t>(j);
            const glm::vec3 a = grid[k][j0], b = grid[k][j1], c = grid[k + 1][j1], d = grid[k + 1][j0];
            for (int t = 0; t < 2; ++t) {
                const glm::vec3 p0 = a, p1 = t == 0 ? c : b, p2 = t == 0 ? d : c;
                if (k == 0 && t == 1) continue;  // the centre ring is one point
                glm::vec4 colour;
                const glm::vec3 centre = (p0 + p1 + p2) / 3.0f;
                const LandSlot slot = GroundFaceSlot(s, centre, std::min({p0.y, p1.y, p2.y}), colour);
                ground.SetSubMesh(static_cast<int>(slot));
                // Long thin faces near the centre stay even, so no sunburst shows there.
                const float calm = k < 6 ? 0.0f : 1.0f;
                ground.SetJitter(
                    calm * (slot == LandSlot::Grass ? 0.06f : 0.035f),
                    static_cast<uint32_t>(k * 131 + static_cast<size_t>(j) * 7 + static_cast<size_t>(t)));
                ground.AddTriangle(p0, p1, p2, colour, up);
            }
        }
    ground.SetJitter(0);
    GameObject* site = AddPart(map->transform(), "defaultSite", ground);
    site->set_isStatic(true);
    auto* renderer = site->GetComponent<MeshRenderer>();
    std::vector<std::shared_ptr<Material>> slots;
    for (const char* n : {"Land Sand", "Land Grass", "Land Path"}) {
        auto m = std::make_shared<Material>("Velmora/Lit");
        m->name = n;
        slots.push_back(m);
    }
    renderer->set_materials(slots);
}

// Rocks along the beach and a few on the grass edge.
void BuildRocks(GameObject* root, const IslandShape& s) {
    GameObject* rocksGroup = AddEmpty(root->transform(), "Rocks", {0, 0, 0});
    ModelBuilder rocks;
    for (int i = 0; i < s.rocks; ++i) {
        const float a = glm::two_pi<float>() *
                        (static_cast<float>(i) + 0.3f * Noise2(static_cast<float>(i), 1.0f, s.seed)) /
                        static_cast<float>(s.rocks);
        // Keep the front (where the marina's pier reaches the sea) clear.
        if (std::abs(a - glm::three_over_two_pi<float>()) < 0.45f) continue;
        const float r = BeachRadiusAt(s, a) - 0.6f * Noise2(static_cast<float>(i), 4.0f, s.seed);
        const float x = std::cos(a) * r, z = std::sin(a) * r;
        const float size = 0.35f + 0.45f * Noise2(static_cast<float>(i), 7.0f, s.seed);
        AddRock(rocks, {x, Profile(s, a, r, x, z) + size * 0.2f, z}, size, static_cast<float>(i) * 47.0f,
                s.seed + static_cast<uint32_t>(i));
        if (i % 3 == 0)
            AddRock(rocks, {x * 1.04f + 0.4f, Profile(s, a, r, x, z), z * 1.04f}, size * 0.5f,
                    static_cast<float>(i) * 13.0f, s.seed + 77u + static_cast<uint32_t>(i));
    }
    // The ledge cats jump onto: a wide rock with a flat top.
    const IslandLedge ledge = IslandLedgeOf(s.key);
    rocks.AddCylinder(ledge.centre - glm::vec3(0, 0.2f, 0), ledge.radius + 0.3f, ledge.radius + 0.05f,
                      ledge.height + 0.2f, 12, palette::rock);
    GameObject* rockPart = AddPart(rocksGroup->transform(), "rocks", rocks);
    rockPart->set_isStatic(true);
}

// The ground grid's rings from the centre out to ring `last`, as triangles (the centre ring is one
// point).
void GridTriangles(const std::vector<std::vector<glm::vec3>>& grid, size_t last,
                   std::vector<glm::vec3>& vertices, std::vector<uint32_t>& triangles) {
    const auto index = [](size_t k, size_t j) { return static_cast<uint32_t>(k * kGroundSegments + j); };
    for (size_t k = 0; k <= last; ++k)
        for (const glm::vec3& p : grid[k]) vertices.push_back(p);
    for (size_t k = 0; k < last; ++k)
        for (size_t j = 0; j < static_cast<size_t>(kGroundSegments); ++j) {
            const size_t j1 = (j + 1) % kGroundSegments;
            triangles.insert(triangles.end(), {index(k, j), index(k + 1, j1), index(k + 1, j)});
            if (k > 0) triangles.insert(triangles.end(), {index(k, j), index(k, j1), index(k + 1, j1)});
        }
}

// A collider of the ground's own shape, for rays that look for the ground under a point.
void AddGroundCollider(GameObject* site, const IslandShape& s) {
    auto mesh = std::make_shared<CollisionMesh>();
    const auto grid = GroundGrid(s);
    GridTriangles(grid, grid.size() - 1, mesh->vertices, mesh->triangles);
    site->AddComponent<MeshCollider>()->set_sharedMesh(mesh);
}

}  // namespace

GameObject* BuildIslandTerrain(const std::string& islandKey) {
    const IslandShape& s = ShapeOf(islandKey);
    GameObject* root = GameObject::Create(islandKey);
    GameObject* map = AddEmpty(root->transform(), "Map", {0, 0, 0});
    BuildGround(map, s);
    if (Transform* site = map->transform()->Find("defaultSite")) AddGroundCollider(site->gameObject(), s);
    BuildRocks(root, s);
    return root;
}

IslandLedge IslandLedgeOf(const std::string& islandKey) {
    const IslandShape& s = ShapeOf(islandKey);
    // Between the trees on the right and the cat house at the back.
    const float x = 0.37f * s.radius, z = 0.47f * s.radius;
    // Wide enough that its top, an agent's radius in from the edge, stays a piece of the mesh.
    return {{x, IslandGroundHeight(islandKey, x, z), z}, 1.7f, 0.65f};
}

namespace {

// The ledge's top as a fan of triangles, a walkable piece of its own.
void AddLedgeTop(const IslandLedge& ledge, IslandWalkableGround& ground) {
    constexpr int kSides = 12;
    const uint32_t first = static_cast<uint32_t>(ground.vertices.size());
    const glm::vec3 top = ledge.centre + glm::vec3(0, ledge.height, 0);
    ground.vertices.push_back(top);
    for (int i = 0; i < kSides; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / kSides;
        ground.vertices.push_back(top + glm::vec3(std::cos(a), 0, std::sin(a)) * ledge.radius);
        ground.triangles.insert(ground.triangles.end(),
                                {first, first + 1 + static_cast<uint32_t>((i + 1) % kSides),
                                 first + 1 + static_cast<uint32_t>(i)});
    }
    ground.notWalkable.push_back({ledge.centre, {4.2f, 0.6f, 4.2f}});
    // Up from the grass on either side along x, onto the middle of the top.
    for (float side : {-1.0f, 1.0f}) {
        const float gx = ledge.centre.x + side * 3.0f, gz = ledge.centre.z;
        ground.links.push_back({{gx, 0, gz}, top + glm::vec3(side * 0.5f, 0, 0)});
    }
}

}  // namespace

IslandWalkableGround IslandWalkable(const std::string& islandKey) {
    const IslandShape& s = ShapeOf(islandKey);
    IslandWalkableGround ground;
    // The grass up to its last ring before the bank: cats stay off the beach.
    const std::vector<float>& rings = GroundRings();
    size_t last = 0;
    while (last + 1 < rings.size() && rings[last + 1] <= 0.94f) ++last;
    GridTriangles(GroundGrid(s), last, ground.vertices, ground.triangles);
    // Two lawns left and right of the middle, clear of the buildings (back middle and the front arc)
    // and of the trees round the edge.
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * 0.42f * s.radius, z = 0.08f * s.radius;
        ground.pairAniSafe.push_back({{x, IslandGroundHeight(islandKey, x, z), z}, {2.6f, 2.0f, 2.6f}});
    }
    AddLedgeTop(IslandLedgeOf(islandKey), ground);
    for (auto& link : ground.links) link.start.y = IslandGroundHeight(islandKey, link.start.x, link.start.z);
    return ground;
}

std::shared_ptr<Material> DefaultWaterMaterial() {
    auto m = std::make_shared<Material>("Velmora/Water");
    m->name = "Water";
    m->set_color(Rgb(92, 214, 222, 150));
    m->SetColor("_DeepColor", Rgb(32, 122, 196));
    m->SetFloat("_WaveHeight", 0.1f);
    m->renderQueue = 2600;  // after the sand under it, so the shallows show through
    m->enableInstancing = false;
    return m;
}

void WaterSurface::Generate() {
    cells = std::max(2, cells);
    ModelBuilder kit;
    const float step = size / static_cast<float>(cells), h = size * 0.5f;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const float x0 = -h + static_cast<float>(i) * step, z0 = -h + static_cast<float>(j) * step;
            kit.AddQuad({x0, 0, z0}, {x0, 0, z0 + step}, {x0 + step, 0, z0 + step}, {x0 + step, 0, z0},
                        glm::vec4(1.0f), {0, 1, 0});
        }
    if (!material) material = DefaultWaterMaterial();
    auto* filter = GetComponent<MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
    filter->sharedMesh = kit.Build("water surface");
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer) renderer = gameObject()->AddComponent<MeshRenderer>();
    renderer->set_sharedMaterial(material);
}

GameObject* BuildWater(float size, int cells) {
    GameObject* root = GameObject::Create("Water");
    root->set_layer(4);  // "Water"
    GameObject* surface = GameObject::Create("surface", root->transform());
    surface->set_layer(4);
    auto* water = surface->AddComponent<WaterSurface>();
    water->size = size;
    water->cells = cells;
    water->Generate();
    return root;
}

// ---- decoration placement areas ----------------------------------------------------------------------

namespace {

constexpr int kAreaSegments = 48;

// A polar band of quads between the radii inner(angle) and outer(angle), with the terrain's heights
// (or flat at `flatY` when set); a quad whose centre `skip` refuses is left out.
template <class Inner, class Outer, class Skip>
std::shared_ptr<CollisionMesh> Band(const IslandShape& s, Inner inner, Outer outer, int rings,
                                    std::optional<float> flatY, Skip skip) {
    auto mesh = std::make_shared<CollisionMesh>();
    auto point = [&](int ring, int seg) {
        const float a = glm::two_pi<float>() * static_cast<float>(seg % kAreaSegments) / kAreaSegments;
        const float r0 = inner(a), r1 = outer(a);
        const float r = r0 + (r1 - r0) * static_cast<float>(ring) / static_cast<float>(rings);
        const float x = std::cos(a) * r, z = std::sin(a) * r;
        return glm::vec3(x, flatY ? *flatY : Profile(s, a, r, x, z), z);
    };
    for (int ring = 0; ring < rings; ++ring)
        for (int seg = 0; seg < kAreaSegments; ++seg) {
            const glm::vec3 a = point(ring, seg), b = point(ring, seg + 1), c = point(ring + 1, seg + 1),
                            d = point(ring + 1, seg);
            if (skip((a + b + c + d) * 0.25f)) continue;
            const auto base = static_cast<uint32_t>(mesh->vertices.size());
            mesh->vertices.insert(mesh->vertices.end(), {a, b, c, d});
            mesh->triangles.insert(mesh->triangles.end(),
                                   {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    return mesh;
}

GameObject* AreaGroup(Transform* parent, const std::string& name, int layer,
                      std::shared_ptr<CollisionMesh> mesh) {
    GameObject* group = AddEmpty(parent, name, {0, 0, 0});
    GameObject* area = AddEmpty(group->transform(), name + "_surface", {0, 0, 0});
    area->set_layer(layer);
    area->AddComponent<MeshCollider>()->set_sharedMesh(std::move(mesh));
    group->SetActive(false);
    return group;
}

}  // namespace

GameObject* BuildDecoAreas(GameObject* islandRoot, const std::string& islandKey, int layer,
                           const std::vector<glm::vec3>& keepClear, float clearRadius) {
    const IslandShape& s = ShapeOf(islandKey);
    GameObject* holder = AddEmpty(islandRoot->transform(), "DecoAreas", {0, 0, 0});
    auto none = [](glm::vec3) { return false; };
    auto centre = [](float) { return 0.0f; };
    auto grassEdge = [&s](float a) { return GrassRadiusAt(s, a) - 0.3f; };
    AreaGroup(holder->transform(), "decoArea", layer, Band(s, centre, grassEdge, 12, std::nullopt, none));
    auto clear = [&keepClear, clearRadius](glm::vec3 p) {
        for (const glm::vec3& k : keepClear)
            if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(k.x, k.z)) < clearRadius) return true;
        return false;
    };
    AreaGroup(holder->transform(), "collisionDecoArea", layer,
              Band(s, centre, grassEdge, 24, std::nullopt, clear));
    auto beachIn = [&s](float a) { return GrassRadiusAt(s, a) + 0.3f; };
    auto beachOut = [&s](float a) { return BeachRadiusAt(s, a) - 0.2f; };
    AreaGroup(holder->transform(), "decoCollisionBlocks", layer,
              Band(s, beachIn, beachOut, 3, std::nullopt, none));
    auto seaIn = [&s](float a) { return BeachRadiusAt(s, a) + 1.5f; };
    auto seaOut = [&s](float a) { return BeachRadiusAt(s, a) + 14.0f; };
    AreaGroup(holder->transform(), "waterDecoCollision", layer, Band(s, seaIn, seaOut, 4, 0.0f, none));
    return holder;
}

}  // namespace models
