#pragma once
// Draws the UI: every canvas in draw order (the reverse of the event system's hit order, so what a
// tap hits is what is seen on top), with canvas group alpha, masks as scissor rectangles, and the
// texts' glyphs from the very fonts that measure them.
//
// Approximations, kept on purpose:
// - masks (RectMask2D, Mask) clip to the screen-axis bounds of their rectangle; a rotated mask clips
//   to its bounding box, and Mask does not use its graphic's shape;
// - radial fills are fans of triangles from the fill centre to the rectangle's edge (exact at the
//   corners, straight between samples every 7.5 degrees); horizontal and vertical fills are exact;
// - tiled images draw stretched; rich-text tags are hidden but their colours and sizes not applied;
//   best-fit texts draw at their font size;
// - a sprite or texture with no pixels (no image file shipped) draws as its colour: the placeholder;
//   pictures made on the CPU (PixelTexture) are uploaded when first drawn.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/gl_context.h"
#include "platform/render/png_io.h"
#include "platform/render/renderer_2d.h"
#include "platform/render/world_renderer.h"

namespace engine {

class Engine;
class Camera;
class Canvas;
class Font;
class GlyphAtlas;
class PixelUploads;

class UIRenderer {
public:
    // Uses the current GL context; check ok().
    UIRenderer();
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;
    bool ok() const;

    // Clears the bound framebuffer (of this size in pixels) unless told not to (the world is already
    // drawn under it), and draws every canvas.
    void Draw(int width, int height, bool clear = true);

    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Faint checks over placeholder sprites (a named sprite without pixels), to spot them in a picture.
    bool checkerPlaceholders = false;
    // When set, only the root canvases it accepts are drawn (a capture of one camera's UI).
    std::function<bool(const Canvas& rootCanvas)> canvasFilter;

    Renderer2D& renderer() { return *renderer_; }
    // A part of a picture's pixels (rows bottom-up) read from this renderer's GPU copy of it, on the
    // context the renderer draws with (current); nothing when it holds no copy of that version.
    std::optional<Bitmap> ReadBack(const PixelTexture& picture, int x, int y, int width, int height) const;

private:
    std::unique_ptr<Renderer2D> renderer_;
    std::unique_ptr<GlyphAtlas> glyphs_;
    std::unique_ptr<PixelUploads> uploads_;
    std::shared_ptr<GpuTexture> checker_;
    // The vignette's darkening towards the edges, as alpha.
    std::shared_ptr<GpuTexture> vignette_;
};

// The picture of a running game: the world as its cameras see it, then the UI over it, drawn at the
// screen's size (Screen::width x height) into an off-screen target at the engine's Render phase. Headless it
// owns an EGL surfaceless context; in a window it uses the host's context and the host presents the target
// with Present().
class ScreenRenderer {
public:
    static std::unique_ptr<ScreenRenderer> CreateHeadless();
    static std::unique_ptr<ScreenRenderer> CreateForCurrentContext();
    ~ScreenRenderer();

    // Registers the FramePhase::Render hook on the engine (rendering runs when the engine asks:
    // RequestRender() headless, every frame with set_renderEveryFrame(true)).
    void Attach(Engine& engine);
    void Detach();
    // The renderer attached to the running engine, if any (the game reads the screen back through it).
    static ScreenRenderer* Attached();

    // Draws the current state of the UI now.
    void RenderFrame();
    // The last frame drawn (none before the first).
    std::optional<PixelImage> ReadLastFrame() const;
    // Draws these world cameras (in order) and the UI that `uiCamera` draws into a picture of its own
    // now (see ScreenCapture::RenderCameras); the screen's picture is left as it is.
    std::optional<PixelImage> RenderCamerasNow(const std::vector<Camera*>& worldCameras,
                                               const Camera* uiCamera, int width, int height);
    // Writes the last frame drawn as PNG; false (logged) when there is none or the file fails.
    bool SaveLastFrame(const std::string& path) const;
    // Copies the last frame to the window framebuffer of this size.
    void Present(int drawableWidth, int drawableHeight) const;

    // A part of a picture's pixels from this renderer's GPU copy (UIRenderer::ReadBack), its
    // context made current first: a drawn-only atlas page whose host pixels were let go.
    std::optional<Bitmap> ReadBack(const PixelTexture& picture, int x, int y, int width, int height) const;

    UIRenderer& ui() { return *ui_; }
    WorldRenderer& world() { return *world_; }
    const std::string& contextDescription() const { return description_; }
    // Makes the renderer's context current (for reading render textures back).
    bool MakeCurrent() const { return context_ && context_->MakeCurrent(); }

private:
    ScreenRenderer() = default;
    bool Init();
    std::unique_ptr<GLContext> context_;
    std::unique_ptr<UIRenderer> ui_;
    std::unique_ptr<WorldRenderer> world_;
    // The world at the quality's rendering resolution, when that is below the screen's.
    std::unique_ptr<RenderTarget> scaledWorld_;
    std::unique_ptr<RenderTarget> target_;
    std::string description_;
    Engine* engine_ = nullptr;
    int hook_ = -1;
    bool drawn_ = false;
};

// Renders the engine's current UI once (headless context) and writes it to a PNG file.
bool RenderScreenshot(const std::string& path);

}  // namespace engine
