#pragma once
// The parts of a picture tile (a costume part, an item, a pose): pieces placed between anchor
// points of the tile, out of its layout, so the tile's overlays stand over its picture.
#include <string>

#include "foundation/layout_build.h"
#include "foundation/ui_style.h"
#include "platform/ui/ui.h"

namespace tile_parts {

namespace ub = ui_build;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;

// Places a part inside its parent between two anchor points, inset by `inset`, out of any layout.
inline RectTransform* Place(GameObject* go, glm::vec2 min, glm::vec2 max, glm::vec2 inset = {0, 0}) {
    RectTransform* rt = ub::RectOf(go);
    rt->SetAnchors(min, max);
    rt->set_offsetMin(inset);
    rt->set_offsetMax(-inset);
    ub::Size(go, -1, -1)->set_ignoreLayout(true);
    return rt;
}

inline Image* PlacedIcon(GameObject* parent, const std::string& name, glm::vec2 min, glm::vec2 max, const std::string& key = {}) {
    Image* image = ub::Image(name, parent, {0, 0}, {10, 10});
    if (!key.empty()) image->set_sprite(UIStyle::Icon(key));
    image->preserveAspect = true;
    image->raycastTarget = false;
    Place(image->gameObject(), min, max);
    return image;
}

inline Text* PlacedLabel(GameObject* parent, const std::string& name, const std::string& text, int size, glm::vec2 min,
                  glm::vec2 max, glm::vec2 inset = {4, 2}) {
    Text* t = ub::Label(parent, name, text, size);
    Place(t->gameObject(), min, max, inset);
    return t;
}

inline Image* Frame(GameObject* parent, const std::string& name, const std::string& skin, Color colour) {
    Image* image = ub::Fill(parent, name, skin);
    image->set_color(colour);
    return image;
}

// The tile's name under its picture (the picture takes the top `pic` of the tile).
inline Text* NameUnderPicture(GameObject* tile, float pic) {
    Text* name = PlacedLabel(tile, "costumeName", "", 22, {0, 0}, {1, 1 - pic}, {6, 2});
    name->resizeTextMinSize = 12;
    return name;
}

// The count badge in the picture's upper right corner; its text is `countText`.
inline Image* CountBadge(GameObject* tile, float pic, Text*& countText) {
    Image* badge = ub::Image("count", tile, {0, 0}, {10, 10});
    badge->set_sprite(UIStyle::Skin("badge"));
    badge->raycastTarget = false;
    Place(badge->gameObject(), {0.66f, 1 - pic * 0.26f}, {0.98f, 0.98f});
    countText = PlacedLabel(badge->gameObject(), "countText", "0", 24, {0, 0}, {1, 1}, {2, 0});
    countText->set_color(UIStyle::Palette("text.light"));
    return badge;
}


}  // namespace tile_parts
