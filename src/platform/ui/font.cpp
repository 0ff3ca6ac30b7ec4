/*
 * Converts text between UTF-8 and code points, and answers layout queries for glyph widths and
 * line metrics from FreeType's unscaled font units. The font files are opened at the first metric
 * query, not at construction. Each public query that touches the faces takes mutex_, runs
 * EnsureLoaded and then reads faces_, while MeasureWidth goes through Advance for each code point.
 * Advances are cached in em, so one entry per code point serves every pixel size.
 */
#include "platform/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include "platform/core/log.h"

namespace engine {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            // A byte that cannot start a sequence: a stray continuation byte (0x80 to 0xBF) or
            // 0xF8 and above.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the loop below inside s, as it reads up to s[i + extra].
        if (i + static_cast<size_t>(extra) >= s.size()) {  // cut short at the end
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skip only the lead byte, so a good character after it survives: C3 41 gives U+FFFD
            // and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Picks the sequence length by the size of the code point and splits it into six-bit groups,
// highest first: U+00E9 becomes C3 A9.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Owns one FreeType face. It must be destroyed before the library that made it.
struct Font::Face {
    FT_Face face = nullptr;
    float unitsPerEm = 1000.0f;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

namespace {
constexpr float kFallbackAdvanceEm = 0.6f;
constexpr float kFallbackLineEm = 1.2f;
}  // namespace

// The static local is built once, even when several threads make the first call, and keeps the
// font alive until the process exits.
std::shared_ptr<Font> Font::GetDefault() {
    static std::shared_ptr<Font> font = Create("DejaVuSans", {kDefaultPath, kCjkFallbackPath});
    return font;
}

std::shared_ptr<Font> Font::Create(std::string name, std::vector<std::string> paths) {
    // The constructor is private, which std::make_shared could not reach.
    return std::shared_ptr<Font>(new Font(std::move(name), std::move(paths)));
}

Font::Font(std::string name, std::vector<std::string> paths) : name_(std::move(name)), paths_(std::move(paths)) {}

Font::~Font() {
    // Faces go first: FT_Done_FreeType also frees the library's remaining faces, so a later
    // FT_Done_Face would free them twice.
    faces_.clear();
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// The caller must hold mutex_.
void Font::EnsureLoaded() {
    if (attempted_) return;
    // Set before trying, so that a failure is neither retried nor logged again.
    attempted_ = true;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Log::Error("Font " + name_ + ": FreeType could not start; using fixed metrics");
        return;
    }
    library_ = lib;
    for (const std::string& path : paths_) {
        auto f = std::make_unique<Face>();
        if (FT_New_Face(lib, path.c_str(), 0, &f->face) != 0) {
            f->face = nullptr;
            Log::Error("Font " + name_ + ": cannot read " + path + "; its glyphs use fixed metrics");
            // The null entry keeps an index into faces_ equal to the index into paths_.
            faces_.push_back(nullptr);
            continue;
        }
        // Fonts without scalable outlines can report 0 here, which would divide by zero later.
        f->unitsPerEm = f->face->units_per_EM > 0 ? static_cast<float>(f->face->units_per_EM) : 1000.0f;
        faces_.push_back(std::move(f));
    }
}

bool Font::loaded() {
    std::lock_guard lock(mutex_);
    EnsureLoaded();
    return !faces_.empty() && faces_[0];
}

// The caller holds mutex_ and has loaded the faces. Glyph index 0 means the face lacks the
// character, so the first face with another index wins and the order of paths_ is the priority.
int Font::FaceIndexForLocked(char32_t cp) {
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i] && FT_Get_Char_Index(faces_[i]->face, cp) != 0) return static_cast<int>(i);
    return -1;
}

int Font::FaceIndexFor(char32_t cp) {
    std::lock_guard lock(mutex_);
    EnsureLoaded();
    return FaceIndexForLocked(cp);
}

float Font::Advance(char32_t cp, int pixelSize) {
    std::lock_guard lock(mutex_);
    EnsureLoaded();
    auto it = advanceCache_.find(cp);
    if (it == advanceCache_.end()) {
        float perEm = kFallbackAdvanceEm;
        int index = FaceIndexForLocked(cp);
        // A glyph no face has is drawn as the main face's missing-glyph box.
        const int faceIndex = index >= 0 ? index : (!faces_.empty() && faces_[0] ? 0 : -1);
        if (faceIndex >= 0) {
            Face& f = *faces_[static_cast<size_t>(faceIndex)];
            // Glyph 0 is the missing-glyph box, used when no face has the character.
            const FT_UInt glyph = index >= 0 ? FT_Get_Char_Index(f.face, cp) : 0;
            FT_Fixed adv = 0;
            // Without scaling the advance is in font units: 1024 of 2048 units is 0.5 em, or 10
            // pixels at size 20. If the call fails, the fallback advance stays.
            if (FT_Get_Advance(f.face, glyph, FT_LOAD_NO_SCALE, &adv) == 0) perEm = static_cast<float>(adv) / f.unitsPerEm;
        }
        // Fallback results are cached too, so an unknown character is searched for only once.
        it = advanceCache_.emplace(cp, std::make_pair(faceIndex, perEm)).first;
    }
    return it->second.second * static_cast<float>(pixelSize);
}

float Font::LineHeight(int pixelSize) {
    std::lock_guard lock(mutex_);
    EnsureLoaded();
    if (faces_.empty() || !faces_[0]) return kFallbackLineEm * static_cast<float>(pixelSize);
    return static_cast<float>(faces_[0]->face->height) / faces_[0]->unitsPerEm * static_cast<float>(pixelSize);
}

float Font::Ascender(int pixelSize) {
    std::lock_guard lock(mutex_);
    EnsureLoaded();
    if (faces_.empty() || !faces_[0]) return 0.9f * static_cast<float>(pixelSize);
    return static_cast<float>(faces_[0]->face->ascender) / faces_[0]->unitsPerEm * static_cast<float>(pixelSize);
}

// Negative in both branches, since it lies below the baseline.
float Font::Descender(int pixelSize) {
    std::lock_guard lock(mutex_);
    EnsureLoaded();
    if (faces_.empty() || !faces_[0]) return -0.3f * static_cast<float>(pixelSize);
    return static_cast<float>(faces_[0]->face->descender) / faces_[0]->unitsPerEm * static_cast<float>(pixelSize);
}

// Takes no lock of its own: Advance locks mutex_ for each code point, and std::mutex must not be
// locked twice by one thread. The sum has no kerning.
float Font::MeasureWidth(std::u32string_view text, int pixelSize) {
    float w = 0;
    for (char32_t cp : text) w += Advance(cp, pixelSize);
    return w;
}

}  // namespace engine
