#include "hud/screenshot_ui.h"

#include "facilities/facility_unlock_popup.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/sound_manager.h"
#include "foundation/ui_calls.h"
#include "hud/main_ui.h"
#include "hud/screenshot_previewer.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tweens.h"
#include "world/camera_controller.h"
#include "world/game_manager.h"
#include "world/screenshot.h"

using namespace engine;

namespace {


// Null when there is no world camera, so the mode can also be left in a scene without one.
CameraController* WorldCamera() {
    return CameraController::HasInstance() ? CameraController::Instance() : nullptr;
}

using ui_calls::AddClickOf;

// Compares with activeSelf, the object's own flag, so the answer is right even while a parent is
// hidden.
void SetShown(const Ref<GameObject>& go, bool visible) {
    if (go && go->activeSelf() != visible) go->SetActive(visible);
}

}  // namespace

void ScreenshotUI::BlockTouches() {
    MainUI::PreventTouchUntil(10);
}

bool ScreenshotUI::ScreenshotReady() const {
    // The panel's active state is the mode's flag. It stays true through the fade out, until
    // FadeOut's callback switches the panel off.
    return gameObject()->activeInHierarchy();
}

// ---- the first frame: the buttons and the capture's links ---------------------------------------

void ScreenshotUI::Start() {
    Ref<ScreenshotUI> self(this);
    AddClickOf(backButton, self, [](ScreenshotUI& ui) { ui.Close(); });
    AddClickOf(cameraShotButton, self, [](ScreenshotUI& ui) { ui.OnShutter(); });
    auto share = [](void (Screenshot::*handler)()) {
        // A share leaves the preview for the shutter.
        return [handler](ScreenshotUI& ui) {
            if (Screenshot* shot = ui.screenshot.get()) (shot->*handler)();
            ui.BackToCaptureState(false);
        };
    };
    AddClickOf(faceBookButton, self, share(&Screenshot::OnFaceBookButtonClick));
    AddClickOf(instagramButton, self, share(&Screenshot::OnInstagramButtonClick));
    AddClickOf(twitterButton, self, share(&Screenshot::OnTwitterButtonClick));
    AddClickOf(otherShareButton, self, share(&Screenshot::OnOtherShareButtonClick));
    // A gallery save keeps the preview open.
    AddClickOf(downloadButton, self, [](ScreenshotUI& ui) {
        if (Screenshot* shot = ui.screenshot.get()) shot->OnDownloadButtonClick();
    });
    SetShown(shareHelpText, false);
    if (!cameraShotButtonCanvas && cameraShotButton)
        cameraShotButtonCanvas = cameraShotButton->gameObject()->GetComponent<CanvasGroup>();
    if (CanvasGroup* shutter = cameraShotButtonCanvas.get()) shutter->set_alpha(1.0f);

    if (Screenshot* shot = screenshot.get()) shot->uiGroup = canvasGroup;
}

// ---- entering --------------------------------------------------------------------------------------

namespace {
// The sign over the next facility to build leaves the picture and comes back after it.
void ShowUnlockFacilitySign(bool visible) {
    if (UnlockFacilityUI::HasInstance()) UnlockFacilityUI::Instance()->SetVisibleInPicture(visible);
}
}  // namespace

void ScreenshotUI::ReadyScreenshot() {
    // A refused entry changes nothing and does not call onReady.
    if (!GameManager::IsScreenshotAvailable()) return;
    ScreenshotIsland& island = ScreenshotIslandPort::Get();
    island.ShowCatMealUI(false);
    ShowUnlockFacilitySign(false);
    // Entering again while the mode is on keeps what the first entry found.
    if (!ScreenshotReady()) requestsRanAtEntry_ = island.CatInteractionRequestsRunning();
    // The stop has to follow the question above: asked after it, the loop would no longer count as
    // running and leaving the mode would not restart it. The panel is switched on later for the
    // same reason, as ScreenshotReady reads its active state.
    island.StopCatInteractionRequests();
    island.HideCatRequestBubbles();
    gameObject()->SetActive(true);
    FadeIn();
    // Runs while the fades have only begun, not when the panel is fully visible.
    if (onReady) onReady();
}

void ScreenshotUI::FadeIn() {
    for (const Ref<CanvasGroup>& target : targetCanvasGroups) {
        CanvasGroup* g = target.get();
        if (!g) continue;
        // Touches are cut at once, so a HUD button cannot be pressed while it fades.
        g->interactable = false;
        g->blocksRaycasts = false;
        DOFade(g, 0.0f, FadeInOutTime);
    }
    if (CanvasGroup* own = canvasGroup.get()) DOFade(own, 1.0f, FadeInOutTime);
}

void ScreenshotUI::ShowShareHelpText() {
    SetShown(shareHelpText, true);
}

// ---- the shot ------------------------------------------------------------------------------------

void ScreenshotUI::OnShutter() {
    SoundManager::PlaySfx(SfxClip::photo);
    if (Screenshot* shot = screenshot.get()) {
        Ref<ScreenshotUI> self(this);
        // The routine runs on the shot, not on the panel, and OnShot comes later than this call's
        // return.
        shot->StartRoutine(shot->TakeScreenshot([self] {
            if (ScreenshotUI* ui = self.get()) ui->OnShot();
        }));
    }
    BlockTouches();
}

void ScreenshotUI::OnShot() {
    if (CanvasGroup* shutter = cameraShotButtonCanvas.get()) {
        DOFade(shutter, 0.0f, 0.5f);
        // The shutter stops taking taps before its fade ends, so the preview cannot start another
        // shot.
        shutter->interactable = false;
        shutter->blocksRaycasts = false;
    }
    if (ScreenshotPreviewer* previewer = screenshotPreviewer.get()) previewer->ShowPreviewCapture();
    if (ScreenshotWindowsPort::Get().IsScreenshotQuest()) ShowShareHelpText();
    screenshotTaken_ = true;
}

// ---- leaving -------------------------------------------------------------------------------------

void ScreenshotUI::Close() {
    Button* back = backButton.get();
    // On a hidden panel the button is not active, so the back key does nothing here.
    if (!back || !back->isActiveAndEnabled()) return;
    if (screenshotTaken_)
        BackToCaptureState(false);
    else
        UnreadyScreenshot(false);
    BlockTouches();
}

// Also called when no preview is up, by an immediate FadeOut. The flag only makes the shutter
// jump; the preview still takes its own half second to fade. The capture is kept until
// UnreadyScreenshot.
void ScreenshotUI::BackToCaptureState(bool immediate) {
    if (ScreenshotPreviewer* previewer = screenshotPreviewer.get()) previewer->HidePreviewCapture();
    SetShown(shareHelpText, false);
    if (CanvasGroup* shutter = cameraShotButtonCanvas.get()) {
        shutter->interactable = true;
        shutter->blocksRaycasts = true;
        if (immediate)
            shutter->set_alpha(1.0f);
        else
            DOFade(shutter, 1.0f, 0.5f);
    }
    screenshotTaken_ = false;
}

void ScreenshotUI::UnreadyScreenshot(bool immediate) {
    if (Screenshot* shot = screenshot.get()) shot->RemoveCapture();
    ScreenshotIsland& island = ScreenshotIslandPort::Get();
    island.ShowCatMealUI(true);
    ShowUnlockFacilitySign(true);
    if (requestsRanAtEntry_) island.RestartCatInteractionRequests();
    // Cleared so that leaving twice restarts the requests at most once.
    requestsRanAtEntry_ = false;
    FadeOut(immediate);
    if (!targetCanvasGroups.empty()) {
        // With the default time this is 0.5 seconds, or 0 when immediate.
        const float duration = GetFadeDuration(immediate);
        CameraController* cam = WorldCamera();
        if (ScreenshotWindowsPort::Get().IsCatWindowOpen()) {
            // Over a cat's window only the top bar comes back; these fades start after those of
            // FadeOut, so they decide the alphas.
            for (size_t i = 0; i < targetCanvasGroups.size(); ++i)
                if (CanvasGroup* g = targetCanvasGroups[i].get()) DOFade(g, i == 0 ? 1.0f : 0.0f, duration);
            if (cam) cam->SetFocusOffset(CameraController::ScreenOffsetY::cat);
        } else {
            // A camera that follows no target is left as it is.
            if (cam && cam->cameraTarget) cam->ExitFocus();
            for (const Ref<CanvasGroup>& target : targetCanvasGroups)
                if (CanvasGroup* g = target.get()) DOFade(g, 1.0f, duration);
        }
    }
    // Called as the fades start; the panel may still be active.
    if (onUnready) onUnready();
}

void ScreenshotUI::FadeOut(bool immediate) {
    // An immediate exit may come straight from the preview, without the step back that Close
    // makes, so the preview is put away here.
    if (immediate) BackToCaptureState(true);
    const float duration = GetFadeDuration(immediate);
    for (const Ref<CanvasGroup>& target : targetCanvasGroups) {
        CanvasGroup* g = target.get();
        if (!g) continue;
        // The callback keeps its own Ref, so it does not depend on the vector or on the group
        // still being there.
        Ref<CanvasGroup> group = target;
        DOFade(g, 1.0f, duration).OnComplete([group] {
            if (!group) return;
            // The HUD takes touches again only once it is fully back.
            group->interactable = true;
            group->blocksRaycasts = true;
        });
    }
    if (CanvasGroup* own = canvasGroup.get()) {
        Ref<GameObject> panel(gameObject());
        // The panel goes off after the fade, as switching it off now would cut the fade from view.
        DOFade(own, 0.0f, duration).OnComplete([panel] {
            if (panel) panel->SetActive(false);
        });
    }
}
