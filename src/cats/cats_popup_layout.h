#pragma once
// The building blocks of the cat windows' templates, laid out by layout groups: boxes that stack
// their children, labels that shrink before they overflow and wrap between words, fixed-size icons,
// a big window that fills the screen less a margin, and a vertical scroll area that takes the height
// its window has left.
#include <algorithm>
#include <string>

#include "foundation/image_data.h"
#include "foundation/layout_build.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace cat_layout {

using ui_build::Size;

// The boxes every window is built of, foundation's (foundation/layout_build.h).
using ui_build::HBox;
using ui_build::Icon;
using ui_build::Label;
using ui_build::Stack;
using ui_build::VBox;

inline engine::Button* CloseButton(engine::GameObject* parent) {
    engine::Button* close =
        ui_build::Button("CloseButton", parent, {0, 0}, {96, 96}, UIStyle::ButtonKind::Close, "X");
    Size(close->gameObject(), 96, 96);
    return close;
}

// A dimmed backdrop and a panel inset by `margin` from the screen, stacking its parts from the top.
inline engine::GameObject* BigWindow(const std::string& name, engine::GameObject*& panel,
                                     glm::vec2 margin = {60, 160}) {
    engine::GameObject* root = ui_build::Stretch(name, nullptr);
    UIStyle::Dim(root->AddComponent<engine::Image>());
    engine::Image* back = ui_build::Image("Window", root, {0, 0}, {0, 0});
    engine::RectTransform* rt = ui_build::RectOf(back->gameObject());
    rt->SetAnchors({0, 0}, {1, 1});
    rt->set_sizeDelta(-margin);
    UIStyle::Panel(back);
    panel = back->gameObject();
    Stack<engine::VerticalLayoutGroup>(panel, 14, 28, engine::TextAnchor::UpperCenter, true, false);
    return root;
}

// A centred panel that takes the height of its content, `width` wide.
inline engine::GameObject* DialogWindow(const std::string& name, engine::GameObject*& panel, float width) {
    engine::GameObject* root = ui_build::Stretch(name, nullptr);
    UIStyle::Dim(root->AddComponent<engine::Image>());
    engine::Image* back = ui_build::Image("Window", root, {0, 0}, {width, 400});
    UIStyle::Panel(back);
    panel = back->gameObject();
    Stack<engine::VerticalLayoutGroup>(panel, 18, 32, engine::TextAnchor::UpperCenter, true, false);
    panel->AddComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    return root;
}

// A vertical scroll view that takes the height its parent has left; rows go under `content`.
inline engine::GameObject* ScrollArea(engine::GameObject* parent, const std::string& name,
                                      engine::ScrollRect*& scroll, engine::GameObject*& content) {
    engine::GameObject* view = ui_build::Rect(name, parent);
    Size(view, -1, 80, 1, 1);
    view->AddComponent<engine::RectMask2D>();
    auto* back = view->AddComponent<engine::Image>();
    back->set_color({1, 1, 1, 0.0f});
    scroll = view->AddComponent<engine::ScrollRect>();
    content = ui_build::Rect("Content", view);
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
    return view;
}

}  // namespace cat_layout
