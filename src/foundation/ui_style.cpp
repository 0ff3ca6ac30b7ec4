/*
 * Gives windows built in code their sprites, colours and text settings. Window keys are translated
 * here: a few colours belong to this code alone, others are aliases for skin palette keys, and the
 * rest pass through unchanged to the skin. The styling methods then apply those results to the
 * image, button or text they are handed, which must not be null. Nothing is kept between calls
 * except the two constant lookup tables.
 */
#include "foundation/ui_style.h"

#include <unordered_map>

#include "foundation/image_data.h"
#include "foundation/ui_skin.h"
#include "platform/ui/ui.h"

using engine::Color;

namespace {

// Takes 0xRRGGBB and scales each byte to 0..1: 0x1E1812 has red 0x1E, which is 30 / 255, about
// 0.118. Alpha is passed apart.
constexpr Color Hex(unsigned rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// The window colours that are the skin palette's under another name.
const std::unordered_map<std::string, std::string>& SkinKeys() {
    // Built on the first call, so a lookup made during static initialisation still finds a filled
    // table.
    static const std::unordered_map<std::string, std::string> keys = {
        {"panel", "panel.bottom"},
        {"panel.inner", "panel.inner"},
        {"text.title", "text"},
        {"text.body", "text"},
        {"text.button", "text.light"},
        {"dot", "badge"},
        {"tab.on", "tab.on"},
        {"tab.off", "tab.off"},
        {"bar.back", "bar.back"},
        {"bar.fill", "bar.fill.bottom"},
        {"button.green", "button.green.bottom"},
        {"button", "button.bottom"},
        {"button.yellow", "button.yellow.bottom"},
        {"button.close", "button.close.bottom"},
    };
    return keys;
}

// The colours only the windows use: the dim behind a window and the toast.
const std::unordered_map<std::string, Color>& OwnColours() {
    static const std::unordered_map<std::string, Color> colours = {
        {"dim", Hex(0x1E1812, 0.55f)},
        {"cover", Hex(0x3A3128, 0.94f)},
        {"toast", Hex(0x2E2620, 0.85f)},
        {"text.toast", Hex(0xFFF8EC)},
    };
    return colours;
}

}  // namespace

engine::Sprite UIStyle::Skin(const std::string& name) {
    return UISkin::Get(name);
}

Color UIStyle::Palette(const std::string& key) {
    const auto& own = OwnColours();
    // Own colours win over aliases, and an alias wins over the raw key. "dim" ends here, "button"
    // becomes "button.bottom", and "text.light", found in neither table, goes to the skin as it
    // is.
    if (const auto it = own.find(key); it != own.end()) return it->second;
    const auto& skin = SkinKeys();
    const auto it = skin.find(key);
    return UISkin::PaletteColor(it != skin.end() ? it->second : key);
}

engine::Sprite UIStyle::Icon(const std::string& key) {
    return ImageData::Get(key);
}

void UIStyle::Panel(engine::Image* image, bool inner) {
    image->set_sprite(Skin(inner ? "panel.inner" : "panel"));
    image->type = engine::Image::Type::Sliced;
    // A white tint shows the sprite in its painted colours and clears a tint set earlier.
    image->set_color({1, 1, 1, 1});
}

void UIStyle::Button(engine::Button* button, ButtonKind kind) {
    const char* name = kind == ButtonKind::Green    ? "button.green"
                       : kind == ButtonKind::Yellow ? "button.yellow"
                       : kind == ButtonKind::Close  ? "button.close"
                                                    : "button";
    // A button without an Image on its own object is left untouched.
    if (engine::Image* image = button->GetComponent<engine::Image>()) {
        image->set_sprite(Skin(name));
        image->type = engine::Image::Type::Sliced;
        image->set_color({1, 1, 1, 1});
        // The button's state colours act on this graphic; ExButton also tints it when it is
        // disabled.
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
    // The label lets pointer events pass to the button's image beneath it.
    text->raycastTarget = false;
}

void UIStyle::Dim(engine::Image* image) {
    // Without a sprite the image is a flat fill, and the colour's alpha of 0.55 keeps the screen
    // behind visible.
    image->set_sprite({});
    image->set_color(Palette("dim"));
}
