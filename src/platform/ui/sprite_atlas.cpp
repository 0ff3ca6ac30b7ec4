#include "platform/ui/sprite_atlas.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/core/log.h"
#include "platform/ui/ui_renderer.h"

namespace engine {

namespace {

// The sprites cut out of drawn-only pages, each made once while its page lives: a page whose pixels
// went is read back from the GPU, which waits for the frames drawn so far.
struct Cut {
    std::weak_ptr<Texture> page;
    uint64_t version = 0;
    std::shared_ptr<PixelTexture> texture;
};
using CutKey = std::tuple<const Texture*, int, int, int, int>;
std::map<CutKey, Cut>& Cuts() {
    static std::map<CutKey, Cut> cuts;
    return cuts;
}

std::shared_ptr<PixelTexture> CutOut(const Bitmap& from, int x0, int y0, int w, int h, const std::string& name) {
    auto out = PixelTexture::Create(w, h, name);
    for (int y = 0; y < h; ++y)
        std::copy_n(from.At(x0, y0 + y), static_cast<size_t>(w) * 4, out->pixels.At(0, y));
    return out;
}

// The part of a page whose pixels went: from the renderer's copy on the GPU, else the page read again.
std::shared_ptr<PixelTexture> CutFromElsewhere(const PixelTexture& page, int x0, int y0, int w, int h,
                                               const std::string& name) {
    if (const ScreenRenderer* screen = ScreenRenderer::Attached())
        if (std::optional<Bitmap> part = screen->ReadBack(page, x0, y0, w, h)) {
            auto out = PixelTexture::Create(w, h, name);
            out->pixels = std::move(*part);
            return out;
        }
    if (std::optional<Bitmap> whole = page.ReadAgain();
        whole && whole->valid() && whole->width == page.width && whole->height == page.height)
        return CutOut(*whole, x0, y0, w, h, name);
    return nullptr;
}

}  // namespace

std::shared_ptr<Texture> SpriteOwnTexture(const Sprite& sprite) {
    auto page = std::dynamic_pointer_cast<PixelTexture>(sprite.texture);
    if (!page || page->width <= 0 || page->height <= 0) return sprite.texture;
    if (!page->pixels.valid() && !page->drawnOnly) return sprite.texture;  // a run that draws nothing
    const int x0 = std::clamp(static_cast<int>(sprite.uv.x * page->width), 0, page->width);
    const int y0 = std::clamp(static_cast<int>(sprite.uv.y * page->height), 0, page->height);
    const int w = std::clamp(static_cast<int>(sprite.uv.z * page->width), 0, page->width - x0);
    const int h = std::clamp(static_cast<int>(sprite.uv.w * page->height), 0, page->height - y0);
    if (w <= 0 || h <= 0) return sprite.texture;
    if (!page->drawnOnly) return CutOut(page->pixels, x0, y0, w, h, sprite.name);
    std::erase_if(Cuts(), [](const auto& kv) { return kv.second.page.expired(); });
    Cut& cut = Cuts()[CutKey{page.get(), x0, y0, w, h}];
    if (cut.texture && cut.version == page->version && cut.page.lock() == page) return cut.texture;
    std::shared_ptr<PixelTexture> made = page->pixels.valid() ? CutOut(page->pixels, x0, y0, w, h, sprite.name)
                                                              : CutFromElsewhere(*page, x0, y0, w, h, sprite.name);
    if (!made) {
        Log::Error("SpriteOwnTexture: the pixels of '" + sprite.name + "' cannot be had; it shows none");
        Cuts().erase(CutKey{page.get(), x0, y0, w, h});
        return nullptr;
    }
    cut = Cut{page, page->version, made};
    return made;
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
