#pragma once
// DownscaleRT renders its camera into a reduced render texture shown full screen on a canvas;
// UnlockFPSLimit raises the frame-rate cap.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/render/texture.h"

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

class DownscaleRT : public engine::Component {
public:
    std::shared_ptr<engine::RenderTexture> rt;
    // The template of a canvas holding a raw image, by resource path.
    std::string canvasForRT;
    engine::Ref<engine::GameObject> canvas;
    std::shared_ptr<engine::RenderTexture> renderTextrue;
    FilterMode renderTextureFilter = FilterMode::Bilinear;

    // The display's size times min(1, 320 / dpi) times `scale`.
    void CreateRT(float scale);
    void CreateRT(int width, int height);
    void ReleaseRT();

    void OnDisable() override { ReleaseRT(); }

private:
    void Attach(int width, int height);
};

class UnlockFPSLimit : public engine::Component {
public:
    void Start() override;
};
