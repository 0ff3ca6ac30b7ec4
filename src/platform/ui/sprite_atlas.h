#pragma once
// Pictures made at start-up (icons, the UI skin) packed into a few large textures, so that a window
// full of them draws in a handful of batches.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

namespace engine {

// The sprite's own pixels cut out of its atlas page, for a surface that shows one picture (a board,
// a banner); a sprite that is not on a readable page answers its own texture. From a drawn-only page
// (see PixelTexture) each sprite is cut once while the page lives, read back from the attached
// renderer's GPU copy or the page read again once its pixels went; none (logged) when neither has them.
std::shared_ptr<Texture> SpriteOwnTexture(const Sprite& sprite);

// Shelf packing into square pages of `pageSize` pixels with `padding` clear pixels around every
// picture (so that filtering never reaches a neighbour). A picture bigger than a page is refused.
class SpriteAtlas {
public:
    explicit SpriteAtlas(std::string name, int pageSize = 2048, int padding = 2);

    // Copies the picture in and answers its sprite (size = the picture's, border for slicing);
    // an empty or too-big picture answers a sprite of that name without pixels (logged).
    Sprite Add(const std::string& name, const Bitmap& bitmap, glm::vec4 border = glm::vec4(0.0f));
    const std::vector<std::shared_ptr<PixelTexture>>& pages() const { return pages_; }

private:
    std::string name_;
    int pageSize_;
    int padding_;
    std::vector<std::shared_ptr<PixelTexture>> pages_;
    int penX_ = 0, penY_ = 0, shelfH_ = 0;
};

}  // namespace engine
