#include "platform/ui/ui_renderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/quality_settings.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/screen_capture.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_registry.h"

namespace engine {

// ---------------------------------------------------------------- glyph atlas

// Glyph bitmaps of every font drawn, packed in shelves into one alpha texture. The face that draws
// a code point and the pen advance come from the Font itself (the metrics layout used); only the
// coverage bitmap is rasterised here, from the same font files.
class GlyphAtlas {
public:
    // Failures are cached like this too: an unreadable face or a glyph too large for the atlas
    // leaves present false and is not tried again until the atlas starts over.
    struct Glyph {
        bool present = false;     // false: nothing to draw (a space)
        float left = 0, top = 0;  // bearing in raster pixels
        int width = 0, height = 0;
        glm::vec4 uv{0.0f};
    };

    GlyphAtlas() {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            Log::Error("UIRenderer: FreeType could not start; texts are not drawn");
        }
        std::vector<uint8_t> zero(static_cast<size_t>(kSize) * kSize, 0);
        texture_ = GpuTexture::CreateAlpha(kSize, kSize, zero.data(), "glyph atlas");
    }
    ~GlyphAtlas() {
        // The faces belong to the library, and FT_Done_FreeType frees them with it. Left to the
        // member's own destruction, FT_Done_Face would run on faces already freed.
        fonts_.clear();
        if (library_) FT_Done_FreeType(library_);
    }

    const GpuTexture* texture() const { return texture_.get(); }
    // The glyph of a code point at a raster size; flushes the renderer first when the atlas has to be
    // started afresh.
    const Glyph& Get(Font& font, char32_t cp, int pixelSize, Renderer2D& renderer) {
        // The size is part of the key, so the same letter at 20 and at 30 pixels takes two places
        // in the atlas.
        const Key key{&font, cp, pixelSize};
        auto it = glyphs_.find(key);
        if (it != glyphs_.end()) return it->second;
        // Rasterise may empty glyphs_, so the entry is added only afterwards. The returned
        // reference holds until a later Get starts the atlas over; use it before asking for the
        // next glyph.
        Glyph g = Rasterise(font, cp, pixelSize, renderer);
        return glyphs_.emplace(key, g).first->second;
    }

private:
    static constexpr int kSize = 1024;
    using Key = std::tuple<const Font*, char32_t, int>;
    struct Faces {
        std::vector<FT_Face> faces;  // null for files that could not be read
        ~Faces() {
            for (FT_Face f : faces)
                if (f) FT_Done_Face(f);
        }
    };

    // Opens a font's files once and keeps them for later glyphs. A file that fails still takes its
    // place as null, because the index from FaceIndexFor is used on this list.
    Faces& FacesOf(const Font* font) {
        auto it = fonts_.find(font);
        if (it != fonts_.end()) return *it->second;
        auto faces = std::make_unique<Faces>();
        for (const std::string& p : font->paths()) {
            FT_Face face = nullptr;
            if (!library_ || FT_New_Face(library_, p.c_str(), 0, &face) != 0) face = nullptr;
            faces->faces.push_back(face);
        }
        return *fonts_.emplace(font, std::move(faces)).first->second;
    }

    void ResetPacking() { penX_ = penY_ = shelfH_ = 0; }

    // Renders one glyph with FreeType and copies it to the next free place: left to right along a
    // shelf, then on a new shelf above the tallest glyph of the last one. One texel is left
    // between neighbours.
    Glyph Rasterise(Font& font, char32_t cp, int pixelSize, Renderer2D& renderer) {
        Glyph out;
        Faces& faces = FacesOf(&font);
        int index = font.FaceIndexFor(cp);
        bool missing = index < 0;
        if (missing) index = 0;  // the main face's missing-glyph box, as the metrics do
        if (index >= static_cast<int>(faces.faces.size()) || !faces.faces[static_cast<size_t>(index)])
            return out;
        FT_Face face = faces.faces[static_cast<size_t>(index)];
        const FT_UInt glyph = missing ? 0 : FT_Get_Char_Index(face, cp);
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return out;
        if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) return out;
        const FT_Bitmap& bm = face->glyph->bitmap;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        // A space has no bitmap. Other pixel modes, such as mono or colour, do not hold one
        // coverage byte per pixel, which the row copy below relies on.
        if (w <= 0 || h <= 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return out;
        // A glyph that would not fit even in an empty atlas is given up here; starting over below
        // could not make room for it.
        if (w + 2 > kSize || h + 2 > kSize) return out;
        // At penX_ 1000 a glyph 30 wide needs 1031 columns, more than 1024, so it opens a new
        // shelf; with shelfH_ 20 the pen moves up by 21.
        if (penX_ + w + 1 > kSize) {
            penX_ = 0;
            penY_ += shelfH_ + 1;
            shelfH_ = 0;
        }
        if (penY_ + h + 1 > kSize) {
            // Full: draw what uses the old glyphs, then start over.
            renderer.Flush();
            // The cached places are void from here on; letters still in use are rasterised again
            // when next asked for.
            glyphs_.clear();
            ResetPacking();
        }
        // Rows go in bottom-up so that v grows upwards like the screen.
        std::vector<uint8_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) {
            // pitch is the distance in bytes between rows and can be larger than w, so rows are
            // copied one at a time. With h 10, source row 0, the top one, lands in row 9.
            const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            std::copy(src, src + w, rows.begin() + static_cast<ptrdiff_t>(h - 1 - y) * w);
        }
        renderer.Flush();  // the atlas changes under quads already gathered only after they are drawn
        texture_->Update(penX_, penY_, w, h, rows.data());
        out.present = true;
        out.left = static_cast<float>(face->glyph->bitmap_left);
        out.top = static_cast<float>(face->glyph->bitmap_top);
        out.width = w;
        out.height = h;
        out.uv = {static_cast<float>(penX_) / kSize, static_cast<float>(penY_) / kSize,
                  static_cast<float>(w) / kSize, static_cast<float>(h) / kSize};
        penX_ += w + 1;
        shelfH_ = std::max(shelfH_, h);
        return out;
    }

    FT_Library library_ = nullptr;
    std::shared_ptr<GpuTexture> texture_;
    std::map<const Font*, std::unique_ptr<Faces>> fonts_;
    std::map<Key, Glyph> glyphs_;
    int penX_ = 0, penY_ = 0, shelfH_ = 0;
};

// ---------------------------------------------------------------- CPU pictures

// GPU copies of the pictures made on the CPU (PixelTexture), made when first drawn and again when a
// picture's version changes; a copy goes when its picture does. A drawn-only picture (a finished
// atlas page) lets its pixels go once its copy is made and nobody else reads them; a copy made again
// after that (a new version, a new renderer) reads them again from where they were kept. GPU textures
// and cameras' render textures draw as they are; a texture that is only a name has no pixels (nothing).
class PixelUploads {
public:
    const Texture* Resolve(const std::shared_ptr<Texture>& texture, Renderer2D& renderer) {
        if (!texture) return nullptr;
        if (auto* gpu = dynamic_cast<const GpuTexture*>(texture.get())) return gpu;
        if (auto* camera = dynamic_cast<const RenderTexture*>(texture.get())) return camera;
        auto* pixels = dynamic_cast<PixelTexture*>(texture.get());
        if (!pixels || (!pixels->pixels.valid() && !pixels->drawnOnly)) return nullptr;
        Entry& e = entries_[pixels];
        if (e.version == pixels->version && e.owner.lock() == texture) {
            // The writer of the cache may have finished since the copy was made.
            if (e.gpu && pixels->MayLetPixelsGo()) pixels->LetPixelsGo();
            return e.gpu.get();  // none: this version could not be had (told of once)
        }
        renderer.Flush();  // quads gathered with the old copy are drawn first
        e.owner = texture;
        e.version = pixels->version;
        e.gpu.reset();
        std::optional<Bitmap> again;
        const Bitmap* from = &pixels->pixels;
        if (!from->valid()) {
            again = pixels->ReadAgain();
            if (!again || again->width != pixels->width || again->height != pixels->height || !again->valid()) {
                Log::Error("UIRenderer: the pixels of " + pixels->name + " cannot be had again; it is not drawn");
                return nullptr;
            }
            from = &*again;
        }
        e.gpu = GpuTexture::CreateRGBA(from->width, from->height, from->rgba.data(), pixels->name);
        if (e.gpu && pixels->MayLetPixelsGo()) pixels->LetPixelsGo();
        return e.gpu.get();
    }
    // This renderer's copy of the picture as it is now, if it made one.
    const GpuTexture* CopyOf(const PixelTexture& pixels) const {
        const auto it = entries_.find(&pixels);
        if (it == entries_.end() || it->second.version != pixels.version || it->second.owner.expired())
            return nullptr;
        return it->second.gpu.get();
    }
    // Drops the copies of pictures nobody holds any more.
    void Sweep() {
        std::erase_if(entries_, [](const auto& kv) { return kv.second.owner.expired(); });
    }

private:
    struct Entry {
        // Weak, so that the cache does not keep a picture alive; its expiry is what Sweep looks
        // for.
        std::weak_ptr<Texture> owner;
        uint64_t version = 0;
        std::shared_ptr<GpuTexture> gpu;
    };
    std::map<const PixelTexture*, Entry> entries_;
};

// ---------------------------------------------------------------- canvas walk

namespace {

bool Enabled(const Component* c) {
    return c && !c->IsDestroyed() && c->enabled();
}

// No rectangle in a means no clipping so far, so the result is b. Rectangles that do not meet give
// a size of zero, not a negative one: x from 0 to 10 with x from 20 to 30 yields 20 to 20, which
// callers take as fully clipped.
std::optional<Rect> Intersect(std::optional<Rect> a, const Rect& b) {
    if (!a) return b;
    const float x0 = std::max(a->xMin(), b.xMin()), y0 = std::max(a->yMin(), b.yMin());
    const float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// One canvas that sorts on its own: a root, or a nested canvas overriding the sorting.
struct DrawUnit {
    Canvas* canvas;
    bool overlay;
    float cameraDepth;
    int sortingOrder;
    int rootOrder;
    // Place in the registry's list, the last tie-breaker of the sort.
    size_t sequence;
};

struct Walk {
    Renderer2D& r;
    GlyphAtlas& glyphs;
    PixelUploads& uploads;
    const GpuTexture* checker;
    const Camera* cam;  // null: the canvas's world space is screen pixels
    Canvas* unitCanvas;
    glm::mat4 world{1.0f};

    glm::vec2 ToScreen(glm::vec3 p) const {
        return cam ? glm::vec2(cam->WorldToScreenPoint(p)) : glm::vec2(p);
    }
    glm::vec2 Map(const glm::mat4& m, glm::vec2 local) const {
        return ToScreen(glm::vec3(m * glm::vec4(local, 0.0f, 1.0f)));
    }
};

// Maps the four corners and takes the upright box around them, so a rotated rectangle gives a box
// larger than itself. Scissor rectangles can only be upright.
Rect ScreenBounds(const Walk& w, const glm::mat4& m, const Rect& local) {
    const glm::vec2 a = w.Map(m, local.min()), b = w.Map(m, {local.xMin(), local.yMax()}),
                    c = w.Map(m, local.max()), d = w.Map(m, {local.xMax(), local.yMin()});
    const glm::vec2 lo = glm::min(glm::min(a, b), glm::min(c, d)),
                    hi = glm::max(glm::max(a, b), glm::max(c, d));
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

// A local rectangle with its uv rectangle, mapped to the screen.
void Quad(const Walk& w, const glm::mat4& m, const Rect& rc, glm::vec4 colour, const Texture* tex,
          glm::vec4 uv) {
    // Callers count on empty rectangles being dropped, as with a sliced image whose border is zero
    // on one side.
    if (rc.width <= 0 || rc.height <= 0) return;
    w.r.DrawQuad({w.Map(m, rc.min()), w.Map(m, {rc.xMin(), rc.yMax()}), w.Map(m, rc.max()),
                  w.Map(m, {rc.xMax(), rc.yMin()})},
                 colour, tex, uv);
}

// The part `part` (in 0..1 of a sprite) of the sprite's own uv rectangle.
glm::vec4 SubUv(glm::vec4 sprite, glm::vec4 part) {
    // For a sprite at u 0.5 with width 0.25, the part from 0.5 with width 0.5 starts at 0.5 + 0.5
    // * 0.25 = 0.625 and is 0.125 wide.
    return {sprite.x + part.x * sprite.z, sprite.y + part.y * sprite.w, part.z * sprite.z, part.w * sprite.w};
}

glm::vec2 UvAt(const Rect& rc, glm::vec4 uv, glm::vec2 p) {
    // The lower limit on the size avoids a division by zero for a flat rectangle.
    const glm::vec2 t = (p - rc.min()) / glm::max(rc.size(), glm::vec2(1e-6f));
    return {uv.x + t.x * uv.z, uv.y + t.y * uv.w};
}

// The point where a ray from inside the rectangle leaves it.
glm::vec2 EdgePoint(const Rect& rc, glm::vec2 c, glm::vec2 d) {
    // The nearest side in the ray's direction wins. From the centre of a 100 by 50 rectangle at 45
    // degrees, the right side is 70.7 away and the top 35.4, so the ray leaves at (75, 50). Sides
    // almost parallel to the ray are left out.
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (rc.xMax() - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (rc.xMin() - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (rc.yMax() - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (rc.yMin() - c.y) / d.y);
    // Some fans start on the rectangle's edge, where a ray pointing outwards gives zero or,
    // through rounding, less; the point then stays at c.
    return c + d * std::max(0.0f, t);
}

// A fan from centre c over [start, start + sweep] degrees, cut by the rectangle.
void RadialFan(const Walk& w, const glm::mat4& m, const Rect& rc, glm::vec2 c, float startDeg, float sweepDeg,
               glm::vec4 colour, const Texture* tex, glm::vec4 uv) {
    if (std::abs(sweepDeg) < 1e-4f) return;
    std::vector<float> angles;
    // At most 7.5 degrees per triangle: a sweep of 90 gives 12 steps and 13 angles.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(sweepDeg) / 7.5f)));
    for (int i = 0; i <= steps; ++i)
        angles.push_back(startDeg + sweepDeg * static_cast<float>(i) / static_cast<float>(steps));
    // The corners, so that a fan over a corner keeps it square.
    const float lo = std::min(startDeg, startDeg + sweepDeg), hi = std::max(startDeg, startDeg + sweepDeg);
    for (glm::vec2 corner :
         {rc.min(), rc.max(), glm::vec2(rc.xMin(), rc.yMax()), glm::vec2(rc.xMax(), rc.yMin())}) {
        const glm::vec2 d = corner - c;
        // The fan may be centred on this corner, which then has no direction.
        if (glm::length(d) < 1e-6f) continue;
        float a = glm::degrees(std::atan2(d.y, d.x));
        // atan2 answers within -180 to 180, while a fan can run from -180 down to -261. A corner
        // at 135 is found there as 135 - 360 = -225.
        for (float k = -720.0f; k <= 720.0f; k += 360.0f)
            if (a + k > lo && a + k < hi) angles.push_back(a + k);
    }
    // The corners were added at the end; unsorted, the triangles below would join angles that are
    // not neighbours and overlap.
    std::sort(angles.begin(), angles.end());
    const glm::vec2 sc = w.Map(m, c), uc = UvAt(rc, uv, c);
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        const float a0 = glm::radians(angles[i]), a1 = glm::radians(angles[i + 1]);
        const glm::vec2 p0 = EdgePoint(rc, c, {std::cos(a0), std::sin(a0)}),
                        p1 = EdgePoint(rc, c, {std::cos(a1), std::sin(a1)});
        w.r.DrawTriangle(sc, w.Map(m, p0), w.Map(m, p1), colour, uc, UvAt(rc, uv, p0), UvAt(rc, uv, p1), tex);
    }
}

// Shows the share of the image that fillAmount covers. The straight methods cut the rectangle and
// its uv alike, so the picture is uncovered, not squeezed; the others become a fan around a
// corner, an edge's middle or the centre.
void DrawFilled(const Walk& w, const glm::mat4& m, const Image& img, Rect rc, glm::vec4 colour,
                const Texture* tex, glm::vec4 uv) {
    const float f = std::clamp(img.fillAmount(), 0.0f, 1.0f);
    if (f <= 0.0f) return;
    const int origin = img.fillOrigin;
    switch (img.fillMethod) {
        case Image::FillMethod::Horizontal: {
            Rect part = rc;
            part.width = rc.width * f;
            // Origin 1 fills from the right: width 200 and f 0.25 give a part 50 wide that starts
            // 150 in, with u from 0.75 to 1 of the sprite.
            if (origin == 1) part.x = rc.xMax() - part.width;
            Quad(w, m, part, colour, tex, SubUv(uv, {(part.x - rc.x) / rc.width, 0, f, 1}));
            return;
        }
        case Image::FillMethod::Vertical: {
            Rect part = rc;
            part.height = rc.height * f;
            if (origin == 1) part.y = rc.yMax() - part.height;
            Quad(w, m, part, colour, tex, SubUv(uv, {0, (part.y - rc.y) / rc.height, 1, f}));
            return;
        }
        default:
            break;
    }
    // A full radial fill is the whole rectangle, so one quad replaces the fan.
    if (f >= 1.0f) {
        Quad(w, m, rc, colour, tex, uv);
        return;
    }
    const bool cw = img.fillClockwise;
    // The remainder keeps its sign in C++, so a negative origin would index before the arrays;
    // this turns -1 into 3 and 5 into 1.
    const int o = ((origin % 4) + 4) % 4;
    glm::vec2 centre = rc.center();
    float start = 0, sweep = 0;
    if (img.fillMethod == Image::FillMethod::Radial90) {
        const glm::vec2 corners[4] = {rc.min(), {rc.xMin(), rc.yMax()}, rc.max(), {rc.xMax(), rc.yMin()}};
        // Degrees, counter-clockwise from the right. At the lower left corner a clockwise fill
        // runs from 90 down to 0, the other way from 0 up to 90; with f 0.5 both stop at 45.
        const float cwStart[4] = {90, 0, -90, -180};
        centre = corners[o];
        start = cw ? cwStart[o] : cwStart[o] - 90;
        sweep = (cw ? -90.0f : 90.0f) * f;
    } else if (img.fillMethod == Image::FillMethod::Radial180) {
        const glm::vec2 edges[4] = {{rc.center().x, rc.yMin()},
                                    {rc.xMin(), rc.center().y},
                                    {rc.center().x, rc.yMax()},
                                    {rc.xMax(), rc.center().y}};
        // Half turns that face into the rectangle: from the middle of the bottom edge, clockwise
        // goes from 180 to 0.
        const float cwStart[4] = {180, 90, 0, -90};
        centre = edges[o];
        start = cw ? cwStart[o] : cwStart[o] - 180;
        sweep = (cw ? -180.0f : 180.0f) * f;
    } else {
        const float startAt[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        start = startAt[o];
        sweep = (cw ? -360.0f : 360.0f) * f;
    }
    RadialFan(w, m, rc, centre, start, sweep, colour, tex, uv);
}

void DrawSliced(const Walk& w, const glm::mat4& m, const Sprite& s, const Rect& rc, glm::vec4 colour,
                const Texture* tex) {
    // Borders in sprite pixels, one sprite pixel per local unit, shrunk when the rectangle is small.
    glm::vec4 b = s.border;  // left, bottom, right, top
    // Borders of 30 and 30 on a width of 40 shrink by two thirds to 20 each and leave the middle
    // column no width. The uv below keep the full borders, so the corners are scaled down, not
    // cropped.
    const float sx = b.x + b.z > rc.width && b.x + b.z > 0 ? rc.width / (b.x + b.z) : 1.0f;
    const float sy = b.y + b.w > rc.height && b.y + b.w > 0 ? rc.height / (b.y + b.w) : 1.0f;
    const float xs[4] = {rc.xMin(), rc.xMin() + b.x * sx, rc.xMax() - b.z * sx, rc.xMax()};
    const float ys[4] = {rc.yMin(), rc.yMin() + b.y * sy, rc.yMax() - b.w * sy, rc.yMax()};
    // Keeps the divisions below defined for a sprite without a size.
    const glm::vec2 size = glm::max(s.size, glm::vec2(1.0f));
    const float us[4] = {0, b.x / size.x, 1 - b.z / size.x, 1};
    const float vs[4] = {0, b.y / size.y, 1 - b.w / size.y, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            Quad(w, m, Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]), colour, tex,
                 SubUv(s.uv, {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}));
}

void DrawImage(const Walk& w, const glm::mat4& m, const Image& img, const Rect& rect, glm::vec4 colour) {
    const Sprite& s = img.overrideSprite ? img.overrideSprite : img.sprite();
    const Texture* tex = w.uploads.Resolve(s.texture, w.r);
    Rect rc = rect;
    if (img.preserveAspect && s.size.x > 0 && s.size.y > 0 && rc.width > 0 && rc.height > 0) {
        const float aspect = s.size.x / s.size.y;
        // Shrinks the side that is too long and centres the result: a 200 by 100 sprite in a
        // square of 100 becomes 100 by 50, moved up by 25.
        if (rc.width / rc.height > aspect) {
            const float nw = rc.height * aspect;
            rc.x += (rc.width - nw) * 0.5f;
            rc.width = nw;
        } else {
            const float nh = rc.width / aspect;
            rc.y += (rc.height - nh) * 0.5f;
            rc.height = nh;
        }
    }
    // Without a texture the image is a plain rectangle in its colour, and a sliced one takes the
    // same way.
    const glm::vec4 uv = tex ? s.uv : glm::vec4(0, 0, 1, 1);
    if (img.type == Image::Type::Filled)
        DrawFilled(w, m, img, rc, colour, tex, uv);
    else if (img.type == Image::Type::Sliced && tex && s.border != glm::vec4(0.0f))
        DrawSliced(w, m, s, rc, colour, tex);
    else
        Quad(w, m, rc, colour, tex, uv);
    // A named sprite without pixels is a placeholder; checks make it stand out when asked for.
    if (w.checker && s && !tex)
        Quad(w, m, rc, {1, 1, 1, 0.12f * colour.a}, w.checker,
             {0, 0, std::max(1.0f, rc.width / 16), std::max(1.0f, rc.height / 16)});
}

// Works in the rectangle's local units. Line breaks and advances come from size, the drawn font
// size, while raster only sets how finely the bitmaps are made, so the canvas scale does not move
// the letters.
void DrawText(const Walk& w, const glm::mat4& m, const Text& text, const Rect& rc, glm::vec4 colour) {
    if (!text.font || text.text().empty() || text.fontSize <= 0) return;
    Font& font = *text.font;
    const int size = text.DrawnFontSize({rc.width, rc.height});
    // Rasterise at the size the text has on screen, so glyphs stay sharp under the canvas scale.
    const float scale = std::max(1e-3f, glm::length(w.Map(m, {0, 1}) - w.Map(m, {0, 0})));
    // Size 20 under a scale of 1.5 is rasterised at 30, and toLocal 20/30 brings the bitmap back
    // to local units. Since toLocal uses the clamped value, text beyond 512 pixels keeps its size
    // and only loses sharpness.
    const int raster = std::clamp(static_cast<int>(std::lround(static_cast<float>(size) * scale)), 1, 512);
    const float toLocal = static_cast<float>(size) / static_cast<float>(raster);
    const auto lines = text.LayoutLinesAt(rc.width, size);
    const float lh = text.lineHeightAt(size);
    size_t count = lines.size();
    // The small addition makes up for rounding: a height of exactly three lines may divide to
    // 2.9999 and would lose the third. A rectangle lower than one line shows no text.
    if (text.verticalOverflow == Text::VerticalWrapMode::Truncate && lh > 0)
        count = std::min(count, static_cast<size_t>(std::floor(rc.height / lh + 1e-3f)));
    if (count == 0) return;
    const float block = lh * static_cast<float>(count);
    const int a = static_cast<int>(text.alignment);
    // Value 5 gives column 2 and row 1: right-aligned, in the middle.
    const int column = a % 3, row = a / 3;  // column: left, centre, right; row: upper, middle, lower
    float top = rc.yMax();
    if (row == 1) top = rc.center().y + block * 0.5f;
    if (row == 2) top = rc.yMin() + block;
    const float ascender = font.Ascender(size);
    for (size_t i = 0; i < count; ++i) {
        const auto& line = lines[i];
        float x = rc.xMin();
        if (column == 1) x = rc.center().x - line.width * 0.5f;
        if (column == 2) x = rc.xMax() - line.width;
        // y grows upwards, so later lines and the baseline below the line's top are subtracted.
        const float baseline = top - lh * static_cast<float>(i) - ascender;
        for (char32_t cp : line.text) {
            const auto& g = w.glyphs.Get(font, cp, raster, w.r);
            if (g.present) {
                // top is measured from the baseline to the bitmap's upper edge, so top 10 with
                // height 14 puts the lower edge 4 raster pixels below the baseline.
                const Rect q(x + g.left * toLocal,
                             baseline + (g.top - static_cast<float>(g.height)) * toLocal,
                             static_cast<float>(g.width) * toLocal, static_cast<float>(g.height) * toLocal);
                Quad(w, m, q, colour, w.glyphs.texture(), g.uv);
            }
            // Also for glyphs with nothing to draw, so that spaces move the pen.
            x += font.Advance(cp, size);
        }
    }
}

// Draws an object's graphics, then its children, so children cover their parent and later siblings
// cover earlier ones. alpha and scissor are passed by value: what a group or mask changes reaches
// the descendants but not the siblings. applied is shared by the whole Draw.
void DrawNode(Walk& w, Transform* t, const glm::mat4& parentWorld, float alpha, std::optional<Rect> scissor,
              std::optional<Rect>& applied) {
    GameObject* go = t->gameObject();
    if (go->IsDestroyed() || !go->activeInHierarchy()) return;
    const glm::mat4 world = parentWorld * t->localMatrix();
    auto* rt = dynamic_cast<RectTransform*>(t);
    const Mask* mask = nullptr;
    bool clips = false;
    // A pass of its own, because a group or mask counts for the object's graphics wherever it
    // stands in the component list.
    for (const auto& c : go->components()) {
        Component* comp = c.get();
        if (!Enabled(comp)) continue;
        // The canvas this walk started from has to get through, or a nested unit would draw
        // nothing. Canvases without overrideSorting stay part of this walk.
        if (auto* canvas = dynamic_cast<Canvas*>(comp);
            canvas && canvas != w.unitCanvas && canvas->overrideSorting)
            return;  // drawn as a unit of its own
        // Alpha multiplies down the tree: 0.5 inside 0.5 gives 0.25. A group that ignores its
        // parents starts again from its own value.
        if (auto* g = dynamic_cast<CanvasGroup*>(comp))
            alpha = g->ignoreParentGroups ? g->alpha() : alpha * g->alpha();
        if (auto* mk = dynamic_cast<Mask*>(comp)) mask = mk, clips = true;
        if (dynamic_cast<RectMask2D*>(comp)) clips = true;
    }
    if (alpha <= 0.0f) return;
    const auto applyScissor = [&](const std::optional<Rect>& s) {
        // Nothing restores the clip after a subtree; instead, a node sets its own before it draws,
        // and only if it differs from the one in force.
        if (s != applied) {
            w.r.SetScissor(s);
            applied = s;
        }
    };
    if (rt) {
        const Rect local = rt->rect();
        // The object's own graphics are cut by the clips above it; its own mask starts to count
        // with the children.
        std::optional<Rect> own = scissor;
        applyScissor(own);
        if (!(own && (own->width <= 0 || own->height <= 0)))
            for (const auto& c : go->components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (!g || !Enabled(g)) continue;
                // The mask still clips the children when its own graphic is hidden.
                if (mask && !mask->showMaskGraphic) continue;
                glm::vec4 colour = g->drawColor();
                colour.a *= alpha;
                if (colour.a <= 0.0f) continue;
                if (auto* img = dynamic_cast<Image*>(g)) {
                    DrawImage(w, world, *img, local, colour);
                } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
                    Quad(w, world, local, colour, w.uploads.Resolve(raw->texture, w.r), raw->uvRect);
                } else if (auto* text = dynamic_cast<Text*>(g)) {
                    DrawText(w, world, *text, local, colour);
                } else {
                    Quad(w, world, local, colour, nullptr, {0, 0, 1, 1});
                }
            }
        if (clips) {
            scissor = Intersect(scissor, ScreenBounds(w, world, local));
            if (scissor->width <= 0 || scissor->height <= 0) return;  // everything below is clipped away
        }
    }
    // Reached for a plain Transform too, which draws nothing itself but may have rectangles below
    // it.
    for (Transform* child : t->children()) DrawNode(w, child, world, alpha, scissor, applied);
}

// Alpha and clipping that a nested unit inherits from above it.
void Inherited(const Walk& w, Transform* start, float& alpha, std::optional<Rect>& scissor) {
    // Starts at the parent, because DrawNode applies the unit's own group and mask; counted here
    // as well, the group's alpha would apply twice.
    alpha = start->parent() ? CanvasGroup::GroupAlpha(start->parent()) : 1.0f;
    for (Transform* t = start->parent(); t; t = t->parent()) {
        auto* rt = dynamic_cast<RectTransform*>(t);
        if (!rt) continue;
        if (!rt->GetComponent<RectMask2D>() && !rt->GetComponent<Mask>()) continue;
        const bool on = (rt->GetComponent<RectMask2D>() && rt->GetComponent<RectMask2D>()->enabled()) ||
                        (rt->GetComponent<Mask>() && rt->GetComponent<Mask>()->enabled());
        if (on) scissor = Intersect(scissor, ScreenBounds(w, t->localToWorldMatrix(), rt->rect()));
    }
}

}  // namespace

// ---------------------------------------------------------------- UIRenderer

UIRenderer::UIRenderer()
    : renderer_(std::make_unique<Renderer2D>()), uploads_(std::make_unique<PixelUploads>()) {
    // glyphs_ stays null, so ok() is false and Draw does nothing.
    if (!renderer_->ok()) return;
    glyphs_ = std::make_unique<GlyphAtlas>();
    uint8_t checks[2 * 2 * 4];
    for (int i = 0; i < 4; ++i) {
        // Opaque white on one diagonal of the 2 by 2 picture, clear on the other.
        const uint8_t v = (i == 0 || i == 3) ? 255 : 0;
        checks[i * 4 + 0] = checks[i * 4 + 1] = checks[i * 4 + 2] = 255;
        checks[i * 4 + 3] = v;
    }
    checker_ = GpuTexture::CreateRGBA(2, 2, checks, "placeholder checks");
    constexpr int n = 64;
    std::vector<uint8_t> falloff(n * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            // Clear up to 0.55 of the half width from the centre, then rising with the square. The
            // middle of an edge, at about 0.98, gets 36 of 255; the corners, at about 1.39, reach
            // the limit of 110.
            const float d = std::clamp((std::sqrt(dx * dx + dy * dy) - 0.55f) / 0.75f, 0.0f, 1.0f);
            falloff[static_cast<size_t>(y * n + x)] = static_cast<uint8_t>(d * d * 110);
        }
    vignette_ = GpuTexture::CreateAlpha(n, n, falloff.data(), "vignette");
}

// Defined here because deleting the glyph atlas and the uploads through unique_ptr needs their
// full types.
UIRenderer::~UIRenderer() = default;

std::optional<Bitmap> UIRenderer::ReadBack(const PixelTexture& picture, int x, int y, int width,
                                           int height) const {
    const GpuTexture* copy = uploads_->CopyOf(picture);
    if (!copy) return std::nullopt;
    return copy->ReadPixels(x, y, width, height);
}

bool UIRenderer::ok() const {
    return renderer_ && renderer_->ok() && glyphs_;
}

// Draws into the target the caller has bound. clear is false when a picture that should stay is
// already there.
void UIRenderer::Draw(int width, int height, bool clear) {
    if (!ok()) return;
    Renderer2D& r = *renderer_;
    r.Begin(width, height);
    if (clear) r.Clear(clearColor);
    // Done before the first picture is drawn, so that no gathered quad still uses a dropped copy.
    uploads_->Sweep();
    // Screen effects of the world view: over the world, under the UI.
    if (Camera::main() && QualitySettings::vignette() && vignette_)
        r.DrawRect(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), {0, 0, 0, 1},
                   vignette_.get());
    if (const glm::vec4 overlay = QualitySettings::colorOverlay(); overlay.a > 0)
        r.DrawRect(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), overlay);
    // Comes before the canvases are collected and walked, since the walk reads the rectangles that
    // the layout sets.
    Canvas::ForceUpdateCanvases();

    std::vector<DrawUnit> units;
    size_t seq = 0;
    for (Canvas* c : detail::Registry().canvases.Live()) {
        if (!c->isActiveAndEnabled()) continue;
        const bool root = c->isRootCanvas();
        // A nested canvas without its own sorting is drawn by the walk of the canvas above it.
        if (!root && !c->overrideSorting) continue;
        Canvas* rc = c->rootCanvas();
        // The root is asked, so a nested canvas is shown or left out together with it.
        if (canvasFilter && !canvasFilter(*rc)) continue;
        // A camera-mode canvas that has no camera also gets null here and is drawn as an overlay.
        const Camera* cam = rc->renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : rc->eventCamera();
        if (rc->renderMode == RenderMode::WorldSpace && !cam) continue;  // nothing sees it
        units.push_back({c, cam == nullptr, cam ? cam->depth : 0.0f, c->effectiveSortingOrder(),
                         rc->GetInstanceID(), seq++});
    }
    // Bottom-most first: the reverse of the hit order.
    std::stable_sort(units.begin(), units.end(), [](const DrawUnit& a, const DrawUnit& b) {
        // Overlays come last and so end on top: one with sorting order 0 covers a camera's canvas
        // with order 100. Among camera canvases the depth decides before the sorting order.
        if (a.overlay != b.overlay) return !a.overlay;
        if (!a.overlay && a.cameraDepth != b.cameraDepth) return a.cameraDepth < b.cameraDepth;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.rootOrder != b.rootOrder) return a.rootOrder < b.rootOrder;
        return a.sequence < b.sequence;
    });

    std::optional<Rect> applied;
    for (const DrawUnit& u : units) {
        Canvas* rc = u.canvas->rootCanvas();
        Walk w{r,
               *glyphs_,
               *uploads_,
               checkerPlaceholders ? checker_.get() : nullptr,
               rc->renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : rc->eventCamera(),
               u.canvas};
        Transform* t = u.canvas->transform();
        float alpha = 1.0f;
        std::optional<Rect> scissor;
        if (!u.canvas->isRootCanvas()) Inherited(w, t, alpha, scissor);
        // DrawNode multiplies in the unit's own local matrix, so only the parent's goes in.
        const glm::mat4 parentWorld = t->parent() ? t->parent()->localToWorldMatrix() : glm::mat4(1.0f);
        DrawNode(w, t, parentWorld, alpha, scissor, applied);
    }
    // The last clip of the walk may still be in force and must not cut what is drawn later.
    r.SetScissor(std::nullopt);
    r.End();
}

// ---------------------------------------------------------------- ScreenRenderer

std::unique_ptr<ScreenRenderer> ScreenRenderer::CreateHeadless() {
    auto context = GLContext::CreateHeadless();
    if (!context) return nullptr;
    std::unique_ptr<ScreenRenderer> s(new ScreenRenderer());
    s->context_ = std::move(context);
    if (!s->Init()) return nullptr;
    return s;
}

std::unique_ptr<ScreenRenderer> ScreenRenderer::CreateForCurrentContext() {
    std::unique_ptr<ScreenRenderer> s(new ScreenRenderer());
    s->context_ = GLContext::WrapCurrent();
    if (!s->Init()) return nullptr;
    return s;
}

bool ScreenRenderer::Init() {
    description_ = context_->description();
    ui_ = std::make_unique<UIRenderer>();
    world_ = std::make_unique<WorldRenderer>();
    if (!ui_->ok() || !world_->ok()) {
        Log::Error("ScreenRenderer: the renderer could not start on " + description_);
        return false;
    }
    // A camera drawn on request goes into its own texture (or, without one, nowhere visible).
    Camera::SetRenderHandler([this](Camera& cam) {
        if (!context_->MakeCurrent() || !cam.targetTexture || !cam.targetTexture->Create()) return;
        cam.targetTexture->target->Bind();
        world_->Render(cam, cam.targetTexture->width, cam.targetTexture->height);
        // Puts the frame's target back, since a camera can be drawn on request between other
        // drawing.
        if (target_) target_->Bind();
    });
    return true;
}

ScreenRenderer::~ScreenRenderer() {
    // The frame hook and the render handler both capture this, so they are removed before the
    // members they use.
    Detach();
    Camera::SetRenderHandler(nullptr);
    if (context_) context_->MakeCurrent();  // GL objects go with the context they were made in
    target_.reset();
    ui_.reset();
    world_.reset();
    context_.reset();
}

namespace {
ScreenRenderer* g_attached = nullptr;
}  // namespace

ScreenRenderer* ScreenRenderer::Attached() {
    // A renderer attached to an engine other than the current one is not reported.
    return g_attached && g_attached->engine_ == Engine::Current() ? g_attached : nullptr;
}

void ScreenRenderer::Attach(Engine& engine) {
    // Attaching again first drops the earlier hook, so that a frame is not drawn twice.
    Detach();
    engine_ = &engine;
    g_attached = this;
    hook_ = engine.AddHook(FramePhase::Render, [this] { RenderFrame(); });
    ScreenCapture::SetSource([this] { return ReadLastFrame(); });
    ScreenCapture::SetCameraSource([this](const std::vector<Camera*>& cams, const Camera* uiCamera, int w,
                                          int h) { return RenderCamerasNow(cams, uiCamera, w, h); });
}

void ScreenRenderer::Detach() {
    // The engine may be gone already (it removes its hooks with itself).
    if (engine_ && hook_ >= 0 && Engine::Current() == engine_) {
        engine_->RemoveHook(hook_);
        ScreenCapture::SetSource(nullptr);
        ScreenCapture::SetCameraSource(nullptr);
    }
    // Cleared in either case, so a second Detach finds nothing left to do.
    engine_ = nullptr;
    hook_ = -1;
    if (g_attached == this) g_attached = nullptr;
}

void ScreenRenderer::RenderFrame() {
    if (!ui_ || !context_->MakeCurrent()) return;
    const int w = Screen::width(), h = Screen::height();
    // The target is kept from frame to frame and made anew when the screen's size changes.
    if (!target_ || target_->width() != w || target_->height() != h) {
        target_ = RenderTarget::Create(w, h, true);
        if (!target_) return;
    }
    target_->Bind();
    // The world first (every camera, those with a target texture into theirs), then the UI over it.
    // Below the screen's size the world is drawn at the quality's resolution and scaled up; the UI
    // stays sharp.
    const int rw = std::min(w, QualitySettings::renderWidth()),
              rh = std::min(h, QualitySettings::renderHeight());
    bool world = false;
    // With a 1920 by 1080 screen and a quality of 1280 by 720, the world goes into a target of
    // that size first. One smaller side is enough to take this way.
    if (rw > 0 && rh > 0 && (rw < w || rh < h)) {
        if (!scaledWorld_ || scaledWorld_->width() != rw || scaledWorld_->height() != rh)
            scaledWorld_ = RenderTarget::Create(rw, rh, true);
        // If the smaller target cannot be made, world stays false and the UI draws on a cleared
        // picture.
        if (scaledWorld_) {
            scaledWorld_->Bind();
            world = world_->RenderCameras(scaledWorld_->framebuffer(), rw, rh);
            if (world) scaledWorld_->BlitTo(target_->framebuffer(), w, h);
        }
    } else {
        world = world_->RenderCameras(target_->framebuffer(), w, h);
    }
    // Drawing the world can leave the scaled target or a camera's texture bound.
    target_->Bind();
    // Without a world picture the last frame is still in the target, so the UI has to clear it.
    ui_->Draw(w, h, !world);
    drawn_ = true;
}

// Draws the given cameras in list order over black, into a target of its own, so the last frame
// stays as it is. With a uiCamera the picture has the screen's size, which can differ from the
// size asked for.
std::optional<PixelImage> ScreenRenderer::RenderCamerasNow(const std::vector<Camera*>& worldCameras,
                                                           const Camera* uiCamera, int width, int height) {
    if (!ui_ || !context_->MakeCurrent() || width <= 0 || height <= 0) return std::nullopt;
    // The UI is laid out in screen pixels: with it, the picture is drawn at the screen's size.
    const int w = uiCamera ? Screen::width() : width, h = uiCamera ? Screen::height() : height;
    auto target = RenderTarget::Create(w, h, true);
    if (!target) return std::nullopt;
    target->Bind();
    Renderer2D& r = ui_->renderer();
    r.Begin(w, h);
    r.Clear({0, 0, 0, 1});
    r.End();
    for (Camera* cam : worldCameras) {
        if (!cam || !cam->isActiveAndEnabled()) continue;
        target->Bind();
        world_->Render(*cam, w, h);
    }
    if (uiCamera) {
        target->Bind();
        // Leaves out the overlays and the canvases of other cameras.
        ui_->canvasFilter = [uiCamera](const Canvas& c) {
            return c.renderMode == RenderMode::ScreenSpaceCamera && c.eventCamera() == uiCamera;
        };
        ui_->Draw(w, h, false);
        // RenderFrame uses the same ui_; a filter left in place would hide the other canvases
        // there and keep a pointer to a camera that may be gone.
        ui_->canvasFilter = nullptr;
    }
    auto picture = target->ReadPixels();
    // The local target goes away on return, so the frame's own is bound again.
    if (target_) target_->Bind();
    return picture;
}

std::optional<Bitmap> ScreenRenderer::ReadBack(const PixelTexture& picture, int x, int y, int width,
                                               int height) const {
    if (!ui_ || !context_->MakeCurrent()) return std::nullopt;
    return ui_->ReadBack(picture, x, y, width, height);
}

std::optional<PixelImage> ScreenRenderer::ReadLastFrame() const {
    // Empty before the first frame, and also after a resize that failed, which leaves target_ null
    // although drawn_ is set.
    if (!drawn_ || !target_ || !context_->MakeCurrent()) return std::nullopt;
    return target_->ReadPixels();
}

bool ScreenRenderer::SaveLastFrame(const std::string& path) const {
    auto img = ReadLastFrame();
    if (!img) {
        Log::Error("Screenshot " + path + ": no frame was drawn");
        return false;
    }
    if (!WritePngFile(*img, path)) return false;
    Log::Info("Screenshot written to " + path);
    return true;
}

void ScreenRenderer::Present(int drawableWidth, int drawableHeight) const {
    if (drawn_ && target_) target_->BlitToDefault(drawableWidth, drawableHeight);
}

bool RenderScreenshot(const std::string& path) {
    auto screen = ScreenRenderer::CreateHeadless();
    if (!screen) {
        Log::Error("Screenshot " + path + ": no headless rendering on this machine");
        return false;
    }
    // RenderFrame reports no failure itself: if it gave up, drawn_ is still false, and
    // SaveLastFrame logs that and returns false. The renderer is not attached to the engine and is
    // destroyed on return.
    screen->RenderFrame();
    return screen->SaveLastFrame(path);
}

}  // namespace engine
