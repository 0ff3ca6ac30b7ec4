#pragma once
// Where decorations may stand. The islands carry their placement areas as colliders on the layer
// "DecoArea", grouped under four object names; the placement editor switches on the groups of the
// decoration's kind while it is open:
//
//   kind                       "decoArea"  "collisionDecoArea"  "decoCollisionBlocks"  "waterDecoCollision"
//   onWater                    off         off                  off                    on
//   collision, action          off         on                   off                    off
//   every other kind           on          off                  on                     off
//
// The footprint check: a probe straight down under the point (from y 100, reach 150) must meet an
// area, then every 0.5 x 0.5 cell of each of the decoration's boxes (rays from y 150, reach 999,
// cells counted with halves rounded to the even neighbour) must meet one too; the first miss
// refuses the spot. The first spot of a new copy walks the handle ray toward the island's centre
// (ground) or toward the harbour water (water decorations) until it meets an area.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/data_rows.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"
#include "platform/render/ray.h"

namespace engine {
class BoxCollider;
class GameObject;
}  // namespace engine

namespace DecoArea {

inline const std::string LayerName = "DecoArea";
inline const std::string LayerMissingError = "Coulnd't find DecoArea layer";
inline const std::string GroundGroup = "decoArea";
inline const std::string CollisionGroup = "collisionDecoArea";
inline const std::string BlockGroup = "decoCollisionBlocks";
inline const std::string WaterGroup = "waterDecoCollision";

constexpr float ProbeStartY = 100.0f;
constexpr float ProbeReach = 150.0f;
constexpr float FootprintStartY = 150.0f;
constexpr float Reach = 999.0f;
constexpr float Step = 0.5f;
inline constexpr glm::vec3 WaterGoal{4, 0, -36};
constexpr int WaterFootprintTries = 20;
constexpr float WaterTestY = 1.0f;
constexpr float PullInRadius = 5.0f;
constexpr int PullInPasses = 11;

// The mask of the area layer, -1 when the layer has no name.
int LayerMaskOf();
// Cells of a box edge of this length: length x 2 to the nearest whole number, halves to even.
int CellCount(float length);
// Where the ray meets the plane y = 0; nothing for a level ray or a result that is not finite.
std::optional<glm::vec3> FloorPoint(const engine::Ray& ray);
// The centre probe under pos.
bool RaycastFromTop(glm::vec3 pos, int mask, engine::RaycastHit& hit);

struct Verdict {
    bool installAble = false;
    float baseY = 0;
};
// The footprint check at pos with the boxes where they stand now.
Verdict CheckFootprint(glm::vec3 pos, const std::vector<engine::BoxCollider*>& boxes, int mask);

// The first spot of a ground decoration: the ray walked toward the world origin in steps of 0.5
// (at most 2 x |floor point| steps, at least one cast). The hit, when one met the area.
std::optional<glm::vec3> GroundSearch(engine::Ray ray, glm::vec3 floorPoint, int mask);

struct WaterSpot {
    glm::vec3 position{0};
    float baseY = 0;
    bool met = false;
};
// The first spot of a water decoration: a vertical probe walked toward the harbour until it meets
// the area, then up to 20 further steps until the footprint fits.
WaterSpot WaterSearch(glm::vec3 floorPoint, const std::vector<engine::BoxCollider*>& boxes, int mask,
                      engine::GameObject* deco);
// Halves the position toward the origin until an area collider lies within 5 (at most 11 times).
glm::vec3 PullIn(glm::vec3 position, int mask);

}  // namespace DecoArea

// The four area groups of the loaded islands.
struct DecoAreaGroups {
    std::vector<engine::Ref<engine::GameObject>> _decoAreas, _collisiondecoAreas, _facilityCollisionBlocks,
        _waterDecoCollision;
    // Finds every group below the three island roots (islands not present are skipped).
    void Find();
    // Switches on the groups of the kind, the others off.
    void ApplyFor(DecoItemType type);
    void DisableAll();
};
