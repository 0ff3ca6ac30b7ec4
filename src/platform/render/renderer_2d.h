#pragma once
// A small batched 2D renderer on OpenGL ES 3 (or desktop GL 3.3 core), drawing in screen pixels
// with the origin at the bottom-left corner.
//
// Every quad is colour x texture, straight (not premultiplied) alpha. Quads are gathered and drawn
// in as few calls as the texture and scissor changes allow. The renderer draws with the context that
// is current when it is made and used; it never makes a context itself.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/png_io.h"
#include "platform/render/rect.h"
#include "platform/render/texture.h"

namespace engine {

// A texture with pixels on the GPU. Alpha-only textures (glyph atlases) keep one byte per pixel and
// draw as white with that alpha.
class GpuTexture : public Texture {
public:
    ~GpuTexture() override;
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    static std::shared_ptr<GpuTexture> CreateRGBA(int width, int height, const uint8_t* rgba,
                                                  std::string name = {});
    static std::shared_ptr<GpuTexture> CreateAlpha(int width, int height, const uint8_t* alpha,
                                                   std::string name = {});
    // Replaces a part of the pixels (rows bottom-up, the texture's own format).
    void Update(int x, int y, int width, int height, const uint8_t* pixels);
    // A part of a colour texture's pixels as they are on the GPU (rows bottom-up, as uploaded), read
    // on the context it was made in, which must be current; nothing (logged) when it cannot be read.
    std::optional<Bitmap> ReadPixels(int x, int y, int width, int height) const;

    unsigned id() const { return id_; }
    bool alphaOnly() const { return alphaOnly_; }

private:
    GpuTexture() = default;
    static std::shared_ptr<GpuTexture> Create(int width, int height, bool alphaOnly, const uint8_t* pixels,
                                              std::string name);
    unsigned id_ = 0;
    bool alphaOnly_ = false;
};

// An off-screen colour target, with a depth buffer when asked for (world pictures).
class RenderTarget {
public:
    static std::unique_ptr<RenderTarget> Create(int width, int height, bool withDepth = false);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    unsigned framebuffer() const { return fbo_; }
    unsigned colourTexture() const { return colour_; }
    bool hasDepth() const { return depth_ != 0; }
    void Bind() const;
    // Reads the pixels back (rows top-down, ready for PNG).
    PixelImage ReadPixels() const;
    // Copies the picture to the window's framebuffer (0), scaled to its size.
    void BlitToDefault(int windowWidth, int windowHeight) const;
    // Copies the picture into another framebuffer of this size, scaled (linear filtering).
    void BlitTo(unsigned framebuffer, int width, int height) const;

private:
    RenderTarget() = default;
    int width_ = 0, height_ = 0;
    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
};

class Renderer2D {
public:
    // Compiles the shaders for the current context; check ok().
    Renderer2D();
    ~Renderer2D();
    Renderer2D(const Renderer2D&) = delete;
    Renderer2D& operator=(const Renderer2D&) = delete;
    bool ok() const { return program_ != 0; }

    // Starts a picture on the bound framebuffer of this size; Clear fills it.
    void Begin(int width, int height);
    void Clear(glm::vec4 colour);
    // Corners in pixels: bottom-left, top-left, top-right, bottom-right. uv: x, y, width, height.
    void DrawQuad(const std::array<glm::vec2, 4>& corners, glm::vec4 colour, const Texture* texture = nullptr,
                  glm::vec4 uv = {0, 0, 1, 1});
    void DrawRect(const Rect& r, glm::vec4 colour, const Texture* texture = nullptr,
                  glm::vec4 uv = {0, 0, 1, 1});
    void DrawTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 colour, glm::vec2 uva = {},
                      glm::vec2 uvb = {}, glm::vec2 uvc = {}, const Texture* texture = nullptr);
    // Limits drawing to a pixel rectangle (none: the whole target).
    void SetScissor(std::optional<Rect> area);
    void Flush();
    void End() { Flush(); }

    const std::shared_ptr<GpuTexture>& whiteTexture() const { return white_; }
    int drawCalls() const { return drawCalls_; }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    void Use(const Texture* texture);
    void Push(const Vertex& v) { vertices_.push_back(v); }

    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    int uViewSize_ = -1, uTexture_ = -1, uAlphaOnly_ = -1;
    int width_ = 0, height_ = 0;
    std::shared_ptr<GpuTexture> white_;
    unsigned currentId_ = 0;
    bool currentAlphaOnly_ = false;
    std::vector<Vertex> vertices_;
    int drawCalls_ = 0;
};

}  // namespace engine
