/*
 * Breaks a text into lines and derives its sizes from them: the preferred width and height, and
 * the font size for best fit. LayoutLinesAt does the measuring on the decoded text, with tags
 * removed if rich text is on. Its results are kept in two caches that are checked against the
 * current fields at each request, so assigning a public field needs no call to clear them.
 */
#include "platform/ui/text.h"

#include <algorithm>

namespace engine {
namespace {

bool IsBreakAfter(char32_t c) {
    return c == U' ' || c == U'\t';
}
// Hangul syllables and jamo: Korean words are separated by spaces and never broken.
bool IsHangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}
// Katakana (with the long vowel mark): a katakana word is kept whole.
bool IsKatakana(char32_t c) {
    return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC || (c >= 0x31F0 && c <= 0x31FF);
}
// Chinese and Japanese text may break between any two of these characters.
bool IsCjk(char32_t c) {
    // Tested first because katakana and some jamo lie inside the wide range below and would
    // otherwise break anywhere.
    if (IsHangul(c) || IsKatakana(c)) return false;
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}
// Marks that never begin a line: they stay with the character before them.
bool IsClosing(char32_t c) {
    static const std::u32string kClosing = U"、。，．,.!?！？:：;；)）]」』】〕〉》ー～…・%％";
    return kClosing.find(c) != std::u32string::npos;
}
// Marks that never end a line: they stay with the character after them.
bool IsOpening(char32_t c) {
    static const std::u32string kOpening = U"(（[「『【〔〈《";
    return kOpening.find(c) != std::u32string::npos;
}

// Removes the listed tags, with or without a value: "<color=red>" is cut at the equals sign and
// matched as "color". Unknown tags, and a "<" with no ">" after it, stay as text.
std::u32string StripTags(const std::u32string& s) {
    static const char32_t* kTags[] = {U"b",      U"/b",   U"i",     U"/i",       U"color",
                                      U"/color", U"size", U"/size", U"material", U"/material"};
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
                    // The loop's own increment then steps past the ">".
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

float Text::lineHeightAt(int size) const {
    return (font ? font->LineHeight(size) : 1.2f * static_cast<float>(size)) * lineSpacing;
}

// Returns at least one line: an empty text gives one empty line, and a newline at the end adds
// another.
std::vector<Text::Line> Text::LayoutLinesAt(float width, int size) const {
    std::vector<Line> lines;
    const std::u32string all = Visible();
    Font* f = font.get();
    auto advance = [&](char32_t c) { return f ? f->Advance(c, size) : 0.6f * static_cast<float>(size); };
    // A wrapped line ends without the spaces it broke at.
    auto trimTrailingBreaks = [&](Line& line) {
        while (!line.text.empty() && IsBreakAfter(line.text.back())) {
            line.width -= advance(line.text.back());
            line.text.pop_back();
        }
    };
    // A width of zero or less turns wrapping off, which preferredWidth relies on.
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && width > 0;
    size_t start = 0;
    while (true) {
        size_t end = all.find(U'\n', start);
        const std::u32string para =
            all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        if (!wrap) {
            float w = 0;
            for (char32_t c : para) w += advance(c);
            lines.push_back({para, w});
        } else {
            // Greedy wrapping by units: a word (with the spaces after it), or one ideograph; opening
            // marks join the unit after them, closing marks the unit before them.
            Line current;
            size_t i = 0;
            while (i < para.size()) {
                size_t j = i;
                while (j < para.size() && IsOpening(para[j])) ++j;
                if (j < para.size() && IsCjk(para[j]) && !IsClosing(para[j])) {
                    ++j;
                } else {
                    // A word runs up to a space, an ideograph or an opening mark that is not its
                    // first character, so "abc(def" gives the units "abc" and "(def". Closing
                    // marks are let through although many of them count as ideographs in IsCjk.
                    while (j < para.size() && !IsBreakAfter(para[j]) &&
                           (!IsCjk(para[j]) || IsClosing(para[j])) && !(j > i && IsOpening(para[j])))
                        ++j;
                }
                while (j < para.size() && IsClosing(para[j])) ++j;
                // A paragraph that starts with a space gets here with nothing taken. One character
                // must be consumed or the loop would never end.
                if (j == i) ++j;
                while (j < para.size() && IsBreakAfter(para[j])) ++j;
                const std::u32string word = para.substr(i, j - i);
                float wordWidth = 0;
                for (char32_t c : word) wordWidth += advance(c);
                float trimmedWidth = wordWidth;
                for (size_t k = word.size(); k > 0 && IsBreakAfter(word[k - 1]); --k)
                    trimmedWidth -= advance(word[k - 1]);
                // Spaces after the word do not count against the width: with advances of 10 and a
                // width of 50, "ab " (30) and "cd " (20 trimmed) share a line. The check for an
                // empty line lets a too-wide word stand alone without a blank line before it.
                if (!current.text.empty() && current.width + trimmedWidth > width + 0.001f) {
                    trimTrailingBreaks(current);
                    lines.push_back(current);
                    current = Line{};
                }
                current.text += word;
                current.width += wordWidth;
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

// The width needs its own check even after wrapping, since a single long word may be wider than
// the box.
bool Text::FitsAt(glm::vec2 box, int size) const {
    const auto lines = LayoutLinesAt(box.x, size);
    for (const Line& l : lines)
        if (l.width > box.x + 0.5f) return false;
    return static_cast<float>(lines.size()) * lineHeightAt(size) <= box.y + 0.5f;
}

int Text::DrawnFontSize(glm::vec2 box) const {
    if (!resizeTextForBestFit || text_.empty()) return fontSize;
    const int top = std::min(fontSize, resizeTextMaxSize);
    // The minimum never exceeds the top size: with fontSize 8 and a minimum of 10, both become 8.
    const int bottom = std::min(top, std::max(1, resizeTextMinSize));
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    // Holds all the inputs of the search. The last field is the result and takes no part in the
    // comparison.
    FitCache key{text_, font.get(), fontSize, bottom, top, wrap, supportRichText, lineSpacing, box, 0};
    if (fitCache_.text == key.text && fitCache_.font == key.font && fitCache_.size == key.size &&
        fitCache_.minSize == key.minSize && fitCache_.maxSize == key.maxSize && fitCache_.wrap == key.wrap &&
        fitCache_.rich == key.rich && fitCache_.lineSpacing == key.lineSpacing && fitCache_.box == key.box)
        return fitCache_.fitted;
    int fitted = bottom;
    if (FitsAt(box, top)) {
        fitted = top;
    } else {
        // The largest size that fits, by halving the range between one that fits and one that does not.
        int lo = bottom, hi = top;
        if (FitsAt(box, lo)) {
            // Here lo fits and hi does not, until they are neighbours. If 17 is the largest fit in
            // 10..40, the middles 25, 17, 21, 19 and 18 leave lo at 17. When even the minimum does
            // not fit, lo stays there.
            while (hi - lo > 1) {
                const int mid = (lo + hi) / 2;
                (FitsAt(box, mid) ? lo : hi) = mid;
            }
        }
        fitted = lo;
    }
    key.fitted = fitted;
    fitCache_ = std::move(key);
    return fitted;
}

void Text::set_text(std::string value) {
    if (value == text_) return;
    text_ = std::move(value);
    if (isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// Stores what it saw, so one change is reported by one call only.
bool Text::LayoutSettingsChanged() {
    const Seen now{font.get(), fontSize, supportRichText, lineSpacing, horizontalOverflow};
    if (now == seen_) return false;
    seen_ = now;
    return true;
}

void Text::OnEnable() {
    Graphic::OnEnable();
    StartWatching(this);
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Text::OnDisable() {
    Graphic::OnDisable();
    StopWatching();
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// Not a plain test: on a mismatch it replaces the cache with the current inputs and marks both
// sizes as unmeasured (-1). It must run before either cached size is read or stored.
bool Text::CacheValid() const {
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    if (cache_.text == text_ && cache_.font == font.get() && cache_.size == fontSize &&
        cache_.rich == supportRichText && cache_.lineSpacing == lineSpacing && cache_.wrap == wrap)
        return true;
    cache_ = Cache{text_, font.get(), fontSize, supportRichText, lineSpacing, wrap};
    return false;
}

float Text::preferredWidth() const {
    if (CacheValid() && cache_.width >= 0) return cache_.preferredWidth;
    float w = 0;
    for (const Line& l : LayoutLines(0)) w = std::max(w, l.width);
    // Serves only as a mark that the width has been measured; the result is in preferredWidth.
    cache_.width = 0;
    cache_.preferredWidth = w;
    return w;
}

float Text::preferredHeight() const {
    // Needed because the layout would count one line even for an empty text.
    if (text_.empty()) return 0.0f;
    const RectTransform* rt = rectTransform();
    const float width = rt ? rt->rect().width : 0.0f;
    // The height also depends on the rectangle's width, so that is compared separately and a
    // resize does not discard the cached preferred width.
    if (CacheValid() && cache_.heightForWidth == width) return cache_.preferredHeight;
    const float h = static_cast<float>(LayoutLines(width).size()) * lineHeight();
    cache_.heightForWidth = width;
    cache_.preferredHeight = h;
    return h;
}

}  // namespace engine
