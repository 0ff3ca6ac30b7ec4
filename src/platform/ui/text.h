#pragma once
// A UI text. Its sizes for layout come from the font's real glyph metrics.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/graphic.h"

namespace engine {

class Text : public Graphic, public ILayoutElement {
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
    virtual void set_text(std::string value) { text_ = std::move(value); }

    std::shared_ptr<Font> font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Off by default: markup is shown as typed. When on, tags such as <b> and <color=...> are not measured.
    bool supportRichText = false;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    bool alignByGeometry = false;

    // Width of the longest line without wrapping.
    float preferredWidth() const override;
    // Height of the text wrapped to the current width (when wrapping).
    float preferredHeight() const override;
    float minWidth() const override { return 0.0f; }
    float minHeight() const override { return 0.0f; }

    // Lines as drawn in a box of this width (wrapping when horizontalOverflow is Wrap).
    std::vector<Line> LayoutLines(float width) const;
    float lineHeight() const;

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
};

}  // namespace engine
