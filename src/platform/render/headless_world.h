#pragma once
// The world drawn off-screen on its own: a surfaceless context, a target with depth and a world
// renderer, for render tests and tools that want pictures of the world without the UI.
#include <memory>
#include <string>

#include "platform/render/gl_context.h"
#include "platform/render/png_io.h"
#include "platform/render/renderer_2d.h"
#include "platform/render/world_renderer.h"

namespace engine {

class HeadlessWorld {
public:
    // Null (with the reason in *why) when there is no headless rendering here.
    static std::unique_ptr<HeadlessWorld> Open(int width, int height, std::string* why = nullptr);
    ~HeadlessWorld();

    // Draws every camera and reads the screen's picture back.
    PixelImage Draw();
    WorldRenderer& world() { return *world_; }
    unsigned framebuffer() const { return target_->framebuffer(); }

private:
    HeadlessWorld() = default;
    int width_ = 0, height_ = 0;
    std::unique_ptr<GLContext> context_;
    std::unique_ptr<RenderTarget> target_;
    std::unique_ptr<WorldRenderer> world_;
};

}  // namespace engine
