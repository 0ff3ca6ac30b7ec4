#include "platform/ui/icon_painter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/core/log.h"
#include "platform/ui/font.h"

namespace engine {
namespace {

// One FreeType library and face per font file for the whole process (the pictures do not change).
struct FontFile {
    std::mutex mutex;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool attempted = false;
    std::map<char32_t, std::optional<Bitmap>> emoji;
    bool keepPictures = true;

    FT_Face Open(const char* path, bool fixedSize) {
        // The first call decides: later calls get the same face, or null after a failure, whatever
        // their arguments.
        if (attempted) return face;
        attempted = true;
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            Log::Error("IconPainter: FreeType could not start");
            return nullptr;
        }
        if (FT_New_Face(library, path, 0, &face) != 0) {
            face = nullptr;
            Log::Error(std::string("IconPainter: cannot read the font ") + path);
            return nullptr;
        }
        // The colour emoji font holds bitmaps at one fixed size: select it before loading any.
        if (fixedSize && (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0)) {
            Log::Error(std::string("IconPainter: no bitmap size in ") + path);
            FT_Done_Face(face);
            face = nullptr;
        }
        return face;
    }
    ~FontFile() {
        // The face belongs to the library, so it is released first.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

FontFile& EmojiFont() {
    static FontFile file;
    return file;
}
FontFile& LabelFont() {
    static FontFile file;
    return file;
}

std::optional<Bitmap> RenderEmoji(FT_Face face, char32_t cp) {
    const FT_UInt glyph = FT_Get_Char_Index(face, cp);
    if (glyph == 0) return std::nullopt;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0) return std::nullopt;
    const FT_Bitmap& bm = face->glyph->bitmap;
    // Only colour bitmaps are accepted, as the loop below reads four bytes per pixel. A blank
    // glyph counts as no picture.
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0) return std::nullopt;
    Bitmap out(static_cast<int>(bm.width), static_cast<int>(bm.rows));
    for (int y = 0; y < out.height; ++y) {
        // Rows are stepped by pitch, because a row may be padded beyond its pixels.
        const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < out.width; ++x) {
            const uint8_t* s = row + x * 4;  // premultiplied blue, green, red, alpha
            // FreeType's first row is the top one here, and it goes to the last row of the
            // bottom-up bitmap.
            uint8_t* d = out.At(x, out.height - 1 - y);
            const int a = s[3];
            // Divides the alpha back out, rounding to nearest: v = 64 with a = 128 gives (16320 +
            // 64) / 128 = 128. The cap holds values that exceed their alpha, and alpha 0 gives
            // black instead of a division by zero.
            const auto un = [a](uint8_t v) {
                return static_cast<uint8_t>(a > 0 ? std::min(255, (v * 255 + a / 2) / a) : 0);
            };
            d[0] = un(s[2]), d[1] = un(s[1]), d[2] = un(s[0]), d[3] = static_cast<uint8_t>(a);
        }
    }
    return out;
}

}  // namespace

std::optional<Bitmap> IconPainter::Emoji(char32_t codepoint) {
    FontFile& font = EmojiFont();
    std::lock_guard lock(font.mutex);
    if (auto it = font.emoji.find(codepoint); it != font.emoji.end()) return it->second;
    FT_Face face = font.Open(kEmojiFontPath, true);
    std::optional<Bitmap> picture = face ? RenderEmoji(face, codepoint) : std::nullopt;
    if (font.keepPictures) font.emoji.emplace(codepoint, picture);
    return picture;
}

void IconPainter::SetKeepPictures(bool keep) {
    FontFile& font = EmojiFont();
    std::lock_guard lock(font.mutex);
    font.keepPictures = keep;
    if (!keep) font.emoji.clear();
}

// Alpha bytes are left as they are. The tint's own alpha is the strength: 0 keeps the picture's
// colours and 1 replaces them fully.
void IconPainter::Tint(Bitmap& bitmap, glm::vec4 tint) {
    const float strength = std::clamp(tint.a, 0.0f, 1.0f);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            uint8_t* p = bitmap.At(x, y);
            if (p[3] == 0) continue;
            const glm::vec3 c = glm::vec3(p[0], p[1], p[2]) / 255.0f;
            // Brightness from 0 to 1. It scales the tint by 0.3 for black, 1.0 at one half and 1.7
            // for white, so a tint channel of 0.5 becomes 0.15, 0.5 or 0.85.
            const float lum = glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f));
            // Mid grey keeps the tint as given; lighter and darker parts keep their shading.
            const glm::vec3 shaded = glm::clamp(glm::vec3(tint) * (0.3f + 1.4f * lum), 0.0f, 1.0f);
            const glm::vec3 out = glm::mix(c, shaded, strength);
            for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::lround(out[k] * 255.0f));
        }
}

bool IconPainter::Label(Bitmap& bitmap, std::string_view text, float heightFraction) {
    // Nothing to draw counts as success; false is kept for font failures.
    if (text.empty() || bitmap.empty()) return true;
    FontFile& font = LabelFont();
    std::lock_guard lock(font.mutex);
    FT_Face face = font.Open(kLabelFontPath, false);
    if (!face) return false;
    // A picture 128 high at 0.45 gives 57 pixels, and then an outline of 5.
    const int pixelSize = std::max(8, static_cast<int>(static_cast<float>(bitmap.height) * heightFraction));
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    // Coverage of the text on its own canvas (y down), then an outline by dilating it.
    const int outline = std::max(2, pixelSize / 10);
    // FreeType's scaled metrics are in 1/64 pixel, so the shift by 6 gives whole pixels.
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    // The descender is negative; the minus applies before the shift, so -832 gives 13.
    const int descent = static_cast<int>(-face->size->metrics.descender >> 6);
    int width = 0;
    const std::u32string cps = DecodeUtf8(text);
    // First pass: only measures the width. Characters that fail to load are skipped here and in
    // the drawing pass.
    for (char32_t cp : cps) {
        if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) != 0) continue;
        width += static_cast<int>(face->glyph->advance.x >> 6);
    }
    // The outline needs its own margin on all four sides.
    const int w = width + 2 * outline, h = ascent + descent + 2 * outline;
    std::vector<float> cover(static_cast<size_t>(w) * static_cast<size_t>(h), 0.0f);
    int pen = outline;
    for (char32_t cp : cps) {
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        for (int y = 0; y < static_cast<int>(bm.rows); ++y)
            for (int x = 0; x < static_cast<int>(bm.width); ++x) {
                const int cx = pen + face->glyph->bitmap_left + x,
                          cy = outline + ascent - face->glyph->bitmap_top + y;
                // Parts of a glyph may reach beyond its advance or the line's height; they are cut
                // off here.
                if (cx < 0 || cy < 0 || cx >= w || cy >= h) continue;
                float& c = cover[static_cast<size_t>(cy) * w + cx];
                // The maximum keeps neighbouring glyphs that overlap from erasing each other.
                c = std::max(c, bm.buffer[y * bm.pitch + x] / 255.0f);
            }
        pen += static_cast<int>(face->glyph->advance.x >> 6);
    }
    // The outline: the coverage's largest value within a disc of radius `outline` round each pixel.
    // The disc is rows of half-widths half[|dy|]; reach[k] holds each row's largest value within k
    // pixels sideways (built up one pixel at a time), so a pixel looks at one value per disc row.
    std::vector<int> half(static_cast<size_t>(outline) + 1, 0);
    // Each half-width grows while the point stays inside the circle: outline 2 gives {2, 1, 0}.
    for (int dy = 0; dy <= outline; ++dy)
        while (half[dy] + 1 <= outline && (half[dy] + 1) * (half[dy] + 1) + dy * dy <= outline * outline)
            ++half[dy];
    std::vector<std::vector<float>> reach(static_cast<size_t>(outline) + 1);
    reach[0] = cover;
    for (int k = 1; k <= outline; ++k) {
        reach[k] = reach[k - 1];
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float& r = reach[k][static_cast<size_t>(y) * w + x];
                // Reads the previous layer, not the one being written, so the reach grows by
                // exactly one pixel per step.
                if (x > 0) r = std::max(r, reach[k - 1][static_cast<size_t>(y) * w + x - 1]);
                if (x + 1 < w) r = std::max(r, reach[k - 1][static_cast<size_t>(y) * w + x + 1]);
            }
    }
    // Placed in the bottom-right corner; the picture's rows run bottom-up.
    const int left = bitmap.width - w, bottom = 0;
    const glm::vec3 ink{1, 1, 1}, edge{0.24f, 0.15f, 0.1f};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int bx = left + x, by = bottom + (h - 1 - y);
            // Text wider than the picture loses its left end: width 64 and w = 80 make left -16,
            // so the first 16 columns are skipped.
            if (bx < 0 || by < 0 || bx >= bitmap.width || by >= bitmap.height) continue;
            float around = 0.0f;
            for (int dy = -outline; dy <= outline; ++dy) {
                const int sy = y + dy;
                if (sy < 0 || sy >= h) continue;
                // Row dy of the disc is covered by one lookup, at that row's half-width.
                around = std::max(around, reach[half[std::abs(dy)]][static_cast<size_t>(sy) * w + x]);
            }
            const float fill = cover[static_cast<size_t>(y) * w + x];
            if (around <= 0.0f) continue;
            uint8_t* p = bitmap.At(bx, by);
            // Full coverage gives the white ink, none gives the dark edge, and glyph borders blend
            // between them.
            const glm::vec3 colour = glm::mix(edge, ink, fill);
            const float a = around, da = p[3] / 255.0f, oa = a + da * (1 - a);
            for (int k = 0; k < 3; ++k) {
                // Label over picture in straight alpha: both colours are weighted by their alpha,
                // then divided by the resulting alpha. Ink 1.0 at a = 0.5 over opaque black gives
                // 0.5, stored as 128.
                const float v = (colour[k] * a + p[k] / 255.0f * da * (1 - a)) / std::max(oa, 1e-6f);
                p[k] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            }
            p[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
        }
    return true;
}

}  // namespace engine
