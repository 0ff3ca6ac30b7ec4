#pragma once
// The game's models, built from the procedural model kit: the islands' terrain and water, the
// facility buildings (whose look grows with their level stage through add-on groups named "Lv1".."Lv9"
// and the special add-ons "S1" and "S2"), boats, trees, decoration pieces, effects and the cats on
// their skeletons. Each builder makes a fresh object tree in the active scene and returns its root;
// RegisterModelTemplates registers them as templates under "Models/".
//
// Scale: one unit is about a cat's length and a half; a cat stands 0.45 tall, a cottage 2.5. The
// island's grass plateau lies at IslandGrassHeight, so what stands on the grass is placed at that
// height.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Material;
class Mesh;
class Transform;
class AnimatorController;
class AnimationClip;
}  // namespace engine

namespace models {

// ---- island
constexpr float IslandGrassHeight = 0.6f;
// The three ground slots of an island's "defaultSite" (sand, grass, path), in material order.
enum class LandSlot { Sand = 0, Grass = 1, Path = 2 };
// "velmora01".."velmora03"; an unknown key builds the first island's shape (logged). The ground
// ("Map/defaultSite") carries a mesh collider of its own shape, so rays meet the ground (the cats'
// tilt to the slope).
engine::GameObject* BuildIslandTerrain(const std::string& islandKey);
// Ground height of the island's terrain at a point (the water line is 0).
float IslandGroundHeight(const std::string& islandKey, float x, float z);
// The radius of the island's grass plateau in the direction of (x, z) (from its centre).
float IslandGrassRadius(const std::string& islandKey, float x, float z);
// The island's decoration placement areas, under `islandRoot` in island space: "decoArea" (the
// grass), "decoCollisionBlocks" (the beach), "collisionDecoArea" (the grass less a circle of
// `clearRadius` around each point of `keepClear`, where buildings stand) and "waterDecoCollision"
// (a ring of sea around the beach). Each is a surface collider on `layer`, switched off until the
// placement editor switches it on.
engine::GameObject* BuildDecoAreas(engine::GameObject* islandRoot, const std::string& islandKey, int layer,
                                   const std::vector<glm::vec3>& keepClear, float clearRadius = 1.8f);
// Where cats walk on an island, in island space: the grass on the ground's own heights (the hills
// toward the edge are its slopes) as triangles, and the open lawns where two cats may play together
// (boxes given by centre and size, for the "pairAniSafe" area).
struct IslandWalkableGround {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> triangles;
    struct Box {
        glm::vec3 centre;
        glm::vec3 size;
    };
    std::vector<Box> pairAniSafe;
    // Ground the cats do not walk (under and around the ledge rock).
    std::vector<Box> notWalkable;
    // The off-mesh links up onto the ledge and down again (both ways), start on the grass, end on top.
    struct Link {
        glm::vec3 start;
        glm::vec3 end;
    };
    std::vector<Link> links;
};
// The flat-topped rock on the island's grass that cats jump onto: centre on the ground, top radius,
// height above the ground.
struct IslandLedge {
    glm::vec3 centre;
    float radius;
    float height;
};
IslandLedge IslandLedgeOf(const std::string& islandKey);
IslandWalkableGround IslandWalkable(const std::string& islandKey);
// A moving water surface around the islands.
engine::GameObject* BuildWater(float size = 90.0f, int cells = 36);
std::shared_ptr<engine::Material> DefaultWaterMaterial();

// ---- buildings
// A facility building by key at a level stage (0: not built; 1..9 major levels reached). Children:
// "building" with "facilityObject_main" (the building's parts) and the add-on groups "Lv1".."Lv9",
// "S1", "S2" (no other object under the building has a name containing those marks), "unlockSign",
// "uiTransform", "fxTransform", "enterTransform", "exitTransform", the seat points
// "seat0".."seat2", the waiting points "waitingSeat0", "waitingSeat1", the celebration points
// "congratulationSeat0".."congratulationSeat3" and "TouchCollider" (a box around the building).
// The atelier's main part also holds its two figures "eventPoint0" and "eventPoint1" (each an
// Animator with the states "Idle", "craft" and "make_recipe") and "facilityParticle", sparkles
// that wait to be played. The cat house also holds the invite ceremony's stage in front of its door:
// "eventPoint0" (the door), "eventPoint1" (the new resident's place, facing out), the audience seats
// "inviteEventSeat0".."inviteEventSeat4" facing that place, and "inviteCameraPoint" (the camera's
// pose on the stage).
// The eight facilities with a ride (tubelent, springride, cave, stoneMountainObservatory,
// balloonRider, lightHouse, hotAirBalloon, catTree) also hold under the main part their marked
// points "eventPoint0".., their seat objects "seatObject0".. (the first of a ride moves with it),
// "facilityAnimator" (an Animator with "idle" and the states their routines play) and, for the
// cave, "facilityParticle"; their seats and walk-in and walk-out points stand on the ride.
constexpr int FacilitySeatCount = 3;
engine::GameObject* BuildFacilityBuilding(const std::string& key, int stage);
bool IsActivityFacility(const std::string& key);
void BuildActivityFacilityParts(engine::GameObject* root, engine::Transform* main, const std::string& key);
// Shows the add-on groups of a stage on a built facility (Lv1..stage shown, the rest hidden).
void ShowFacilityStage(engine::GameObject* building, int stage);

// ---- props
engine::GameObject* BuildBoat(const std::string& colorKey = "red");
// A wooden mooring post with a rope ring, standing in the water beside a berth (its foot at 0).
engine::GameObject* BuildMooringPost();
// "palm", "round", "pine", "blossom", "autumn"; unknown kinds build a round tree.
engine::GameObject* BuildTree(const std::string& kind);
// Decoration pieces by catalogue name (every row of the decoration table: "bench",
// "[cherryBlossom]cushion", "[fall]rockingChair", ...) and small scenery ("rock", "bush", "flowers",
// "fence", "lamp"); an unknown name builds a small crate (logged). Every piece with a model has a
// BoxCollider around it on its root; skies are empty holders without one.
engine::GameObject* BuildDecoration(const std::string& name);
std::vector<std::string> DecorationNames();

// ---- effects
// "sparkles", "hearts", "coinBurst", "splash", "smoke", "confetti", "levelUp"; unknown names build
// sparkles (logged).
engine::GameObject* BuildEffect(const std::string& name);

// ---- cats
// The cat's bone names (costume parts hang on "Bip001 Head", "Bip001 HeadNub", "Bip001 Neck" and
// "Bip001 Spine2"; the camera follows "Bip001 Spine2").
const std::vector<std::string>& CatBoneNames();
// A cat of a kind, coloured from the cat looks table; an unknown kind gets the first row's look.
// The root carries the Animator (with CatAnimatorController) and a blob shadow; the model with its
// skinned mesh is the child "Model" whose first child is the skeleton root "Bip001".
engine::GameObject* BuildCat(const std::string& kindKey);
// Every cat animation state by name (the stances' transition states too), one clip each.
std::shared_ptr<engine::AnimatorController> CatAnimatorController();
// The names of the cat's animation states, in the order of the game's animation enumeration.
const std::vector<std::string>& CatAnimStateNames();

// What cats hold and drop: "fishingRod", the resource finds "{wood,cloth,seed,shootingStar}_{L,S}"
// and "giftBox"; an unknown name builds a small log (logged).
engine::GameObject* BuildCatProp(const std::string& name);
std::vector<std::string> CatPropNames();
// The grade-up effect: hearts, and a ring "circle" with the board "grade" whose material shows a
// picture.
engine::GameObject* BuildGradeUpEffect();

// ---- costume parts
// A costume part's model by name ("deliveryCap", "topHat", "roundGlasses", "wings", "bangle", ...),
// made in its bone's space; an unknown name builds a small cap (logged).
engine::GameObject* BuildCostumeModel(const std::string& name);
std::vector<std::string> CostumeModelNames();

// ---- object clips
std::shared_ptr<engine::AnimationClip> BoatBobClip();
std::shared_ptr<engine::AnimationClip> TreeSwayClip();

// Shared materials (one per engine; renderers copy them when the game changes a property).
std::shared_ptr<engine::Material> LitMaterial();
std::shared_ptr<engine::Material> FoliageMaterial();

// Registers every builder as a template: "Models/Island/<key>", "Models/Water",
// "Models/Facility/<key>", "Models/Boat", "Models/Tree/<kind>", "Models/Deco/<name>",
// "Models/Effect/<name>" (with "gradeUp"), "Models/Cat/<kind>", "Models/Prop/<name>",
// "Models/Costume/<name>".
void RegisterModelTemplates();

}  // namespace models
