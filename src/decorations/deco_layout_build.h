#pragma once
// The building step the workshop's and the edit mode's window templates share beside the boxes
// every window is built of (foundation/layout_build.h): a vertical scroll view that takes the
// height its window has left.
#include <string>

#include "foundation/layout_build.h"
#include "foundation/ui_builder.h"
#include "platform/ui/ui.h"

namespace deco_layout {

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
