/*
 * Shows the last shot and puts it away again. ShowPreviewCapture sizes the photo, asks for the
 * blur, switches the container on, gives the image a fresh texture and starts the tweens;
 * HidePreviewCapture drops the texture, fades, and switches the container off once the fade ends.
 * Both place the frame from destCapturedImagePos, which StartOnce reads a single time before the
 * first show.
 */
#include "hud/screenshot_previewer.h"

#include "foundation/capture_and_blur_ui.h"
#include "platform/core/core.h"
#include "platform/render/png_io.h"
#include "platform/render/texture.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tweens.h"
#include "world/screenshot.h"

using namespace engine;

namespace {

// The shot as a texture the photo can show (its rows turned bottom-up, as textures have them).
std::shared_ptr<Texture> ShotTexture(const PixelImage& shot) {
    auto texture = PixelTexture::Create(shot.width, shot.height, "screenshot");
    for (int y = 0; y < shot.height; ++y) {
        const uint8_t* row = shot.At(0, y);
        // Four bytes per pixel, so a shot 270 wide copies 1080 bytes a row. The texture holds its
        // own pixels, so the photo stays when the capture is let go.
        std::copy(row, row + static_cast<size_t>(shot.width) * 4, texture->pixels.At(0, y));
    }
    return texture;
}

}  // namespace

void ScreenshotPreviewer::Start() {
    StartOnce();
}

void ScreenshotPreviewer::StartOnce() {
    // Start and the first show both come here. Without the flag, a Start that ran after the show
    // would hide the photo again.
    if (started_) return;
    started_ = true;
    if (GameObject* container = capturedImageContainer.get()) {
        if (auto* rt = dynamic_cast<RectTransform*>(container->transform()))
            destCapturedImagePos = glm::vec3(rt->anchoredPosition(), 0.0f);
        container->SetActive(false);
    }
    if (CanvasGroup* group = capturedImageCanvas.get()) {
        group->set_alpha(0.0f);
        group->interactable = true;
        group->blocksRaycasts = true;
    }
}

void ScreenshotPreviewer::UpdateUI() {
    RectTransform* overlay = canvasOverlay.get();
    if (!overlay) return;
    const glm::vec2 size = overlay->rect().size();
    if (RectTransform* r = rect.get()) r->set_sizeDelta(size);
    if (RawImage* image = capturedImage.get())
        if (auto* rt = dynamic_cast<RectTransform*>(image->transform())) rt->set_sizeDelta(size);
}

void ScreenshotPreviewer::BlurBackground() {
    if (CaptureAndBlurUI* blur = blurUI.get(); blur && blur->enabled()) blur->StartCaptureAndBlur();
}

void ScreenshotPreviewer::ShowPreviewCapture() {
    StartOnce();
    UpdateUI();
    BlurBackground();
    if (GameObject* container = capturedImageContainer.get()) container->SetActive(true);
    if (RawImage* image = capturedImage.get()) {
        Screenshot* shot = screenshot.get();
        image->texture = shot && shot->capture ? ShotTexture(*shot->capture) : nullptr;
    }
    if (RectTransform* f = frame.get()) {
        const glm::vec2 rest(destCapturedImagePos);
        // With a rest of 0 the frame starts at x 100 and ends at 0, and hiding sends it on to
        // -100. Counting from the stored rest keeps repeated shows from drifting.
        f->set_anchoredPosition(rest + glm::vec2(100, 0));
        DOAnchorPos(f, rest, transitionTime);
        DOLocalRotate(f, {0, 0, Random::Range(-5.0f, 5.0f)}, 0.5f);
    }
    if (CanvasGroup* group = capturedImageCanvas.get()) DOFade(group, 1.0f, 0.5f);
}

void ScreenshotPreviewer::HidePreviewCapture() {
    if (RawImage* image = capturedImage.get()) image->texture = nullptr;
    if (RectTransform* f = frame.get())
        DOAnchorPos(f, glm::vec2(destCapturedImagePos) + glm::vec2(-100, 0), 0.5f);
    if (CanvasGroup* group = capturedImageCanvas.get()) {
        // The callback holds a Ref to the container and nothing of the previewer, so it can still
        // run when either is gone.
        Ref<GameObject> container = capturedImageContainer;
        DOFade(group, 0.0f, 0.5f).OnComplete([container] {
            if (container) container->SetActive(false);
        });
    }
}
