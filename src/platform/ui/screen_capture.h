#pragma once
// The last picture of the screen, for effects that show what lies behind a window (the blurred
// backdrop). The screen renderer installs the source while it is attached to the engine; without
// one (headless runs that take no pictures, most tests) there is no picture.
//
// The screen renderer also draws chosen cameras now, into a picture of their own: the world cameras
// in the order given, then the UI canvases that `uiCamera` draws (canvases in camera mode on that
// camera; overlay canvases, where windows open, are not in it). Without the UI the picture has the
// asked size; with it, the screen's size.
#include <functional>
#include <optional>
#include <vector>

#include "platform/render/png_io.h"

namespace engine {

class Camera;

class ScreenCapture {
public:
    using Source = std::function<std::optional<PixelImage>()>;
    static void SetSource(Source source);
    static bool HasSource();
    // The last frame drawn, or none.
    static std::optional<PixelImage> LastFrame();

    using CameraSource = std::function<std::optional<PixelImage>(
        const std::vector<Camera*>& worldCameras, const Camera* uiCamera, int width, int height)>;
    static void SetCameraSource(CameraSource source);
    static bool HasCameraSource();
    // The cameras drawn now, or none (no renderer, nothing to draw).
    static std::optional<PixelImage> RenderCameras(const std::vector<Camera*>& worldCameras,
                                                   const Camera* uiCamera, int width, int height);
};

}  // namespace engine
