#include "devtools/costume_tool/costume_tool_scene.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <cmath>

#include "devtools/costume_tool/costume_camera_controller.h"
#include "devtools/costume_tool/costume_tool_manager.h"
#include "devtools/costume_tool/costume_tool_ui.h"
#include "devtools/costume_tool/thumbnail_camera.h"
#include "foundation/game_data.h"
#include "foundation/game_data_manager.h"
#include "models/models.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/model_kit.h"
#include "platform/render/texture.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {

// The cats stand at the origin; the camera looks at their middle from the front and a little above.
const glm::vec3 kTarget{0.0f, 2.6f, 0.0f};

Camera* BuildCameras(CostumeToolManager* manager) {
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->set_tag("MainCamera");
    // A three-quarter view: a little to the cat's left and above its middle.
    const float yaw = glm::radians(-28.0f), pitch = glm::radians(12.0f);
    const glm::vec3 forward(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    camObject->transform()->set_position(kTarget - forward * 60.0f);
    camObject->transform()->LookAt(kTarget);
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5.0f;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 200.0f;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Rgb(196, 206, 222);

    // The thumbnail camera rides on the main one and draws the square picture the window previews.
    GameObject* thumbObject = GameObject::Create("ThumbnailCamera", camObject->transform());
    auto* thumb = thumbObject->AddComponent<Camera>();
    thumb->orthographic = true;
    thumb->orthographicSize = cam->orthographicSize;
    thumb->nearClipPlane = cam->nearClipPlane;
    thumb->farClipPlane = cam->farClipPlane;
    thumb->clearFlags = CameraClearFlags::SolidColor;
    thumb->backgroundColor = {0.3f, 0.3f, 0.3f, 1.0f};
    thumb->depth = -1;
    thumb->targetTexture = RenderTexture::Create(512, 512, ThumbnailGenerator::DepthBits, "ThumbnailPreview");
    auto* thumbnail = thumbObject->AddComponent<ThumbnailCamera>();
    thumbnail->cam = Ref<Camera>(thumb);
    ThumbnailGenerator::Initialize(thumb);
    manager->thumbnailCamera = Ref<ThumbnailCamera>(thumbnail);

    auto* controller = camObject->AddComponent<CostumeCameraController>();
    controller->cam = Ref<Camera>(cam);
    controller->thumbnailCam = Ref<ThumbnailCamera>(thumbnail);
    controller->targetPosition = kTarget;
    return cam;
}

}  // namespace

CostumeToolManager* BuildCostumeToolScene() {
    if (!Application::isDevelopmentBuild()) {
        Log::Error("The costume fitting tool belongs to development builds; the scene stays empty");
        return nullptr;
    }
    GameDataManager::Init();
    // The server clock's developer overlay stays out of the tool's picture.
    if (GameObject* clock = GameObject::Find("TimeChecker")) clock->SetActive(false);
    RenderSettings& rs = RenderSettings::Current();
    rs.ambientSkyColor = Rgb(180, 196, 230);
    rs.ambientEquatorColor = Rgb(200, 200, 196);
    rs.ambientGroundColor = Rgb(130, 120, 110);
    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform()->set_eulerAngles({40, -35, 0});
    sun->AddComponent<Light>()->color = Rgb(255, 248, 232);

    auto* manager = GameObject::Create("CostumeToolManager")->AddComponent<CostumeToolManager>();
    // The stage's stand-in cat, replaced by the real cats at start.
    const auto& skins = GameData::Instance()->catSkins;
    if (!skins.empty() && !Resources::Exists(skins.front())) models::RegisterModelTemplates();
    if (!skins.empty())
        if (GameObject* placeholder = Instantiate(Resources::Load(skins.front()))) {
            placeholder->set_name("PlaceholderCat");
            manager->placeholderCat = Ref<GameObject>(placeholder);
            manager->currentCat = Ref<Transform>(placeholder->transform());
        }
    BuildCameras(manager);

    GameObject* canvas = GameObject::CreateWith<RectTransform>("CostumeToolCanvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 0.5f;
    canvas->AddComponent<GraphicRaycaster>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    CostumeToolUI* ui = CostumeToolUI::Build(canvas);
    ui->manager = Ref<CostumeToolManager>(manager);
    manager->ui = Ref<CostumeToolUI>(ui);
    return manager;
}

void RegisterCostumeToolScene() {
    if (!SceneManager::IsRegistered("costumetool"))
        SceneManager::Register("costumetool", [] { BuildCostumeToolScene(); });
}
#endif
