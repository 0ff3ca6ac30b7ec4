#include "game/world_content.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "accounts/authentication_manager.h"
#include "accounts/account_popups.h"
#include "cats/cat.h"
#include "cats/cat_event_move_manager.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_interaction_manager.h"
#include "cats/cat_manager.h"
#include "cats/cat_meal_manager.h"
#include "cats/cats_popup.h"
#include "cats/hair_ball.h"
#include "costumes/cat_costume_popup.h"
#include "costumes/costume_book_popup.h"
#include "costumes/inventory_popup.h"
#include "costumes/trade_popup.h"
#include "decorations/deco_manager.h"
#include "decorations/resource_search_manager.h"
#include "decorations/resource_search_popup.h"
#include "decorations/deco_set_popup.h"
#include "decorations/deco_templates.h"
#include "decorations/edit_mode_popup.h"
#include "facilities/boat.h"
#include "facilities/cat_house_invite_fx.h"
#include "facilities/cat_house_world_ui.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_popups.h"
#include "facilities/facility_template.h"
#include "facilities/facility_window.h"
#include "foundation/game_data.h"
#include "foundation/game_data_manager.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/sound_manager.h"
#include "foundation/world_layers.h"
#include "hud/settings_popup.h"
#include "models/models.h"
#include "models/water_surface.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/layers.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/static_batching.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/auto_save_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/notification_manager.h"
#include "player/offline_reward_manager.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "quests/season_event_manager.h"
#include "quests/season_event_popup.h"
#include "quests/quest_manager.h"
#include "shop/shop_popup.h"
#include "shop/shop_manager.h"
#include "quests/xmas_event_manager.h"
#include "game/gift_installation.h"
#include "tutorial/guide_manager.h"
#include "tutorial/highlighter.h"
#include "tutorial/tutorial_manager.h"
#include "world/camera_controller.h"
#include "world/camera_event.h"
#include "world/effect_manager.h"
#include "world/environment_manager.h"
#include "world/focus_occluder.h"
#include "world/game_manager.h"
#include "shop/ad_confirm_popup.h"
#include "shop/gold_buff_manager.h"
#include "world/input_manager.h"
#include "world/loading_scene_manager.h"
#include "world/logo_locale.h"
#include "world/logo_manager.h"
#include "world/world_materials.h"

using namespace engine;

namespace {

// ---- UI helpers ---------------------------------------------------------------------------------

GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    Canvas* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    CanvasScaler* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    go->set_layer(5);
    return go;
}

RectTransform* Stretch(GameObject* go) {
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    rt->set_sizeDelta({0, 0});
    rt->set_anchoredPosition({0, 0});
    return rt;
}

Image* MakeImage(const std::string& name, Transform* parent, Color color) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    go->set_layer(5);
    Image* image = go->AddComponent<Image>();
    image->set_color(color);
    image->raycastTarget = false;
    return image;
}

Text* MakeText(const std::string& name, Transform* parent, const std::string& text, int size, Color color,
               glm::vec2 anchor, glm::vec2 position, glm::vec2 box) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    go->set_layer(5);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->set_anchorMin(anchor);
    rt->set_anchorMax(anchor);
    rt->set_sizeDelta(box);
    rt->set_anchoredPosition(position);
    Text* label = go->AddComponent<Text>();
    label->font = Font::GetDefault();
    label->fontSize = size;
    label->alignment = TextAnchor::MiddleCenter;
    label->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
    label->set_text(text);
    label->set_color(color);
    label->raycastTarget = false;
    return label;
}

// ---- island pieces ------------------------------------------------------------------------------

struct IslandShape {
    std::string key;
    glm::vec3 centre;
    float radius;
    std::vector<std::string> facilities;
    // The facilities after the first `front` are the rides (0: none are).
    size_t front = 0;
    // Where the rides stand, as angles round the island in half turns (each facing the middle),
    // one per ride; none: an arc round the back left.
    std::vector<float> rideAngles = {};
};

const std::vector<IslandShape>& Islands() {
    // The first island at the origin, the others out at sea within sight of it.
    static const std::vector<IslandShape> islands{
        // The drink stand on the free ground at the back left, beside the meal place.
        {"velmora01",
         {0, 0, 0},
         9,
         {"catHouse", "marina", "ship01", "fishingSpot", "scratcher", "drinkShop"},
         5,
         {0.86f}},
        {"velmora02",
         {34, 0, 26},
         8,
         {"atelier", "ship02", "sunbed", "tubelent", "springride", "lightHouse", "hotAirBalloon"},
         3,
         // The island is small: two rides at the back, either side of the atelier and the meal
         // place, and two at the front either side of the path up from the beach.
         {0.6f, 0.86f, 1.37f, 1.66f}},
        {"velmora03",
         {-30, 0, 40},
         10,
         {"ship03", "cafe", "balloonRider", "cave", "stoneMountainObservatory", "catTree", "fancyRestaurant",
          "waterfallObservatory", "butterflyField", "filmingSite", "sandPlay", "yogaBooth"},
         2,
         // The four climbing rides round the back and the left, either side of the meal place; the
         // restaurant at the front left, the lookout and the meadow on the right, the film set on the
         // front right, the sandpit and the yoga booth either side of the path up from the beach.
         {0.5f, 0.64f, 0.84f, 0.98f, 1.28f, 0.08f, 1.9f, 1.72f, 1.45f, 1.585f}},
    };
    return islands;
}

// Where the top view looks at an island from, relative to its centre.
constexpr glm::vec3 TopViewOffset{0, 21, -25};

GameObject* Child(const std::string& name, Transform* parent, glm::vec3 localPosition = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(localPosition);
    return go;
}

void SetLayerDeep(GameObject* go, int layer) {
    go->set_layer(layer);
    for (Transform* child : go->transform()->children()) SetLayerDeep(child->gameObject(), layer);
}

int IslandIndexOf(const IslandShape& shape) {
    const auto& all = Islands();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].key == shape.key) return static_cast<int>(i);
    return -1;
}

// A point on the island's grass at an angle and a fraction of the grass radius, in island space.
glm::vec3 OnGrass(const IslandShape& shape, float angle, float fraction) {
    const float r = models::IslandGrassRadius(shape.key, std::cos(angle), std::sin(angle)) * fraction;
    const float x = std::cos(angle) * r, z = std::sin(angle) * r;
    return {x, models::IslandGroundHeight(shape.key, x, z), z};
}

// The island's decorations: its placement areas (the buildings' spots kept clear for decorations
// that stand in the way) and the pre-placed default decorations, which become the island's
// default records and are hidden.
void BuildIslandDecorations(GameObject* root, const IslandShape& shape, GameObject* facilities) {
    std::vector<glm::vec3> buildings;
    for (Transform* f : facilities->transform()->children()) buildings.push_back(f->localPosition());
    models::BuildDecoAreas(root, shape.key, LayerMask::NameToLayer("DecoArea"), buildings);
    GameObject* holder = Child("DefaultDecos", root->transform());
    DefaultDecoInfo* defaults = root->AddComponent<DefaultDecoInfo>();
    defaults->islandIndex = IslandIndexOf(shape);
    const char* names[] = {"bench", "flowerPot"};
    for (int i = 0; i < 2; ++i) {
        engine::Prefab prefab = Resources::Load(DecoItem::PrefabFolder + names[i]);
        GameObject* go =
            prefab ? Instantiate(prefab, holder->transform()) : Child(names[i], holder->transform());
        go->set_name(names[i]);
        go->transform()->set_localPosition(OnGrass(shape, 4.4f + 0.6f * static_cast<float>(i), 0.5f));
        go->transform()->set_localEulerAngles({0, 180, 0});
        defaults->defaultDecos.emplace_back(go);
    }
    defaults->BuildRecords();
}

// Where a facility building stands on its island: the first at the back in the middle, the rest in
// an arc in front, turned a little toward the middle.
struct FacilityPlace {
    float angle;
    glm::vec3 position;
    float yaw;
};

FacilityPlace FacilityPlaceOf(const IslandShape& shape, size_t i) {
    const size_t front = shape.front > 0 ? shape.front : shape.facilities.size();
    if (i >= front) {
        // The rides: an arc round the back left (the ledge stands back right, the lawns left and
        // right of the middle), each facing the middle.
        const size_t rides = shape.facilities.size() - front;
        const size_t ride = i - front;
        const float a =
            ride < shape.rideAngles.size()
                ? 3.1416f * shape.rideAngles[ride]
                : 3.1416f * (0.55f + 0.3f * (static_cast<float>(ride) + 0.5f) / static_cast<float>(rides));
        return {a, OnGrass(shape, a, 0.78f), 90.0f - glm::degrees(a)};
    }
    const size_t count = front;
    const float a =
        i == 0 ? 1.5708f
               : 3.1416f * (1.1f + 0.8f * static_cast<float>(i - 1) / std::max<size_t>(1, count - 2));
    return {a, OnGrass(shape, a, i == 0 ? 0.35f : 0.6f), i == 0 ? 0.0f : (std::cos(a) < 0 ? 25.0f : -25.0f)};
}

// The spots where free cats gather on the island: the meal round the cat house's front, the
// invite ceremony in a row before it, the Christmas gathering in a ring round the island's middle.
void BuildCatEventSeats(GameObject* root, const IslandShape& shape) {
    GameObject* seats = Child("CatEventSeats", root->transform());
    const glm::vec3 middle = OnGrass(shape, -1.5708f, 0.05f);
    for (int i = 0; i < 6; ++i) {
        const float a = 6.2832f * static_cast<float>(i) / 6.0f;
        GameObject* seat = Child("xMasEventSeat" + std::to_string(i), seats->transform(),
                                 middle + glm::vec3(std::cos(a) * 2.2f, 0, std::sin(a) * 2.2f));
        // Facing the middle.
        seat->transform()->set_localEulerAngles({0, glm::degrees(std::atan2(-std::cos(a), -std::sin(a))), 0});
    }
    const glm::vec3 front = OnGrass(shape, -1.5708f, 0.3f);
    for (int i = 0; i < 4; ++i) {
        Child("catMealSeat" + std::to_string(i), seats->transform(),
              front + glm::vec3((static_cast<float>(i) - 1.5f) * 1.1f, 0, 0.8f));
        Child("inviteEventSeat" + std::to_string(i), seats->transform(),
              front + glm::vec3((static_cast<float>(i) - 1.5f) * 1.1f, 0, -0.8f));
    }
}

// Where the island's tree `i` stands: round the edge, moved along it off a building's front (where
// its seats and the cats gathering for its opening are).
glm::vec3 TreePlace(const IslandShape& shape, Transform* facilities, int i) {
    const float fraction = i % 2 ? 0.92f : 0.82f;
    const float a = 6.2832f * (static_cast<float>(i) + 0.5f) / 7.0f;
    auto room = [facilities](glm::vec3 at) {
        float nearest = 1e9f;
        for (Transform* f : facilities->children()) {
            const glm::vec3 d = at - f->localPosition();
            nearest = std::min(nearest, glm::length(glm::vec2(d.x, d.z)));
        }
        return nearest;
    };
    // Its own place when clear, else the nearest clear one either way, else the roomiest.
    glm::vec3 best = OnGrass(shape, a, fraction);
    float bestRoom = room(best);
    for (int step = 1; step <= 12 && bestRoom < 3.4f; ++step) {
        const glm::vec3 at =
            OnGrass(shape, a + (step % 2 ? 1.0f : -1.0f) * 0.12f * ((step + 1) / 2), fraction);
        if (room(at) > bestRoom) {
            best = at;
            bestRoom = room(at);
        }
    }
    return best;
}

// An island model: the terrain (its ground on layer "Map" with the static three-slot
// "defaultSite"), the island's facility buildings by key, trees, the boat points and the island's
// default decorations.
GameObject* BuildIslandModel(const IslandShape& shape) {
    GameObject* root = models::BuildIslandTerrain(shape.key);
    root->transform()->set_position(shape.centre);
    if (Transform* map = root->transform()->Find("Map"))
        SetLayerDeep(map->gameObject(), LayerMask::NameToLayer("Map"));
    if (Transform* site = root->transform()->Find("Map/defaultSite"))
        if (auto* renderer = site->GetComponent<MeshRenderer>())
            renderer->set_materials({WorldMaterials::Get(WorldMaterials::LandSand),
                                     WorldMaterials::Get(WorldMaterials::LandGrass),
                                     WorldMaterials::Get(WorldMaterials::LandPath)});

    GameObject* facilities = Child("Facilities", root->transform());
    const size_t count = shape.facilities.size();
    for (size_t i = 0; i < count; ++i) {
        const FacilityPlace place = FacilityPlaceOf(shape, i);
        const float a = place.angle;
        GameObject* building = models::BuildFacilityBuilding(shape.facilities[i], 1);
        building->set_name(shape.facilities[i]);
        building->transform()->SetParent(facilities->transform(), false);
        building->transform()->set_localPosition(place.position);
        building->transform()->set_localEulerAngles({0, place.yaw, 0});
        building->set_layer(LayerMask::NameToLayer("Focus"));
        AttachFacility(building);
        // A cat on or behind a building is seen through its roof, which is not drawn while it
        // stands between the orbiting camera and the cat.
        if (Transform* roof = building->transform()->Find("building/facilityObject_main/roof"))
            roof->gameObject()->AddComponent<FocusOccluder>();
        if (shape.facilities[i] == "marina") BoatManager::BuildHarbour(root->transform(), shape.key, a);
        if (shape.facilities[i] == "catHouse") {
            CatHouseWorldUI::Build(building->transform());
            CatHouseInviteFX::Build(building->transform());
        }
    }
    GameObject* trees = Child("Trees", root->transform());
    for (int i = 0; i < 7; ++i) {
        GameObject* tree = models::BuildTree(i % 3 == 0 ? "palm" : (i % 3 == 1 ? "round" : "pine"));
        tree->transform()->SetParent(trees->transform(), false);
        tree->transform()->set_localPosition(TreePlace(shape, facilities->transform(), i));
        // A tree between the orbiting camera and a cat is not drawn while it stands in the way.
        tree->AddComponent<FocusOccluder>();
    }
    GameObject* boats = Child("BoatPoints", root->transform());
    const float reach = models::IslandGrassRadius(shape.key, 0, -1);
    Child("boatPoint_arrive", boats->transform(), {2.5f, 0.05f, -reach - 4.5f});
    Child("boatPoint_leave", boats->transform(), {reach + 6, 0.05f, -reach - 2});

    // The meal place at the back on the left, across from the ledge.
    CatMealPlace::Build(root->transform(), shape.key, OnGrass(shape, 2.3f, 0.55f));
    BuildIslandDecorations(root, shape, facilities);
    BuildCatEventSeats(root, shape);
    return root;
}

// The island's walkable ground for the navigation bake: its grass on the ground's own heights (the
// model kit's walkable ground), the lawns where two cats may play together ("pairAniSafe"), and an
// area volume around each facility's door.
GameObject* BuildNavMesh(const IslandShape& shape) {
    GameObject* root = GameObject::Create(shape.key + "_NavMesh");
    NavMeshSurface* surface = root->AddComponent<NavMeshSurface>();
    const models::IslandWalkableGround walkable = models::IslandWalkable(shape.key);
    NavMeshBuildSource grass;
    for (const glm::vec3& p : walkable.vertices) grass.vertices.push_back(shape.centre + p);
    grass.triangles = walkable.triangles;
    surface->extraSources.push_back(grass);
    for (size_t i = 0; i < walkable.pairAniSafe.size(); ++i) {
        GameObject* lawn = Child("pairAniSafe_" + std::to_string(i), root->transform(),
                                 shape.centre + walkable.pairAniSafe[i].centre);
        auto* volume = lawn->AddComponent<NavMeshModifierVolume>();
        volume->area = NavMesh::GetAreaFromName("pairAniSafe");
        volume->size = walkable.pairAniSafe[i].size;
    }
    for (size_t i = 0; i < walkable.notWalkable.size(); ++i) {
        GameObject* cut = Child("notWalkable_" + std::to_string(i), root->transform(),
                                shape.centre + walkable.notWalkable[i].centre);
        auto* volume = cut->AddComponent<NavMeshModifierVolume>();
        volume->area = NavMesh::NotWalkable;
        volume->size = walkable.notWalkable[i].size;
    }
    // The jumps onto the ledge and down again; cats cross them with their own jumps.
    for (size_t i = 0; i < walkable.links.size(); ++i) {
        GameObject* go = Child("ledgeLink_" + std::to_string(i), root->transform(), shape.centre);
        auto* link = go->AddComponent<OffMeshLink>();
        link->startTransform = Child("start", go->transform(), walkable.links[i].start)->transform();
        link->endTransform = Child("end", go->transform(), walkable.links[i].end)->transform();
        link->biDirectional = true;
    }
    surface->layerMask = 0;  // the plateau alone: buildings and trees are not ground
    for (size_t i = 0; i < shape.facilities.size(); ++i) {
        // Round the building's door (in front of it, along the building's own turn).
        const FacilityPlace place = FacilityPlaceOf(shape, i);
        const float yaw = glm::radians(place.yaw);
        const glm::vec3 door = place.position + glm::vec3(-std::sin(yaw), 0, -std::cos(yaw)) * 1.2f;
        GameObject* area = Child("Facility_" + shape.facilities[i], root->transform(), shape.centre + door);
        auto* volume = area->AddComponent<NavMeshModifierVolume>();
        volume->area = NavMesh::GetAreaFromName("Facility");
        volume->size = {1.6f, 2, 1.2f};
    }
    return root;
}

// Two box colliders that bound the camera's view centre: the outer and the inner limit.
GameObject* BuildPanLimit(const IslandShape& shape) {
    GameObject* root = GameObject::Create(shape.key + "_CameraPanLimit");
    root->transform()->set_position(shape.centre);
    const float r = models::IslandGrassRadius(shape.key, 0, 1);
    GameObject* outer = Child("OutBound", root->transform());
    outer->set_tag(WorldTags::CameraPanLimitOutBound);
    auto* outerBox = outer->AddComponent<BoxCollider>();
    outerBox->set_size({r * 3.0f, 20, r * 3.0f});
    outerBox->set_isTrigger(true);
    GameObject* inner = Child("InBound", root->transform());
    inner->set_tag(WorldTags::CameraPanLimitInBound);
    auto* innerBox = inner->AddComponent<BoxCollider>();
    innerBox->set_size({r * 1.8f, 20, r * 1.8f});
    innerBox->set_isTrigger(true);
    return root;
}

// Below the water: rocks and weed on the sea floor around the island.
GameObject* BuildUnderWater(const IslandShape& shape) {
    GameObject* root = GameObject::Create(shape.key + "_underWater");
    root->transform()->set_position(shape.centre);
    for (int i = 0; i < 6; ++i) {
        const float a = 6.2832f * (static_cast<float>(i) + 0.25f) / 6.0f;
        const float r = models::IslandGrassRadius(shape.key, std::cos(a), std::sin(a)) + 4.5f;
        GameObject* rock = models::BuildDecoration("rock");
        rock->transform()->SetParent(root->transform(), false);
        rock->transform()->set_localPosition({std::cos(a) * r, -0.9f, std::sin(a) * r});
        rock->set_isStatic(true);
    }
    return root;
}

// ---- scenes -------------------------------------------------------------------------------------

// The rendering camera with the rig the world camera drives: the brain that resolves the pose, the
// controller with its three virtual cameras (top view, focus orbit, sequences) and the sequences.
void BuildCameraRig() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->set_tag(WorldTags::MainCamera);
    Camera* cam = camera->AddComponent<Camera>();
    cam->fieldOfView = 38;
    cam->nearClipPlane = 1;
    cam->farClipPlane = 300;
    camera->transform()->set_position(TopViewOffset);
    camera->transform()->set_eulerAngles({40, 0, 0});
    auto* brain = camera->AddComponent<CameraBrain>();
    brain->defaultBlend = {CameraBlendStyle::EaseInOut, 1.0f};
    auto* controller = camera->AddComponent<CameraController>();
    auto* events = camera->AddComponent<CameraEvent>();
    controller->camEvent = Ref<CameraEvent>(events);
    auto virtualCamera = [&](const char* name, bool enabled) {
        auto* v = GameObject::Create(name)->AddComponent<VirtualCamera>();
        v->fieldOfView = cam->fieldOfView;
        v->set_enabled(enabled);
        v->transform()->set_position(TopViewOffset);
        v->transform()->set_eulerAngles({40, 0, 0});
        return Ref<VirtualCamera>(v);
    };
    controller->normalCam = virtualCamera("NormalCam", true);
    controller->focusCam = virtualCamera("FocusCam", false);
    controller->eventCam = virtualCamera("EventCam", false);
    for (const IslandShape& shape : Islands())
        controller->TopViewCamDefaultPosition.push_back(shape.centre + TopViewOffset);
    controller->defaultFocusCamZoomDist_facility = 16.0f;
}

void BuildLogoOverlay() {
    GameObject* canvas = MakeCanvas("LogoCanvas", 100);
    Image* back = MakeImage("Back", canvas->transform(), {0.55f, 0.78f, 0.93f, 0.85f});
    Stretch(back->gameObject());
    Text* logo = MakeText("Logo", back->transform(), Locale::Get("title"), 120, {1, 1, 1, 1}, {0.5f, 0.6f},
                          {0, 0}, {900, 220});
    Image* white = MakeImage("WhiteScreen", canvas->transform(), {1, 1, 1, 1});
    Stretch(white->gameObject());
    LogoManager* manager = canvas->AddComponent<LogoManager>();
    manager->back = Ref<Image>(back);
    manager->whiteScreen = Ref<Image>(white);
    manager->logoImage = Ref<Text>(logo);
    for (SystemLanguage language : Locale::availableLanguage())
        manager->langLogos.push_back({language, Locale::Get(language, "title")});
}

void BuildMainScene() {
    GameDataManager::Init();  // the texts of the scene
    WorldLayers::Install();
    RenderSettings& sky = RenderSettings::Current();
    sky.skyTopColor = {0.36f, 0.62f, 0.93f, 1};
    sky.skyHorizonColor = {0.8f, 0.92f, 0.98f, 1};

    BuildCameraRig();
    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform()->set_eulerAngles({52, -35, 0});
    sun->AddComponent<Light>();

    GameObject* environment = GameObject::Create("Environment");
    EnvironmentScene* scene = environment->AddComponent<EnvironmentScene>();
    GameObject* water = models::BuildWater(170, 56);
    water->set_name("Water");
    water->transform()->SetParent(environment->transform(), false);
    water->transform()->set_localPosition({0, 0, 18});
    GameObject* defaultSky = Child("DefaultSky", environment->transform());
    GameObject* probe = Child("ReflectionProbe", environment->transform());
    scene->waterScript = Ref<models::WaterSurface>(water->GetComponentInChildren<models::WaterSurface>(true));
    scene->defaultSky = Ref<GameObject>(defaultSky);
    scene->defaultReflectionProbe = Ref<GameObject>(probe);
    scene->defaultAmbientSkyColor = {0.67f, 0.78f, 0.92f, 1};
    scene->defaultAmbientEquatorColor = {0.75f, 0.78f, 0.75f, 1};
    scene->defaultAmbientGroundColor = {0.47f, 0.43f, 0.37f, 1};
    scene->defaultWaterMaterial = WorldMaterials::WaterDefault;
    scene->defaultLandMaterial1 = WorldMaterials::LandSand;
    scene->defaultLandMaterial2 = WorldMaterials::LandGrass;
    scene->defaultLandMaterial3 = WorldMaterials::LandPath;

    // Ground casts find something almost everywhere: a flat quad of 1000 units at sea level, seen
    // by nothing.
    GameObject* ground = GameObject::Create("GroundQuad");
    ground->set_layer(LayerMask::NameToLayer("Ground"));
    ground->AddComponent<BoxCollider>()->set_size({1000, 0.01f, 1000});

    GameObject::Create("Deco");
    BuildIslandModel(Islands()[0]);
    GameObject::Create("EffectManager")->AddComponent<EffectManager>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject::Create("InputManager")->AddComponent<InputManager>();
    GameObject::Create("OfflineRewardManager")->AddComponent<OfflineRewardManager>();
    GameObject::Create("AutoSaveManager")->AddComponent<AutoSaveManager>();
    // The local notifications while the game is in the background (a service that stays).
    NotificationManager::Instance();
    // The UI camera, over the main camera and drawing no world: the windows' camera layer draws
    // with it, and a window's blurred backdrop and the screenshot preview picture the UI through it.
    Camera* uiCamera = GameObject::Create("UICamera")->AddComponent<Camera>();
    uiCamera->clearFlags = CameraClearFlags::Depth;
    uiCamera->cullingMask = 0;
    uiCamera->depth = 10;
    // The window layers with the back key; the HUD and its touch blocker come with the start-up.
    PopupManager::Build();
    // The whole window catalogue is registered with the scene, so every window can be opened (and
    // the layout test finds them all under "Popup/").
    SettingsPopup::RegisterTemplate();
    RewardPopup::RegisterTemplate();
    RegisterFacilityPopupTemplates();
    RegisterMarinaAndIslandWindowTemplates();
    CatInfoPopup::RegisterTemplates();
    CatCostumePopup::RegisterTemplates();
    TradePopup::RegisterTemplates();
    InventoryPopup::RegisterTemplates();
    CostumeBookPopup::RegisterTemplates();
    CatsPopup::RegisterCatalogue();
    SeasonEventPopup::RegisterTemplates();
    RegisterGiftWindows();
    RegisterAccountWindows();
    GameObject::Create("FacilityManager")->AddComponent<FacilityManager>();
    GameObject::Create("CatManager")->AddComponent<CatManager>();
    GameObject::Create("CatEventMoveManager")->AddComponent<CatEventMoveManager>();
    GameObject::Create("HairBallManager")->AddComponent<HairBallManager>();
    GameObject::Create("CatMealManager")->AddComponent<CatMealManager>();
    GameObject::Create("CatInteractionManager")->AddComponent<CatInteractionManager>();
    GameObject::Create("DecoManager")->AddComponent<DecoManager>();
    GameObject::Create("ResourceSearchManager")->AddComponent<ResourceSearchManager>();
    GameObject::Create("QuestManager")->AddComponent<QuestManager>();
    GameObject::Create("SeasonEventManager")->AddComponent<SeasonEventManager>();
    BuildGiftManagers();
    GameObject::Create("GoldBuffManager")->AddComponent<GoldBuffManager>();
    RegisterAdConfirmPopup();
    ShopPopup::RegisterTemplates();
    GameObject::Create("ShopManager")->AddComponent<ShopManager>();
    // The Christmas bell (shown on 24 and 25 December), back a minute after each ring.
    XmasEventManager::Build(60);
    GameObject::Create("GuideManager")->AddComponent<GuideManager>();
    // The tutorial and its pointers, on a canvas above every window layer.
    Highlighter::Build(nullptr, GameObject::Find("PopupCameraCanvas/PopupUILayerCamera"));
    GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();
    BuildLogoOverlay();
    GameObject::Create("GameManager")->AddComponent<GameManager>();
}

void BuildLoadingScene() {
    GameDataManager::Init();
    GameObject* canvas = MakeCanvas("LoadingCanvas", 0);
    Image* background = MakeImage("Background", canvas->transform(), {0.55f, 0.78f, 0.93f, 1});
    Stretch(background->gameObject());
    // The title as a logo: the Korean one for Korean players, the English one for everybody else.
    Logo_Locale* logo = canvas->AddComponent<Logo_Locale>();
    Text* kr = MakeText("logo_kr", canvas->transform(), Locale::Get(SystemLanguage::Korean, "title"), 120,
                        {1, 1, 1, 1}, {0.5f, 0.62f}, {0, 0}, {900, 220});
    Text* en = MakeText("logo_en", canvas->transform(), Locale::Get(SystemLanguage::English, "title"), 120,
                        {1, 1, 1, 1}, {0.5f, 0.62f}, {0, 0}, {900, 220});
    logo->logo_kr = Ref<GameObject>(kr->gameObject());
    logo->logo_en = Ref<GameObject>(en->gameObject());
    Text* progress =
        MakeText("Progress", canvas->transform(), "0%", 56, {1, 1, 1, 1}, {0.5f, 0.3f}, {0, 0}, {600, 90});
    Text* version =
        MakeText("Version", canvas->transform(), "", 32, {1, 1, 1, 0.85f}, {0.5f, 0.05f}, {0, 0}, {900, 60});
    LoadingSceneManager* manager = canvas->AddComponent<LoadingSceneManager>();
    manager->progressText = Ref<Text>(progress);
    manager->versionText = Ref<Text>(version);
}

}  // namespace

// The world camera's own start on the current island; a scene without one gets the top view.
void InitWorldCamera() {
    if (CameraController::HasInstance()) {
        CameraController::Instance()->Init();
        return;
    }
    Camera* cam = Camera::main();
    const SaveData* data = PlayData::Data();
    if (!cam || !data) return;
    const int index = data->currentIslandIndex;
    if (index < 0 || index >= static_cast<int>(Islands().size())) return;
    cam->transform()->set_position(Islands()[static_cast<size_t>(index)].centre + TopViewOffset);
    cam->transform()->set_eulerAngles({40, 0, 0});
}

void RegisterWorldContent() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Layers 8 and up are the game's.
        int layer = FirstIslandLayer;
        for (const char* name : IslandLayerNames) LayerMask::SetLayerName(layer++, name);

        for (const IslandShape& shape : Islands()) {
            const IslandShape* s = &shape;
            Resources::RegisterTemplate("Island/" + shape.key, [s] { return BuildIslandModel(*s); });
            Resources::RegisterTemplate("Island/" + shape.key + "_NavMesh", [s] { return BuildNavMesh(*s); });
            Resources::RegisterTemplate("Island/" + shape.key + "_CameraPanLimit",
                                        [s] { return BuildPanLimit(*s); });
            Resources::RegisterTemplate("Island/" + shape.key + "_underWater",
                                        [s] { return BuildUnderWater(*s); });
        }
        // The decorations' objects by catalogue path, and the effects by name.
        RegisterDecoTemplates();
        RegisterEditModeTemplates();
        RegisterResourceSearchTemplates();
        for (const auto& [path, effect] :
             std::vector<std::pair<std::string, std::string>>{{"Fx/levelUpFx", "levelUp"},
                                                              {"Fx/majorLevelUpFx", "confetti"},
                                                              {"Fx/majorLevelUpItemFx", "sparkles"},
                                                              {"Fx/completeFx", "confetti"},
                                                              {"Fx/catFx_happy", "hearts"}})
            if (!Resources::Exists(path))
                Resources::RegisterTemplate(path, [effect = effect] { return models::BuildEffect(effect); });
        SceneManager::Register("main", BuildMainScene);
        SceneManager::Register("loading", BuildLoadingScene);
    });
}
