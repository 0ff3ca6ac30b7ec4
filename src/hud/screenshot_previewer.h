#pragma once
// ScreenshotPreviewer: the last shot shown as a tilted photo over a blurred picture of the screen.
// It slides in from the right while it fades in, tilted by a random angle of up to 5 degrees, and
// slides out to the left as it fades away.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RawImage;
class RectTransform;
}  // namespace engine

class CaptureAndBlurUI;
class Screenshot;

class ScreenshotPreviewer : public engine::Component {
public:
    engine::Ref<Screenshot> screenshot;
    engine::Ref<engine::RectTransform> canvasOverlay;
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<CaptureAndBlurUI> blurUI;
    engine::Ref<engine::GameObject> capturedImageContainer;
    engine::Ref<engine::CanvasGroup> capturedImageCanvas;
    engine::Ref<engine::RectTransform> frame;
    engine::Ref<engine::RawImage> capturedImage;
    float transitionTime = 0.5f;
    glm::vec3 destCapturedImagePos{0.0f};

    void ShowPreviewCapture();
    void HidePreviewCapture();
    // The previewer and the photo take the size of the overlay canvas.
    void UpdateUI();
    void BlurBackground();

    void Start() override;

private:
    // What the previewer does on its first frame: remember where the photo rests, hide it.
    void StartOnce();
    bool started_ = false;
};
