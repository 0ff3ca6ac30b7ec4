#pragma once
// The building blocks of the cat windows' templates, the window kit's (foundation/layout_build.h):
// boxes that stack their children, labels that shrink before they overflow and wrap between words,
// fixed-size icons, a big window that fills the screen less a margin, a dialog, and a vertical
// scroll area that takes the height its window has left.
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

// The window shapes, the close button and the scroll area of the window kit.
using ui_build::BigWindow;
using ui_build::CloseButton;
using ui_build::DialogWindow;
using ui_build::ScrollArea;

}  // namespace cat_layout
