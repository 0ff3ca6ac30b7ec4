#pragma once
// The labels of the marina's and the island's window templates: texts that take no taps.
#include <string>

#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/ui/ui.h"

namespace window_labels {

// `bodyStyle` puts the body text style on first; the size and alignment given here win over it.
inline engine::Text* Label(engine::GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                           int fontSize, const std::string& text = {},
                           engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter,
                           bool bodyStyle = false) {
    engine::Text* t = ui_build::Text(name, parent, pos, size, text);
    if (bodyStyle) UIStyle::Body(t);
    t->fontSize = fontSize;
    t->alignment = anchor;
    t->raycastTarget = false;
    return t;
}

}  // namespace window_labels
