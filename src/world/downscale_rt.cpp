#include "world/downscale_rt.h"

#include <algorithm>

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/graphic.h"
#include "world/graphic_setting_manager.h"

void DownscaleRT::CreateRT(float scale) {
    const float dpi = engine::Screen::dpi();
    // The cap at 1 keeps low-density screens from being enlarged, and an unknown dpi counts as 1.
    // With targetDPI 320, dpi 640 and scale 1 the factor is 0.5, so 1920 x 1080 becomes 960 x 540.
    const float factor = std::min(1.0f, dpi > 0 ? GraphicSettingManager::targetDPI / dpi : 1.0f) * scale;
    const int width = static_cast<int>(static_cast<float>(engine::Screen::width()) * factor);
    const int height = static_cast<int>(static_cast<float>(engine::Screen::height()) * factor);
    Attach(width, height);
    renderTextrue = rt;
}

void DownscaleRT::CreateRT(int width, int height) {
    Attach(width, height);
}

void DownscaleRT::Attach(int width, int height) {
    engine::Log::Info("Rez w : " + std::to_string(engine::Screen::width()) +
                      " h : " + std::to_string(engine::Screen::height()) + "  w: " + std::to_string(width) +
                      "  h: " + std::to_string(height));
    // Truncation to int can turn a tiny scale into 0, so the size is checked before a texture is
    // made.
    if (width <= 0 || height <= 0) {
        engine::Log::Error("DownscaleRT: no render texture of " + std::to_string(width) + " x " +
                           std::to_string(height));
        return;
    }
    rt = engine::RenderTexture::Create(width, height, 24, "DownscaleRT");
    if (engine::Camera* camera = GetComponent<engine::Camera>()) camera->targetTexture = rt;
    if (!canvas && !canvasForRT.empty()) {
        if (engine::Prefab prefab = engine::Resources::Load(canvasForRT))
            canvas = engine::Ref<engine::GameObject>(engine::Instantiate(prefab));
    }
    if (canvas)
        if (auto* image = canvas->GetComponentInChildren<engine::RawImage>(true)) image->texture = rt;
}

void DownscaleRT::ReleaseRT() {
    // Without a target texture the camera draws to the screen again.
    if (engine::Camera* camera = GetComponent<engine::Camera>()) camera->targetTexture.reset();
    if (canvas) engine::Destroy(canvas.get());
    canvas = {};
    rt.reset();
}

void UnlockFPSLimit::Start() {
    engine::Application::set_targetFrameRate(300);
}
