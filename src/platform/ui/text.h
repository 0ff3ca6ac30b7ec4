#pragma once
// A UI text. Its sizes for layout come from the font's real glyph metrics.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/graphic.h"

namespace engine {

class Text : public Graphic, public ILayoutElement, public LayoutSettingsWatch {
public:
    enum class HorizontalWrapMode { Wrap, Overflow };
    enum class VerticalWrapMode { Truncate, Overflow };
    enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

    struct Line {
        std::u32string text;
        float width = 0;
    };

    Text();
    Text(const Text& other) = default;

    const std::string& text() const { return text_; }
    // A different text marks the layout it takes part in.
    virtual void set_text(std::string value);

    std::shared_ptr<Font> font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Off by default: markup is shown as typed. When on, tags such as <b> and <color=...> are not measured.
    bool supportRichText = false;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    // Best fit: the text is drawn at the largest size from min(fontSize, resizeTextMaxSize) down to
    // resizeTextMinSize at which it fits its rectangle (every word whole on its line, every line
    // inside the box); below that it is drawn at the minimum size and may overflow.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 300;
    bool alignByGeometry = false;

    // Width of the longest line without wrapping.
    float preferredWidth() const override;
    // Height of the text wrapped to the current width (when wrapping).
    float preferredHeight() const override;
    float minWidth() const override { return 0.0f; }
    float minHeight() const override { return 0.0f; }
    // The fields its sizes depend on: font, fontSize, supportRichText, lineSpacing, horizontalOverflow.
    bool LayoutSettingsChanged() override;
    void OnEnable() override;
    void OnDisable() override;

    // Lines at the font size in a box of this width (wrapping when horizontalOverflow is Wrap).
    // Lines break at spaces, between Chinese and Japanese ideographs and kana, never inside a word
    // (a run of Latin, Cyrillic, Hangul or katakana letters): a word wider than the box stands alone
    // on its line, wider than the box. Closing punctuation stays with the character before it.
    std::vector<Line> LayoutLines(float width) const { return LayoutLinesAt(width, fontSize); }
    std::vector<Line> LayoutLinesAt(float width, int size) const;
    float lineHeight() const { return lineHeightAt(fontSize); }
    float lineHeightAt(int size) const;
    // The size the text is drawn at in a box of this size: fontSize, or the best fit.
    int DrawnFontSize(glm::vec2 box) const;
    // Whether the text at this size fits the box: no line wider, the lines not taller.
    bool FitsAt(glm::vec2 box, int size) const;

private:
    std::u32string Visible() const;
    std::string text_;
    // Layout asks for the same sizes many times per rebuild: remember the last answers.
    struct Cache {
        std::string text;
        const Font* font = nullptr;
        int size = 0;
        bool rich = false;
        float lineSpacing = 0;
        bool wrap = false;
        float width = -1;
        float preferredWidth = 0;
        float heightForWidth = -1;
        float preferredHeight = 0;
    };
    bool CacheValid() const;
    mutable Cache cache_;
    struct FitCache {
        std::string text;
        const Font* font = nullptr;
        int size = 0, minSize = 0, maxSize = 0;
        bool wrap = false, rich = false;
        float lineSpacing = 0;
        glm::vec2 box{-1.0f};
        int fitted = 0;
    };
    mutable FitCache fitCache_;
    struct Seen {
        const Font* font = nullptr;
        int size = 0;
        bool rich = false;
        float lineSpacing = 0;
        HorizontalWrapMode wrap = HorizontalWrapMode::Wrap;
        bool operator==(const Seen&) const = default;
    } seen_;
};

}  // namespace engine
