#include "decorations/deco_collider.h"

#include "decorations/edit_mode_popup.h"
#include "decorations/floating_edit_popup.h"
#include "foundation/popup_manager.h"
#include "foundation/world_layers.h"
#include "platform/core/core.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "world/camera_controller.h"

using namespace engine;

void DecoCollider::Start() {
    engine::Ref<DecoCollider> self(this);
    // A handler set before Start is kept and runs first, even when the tap itself is then refused.
    auto previous = onClick;
    onClick = [self, previous] {
        if (previous) previous();
        if (self) self->OnTap();
    };
    priority = 0;
    gameObject()->set_layer(WorldLayers::DecoFocus);
}

bool DecoCollider::TapAllowed() {
    if (!Progress::IsTutorialCompleteAll()) return false;
    if (CameraController::HasInstance() && CameraController::Instance()->onEventSequence) return false;
    if (FloatingEditPopup::IsOn()) return false;
    return PopupManager::HasInstance() && PopupManager::Instance()->CurrentEditModePopup;
}

void DecoCollider::OnTap() {
    if (!TapAllowed()) return;
    if (EditModePopup* window = PopupManager::Instance()->CurrentEditModePopup.get())
        window->SelectByTouchCollider(gameObject());
}
