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

    // The sizes the window kit (foundation/layout_build.h) builds with, in reference pixels of the
    // 1080 x 1920 screen: the text sizes, the close and action buttons, the icons and the room
    // between and around a window's parts.
    struct Sizes {
        static constexpr int TitleText = 52;
        static constexpr int HeadingText = 40;
        static constexpr int BodyText = 34;
        static constexpr int CaptionText = 30;
        static constexpr int SmallText = 26;
        static constexpr int ButtonText = 36;
        static constexpr float CloseButton = 96;
        static constexpr float ActionButtonHeight = 110;
        static constexpr float ActionButtonWidth = 240;
        static constexpr float SmallIcon = 56;
        static constexpr float RowIcon = 88;
        static constexpr float LargeIcon = 150;
        static constexpr float BarHeight = 44;
        static constexpr float Spacing = 14;
        static constexpr float RowSpacing = 12;
        static constexpr int WindowPadding = 28;
        static constexpr int RowPadding = 14;
    };
    static void Title(engine::Text* text);
    static void Body(engine::Text* text);
    static void ButtonLabel(engine::Text* text);
    // The window's backdrop (behind the window, over the screen).
    static void Dim(engine::Image* image);
};
