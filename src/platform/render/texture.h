#pragma once
// Texture handles. The pixels belong to the renderer; the platform's other layers only name them.
#include <memory>
#include <string>

namespace engine {

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    virtual ~Texture() = default;
};

// An off-screen target a camera can render into.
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
};

}  // namespace engine
