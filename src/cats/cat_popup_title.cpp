/*
 * Takes the game into screenshot mode from a cat window and puts the window back afterwards. Start
 * hooks up the button, a press hands two callbacks to the installed mode, and the mode runs them
 * to fade the canvas group and shift the camera's focus offset.
 */
#include "cats/cat_popup_title.h"

#include "foundation/touch_block.h"
#include "platform/core/core.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_tweens.h"
#include "world/camera_controller.h"
#include "world/game_manager.h"

using namespace engine;

namespace {

void FocusOffset(CameraController::ScreenOffsetY offset) {
    if (CameraController::HasInstance()) CameraController::Instance()->SetFocusOffset(offset);
}

}  // namespace

GameObject* CatPopupTitle::ScreenshotButtonGO() const {
    Button* button = screenShotButton.get();
    if (!button) return nullptr;
    Transform* first = button->transform()->childCount() > 0 ? button->transform()->GetChild(0) : nullptr;
    return first ? first->gameObject() : button->gameObject();
}

void CatPopupTitle::Start() {
    if (Button* button = screenShotButton.get()) {
        Ref<CatPopupTitle> self(this);
        button->onClick.AddListener([self] {
            if (self) self->OnScreenshotButton();
        });
    }
}

void CatPopupTitle::OnScreenshotButton() {
    if (!GameManager::IsScreenshotAvailable()) return;
    // The mode can outlast the window, so the callbacks hold a Ref, which tests false once this
    // component is destroyed, instead of a bare this.
    Ref<CatPopupTitle> self(this);
    CatScreenshotModePort::Get().ReadyScreenshot(
        [self] {
            if (self) self->OnReady();
        },
        [self] {
            if (self) self->OnUnready();
        });
    TouchBlock::PreventTouchUntil(10);
}

void CatPopupTitle::OnReady() {
    if (CanvasGroup* group = canvasGroup.get()) {
        DOFade(group, 0.0f, 1.0f);
        // Input goes off at once, not when the one-second fade ends, so a half-faded window takes
        // no taps.
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    FocusOffset(CameraController::ScreenOffsetY::screenshot);
}

void CatPopupTitle::OnUnready() {
    if (CanvasGroup* group = canvasGroup.get()) {
        DOFade(group, 1.0f, 1.0f);
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    FocusOffset(CameraController::ScreenOffsetY::cat);
}
