#pragma once
// The building blocks of the cat windows' templates, the window kit's (foundation/layout_build.h):
// boxes that stack their children, labels that shrink before they overflow and wrap between words,
// fixed-size icons, a big window that fills the screen less a margin, a dialog, a question's title and
// message, and a vertical scroll area that takes the height its window has left.
#include <algorithm>
#include <string>

#include "foundation/image_data.h"
#include "foundation/layout_build.h"
#include "foundation/popup.h"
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

// A question's title (centred, 90 tall) and its message under it (90 tall, `messageSize` at most),
// into the window's title and message.
inline void QuestionTexts(engine::GameObject* panel, DialogPopup* question, const std::string& title,
                          const std::string& message, int messageSize) {
    engine::Text* heading = Label(panel, "TitleText", title, 46, engine::TextAnchor::MiddleCenter, false);
    UIStyle::Title(heading);
    Size(heading->gameObject(), -1, 90);
    question->titleText = engine::Ref<engine::Text>(heading);
    engine::Text* body = Label(panel, "MessageText", message, messageSize);
    Size(body->gameObject(), -1, 90);
    question->messageText = engine::Ref<engine::Text>(body);
}

}  // namespace cat_layout
