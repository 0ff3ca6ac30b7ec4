#pragma once
// Fonts of the UI: glyph metrics from FreeType, the same the renderer draws with, so that layout is
// the same headless and in a window. The default font is DejaVu Sans with WenQuanYi Micro Hei as
// the fallback per glyph (Chinese, Japanese and Korean). A font file that cannot be read is logged
// once and its metrics fall back to a fixed advance of 0.6 em and a line height of 1.2 em.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kCjkFallbackPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    // The shared default font.
    static std::shared_ptr<Font> GetDefault();
    // A font from files: the first is the main face, the others are fallbacks per glyph.
    static std::shared_ptr<Font> Create(std::string name, std::vector<std::string> paths);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    // The font files: the main face first, then the fallbacks (the renderer draws glyphs from them).
    const std::vector<std::string>& paths() const { return paths_; }
    // True when the main face could be read.
    bool loaded();
    // Horizontal advance of a glyph at a pixel size.
    float Advance(char32_t codepoint, int pixelSize);
    // Distance between baselines, ascender and descender (negative) of the main face.
    float LineHeight(int pixelSize);
    float Ascender(int pixelSize);
    float Descender(int pixelSize);
    // Index of the face that draws the code point: 0 the main face, 1.. the fallbacks, -1 none.
    int FaceIndexFor(char32_t codepoint);
    // Width of one line of text (no wrapping).
    float MeasureWidth(std::u32string_view text, int pixelSize);

private:
    struct Face;
    Font(std::string name, std::vector<std::string> paths);
    void EnsureLoaded();
    int FaceIndexForLocked(char32_t cp);

    std::string name_;
    std::vector<std::string> paths_;
    std::mutex mutex_;
    bool attempted_ = false;
    void* library_ = nullptr;
    std::vector<std::unique_ptr<Face>> faces_;  // null entries for files that could not be read
    std::unordered_map<char32_t, std::pair<int, float>> advanceCache_;  // face, advance per em
};

}  // namespace engine
