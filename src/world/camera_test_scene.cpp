/*
 * Turns the showcase island into a place to try the camera: the showcase's own camera gets the
 * brain, controller and sequence player, the pan limits are sized from the island's grass, and the
 * buildings found are made focusable and tappable. A tap runs the building's click handler, which
 * asks the controller for focus; CameraTestKeys handles the way back. The controller's Init comes
 * last, when everything it is wired to exists.
 */
#include "world/camera_test_scene.h"

#include "foundation/world_layers.h"
#include "models/models.h"
#include "models/showcase_scene.h"
#include "platform/camera/camera_brain.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "world/camera_controller.h"
#include "world/camera_event.h"
#include "world/input_behaviour.h"
#include "world/input_manager.h"
#include "world/screenshot.h"

using namespace engine;

namespace world {

namespace {

// Polls the keys every frame and looks the controller up anew each time, since there may be none.
// Escape acts in focus mode alone, so it does not interrupt an event sequence.
class CameraTestKeys : public Component {
public:
    Ref<Screenshot> shot;
    void Update() override {
        CameraController* cam = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
        if (cam && Input::GetKeyDown(KeyCode::Escape) &&
            cam->cameraMode == CameraController::CameraMode::focus) {
            cam->ExitFocus();
        }
        if (Input::GetKeyDown(KeyCode::Space) && shot) shot->StartRoutine(shot->TakeScreenshot({}));
    }
};

Ref<VirtualCamera> MakeVcam(const std::string& name, float fov, bool enabled) {
    auto* v = GameObject::Create(name)->AddComponent<VirtualCamera>();
    v->fieldOfView = fov;
    v->set_enabled(enabled);
    return Ref<VirtualCamera>(v);
}

}  // namespace

void BuildCameraTestScene() {
    WorldLayers::Install();
    Camera* cam = models::BuildShowcaseScene();
    GameObject* camGo = cam->gameObject();
    auto* brain = camGo->AddComponent<CameraBrain>();
    brain->defaultBlend = {CameraBlendStyle::EaseInOut, 1.0f};
    auto* controller = camGo->AddComponent<CameraController>();
    auto* events = camGo->AddComponent<CameraEvent>();
    controller->camEvent = Ref<CameraEvent>(events);
    // The three cameras share the showcase camera's field of view, so switching between them
    // changes the pose and not the lens.
    controller->normalCam = MakeVcam("NormalCam", cam->fieldOfView, true);
    controller->focusCam = MakeVcam("FocusCam", cam->fieldOfView, false);
    controller->eventCam = MakeVcam("EventCam", cam->fieldOfView, false);
    // The top view's single default position is wherever the showcase placed its camera.
    controller->TopViewCamDefaultPosition = {camGo->transform()->position()};
    controller->defaultFocusCamRotXY = {0.0f, 30.0f};
    controller->defaultFocusCamZoomDist_facility = 16.0f;

    const float grass = models::IslandGrassRadius("velmora01", 0, 1);
    // The factors scale the full width of each box: with a grass radius of 20 the outer limit is
    // 40 wide and reaches 20 from its centre, the inner is 24 wide and reaches 12.
    for (auto [tag, size] :
         {std::pair{"CameraPanLimit_OutBound", 2.0f}, std::pair{"CameraPanLimit_InBound", 1.2f}}) {
        GameObject* limit = GameObject::Create(tag);
        limit->set_tag(tag);
        limit->AddComponent<BoxCollider>()->set_size({grass * size, 4.0f, grass * size});
    }

    for (const char* key : {"catHouse", "cafe", "scratcher", "atelier", "sunbed"}) {
        GameObject* building = GameObject::Find(key);
        // A building the showcase does not contain is passed over, and the others still work.
        if (!building) continue;
        building->set_layer(WorldLayers::Focus);
        auto* box = building->AddComponent<BoxCollider>();
        // A box 3 high centred at 1.5 has its bottom at the building's origin.
        box->set_center({0, 1.5f, 0});
        box->set_size({3.5f, 3.0f, 3.5f});
        auto* tap = building->AddComponent<InputBehaviour>();
        tap->priority = 2;
        Ref<GameObject> self(building);
        const std::string name = key;
        // The handler keeps its own reference and name because it runs long after this loop. It
        // ignores the tap when the building is gone, when the view is not normal or during a
        // sequence, so a second tap cannot change the target while one is in focus.
        tap->onClick = [self, name] {
            CameraController* c = CameraController::Instance();
            if (!c || !self || c->cameraMode != CameraController::CameraMode::normal || c->onEventSequence)
                return;
            c->SetFocusTarget(self.get(), name);
            c->SetFocusOffset(CameraController::ScreenOffsetY::facility);
            c->uiOffsetBase = 0.5f;
        };
    }

    GameObject::Create("InputManager")->AddComponent<InputManager>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    auto* shot = GameObject::Create("Screenshot")->AddComponent<Screenshot>();
    GameObject::Create("CameraTestKeys")->AddComponent<CameraTestKeys>()->shot = Ref<Screenshot>(shot);
    controller->Init();
}

void RegisterCameraTestScene() {
    // Makes a repeated call harmless; the scene itself is built only when the registered function
    // runs.
    if (!SceneManager::IsRegistered("camera"))
        SceneManager::Register("camera", [] { BuildCameraTestScene(); });
}

}  // namespace world
