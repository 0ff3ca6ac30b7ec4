#pragma once
// The steps every window template takes with the toolkit's layout groups: size wishes for the
// parent's group (a fixed width or height, a share of the free space), a group that lays out its
// children at their preferred sizes without stretching them, and the boxes the windows are built
// of: a padded group, a row and a column, a text that shrinks to fit and an icon of a fixed size.
#include <algorithm>
#include <string>

#include "foundation/image_data.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/ui/ui.h"

namespace ui_build {

// A fixed width and height (a negative value leaves that side to the content) and a share of the
// free width.
inline engine::LayoutElement* Sized(engine::GameObject* go, float width, float height,
                                    float flexibleWidth = -1) {
    auto* e = go->AddComponent<engine::LayoutElement>();
    if (width >= 0) {
        e->set_preferredWidth(width);
        e->set_minWidth(width);
    }
    if (height >= 0) {
        e->set_preferredHeight(height);
        e->set_minHeight(height);
    }
    e->set_flexibleWidth(flexibleWidth);
    return e;
}

// A size wish on the object's own layout element (made when it has none): a negative width or
// height leaves that wish open, a negative share leaves the share as it is.
inline engine::LayoutElement* Size(engine::GameObject* go, float prefW, float prefH, float flexW = -1,
                                   float flexH = -1) {
    auto* e = go->GetComponent<engine::LayoutElement>();
    if (!e) e = go->AddComponent<engine::LayoutElement>();
    if (prefW >= 0) {
        e->set_preferredWidth(prefW);
        e->set_minWidth(prefW);
    }
    if (prefH >= 0) {
        e->set_preferredHeight(prefH);
        e->set_minHeight(prefH);
    }
    if (flexW >= 0) e->set_flexibleWidth(flexW);
    if (flexH >= 0) e->set_flexibleHeight(flexH);
    return e;
}

// A horizontal or vertical group: the children at their preferred sizes, never stretched.
template <class Group>
Group* Lay(engine::GameObject* go, float spacing, engine::RectOffset padding = {},
           engine::TextAnchor align = engine::TextAnchor::MiddleLeft) {
    auto* g = go->AddComponent<Group>();
    g->spacing = spacing;
    g->padding = padding;
    g->childAlignment = align;
    g->childControlWidth = true;
    g->childControlHeight = true;
    g->childForceExpandWidth = false;
    g->childForceExpandHeight = false;
    return g;
}

// A group with the same padding on every side, its children at their preferred sizes; with
// `expandWidth` (or `expandHeight`) they are stretched across the group.
template <class Group>
Group* Stack(engine::GameObject* go, float spacing, int pad, engine::TextAnchor align, bool expandWidth,
             bool expandHeight = false) {
    Group* g = Lay<Group>(go, spacing, engine::RectOffset{pad, pad, pad, pad}, align);
    g->childForceExpandWidth = expandWidth;
    g->childForceExpandHeight = expandHeight;
    return g;
}

// A column whose children take its whole width.
inline engine::GameObject* VBox(const std::string& name, engine::GameObject* parent, float spacing = 12,
                                int pad = 0, engine::TextAnchor align = engine::TextAnchor::UpperCenter) {
    engine::GameObject* go = Rect(name, parent);
    Stack<engine::VerticalLayoutGroup>(go, spacing, pad, align, true);
    return go;
}

// A row of children at their preferred sizes.
inline engine::GameObject* HBox(const std::string& name, engine::GameObject* parent, float spacing = 12,
                                int pad = 0, engine::TextAnchor align = engine::TextAnchor::MiddleLeft) {
    engine::GameObject* go = Rect(name, parent);
    Stack<engine::HorizontalLayoutGroup>(go, spacing, pad, align, false);
    return go;
}

// A text that shrinks to fit its box before it would overflow, and wraps between words; in the body
// style unless `body` is false (the caller styles it).
inline engine::Text* Label(engine::GameObject* parent, const std::string& name, const std::string& text,
                           int fontSize, engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter,
                           bool body = true) {
    engine::Text* t = Text(name, parent, {0, 0}, {100, 60}, text);
    if (body) UIStyle::Body(t);
    t->fontSize = fontSize;
    t->alignment = anchor;
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = fontSize;
    t->resizeTextMinSize = std::max(14, fontSize / 2);
    t->horizontalOverflow = engine::Text::HorizontalWrapMode::Wrap;
    t->raycastTarget = false;
    return t;
}

// A square picture that keeps its aspect and lets taps through.
inline engine::Image* Icon(engine::GameObject* parent, const std::string& name, float size,
                           const std::string& sprite = {}) {
    engine::Image* image = Image(name, parent, {0, 0}, {size, size});
    if (!sprite.empty()) image->set_sprite(ImageData::Get(sprite));
    image->preserveAspect = true;
    image->raycastTarget = false;
    Size(image->gameObject(), size, size);
    return image;
}

}  // namespace ui_build
