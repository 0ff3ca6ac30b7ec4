/*
 * Keeps two independent callbacks, one for the last frame and one for drawing chosen cameras, and
 * forwards requests to whichever is installed.
 */
#include "platform/ui/screen_capture.h"

#include "platform/core/static_state.h"

namespace engine {

namespace {
EngineStatic<ScreenCapture::Source> source_;
EngineStatic<ScreenCapture::CameraSource> cameraSource_;
}  // namespace

void ScreenCapture::SetSource(Source source) {
    *source_ = std::move(source);
}

bool ScreenCapture::HasSource() {
    return static_cast<bool>(*source_);
}

std::optional<PixelImage> ScreenCapture::LastFrame() {
    // Calling an empty std::function would throw, so a missing source is reported as no picture.
    if (!*source_) return std::nullopt;
    return (*source_)();
}

void ScreenCapture::SetCameraSource(CameraSource source) {
    *cameraSource_ = std::move(source);
}

bool ScreenCapture::HasCameraSource() {
    return static_cast<bool>(*cameraSource_);
}

std::optional<PixelImage> ScreenCapture::RenderCameras(const std::vector<Camera*>& worldCameras,
                                                       const Camera* uiCamera, int width, int height) {
    // The size is checked here so that a source is never asked for an empty picture.
    if (!*cameraSource_ || width <= 0 || height <= 0) return std::nullopt;
    return (*cameraSource_)(worldCameras, uiCamera, width, height);
}

}  // namespace engine
