/*
 * Copies bitmaps into shared square pages, and cuts such a region out again as a texture of its
 * own. Add moves a pen along a shelf, then to a new shelf, then to a new page. Only the last page
 * is written to, so room left on earlier ones is not used again.
 */
#include "platform/ui/sprite_atlas.h"

#include <algorithm>
#include <cstring>

#include "platform/core/log.h"

namespace engine {

std::shared_ptr<Texture> SpriteOwnTexture(const Sprite& sprite) {
    auto atlas = std::dynamic_pointer_cast<PixelTexture>(sprite.texture);
    if (!atlas || !atlas->pixels.valid()) return sprite.texture;
    const Bitmap& from = atlas->pixels;
    const int x0 = std::clamp(static_cast<int>(sprite.uv.x * from.width), 0, from.width);
    const int y0 = std::clamp(static_cast<int>(sprite.uv.y * from.height), 0, from.height);
    // The z and w of uv are a width and height, not a far corner. Clamping them to what remains
    // after x0 and y0 keeps the row copies inside the page.
    const int w = std::clamp(static_cast<int>(sprite.uv.z * from.width), 0, from.width - x0);
    const int h = std::clamp(static_cast<int>(sprite.uv.w * from.height), 0, from.height - y0);
    if (w <= 0 || h <= 0) return sprite.texture;
    auto out = PixelTexture::Create(w, h, sprite.name);
    for (int y = 0; y < h; ++y)
        std::copy_n(from.At(x0, y0 + y), static_cast<size_t>(w) * 4, out->pixels.At(0, y));
    return out;
}

SpriteAtlas::SpriteAtlas(std::string name, int pageSize, int padding)
    : name_(std::move(name)), pageSize_(std::max(16, pageSize)), padding_(std::max(0, padding)) {}

Sprite SpriteAtlas::Add(const std::string& name, const Bitmap& bitmap, glm::vec4 border) {
    Sprite sprite;
    sprite.name = name;
    sprite.size = {static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)};
    sprite.border = border;
    const int w = bitmap.width + 2 * padding_, h = bitmap.height + 2 * padding_;
    if (!bitmap.valid() || w > pageSize_ || h > pageSize_) {
        Log::Error("SpriteAtlas " + name_ + ": the picture '" + name + "' cannot be packed (" +
                   std::to_string(bitmap.width) + "x" + std::to_string(bitmap.height) + ")");
        return sprite;
    }
    // The next shelf starts above the tallest cell of this one, so cells of mixed heights cannot
    // overlap.
    if (!pages_.empty() && penX_ + w > pageSize_) {
        penX_ = 0;
        penY_ += shelfH_;
        shelfH_ = 0;
    }
    // Tested after the shelf change, which may have raised penY_ beyond the page.
    if (pages_.empty() || penY_ + h > pageSize_) {
        pages_.push_back(
            PixelTexture::Create(pageSize_, pageSize_, name_ + " " + std::to_string(pages_.size())));
        penX_ = penY_ = shelfH_ = 0;
    }
    PixelTexture& page = *pages_.back();
    const int x0 = penX_ + padding_, y0 = penY_ + padding_;
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(page.pixels.At(x0, y0 + y), bitmap.At(0, y), static_cast<size_t>(bitmap.width) * 4);
    ++page.version;
    const float s = static_cast<float>(pageSize_);
    sprite.texture = pages_.back();
    // The padding is left out of uv: with 14 pixel pictures, padding 1 and a 32 pixel page, the
    // second starts at 16 + 1, so x is 17/32.
    sprite.uv = {x0 / s, y0 / s, bitmap.width / s, bitmap.height / s};
    penX_ += w;
    shelfH_ = std::max(shelfH_, h);
    return sprite;
}

}  // namespace engine
