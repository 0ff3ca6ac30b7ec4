#pragma once
// Baking navigation meshes: walkable triangles in, one Detour tile out.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 1.0f;
    float agentSlope = 45.0f;    // degrees
    float agentClimb = 0.4f;     // highest step walked up or down
    float voxelSize = 0.25f;     // horizontal cell
    float voxelHeight = 0.1f;    // vertical cell
    float minRegionArea = 2.0f;  // square units; smaller islands of mesh are dropped
};

// Triangles in world space with the area they give (an area of NavMesh::NotWalkable cuts them out).
struct NavMeshBuildSource {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> triangles;
    int area = 0;
};

// A box in world space whose walkable surface takes the given area.
struct NavMeshBuildVolume {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    int area = 0;
};

// A connection between two points of the mesh that agents cross by the game's own means.
struct NavMeshBuildLink {
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
    bool biDirectional = true;
    int area = 0;
    uint32_t userId = 0;
};

struct NavMeshBuildInput {
    NavMeshBuildSettings settings;
    std::vector<NavMeshBuildSource> sources;
    std::vector<NavMeshBuildVolume> volumes;
    std::vector<NavMeshBuildLink> links;
};

class NavMeshBuilder {
public:
    // The Detour tile data, or empty (with a logged error) when nothing walkable is left.
    static std::vector<uint8_t> Build(const NavMeshBuildInput& input);
    // A hash of everything the bake reads: equal inputs give equal meshes.
    static uint64_t Hash(const NavMeshBuildInput& input);
    // The tile data from the cache file of this hash in the data folder, or empty when there is none
    // or it cannot be trusted (logged).
    static std::vector<uint8_t> LoadCached(uint64_t hash);
    static void StoreCached(uint64_t hash, const std::vector<uint8_t>& data);
    static std::string CachePath(uint64_t hash);
    // Why tile data may not be given to Detour (empty when it may): its header, the sizes it announces
    // and its length must agree, and every count, index and offset a query follows (polygon vertices
    // and neighbours, detail meshes and their triangles, bounding nodes, links) must lie in the tile.
    static std::string TileProblem(const std::vector<uint8_t>& data);
    static bool IsWholeTile(const std::vector<uint8_t>& data);
};

}  // namespace engine
