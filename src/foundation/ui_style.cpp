#include "foundation/ui_style.h"

#include <unordered_map>

#include "foundation/image_data.h"
#include "platform/ui/ui.h"

using engine::Color;

namespace {

constexpr Color Hex(unsigned rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// Plain colours of the windows: warm paper panels, brown ink, green and yellow buttons.
const std::unordered_map<std::string, Color>& Colours() {
    static const std::unordered_map<std::string, Color> colours = {
        {"panel", Hex(0xFFF4E0)},        {"panel.inner", Hex(0xF2DFC0)},   {"button", Hex(0xC9B79C)},
        {"button.green", Hex(0x62B86A)}, {"button.yellow", Hex(0xF2BE3C)}, {"button.close", Hex(0xE07262)},
        {"text.title", Hex(0x6B4526)},   {"text.body", Hex(0x5B4636)},     {"text.button", Hex(0xFFFFFF)},
        {"dim", Hex(0x1E1812, 0.55f)},   {"toast", Hex(0x2E2620, 0.85f)},  {"text.toast", Hex(0xFFF8EC)},
        {"bar.back", Hex(0xD9C7A8)},     {"bar.fill", Hex(0x62B86A)},      {"dot", Hex(0xE8453C)},
        {"tab.on", Hex(0xFFF4E0)},       {"tab.off", Hex(0xC9B79C)},
    };
    return colours;
}

}  // namespace

engine::Sprite UIStyle::Skin(const std::string&) {
    // No skin art yet: every part draws as a plain rectangle in its palette colour.
    return {};
}

Color UIStyle::Palette(const std::string& key) {
    const auto& colours = Colours();
    const auto it = colours.find(key);
    return it != colours.end() ? it->second : Color{1, 1, 1, 1};
}

engine::Sprite UIStyle::Icon(const std::string& key) {
    const ::Sprite s = ImageData::Get(key);
    engine::Sprite sprite;
    sprite.name = s.path.empty() ? s.name : s.path;
    return sprite;
}

void UIStyle::Panel(engine::Image* image, bool inner) {
    const std::string name = inner ? "panel.inner" : "panel";
    image->set_sprite(Skin(name));
    image->type = engine::Image::Type::Sliced;
    image->set_color(Palette(name));
}

void UIStyle::Button(engine::Button* button, ButtonKind kind) {
    const char* name = kind == ButtonKind::Green    ? "button.green"
                       : kind == ButtonKind::Yellow ? "button.yellow"
                       : kind == ButtonKind::Close  ? "button.close"
                                                    : "button";
    if (engine::Image* image = button->GetComponent<engine::Image>()) {
        image->set_sprite(Skin(name));
        image->type = engine::Image::Type::Sliced;
        image->set_color(Palette(name));
        button->targetGraphic = image;
    }
}

void UIStyle::Title(engine::Text* text) {
    text->fontSize = 56;
    text->fontStyle = engine::Text::FontStyle::Bold;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->set_color(Palette("text.title"));
}

void UIStyle::Body(engine::Text* text) {
    text->fontSize = 42;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->set_color(Palette("text.body"));
}

void UIStyle::ButtonLabel(engine::Text* text) {
    text->fontSize = 44;
    text->fontStyle = engine::Text::FontStyle::Bold;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->set_color(Palette("text.button"));
    text->raycastTarget = false;
}

void UIStyle::Dim(engine::Image* image) {
    image->set_sprite({});
    image->set_color(Palette("dim"));
}
