/*
 * Builds the placed decorations and registers a builder for each model name under its resource
 * path. A name found in the sky table becomes a carrier of ambient colours and a water material
 * and goes no further. Any other name gets the layer for edit-mode taps, a collider and a hidden
 * refusal marker, and a seat if cats can use it. The two tables are keyed by the full decoration
 * name, tag in brackets included.
 */
#include "decorations/deco_templates.h"

#include <map>
#include <string>

#include "decorations/deco_collider.h"
#include "foundation/game_data.h"
#include "foundation/world_layers.h"
#include "models/model_parts.h"
#include "models/models.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/physics/collider.h"
#include "platform/render/model_kit.h"
#include "records/action_deco_item.h"
#include "world/environment_components.h"

using namespace engine;

namespace {

// The cat's animation on each action decoration's seat.
const std::map<std::string, std::string>& SeatAnims() {
    static const std::map<std::string, std::string> anims = {
        {"[cherryBlossom]cushion", "sit_decoaction_cherryBlossom_cushionSeat"},
        {"[summer]surfingPhotoZone", "sit_decoaction_summer_surfingPhotoZone"},
        {"[summer]iceCream", "sit_decoaction_summer_iceCream"},
        {"[fall]rockingChair", "sit_decoaction_fall_rockingChair"}};
    return anims;
}

// One sky's look: three ambient colours and the path of a water material, copied into DecoSkyInfo
// when the sky is built.
struct SkyLook {
    glm::vec4 ground, equator, sky;
    const char* water;
};

const std::map<std::string, SkyLook>& SkyLooks() {
    static const std::map<std::string, SkyLook> looks = {
        {"[cherryBlossom]sky",
         {{0.45f, 0.36f, 0.4f, 1},
          {0.85f, 0.66f, 0.74f, 1},
          {1.0f, 0.82f, 0.9f, 1},
          "Material/water_sakura"}},
        {"[summer]sunsetSky",
         {{0.42f, 0.28f, 0.22f, 1}, {0.95f, 0.62f, 0.42f, 1}, {1.0f, 0.76f, 0.5f, 1}, ""}},
        {"[fall]moonSky",
         {{0.12f, 0.14f, 0.22f, 1}, {0.3f, 0.34f, 0.55f, 1}, {0.45f, 0.5f, 0.8f, 1}, "Material/water_night"}},
    };
    return looks;
}

// A red pad under the decoration's footprint, shown while the spot is refused.
void AddNotOnColliderMarker(GameObject* root) {
    // The pad takes its size from the root's box, so the box must have its final size by now.
    // Without one the pad falls back to 1 by 1 at the root's origin.
    auto* box = root->GetComponent<BoxCollider>();
    const glm::vec3 size = box ? box->size() : glm::vec3(1, 0, 1);
    const glm::vec3 centre = box ? box->center() : glm::vec3(0);
    ModelBuilder pad;
    // The pad sticks out 0.05 on each side: a footprint of 2 by 1 gets a pad of 2.1 by 1.1.
    pad.AddBox({centre.x, 0.03f, centre.z}, {size.x + 0.1f, 0.04f, size.z + 0.1f}, {0.92f, 0.22f, 0.2f, 1});
    GameObject* marker = models::AddPart(root->transform(), "NotOnCollider", pad);
    marker->SetActive(false);
}

// The seat of an action decoration, on a child of the root: where a cat walks in, sits and leaves.
void AddSeat(GameObject* root, const std::string& activity) {
    // The same offsets serve every seated decoration: the entry lies 0.7 towards negative z, the
    // seat 0.2 above the root, and the exit 0.6 along x from the entry.
    GameObject* holder = models::AddEmpty(root->transform(), "ActionDecoItem", {0, 0, 0});
    auto* seat = holder->AddComponent<ActionDecoItem>();
    seat->enterTransform =
        Ref<Transform>(models::AddEmpty(holder->transform(), "enterTransform", {0, 0, -0.7f})->transform());
    seat->availableSeat =
        Ref<Transform>(models::AddEmpty(holder->transform(), "availableSeat", {0, 0.2f, 0})->transform());
    seat->exitTransform =
        Ref<Transform>(models::AddEmpty(holder->transform(), "exitTransform", {0.6f, 0, -0.7f})->transform());
    seat->ActivityAnim = activity;
    seat->actionDecoName = root->name();
}

GameObject* BuildPlacedDecoration(const std::string& name) {
    GameObject* root = models::BuildDecoration(name);
    if (auto look = SkyLooks().find(name); look != SkyLooks().end()) {
        auto* info = root->AddComponent<DecoSkyInfo>();
        info->ambientGroundColor = look->second.ground;
        info->ambientEquatorColor = look->second.equator;
        info->ambientSkyColor = look->second.sky;
        info->waterMaterial = look->second.water;
        // A sky leaves here without the tap layer, collider, marker or seat.
        return root;
    }
    // Only placed decorations answer the edit mode's taps.
    root->set_layer(WorldLayers::DecoFocus);
    // Reaches only the direct children the model has at this point; the marker and the seat are
    // added later and are not touched by this loop.
    for (Transform* child : root->transform()->children())
        child->gameObject()->set_layer(WorldLayers::DecoFocus);
    root->AddComponent<DecoCollider>();
    AddNotOnColliderMarker(root);
    const DecoItem* row = GameData::FindDecoItem(name);
    auto anim = SeatAnims().find(name);
    // Either reason is enough for a seat. A name in the table gets one even without a catalogue
    // row, and an action row missing from the table gets one with "sit_idle_wait".
    if ((row && row->type == DecoItemType::action) || anim != SeatAnims().end())
        AddSeat(root, anim != SeatAnims().end() ? anim->second : "sit_idle_wait");
    return root;
}

}  // namespace

void RegisterDecoTemplates() {
    for (const std::string& name : models::DecorationNames()) {
        const std::string path = DecoItem::PrefabFolder + name;
        // A path that already exists is left alone, so calling this again does not register it
        // twice. The builder copies the name because it runs after the loop has moved on.
        if (!Resources::Exists(path))
            Resources::RegisterTemplate(path, [name] { return BuildPlacedDecoration(name); });
    }
}
