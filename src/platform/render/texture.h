#pragma once
// Texture handles. The pixels belong to the renderer; the platform's other layers only name them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class RenderTarget;
struct PixelImage;

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    virtual ~Texture() = default;
};

// An off-screen target a camera can render into (the blurred backdrop of windows, screenshots,
// thumbnails). Its GPU framebuffer is made on the current context by Create() or by the first
// camera that draws into it; a UI raw image showing it draws the camera's last picture.
struct RenderTexture : Texture {
    int depth = 24;
    static std::shared_ptr<RenderTexture> Create(int w, int h, int depthBits = 24, std::string name = {}) {
        auto t = std::make_shared<RenderTexture>();
        t->width = w;
        t->height = h;
        t->depth = depthBits;
        t->name = std::move(name);
        return t;
    }

    // Makes the GPU target now (a GL context must be current); false when it cannot be made.
    bool Create();
    bool IsCreated() const { return static_cast<bool>(target); }
    void Release() { target.reset(); }
    // The colour texture on the GPU, 0 before it is made.
    unsigned colourTextureId() const;
    // The pixels (rows from the top), none before anything was drawn into it.
    std::optional<PixelImage> ReadPixels() const;
    // Writes the pixels as PNG; false (logged) when there are none or the file fails.
    bool SaveToPng(const std::string& path) const;

    std::shared_ptr<RenderTarget> target;
};

// An 8-bit straight-alpha RGBA picture, rows from the bottom up (as texture coordinates grow).
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Bitmap() = default;
    Bitmap(int w, int h)
        : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
    uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4]; }
    const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4];
    }
    bool empty() const { return width <= 0 || height <= 0; }
    bool valid() const {
        return !empty() && rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    }
};

// A picture made on the CPU (icon atlases, the UI skin). The renderer uploads it when it first draws
// it, and again after `version` changes.
//
// A picture that is only ever drawn once it is made (a finished atlas page) is marked `drawnOnly`:
// the renderer that puts it on the GPU then lets the pixels here go, as soon as nobody reads them off
// the main thread any more (`readers`: the cache writer holds it until its file is written). Whoever
// needs them after that has them back from that renderer's GPU copy (ScreenRenderer::ReadBack), or
// else from `reload` (the page read again from its cache file).
struct PixelTexture : Texture {
    Bitmap pixels;
    uint64_t version = 0;
    bool drawnOnly = false;
    std::weak_ptr<const void> readers;
    // The pixels as they were made, read again; nothing (logged) when they cannot be had.
    std::function<std::optional<Bitmap>()> reload;

    // Whether the pixels may go now that a renderer holds this version of them on the GPU.
    bool MayLetPixelsGo() const { return drawnOnly && readers.expired() && !pixels.rgba.empty(); }
    void LetPixelsGo() { pixels = Bitmap{}; }
    // The pixels were let go: only a renderer's copy, or `reload`, has them.
    bool pixelsLetGo() const { return drawnOnly && !pixels.valid(); }
    // The pixels read again through `reload`; nothing when there is no way to.
    std::optional<Bitmap> ReadAgain() const { return reload ? reload() : std::nullopt; }
    static std::shared_ptr<PixelTexture> Create(int w, int h, std::string name = {}) {
        auto t = std::make_shared<PixelTexture>();
        t->width = w;
        t->height = h;
        t->name = std::move(name);
        t->pixels = Bitmap(w, h);
        return t;
    }
};

}  // namespace engine
