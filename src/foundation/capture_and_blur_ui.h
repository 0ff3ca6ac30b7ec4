#pragma once
// The blurred backdrop of a window: a small copy of the screen, blurred on the processor with a
// separable box blur and faded in as the sprite of a full-screen image.
//
// The copy is 6 % of the screen in each direction (64 x 115 on a 1080 x 1920 screen): the screen
// renderer draws the cameras the capture mode names into a picture of their own (the world straight
// at that size; with the UI, at the screen's size, then scaled down). Without a renderer that draws
// cameras on demand, the last frame drawn stands in for them. The scene must hold an object named
// "UICamera"; without one the backdrop is skipped with a warning and the window opens without it.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/png_io.h"

namespace engine {
class Camera;
class Image;
}  // namespace engine

enum class ScreenShotMode : int { All = 0, MainCamera = 1, UICamera = 2 };

// Red, green and blue in 0..1, rows from the bottom up.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<glm::vec3> pixels;

    RgbImage() = default;
    RgbImage(int w, int h, glm::vec3 fill = glm::vec3(0.0f))
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    glm::vec3& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const glm::vec3& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // The average colour of each block of the picture, `w` x `h` blocks.
    static RgbImage Downscale(const engine::PixelImage& picture, int w, int h);
};

class CaptureAndBlurUI : public engine::Component {
public:
    engine::Ref<engine::Image> blurImage;
    ScreenShotMode screenShotMode = ScreenShotMode::All;
    float duration = 0.3f;
    int radius = 2;
    int iterations = 2;
    float resolutionScale = 0.06f;

    // Capture, blur and fade in, all within this call.
    void StartCaptureAndBlur();
    // Finds the cameras shared by every backdrop ("UICamera", and "BackgroundCamera" when present);
    // false (warned) when there is no UI camera.
    static bool InitIf();
    static engine::Camera* uiCamera();
    static engine::Camera* backgroundCamera();
    // The small picture of the screen; none when no frame is available.
    bool GetCaptureImage(RgbImage& out) const;

    // The blur: `iterations` times a horizontal then a vertical pass of a box 2 x radius + 1 wide.
    static RgbImage Blur(const RgbImage& image, int radius, int iterations);
    // One pass along rows (horizontal) or columns, with running sums; pixels beyond an edge repeat
    // the edge pixel.
    static RgbImage OneDimensialBlur(const RgbImage& image, int radius, bool horizontal);
};
