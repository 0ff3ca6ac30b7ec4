#include "platform/ui/text.h"

#include <algorithm>

namespace engine {
namespace {

bool IsBreakAfter(char32_t c) { return c == U' ' || c == U'\t'; }
// Chinese, Japanese and Korean text may break between any two characters.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

std::u32string StripTags(const std::u32string& s) {
    static const char32_t* kTags[] = {U"b", U"/b", U"i", U"/i", U"color", U"/color", U"size", U"/size", U"material", U"/material"};
    std::u32string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == U'<') {
            const size_t close = s.find(U'>', i);
            if (close != std::u32string::npos) {
                std::u32string tag = s.substr(i + 1, close - i - 1);
                const size_t eq = tag.find(U'=');
                if (eq != std::u32string::npos) tag = tag.substr(0, eq);
                bool known = false;
                for (const char32_t* k : kTags) known = known || tag == k;
                if (known) {
                    i = close;
                    continue;
                }
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

}  // namespace

Text::Text() : font(Font::GetDefault()) {}

std::u32string Text::Visible() const {
    std::u32string s = DecodeUtf8(text_);
    return supportRichText ? StripTags(s) : s;
}

float Text::lineHeight() const {
    return (font ? font->LineHeight(fontSize) : 1.2f * static_cast<float>(fontSize)) * lineSpacing;
}

std::vector<Text::Line> Text::LayoutLines(float width) const {
    std::vector<Line> lines;
    const std::u32string all = Visible();
    Font* f = font.get();
    auto advance = [&](char32_t c) { return f ? f->Advance(c, fontSize) : 0.6f * static_cast<float>(fontSize); };
    // A wrapped line ends without the spaces it broke at.
    auto trimTrailingBreaks = [&](Line& line) {
        while (!line.text.empty() && IsBreakAfter(line.text.back())) {
            line.width -= advance(line.text.back());
            line.text.pop_back();
        }
    };
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && width > 0;
    size_t start = 0;
    while (true) {
        size_t end = all.find(U'\n', start);
        const std::u32string para = all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        if (!wrap) {
            float w = 0;
            for (char32_t c : para) w += advance(c);
            lines.push_back({para, w});
        } else {
            // Greedy wrapping at spaces and between CJK characters; a word wider than the box breaks
            // between characters.
            Line current;
            size_t i = 0;
            while (i < para.size()) {
                size_t j = i;
                if (IsCjk(para[i])) {
                    j = i + 1;
                } else {
                    while (j < para.size() && !IsBreakAfter(para[j]) && !IsCjk(para[j])) ++j;
                    while (j < para.size() && IsBreakAfter(para[j])) ++j;
                }
                std::u32string word = para.substr(i, j - i);
                float wordWidth = 0, trimmedWidth = 0;
                for (char32_t c : word) wordWidth += advance(c);
                trimmedWidth = wordWidth;
                for (size_t k = word.size(); k > 0 && IsBreakAfter(word[k - 1]); --k) trimmedWidth -= advance(word[k - 1]);
                if (!current.text.empty() && current.width + trimmedWidth > width + 0.001f) {
                    trimTrailingBreaks(current);
                    lines.push_back(current);
                    current = Line{};
                }
                if (current.text.empty() && trimmedWidth > width + 0.001f) {
                    for (char32_t c : word) {
                        const float a = advance(c);
                        if (!current.text.empty() && current.width + a > width + 0.001f && !IsBreakAfter(c)) {
                            lines.push_back(current);
                            current = Line{};
                        }
                        current.text.push_back(c);
                        current.width += a;
                    }
                } else {
                    current.text += word;
                    current.width += wordWidth;
                }
                i = j;
            }
            trimTrailingBreaks(current);
            lines.push_back(current);
        }
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    return lines;
}

bool Text::CacheValid() const {
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    if (cache_.text == text_ && cache_.font == font.get() && cache_.size == fontSize && cache_.rich == supportRichText &&
        cache_.lineSpacing == lineSpacing && cache_.wrap == wrap)
        return true;
    cache_ = Cache{text_, font.get(), fontSize, supportRichText, lineSpacing, wrap};
    return false;
}

float Text::preferredWidth() const {
    if (CacheValid() && cache_.width >= 0) return cache_.preferredWidth;
    float w = 0;
    for (const Line& l : LayoutLines(0)) w = std::max(w, l.width);
    cache_.width = 0;
    cache_.preferredWidth = w;
    return w;
}

float Text::preferredHeight() const {
    if (text_.empty()) return 0.0f;
    const RectTransform* rt = rectTransform();
    const float width = rt ? rt->rect().width : 0.0f;
    if (CacheValid() && cache_.heightForWidth == width) return cache_.preferredHeight;
    const float h = static_cast<float>(LayoutLines(width).size()) * lineHeight();
    cache_.heightForWidth = width;
    cache_.preferredHeight = h;
    return h;
}

}  // namespace engine
