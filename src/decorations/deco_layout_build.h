#pragma once
// The building steps the workshop's and the edit mode's window templates share, on top of the
// toolkit's layout groups and foundation's size wishes (foundation/layout_build.h): a group with an
// even padding, the boxes of a row or a column, a text that shrinks to fit, an icon of a fixed size
// and a vertical scroll view that takes the height its window has left.
#include <algorithm>
#include <string>

#include "foundation/image_data.h"
#include "foundation/layout_build.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/ui/ui.h"

namespace deco_layout {

// A group with the same padding on every side, its children at their preferred sizes; with
// `expandWidth` (or `expandHeight`) they are stretched across the group.
template <class Group>
Group* Stack(engine::GameObject* go, float spacing, int pad, engine::TextAnchor align, bool expandWidth,
             bool expandHeight = false) {
    Group* g = ui_build::Lay<Group>(go, spacing, engine::RectOffset{pad, pad, pad, pad}, align);
    g->childForceExpandWidth = expandWidth;
    g->childForceExpandHeight = expandHeight;
    return g;
}

// A column whose children take its whole width.
inline engine::GameObject* VBox(const std::string& name, engine::GameObject* parent, float spacing = 12,
                                int pad = 0, engine::TextAnchor align = engine::TextAnchor::UpperCenter) {
    engine::GameObject* go = ui_build::Rect(name, parent);
    Stack<engine::VerticalLayoutGroup>(go, spacing, pad, align, true);
    return go;
}

// A row of children at their preferred sizes.
inline engine::GameObject* HBox(const std::string& name, engine::GameObject* parent, float spacing = 12,
                                int pad = 0, engine::TextAnchor align = engine::TextAnchor::MiddleLeft) {
    engine::GameObject* go = ui_build::Rect(name, parent);
    Stack<engine::HorizontalLayoutGroup>(go, spacing, pad, align, false);
    return go;
}

// A text that shrinks to fit its box before it would overflow, and wraps between words; in the body
// style unless `body` is false (the caller styles it).
inline engine::Text* Label(engine::GameObject* parent, const std::string& name, const std::string& text,
                           int fontSize, engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter,
                           bool body = true) {
    engine::Text* t = ui_build::Text(name, parent, {0, 0}, {100, 60}, text);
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
    engine::Image* image = ui_build::Image(name, parent, {0, 0}, {size, size});
    if (!sprite.empty()) image->set_sprite(ImageData::Get(sprite));
    image->preserveAspect = true;
    image->raycastTarget = false;
    ui_build::Size(image->gameObject(), size, size);
    return image;
}

// A vertical scroll view of at least `minHeight` that takes the height its window has left; its
// content (returned) grows with its rows. The view is the scroll rect's viewport.
inline engine::GameObject* ScrollArea(engine::GameObject* parent, const std::string& name, float minHeight,
                                      engine::ScrollRect*& scroll) {
    engine::GameObject* view = ui_build::Rect(name, parent);
    ui_build::Size(view, -1, minHeight, 1, 1);
    view->AddComponent<engine::RectMask2D>();
    view->AddComponent<engine::Image>()->set_color({1, 1, 1, 0});
    scroll = view->AddComponent<engine::ScrollRect>();
    engine::GameObject* content = ui_build::Rect("Content", view);
    engine::RectTransform* c = ui_build::RectOf(content);
    c->SetAnchors({0, 1}, {1, 1});
    c->set_pivot({0.5f, 1});
    c->set_sizeDelta({0, 0});
    c->set_anchoredPosition({0, 0});
    content->AddComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = engine::Ref<engine::RectTransform>(c);
    scroll->viewport = engine::Ref<engine::RectTransform>(ui_build::RectOf(view));
    scroll->horizontal = false;
    return content;
}

}  // namespace deco_layout
