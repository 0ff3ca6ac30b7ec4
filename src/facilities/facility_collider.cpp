#include "facilities/facility_collider.h"

#include "facilities/facility.h"
#include "facilities/facility_links.h"
#include "foundation/hud_port.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "player/network_manager.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "world/camera_controller.h"
#include "world/input_manager.h"

using namespace engine;

void FacilityCollider::Awake() {
    facility = Ref<Facility>(GetComponentInParent<Facility>());
    boxCollider = Ref<BoxCollider>(gameObject()->GetComponent<BoxCollider>());
    onClick = [this] { OnClickWithTimeCheck(); };
    priority = Priority;
    gameObject()->set_layer(LayerMask::NameToLayer("Focus"));
}

void FacilityCollider::UpdateCollider() {
    if (boxCollider && facility) boxCollider->set_enabled(facility->data->level > 0);
}

void FacilityCollider::OnClickWithTimeCheck() {
    if (InputManager::IsInputOverUI()) {
        Log::Warning("FacilityCollider IsInputOverUI!!!");
        return;
    }
    if (facility && facility->key() == "marina") {
        Ref<FacilityCollider> self(this);
        // Without a network manager a tap on the marina does nothing.
        if (NetworkManager* clock = NetworkManager::Instance())
            clock->SyncAction([self] {
                if (self) self->OnClick();
            });
        return;
    }
    OnClick();
}

void FacilityCollider::OnClick() {
    if (!facility) return;
    const bool tutorialDone = Progress::IsTutorialCompleteAll();
    if (!tutorialDone && facility->key() == "marina") return;
    FacilityWindows& windows = FacilityWindowsPort::Get();
    if (!Progress::CanOpenFacilityInfoPopup() || facility->data->level <= 0) return;
    if (FacilityTapGuardsPort::Get().DecoEditPreventTouch()) return;
    CameraController* cam = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
    if (cam && cam->onEventSequence) return;
    Facility* open = windows.CurrentFacilityPopupFacility();
    if (open && open->IsOnUpgradeEvent()) return;
    if (HudPort::Get().IsScreenshotMode()) return;
    if (cam && cam->cameraMode == CameraController::CameraMode::focus) {
        Popup* window = windows.CurrentFacilityPopup();
        const bool catWindow = FacilityTapGuardsPort::Get().IsCatPopupOpen();
        if (catWindow || cam->cameraTarget.get() == transform() || !tutorialDone || !window) return;
        cam->ChangeFocusTarget(gameObject(), false);
        windows.CloseWithKeepFocus(window);
    } else if (cam) {
        cam->SetFocusTarget(gameObject(), facility->key());
        cam->uiOffsetBase = 0.5f;
    }
    windows.OpenFacilityPopup(facility.get());
}
