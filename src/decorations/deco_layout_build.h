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
    engine::GameObject* content = nullptr;
    ui_build::ScrollArea(parent, name, scroll, content, minHeight);
    return content;
}

}  // namespace deco_layout
