#pragma once
// The steps every window template takes with the toolkit's layout groups: size wishes for the
// parent's group (a fixed width or height, a share of the free space), and a group that lays out
// its children at their preferred sizes without stretching them.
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

}  // namespace ui_build
