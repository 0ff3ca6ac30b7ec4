/*
 * Turns what is on the screen into a small blurred picture and fades it in on an image. One call
 * finds the cameras, has them drawn or takes the last frame, averages that into a few thousand
 * blocks at the usual size, blurs these and copies them into a new texture. A missing image, UI
 * camera or picture ends the call before the image is touched, so its earlier look stays. Only the
 * two camera references outlive a call, and all backdrops share them.
 */
#include "foundation/capture_and_blur_ui.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/static_state.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/ui/screen_capture.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {

// A reference tests false once its camera is destroyed, and that is what makes InitIf search again
// after the cameras were replaced.
struct SharedCameras {
    Ref<Camera> ui;
    Ref<Camera> background;
};
EngineStatic<SharedCameras> cameras_;

Camera* CameraOf(const char* objectName) {
    GameObject* go = GameObject::Find(objectName);
    return go ? go->GetComponent<Camera>() : nullptr;
}

}  // namespace

RgbImage RgbImage::Downscale(const PixelImage& picture, int w, int h) {
    RgbImage out(w, h);
    if (w <= 0 || h <= 0 || picture.width <= 0 || picture.height <= 0) return out;
    const size_t stride = static_cast<size_t>(picture.width) * 4;
    for (int y = 0; y < h; ++y) {
        // Each block ends where the next begins, so no row is skipped or counted twice: 1920 rows
        // onto 115 give rows 0 to 15, then 16 to 32. When the picture is smaller than the target,
        // the maximum keeps a block one row high; an empty one would divide by zero below.
        const int y0 = y * picture.height / h, y1 = std::max(y0 + 1, (y + 1) * picture.height / h);
        for (int x = 0; x < w; ++x) {
            const int x0 = x * picture.width / w, x1 = std::max(x0 + 1, (x + 1) * picture.width / w);
            uint32_t r = 0, g = 0, b = 0;
            for (int sy = y0; sy < y1; ++sy) {
                // The picture's rows run top-down; ours bottom-up.
                const uint8_t* p = picture.rgba.data() + (picture.height - 1 - sy) * stride + x0 * 4;
                for (int sx = x0; sx < x1; ++sx, p += 4) {
                    r += p[0];
                    g += p[1];
                    b += p[2];
                }
            }
            // One division both averages the block and brings bytes to 0..1. The 32-bit sums hold
            // for blocks of up to about 16.8 million pixels.
            const float n = 255.0f * static_cast<float>((y1 - y0) * (x1 - x0));
            out.At(x, y) = glm::vec3(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)) / n;
        }
    }
    return out;
}

bool CaptureAndBlurUI::InitIf() {
    SharedCameras& c = *cameras_;
    if (!c.ui) c.ui = CameraOf("UICamera");
    // A missing background camera is no failure; it stays empty and is looked for again at the
    // next call.
    if (!c.background) c.background = CameraOf("BackgroundCamera");
    if (!c.ui) {
        Log::Warning("CaptureAndBlurUI: no \"UICamera\" in the scene; the window opens without its backdrop");
        return false;
    }
    return true;
}

// Does not search: null until InitIf has found the camera, and again once it is destroyed.
Camera* CaptureAndBlurUI::uiCamera() {
    return cameras_->ui.get();
}
Camera* CaptureAndBlurUI::backgroundCamera() {
    return cameras_->background.get();
}

bool CaptureAndBlurUI::GetCaptureImage(RgbImage& out) const {
    // The fraction is cut off: 0.06 x 1080 = 64.8 gives 64. A tiny screen or scale can thus reach
    // 0, which is refused below.
    const int w = static_cast<int>(resolutionScale * static_cast<float>(Screen::width()));
    const int h = static_cast<int>(resolutionScale * static_cast<float>(Screen::height()));
    if (w <= 0 || h <= 0) return false;
    std::optional<PixelImage> picture;
    if (ScreenCapture::HasCameraSource()) {
        // The cameras the mode names, drawn now: the background and the main camera for the world,
        // the UI camera for the UI (windows open on the overlay layer, which it does not draw).
        std::vector<Camera*> world;
        if (screenShotMode == ScreenShotMode::All || screenShotMode == ScreenShotMode::MainCamera) {
            if (Camera* background = backgroundCamera()) world.push_back(background);
            // When the background camera is also the main one, it is listed only once.
            if (Camera* main = Camera::main(); main && main != backgroundCamera()) world.push_back(main);
        }
        const bool ui = screenShotMode == ScreenShotMode::All || screenShotMode == ScreenShotMode::UICamera;
        picture = ScreenCapture::RenderCameras(world, ui ? uiCamera() : nullptr, w, h);
    } else {
        // No renderer that draws cameras on demand: the last frame drawn stands in for them.
        picture = ScreenCapture::LastFrame();
    }
    if (!picture) return false;
    // Runs even for a picture that already has the wanted size: each block is then a single pixel,
    // and the call still turns the rows bottom-up and the bytes into floats.
    out = RgbImage::Downscale(*picture, w, h);
    return true;
}

RgbImage CaptureAndBlurUI::OneDimensialBlur(const RgbImage& image, int radius, bool horizontal) {
    RgbImage out(image.width, image.height);
    const int lines = horizontal ? image.height : image.width;
    const int length = horizontal ? image.width : image.height;
    if (length <= 0) return out;
    const float windowSize = static_cast<float>(2 * radius + 1);
    auto read = [&](int line, int i) -> const glm::vec3& {
        // Clamping also covers a radius larger than the line, where the window hangs over both
        // ends.
        const int c = std::clamp(i, 0, length - 1);
        return horizontal ? image.At(c, line) : image.At(line, c);
    };
    for (int line = 0; line < lines; ++line) {
        glm::vec3 sum(0.0f);
        for (int i = 0; i < length; ++i) {
            // Only the first pixel adds up its whole window; later ones adjust that sum, so the
            // cost per pixel does not grow with the radius.
            if (i == 0) {
                for (int k = -radius; k <= radius; ++k) sum += read(line, k);
            } else {
                // The pixel leaving the window goes out and the one entering comes in: with radius
                // 2, moving to i = 3 drops pixel 0 and adds pixel 5. Both come from the input, so
                // the output must be a separate image.
                sum -= read(line, i - radius - 1);
                sum += read(line, i + radius);
            }
            (horizontal ? out.At(i, line) : out.At(line, i)) = sum / windowSize;
        }
    }
    return out;
}

// Two passes per round give the same result as a square box at far less cost. Each round spreads
// colour by `radius` pixels, so radius 2 and two rounds reach 4 pixels. No rounds give a plain
// copy.
RgbImage CaptureAndBlurUI::Blur(const RgbImage& image, int radius, int iterations) {
    RgbImage result = image;
    for (int i = 0; i < iterations; ++i) {
        result = OneDimensialBlur(result, radius, true);
        result = OneDimensialBlur(result, radius, false);
    }
    return result;
}

void CaptureAndBlurUI::StartCaptureAndBlur() {
    if (!blurImage) return;
    if (!InitIf()) return;
    RgbImage capture;
    if (!GetCaptureImage(capture)) {
        Log::Info("CaptureAndBlurUI: no picture of the screen yet; the window opens without its backdrop");
        return;
    }
    const RgbImage blurred = Blur(capture, radius, iterations);

    auto texture = PixelTexture::Create(blurred.width, blurred.height, "popup backdrop");
    for (size_t i = 0; i < blurred.pixels.size(); ++i) {
        // Rounding in the running sums can push a value slightly outside 0..1, and a number beyond
        // 0..255 does not fit the byte it is cast to.
        const glm::vec3 c = glm::clamp(blurred.pixels[i], glm::vec3(0.0f), glm::vec3(1.0f));
        uint8_t* out = &texture->pixels.rgba[i * 4];
        out[0] = static_cast<uint8_t>(std::lround(c.r * 255.0f));
        out[1] = static_cast<uint8_t>(std::lround(c.g * 255.0f));
        out[2] = static_cast<uint8_t>(std::lround(c.b * 255.0f));
        out[3] = 255;
    }
    Sprite sprite;
    sprite.name = texture->name;
    sprite.size = {static_cast<float>(blurred.width), static_cast<float>(blurred.height)};
    sprite.pixelsPerUnit = 100.0f;
    sprite.texture = texture;
    blurImage->set_sprite(sprite);
    blurImage->type = Image::Type::Simple;
    // Set before the fade so that it starts from transparent white, whatever colour the image had;
    // the fade itself runs on after this call returns.
    blurImage->set_color({1, 1, 1, 0});
    DOColor(blurImage.get(), {1, 1, 1, 1}, duration);
}
