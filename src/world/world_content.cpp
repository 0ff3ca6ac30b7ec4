/*
 * Builds the world's content in code: the two scenes, and for each island its model, navigation,
 * camera limits and underwater part. RegisterWorldContent is the way in: it names the layers, then
 * hands the resource and scene registries callbacks that run the builders. The island table in
 * Islands() drives the pieces, so a template's name, size and place follow from one row. The scene
 * builders create objects, add components and then give the managers references to them, so what a
 * manager points at is made before the reference is set.
 */
#include "world/world_content.h"

#include <mutex>
#include <vector>

#include "foundation/game_data_manager.h"
#include "foundation/locale.h"
#include "platform/core/layers.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "world/effect_manager.h"
#include "world/environment_manager.h"
#include "world/game_manager.h"
#include "world/loading_scene_manager.h"
#include "world/logo_locale.h"
#include "world/logo_manager.h"

using namespace engine;

namespace {

// ---- UI helpers ---------------------------------------------------------------------------------

GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    Canvas* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    CanvasScaler* scaler = go->AddComponent<CanvasScaler>();
    // Sizes below are in units of a 1080 by 1920 portrait screen; a match of 0.5 weighs width and
    // height equally when the real screen has another shape.
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    go->set_layer(5);
    return go;
}

// The cast is unchecked, so the object must have been created with a RectTransform, as MakeCanvas,
// MakeImage and MakeText do. Anchors at opposite corners with a zero size delta make the rectangle
// follow its parent's size.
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
    // Pictures and labels built here take no taps, so they don't block what lies beneath them.
    image->raycastTarget = false;
    return image;
}

Text* MakeText(const std::string& name, Transform* parent, const std::string& text, int size, Color color,
               glm::vec2 anchor, glm::vec2 position, glm::vec2 box) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    go->set_layer(5);
    auto* rt = static_cast<RectTransform*>(go->transform());
    // Both anchors are the same point, so the box is a fixed size and does not stretch with the
    // parent; the position is an offset from that point.
    rt->set_anchorMin(anchor);
    rt->set_anchorMax(anchor);
    rt->set_sizeDelta(box);
    rt->set_anchoredPosition(position);
    Text* label = go->AddComponent<Text>();
    label->font = Font::GetDefault();
    label->fontSize = size;
    label->alignment = TextAnchor::MiddleCenter;
    // A title wider than its box runs past the edges and is not broken into lines.
    label->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
    label->set_text(text);
    label->set_color(color);
    label->raycastTarget = false;
    return label;
}

// ---- island pieces ------------------------------------------------------------------------------

struct IslandShape {
    // Also the name of the model's root and the stem of the template names.
    std::string key;
    // In world units; the roots of the island's pieces are placed from it.
    glm::vec3 centre;
    // Scales the facility ring, the boat points and the camera limits.
    float radius;
    std::vector<std::string> facilities;
};

// One list for the whole run. The registered templates keep pointers to its elements, so it must
// stay unchanged once built. The first entry is the island the main scene starts with.
const std::vector<IslandShape>& Islands() {
    static const std::vector<IslandShape> islands{
        {"velmora01", {0, 0, 0}, 30, {"catHouse", "marina", "ship01", "fishingSpot", "scratcher"}},
        {"velmora02", {90, 0, 40}, 26, {"atelier", "ship02", "sunbed"}},
        {"velmora03", {-80, 0, 95}, 24, {"ship03", "cafe"}},
    };
    return islands;
}

// The position is relative to the parent, so pieces under an island's root move with its centre.
GameObject* Child(const std::string& name, Transform* parent, glm::vec3 localPosition = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(localPosition);
    return go;
}

// Reaches only the children present at the time of the call.
void SetLayerDeep(GameObject* go, int layer) {
    go->set_layer(layer);
    for (Transform* child : go->transform()->children()) SetLayerDeep(child->gameObject(), layer);
}

// An island model: the ground on layer "Map" with the three-slot sites, the island's default
// decorations, its facility buildings by key and the boat points.
GameObject* BuildIslandModel(const IslandShape& shape, bool asPartOfScene) {
    GameObject* root = GameObject::Create(shape.key);
    root->transform()->set_position(shape.centre);
    GameObject* ground = Child("Ground", root->transform());
    GameObject* site = Child("defaultSite", ground->transform());
    site->set_isStatic(true);
    SiteMaterials* materials = site->AddComponent<SiteMaterials>();
    materials->materials = {"Material/land_grass", "Material/land_sand", "Material/land_rock"};
    GameObject* shore = Child("shore", ground->transform());
    shore->set_isStatic(true);
    // Runs after the site and the shore are attached, since they get their layer from this walk.
    SetLayerDeep(ground, LayerMask::NameToLayer("Map"));

    GameObject* facilities = Child("Facilities", root->transform());
    // Facilities share a circle evenly, at 0.55 of the radius, in list order. With five on a
    // radius of 30 the step is 72 degrees and the ring 16.5 units: the first stands at (16.5, 0,
    // 0), the second at about (5.1, 0, 15.7) from the centre.
    const float step = 6.2831853f / static_cast<float>(shape.facilities.size());
    for (size_t i = 0; i < shape.facilities.size(); ++i) {
        const float a = step * static_cast<float>(i);
        GameObject* f = Child("facility_" + shape.facilities[i], facilities->transform(),
                              {std::cos(a) * shape.radius * 0.55f, 0, std::sin(a) * shape.radius * 0.55f});
        f->set_layer(LayerMask::NameToLayer("Focus"));
    }
    GameObject* boats = Child("BoatPoints", root->transform());
    // Both points lie outside the radius: for a radius of 30, arrival is at (0, 0, -34) and
    // departure at (34, 0, -30) from the centre.
    Child("boatPoint_arrive", boats->transform(), {0, 0, -shape.radius - 4});
    Child("boatPoint_leave", boats->transform(), {shape.radius + 4, 0, -shape.radius});

    DefaultDecoInfo* defaults = root->AddComponent<DefaultDecoInfo>();
    InstalledDecoData bench;
    bench.name = "bench";
    // Decorations are stored in world coordinates, unlike the child objects above, so the centre
    // is added by hand. On velmora02, centred at (90, 0, 40), the bench is at x 94, z 34.
    bench.x = shape.centre.x + 4;
    bench.z = shape.centre.z - 6;
    // Matches the key's place in Islands(). Keys other than the first two get 2, so another island
    // needs its own case here.
    bench.islandIndex = shape.key == "velmora01" ? 0 : shape.key == "velmora02" ? 1 : 2;
    bench.defaultDecoIndex = 0;
    // The copy carries over z and the island index; only the name, x and decoration index differ.
    InstalledDecoData pot = bench;
    pot.name = "flowerPot";
    pot.x = shape.centre.x - 5;
    pot.defaultDecoIndex = 1;
    defaults->installedDecos = {bench, pot};
    (void)asPartOfScene;
    return root;
}

GameObject* BuildNavMesh(const IslandShape& shape) {
    GameObject* root = GameObject::Create(shape.key + "_NavMesh");
    root->transform()->set_position(shape.centre);
    Child("Walkable", root->transform());
    Child("Facility", root->transform());
    Child("pairAniSafe", root->transform());
    return root;
}

// Two nested boxes around the centre, told apart by tag. A radius of 30 gives an outer box 72
// units wide and an inner one 48 wide, both 10 high. The tags are the same for every island.
GameObject* BuildPanLimit(const IslandShape& shape) {
    GameObject* root = GameObject::Create(shape.key + "_CameraPanLimit");
    root->transform()->set_position(shape.centre);
    GameObject* outer = Child("OutBound", root->transform());
    outer->set_tag(WorldTags::CameraPanLimitOutBound);
    outer->transform()->set_localScale({shape.radius * 2.4f, 10, shape.radius * 2.4f});
    GameObject* inner = Child("InBound", root->transform());
    inner->set_tag(WorldTags::CameraPanLimitInBound);
    inner->transform()->set_localScale({shape.radius * 1.6f, 10, shape.radius * 1.6f});
    return root;
}

GameObject* BuildUnderWater(const IslandShape& shape) {
    GameObject* root = GameObject::Create(shape.key + "_underWater");
    // The whole part sits 3 units below the island's centre, so its children need no offset of
    // their own.
    root->transform()->set_position(shape.centre + glm::vec3(0, -3, 0));
    for (const char* part : {"seabed", "rocks", "weeds"}) Child(part, root->transform())->set_isStatic(true);
    return root;
}

// ---- scenes -------------------------------------------------------------------------------------

void BuildLogoOverlay() {
    // Sorting order 100 against the loading canvas's 0.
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
    // Pairs each available language with its title, so the manager holds them all and needs no
    // lookup here when the language changes.
    for (SystemLanguage language : Locale::availableLanguage())
        manager->langLogos.push_back({language, Locale::Get(language, "title")});
}

// The order matters: the game data comes first because the logo overlay reads localised texts, and
// GameManager is added last, when the camera, environment, island and overlay already exist.
void BuildMainScene() {
    GameDataManager::Init();  // the texts of the scene
    GameObject* camera = GameObject::Create("Main Camera");
    camera->set_tag(WorldTags::MainCamera);
    Camera* cam = camera->AddComponent<Camera>();
    cam->backgroundColor = {0.56f, 0.8f, 0.95f, 1};
    camera->transform()->set_position({0, 45, -55});
    // With +z as forward, a 40 degree pitch from height 45 meets sea level about 45 / tan 40 = 54
    // units ahead, near z = -1, which puts the first island's centre in the middle of the view.
    camera->transform()->set_rotation(glm::quat(glm::radians(glm::vec3(40, 0, 0))));

    GameObject* environment = GameObject::Create("Environment");
    EnvironmentScene* scene = environment->AddComponent<EnvironmentScene>();
    GameObject* water = Child("Water", environment->transform());
    water->set_layer(LayerMask::NameToLayer("Water"));
    WaterSurface* surface = water->AddComponent<WaterSurface>();
    surface->material = "Material/water_default";
    GameObject* sky = Child("DefaultSky", environment->transform());
    GameObject* probe = Child("ReflectionProbe", environment->transform());
    scene->waterScript = Ref<WaterSurface>(surface);
    scene->defaultSky = Ref<GameObject>(sky);
    scene->defaultReflectionProbe = Ref<GameObject>(probe);
    scene->defaultWaterMaterial = "Material/water_default";
    // The same three materials, in the same order, as the site of BuildIslandModel; keep the two
    // lists in step.
    scene->defaultLandMaterial1 = "Material/land_grass";
    scene->defaultLandMaterial2 = "Material/land_sand";
    scene->defaultLandMaterial3 = "Material/land_rock";

    // Ground casts find something almost everywhere: a flat quad of 1000 units at sea level.
    GameObject* ground = GameObject::Create("GroundQuad");
    ground->set_layer(LayerMask::NameToLayer("Ground"));
    ground->transform()->set_localScale({1000, 1000, 1000});
    // A quad stands upright, so a quarter turn about x lays it flat.
    ground->transform()->set_rotation(glm::quat(glm::radians(glm::vec3(90, 0, 0))));

    GameObject::Create("Deco");
    // Only the first island is built with the scene, straight from its shape; it has a template as
    // well, like the others.
    BuildIslandModel(Islands()[0], true);
    GameObject::Create("EffectManager")->AddComponent<EffectManager>();
    BuildLogoOverlay();
    GameObject::Create("GameManager")->AddComponent<GameManager>();
}

void BuildLoadingScene() {
    // Called here as well as in the main scene, so either can be built first and still find its
    // texts.
    GameDataManager::Init();
    GameObject* canvas = MakeCanvas("LoadingCanvas", 0);
    Image* background = MakeImage("Background", canvas->transform(), {0.55f, 0.78f, 0.93f, 1});
    Stretch(background->gameObject());
    // The title as a logo: the Korean one for Korean players, the English one for everybody else.
    Logo_Locale* logo = canvas->AddComponent<Logo_Locale>();
    // Both titles are created at the same spot with the same box, so they would overlap if shown
    // together; Logo_Locale receives both objects.
    Text* kr = MakeText("logo_kr", canvas->transform(), Locale::Get(SystemLanguage::Korean, "title"), 120,
                        {1, 1, 1, 1}, {0.5f, 0.62f}, {0, 0}, {900, 220});
    Text* en = MakeText("logo_en", canvas->transform(), Locale::Get(SystemLanguage::English, "title"), 120,
                        {1, 1, 1, 1}, {0.5f, 0.62f}, {0, 0}, {900, 220});
    logo->logo_kr = Ref<GameObject>(kr->gameObject());
    logo->logo_en = Ref<GameObject>(en->gameObject());
    Text* progress =
        MakeText("Progress", canvas->transform(), "0%", 56, {1, 1, 1, 1}, {0.5f, 0.3f}, {0, 0}, {600, 90});
    // Starts empty; the manager gets the label to fill.
    Text* version =
        MakeText("Version", canvas->transform(), "", 32, {1, 1, 1, 0.85f}, {0.5f, 0.05f}, {0, 0}, {900, 60});
    LoadingSceneManager* manager = canvas->AddComponent<LoadingSceneManager>();
    manager->progressText = Ref<Text>(progress);
    manager->versionText = Ref<Text>(version);
}

}  // namespace

// The once flag lets one caller do the work, while others arriving at the same time wait for it to
// finish.
void RegisterWorldContent() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Layers 8 and up are the game's.
        int layer = FirstIslandLayer;
        // Numbers are handed out in the order of the names, so reordering them shifts the layers.
        // This comes before any builder runs, because the builders look layers up by name.
        for (const char* name : IslandLayerNames) LayerMask::SetLayerName(layer++, name);

        for (const IslandShape& shape : Islands()) {
            // The callbacks outlive this loop, so they copy a pointer to the element in the static
            // list.
            const IslandShape* s = &shape;
            Resources::RegisterTemplate("Island/" + shape.key, [s] { return BuildIslandModel(*s, false); });
            Resources::RegisterTemplate("Island/" + shape.key + "_NavMesh", [s] { return BuildNavMesh(*s); });
            Resources::RegisterTemplate("Island/" + shape.key + "_CameraPanLimit",
                                        [s] { return BuildPanLimit(*s); });
            Resources::RegisterTemplate("Island/" + shape.key + "_underWater",
                                        [s] { return BuildUnderWater(*s); });
        }
        SceneManager::Register("main", BuildMainScene);
        SceneManager::Register("loading", BuildLoadingScene);
    });
}
