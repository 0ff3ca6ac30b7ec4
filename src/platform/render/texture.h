#pragma once
// Texture handles. The pixels belong to the renderer; the platform's other layers only name them.
#include <memory>
#include <optional>
#include <string>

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

}  // namespace engine
