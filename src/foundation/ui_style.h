#pragma once
// The look of the windows built by code: which sprite and colour each part of a window takes.
// Every window template asks here, so the whole look changes in this one place.
#include <string>

#include "platform/ui/graphic.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class UIStyle {
public:
    enum class ButtonKind { Normal, Green, Yellow, Close };

    // A sprite of the UI skin by its name ("panel", "button.green", ...).
    static engine::Sprite Skin(const std::string& name);
    // A colour of the palette by its key ("text.title", "dim", ...).
    static engine::Color Palette(const std::string& key);
    // An icon of the sprite catalogue by its key ("Price.Gem", "CatItem.woolBall_00").
    static engine::Sprite Icon(const std::string& key);

    static void Panel(engine::Image* image, bool inner = false);
    static void Button(engine::Button* button, ButtonKind kind);
    // The smallest size a text shrinks to (best fit) before it would overflow, in reference pixels
    // of the 1080 x 1920 screen.
    static constexpr int MinTextSize = 24;
    // The room a button keeps between its edges and its label, on each side.
    static constexpr float ButtonLabelMargin = 12.0f;
    static void Title(engine::Text* text);
    static void Body(engine::Text* text);
    static void ButtonLabel(engine::Text* text);
    // The window's backdrop (behind the window, over the screen).
    static void Dim(engine::Image* image);
};
