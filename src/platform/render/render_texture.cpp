/*
 * Gives RenderTexture its GPU target and the ways to read it back. Create has to succeed first:
 * until then there is no target, so the texture id is 0 and reading yields nothing.
 */
#include "platform/core/log.h"
#include "platform/render/png_io.h"
#include "platform/render/renderer_2d.h"
#include "platform/render/texture.h"

namespace engine {

bool RenderTexture::Create() {
    if (target && target->width() == width && target->height() == height) return true;
    // Built aside and assigned only on success, so a failed resize keeps the old target.
    std::shared_ptr<RenderTarget> made(RenderTarget::Create(width, height, depth > 0).release());
    if (!made) {
        Log::Error("RenderTexture " + name + ": the target could not be made");
        return false;
    }
    target = std::move(made);
    return true;
}

unsigned RenderTexture::colourTextureId() const {
    // Renderer2D takes an id of 0 as a request for its plain white texture.
    return target ? target->colourTexture() : 0;
}

std::optional<PixelImage> RenderTexture::ReadPixels() const {
    if (!target) return std::nullopt;
    return target->ReadPixels();
}

bool RenderTexture::SaveToPng(const std::string& path) const {
    auto img = ReadPixels();
    if (!img) {
        Log::Error("RenderTexture " + name + ": nothing was drawn to write to " + path);
        return false;
    }
    return WritePngFile(*img, path);
}

}  // namespace engine
