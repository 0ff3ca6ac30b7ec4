#pragma once
// The navigation mesh of the loaded island and the queries on it.
//
// Areas are numbered 0..15; an area mask has bit n for area n (AllAreas = -1). The built-in areas are
// "Walkable" 0, "Not Walkable" 1 (cut out of the mesh) and "Jump" 2; the game names its own with
// SetAreaName. Each area has a cost per unit of length that paths weigh.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class OffMeshLink;

struct NavMeshHit {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    int mask = 0;  // the area bit of the polygon met
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

class NavMeshPath {
public:
    std::vector<glm::vec3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    void ClearCorners() { corners.clear(), status = NavMeshPathStatus::PathInvalid; }
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;
    static constexpr int Walkable = 0;
    static constexpr int NotWalkable = 1;
    static constexpr int Jump = 2;
    static constexpr int MaxAreas = 16;

    // The area number of a name, -1 for none.
    static int GetAreaFromName(const std::string& name);
    static std::string GetAreaName(int area);
    static void SetAreaName(int area, const std::string& name, float cost = 1.0f);
    static float GetAreaCost(int area);
    static void SetAreaCost(int area, float cost);

    // Whether a mesh is loaded.
    static bool HasData();
    // Takes baked tile data as the mesh of the world (the previous one goes); false when it is not a
    // usable tile. `links` are the link components by the user ids baked into the tile.
    static bool SetData(std::vector<uint8_t> data, std::vector<OffMeshLink*> links = {});
    static void RemoveAllNavMeshData();

    // The nearest point of the mesh within maxDistance of `source` on the areas of the mask.
    static bool SamplePosition(glm::vec3 source, NavMeshHit& hit, float maxDistance, int areaMask);
    // A path between two points on the mesh: true with its corners when a complete or partial path
    // exists; false and PathInvalid when either end is off the mesh.
    static bool CalculatePath(glm::vec3 source, glm::vec3 target, int areaMask, NavMeshPath& path);
    // Walks the mesh surface in a straight line: true when an edge stops it before `target` (the
    // hit is where), false when the line reaches the target.
    static bool Raycast(glm::vec3 source, glm::vec3 target, NavMeshHit& hit, int areaMask);
    // A random point of the mesh on the areas of the mask (drawn from the engine's random source),
    // chosen by surface area; or within `radius` of `center` when given.
    static bool RandomPoint(int areaMask, glm::vec3& point);
    static bool RandomPointInCircle(glm::vec3 center, float radius, int areaMask, glm::vec3& point);
    // The area of the mesh at a point (within a small height), -1 when off the mesh.
    static int AreaAt(glm::vec3 point);
};

}  // namespace engine
