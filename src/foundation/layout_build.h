#pragma once
// The window kit: the steps every window template takes with the toolkit's layout groups. Size
// wishes for the parent's group (a fixed width or height, a share of the free space), a group that
// lays out its children at their preferred sizes without stretching them, and the parts the windows
// are built of: the window shapes (a big window, a tall window, a dialog, a sheet along the bottom),
// rows and columns, plates, a text that shrinks to fit, a caption that follows the language, an icon
// of a fixed size, action, icon and close buttons, a yes/no row, a gauge, a cover over a row, the
// faces a row switches between and a vertical scroll area. The sizes come from the UI style (UIStyle::Sizes), in one place.
#include <algorithm>
#include <string>

#include "foundation/image_data.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/ui/ui.h"

class ConfirmPopup;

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

// ---- the window kit's parts (layout_build.cpp) -------------------------------------------------
using Sizes = UIStyle::Sizes;

// A dimmed backdrop and a panel inset by `margin` from the screen, stacking its parts from the top.
engine::GameObject* BigWindow(const std::string& name, engine::GameObject*& panel, glm::vec2 margin = {60, 160});
// A dimmed backdrop and a centred panel `width` wide and as tall as the screen less `verticalMargin`
// (its whole height, above and below), stacking its parts from the top.
engine::GameObject* TallWindow(const std::string& name, engine::GameObject*& panel, float width,
                               float verticalMargin);
// A dimmed backdrop and a centred panel `width` wide that takes the height of its content.
engine::GameObject* DialogWindow(const std::string& name, engine::GameObject*& panel, float width);
// A panel along the bottom of the screen, `width` wide and as tall as its content, its bottom edge
// `bottomMargin` above the screen's; the screen above stays in view. A negative `dim` leaves the
// screen above touchable (no backdrop); otherwise a backdrop of that darkness takes the touches.
engine::GameObject* SheetWindow(const std::string& name, engine::GameObject*& panel, float width,
                                float bottomMargin, float dim = -1);

// A row or a column of parts at their preferred sizes (a column stretches them across), `height`
// or `width` fixed when not negative.
engine::GameObject* Row(engine::GameObject* parent, const std::string& name, float height = -1,
                        float spacing = Sizes::Spacing,
                        engine::TextAnchor align = engine::TextAnchor::MiddleLeft);
engine::GameObject* Column(engine::GameObject* parent, const std::string& name, float spacing = Sizes::Spacing,
                           engine::TextAnchor align = engine::TextAnchor::UpperCenter);
// A plate of the inner panel style that lays its parts out as a row (`vertical`: a column) inside
// the row padding, at least `minHeight` tall; it takes the width its group gives it.
engine::Image* Plate(engine::GameObject* parent, const std::string& name, float minHeight, bool vertical = false);
// A part that takes the free width (and, with `flexibleHeight`, the free height) of its group.
engine::GameObject* Spacer(engine::GameObject* parent, const std::string& name = "Spacer",
                           bool flexibleHeight = false);

// A label (Label above) sized for its group: `width` fixed (negative: its text's width), a share
// `flexibleWidth` of the free width, and `height` tall.
engine::Text* SizedLabel(engine::GameObject* parent, const std::string& name, const std::string& text,
                         int fontSize, float height, float width = -1, float flexibleWidth = 1,
                         engine::TextAnchor anchor = engine::TextAnchor::MiddleLeft);
// A sized label of the string `key` that follows the language.
engine::Text* Caption(engine::GameObject* parent, const std::string& name, const std::string& key, int fontSize,
                      float height, float width = -1, float flexibleWidth = 1,
                      engine::TextAnchor anchor = engine::TextAnchor::MiddleLeft);
// A window's title in the title style, taking the free width.
engine::Text* Title(engine::GameObject* parent, const std::string& name, const std::string& text,
                    int fontSize = Sizes::TitleText, engine::TextAnchor anchor = engine::TextAnchor::MiddleLeft);

// A button with its label (which shrinks to fit inside the label margin), `width` x `height` in its
// group; a negative width makes it as wide as its label needs.
engine::Button* ActionButton(engine::GameObject* parent, const std::string& name, const std::string& label,
                             UIStyle::ButtonKind kind, float width = Sizes::ActionButtonWidth,
                             float height = Sizes::ActionButtonHeight, int fontSize = Sizes::ButtonText);
// The window's close button ("CloseButton").
engine::Button* CloseButton(engine::GameObject* parent);
// A window's title row ("Header", as tall as the close button): the title (`titleName`, in the
// title style, taking the free width) and the close button at the end. Parts added to the row later
// (a resource counter) go between the two once CloseButtonLast has moved the button back to the end.
engine::GameObject* TitleRow(engine::GameObject* panel, engine::Text*& title, engine::Button*& close,
                             const std::string& text = {}, const std::string& titleName = "titleText",
                             const std::string& rowName = "Header");
// A title row ("Heading", as tall as the close button) whose title ("TitleText", in the title style)
// stands centred on the window: a part as wide as the close button ("Balance") before it and the
// close button after it. With a `key` the title is that string's and follows the language.
engine::GameObject* CentredTitleRow(engine::GameObject* panel, engine::Text*& title, engine::Button*& close,
                                    const std::string& key = {});
// Keeps a title row's close button at its end after more parts went into the row.
void CloseButtonLast(engine::Button* close);
// A row of two buttons ("CancelButton" on the left, "ConfirmButton" on the right) that share the
// row's width.
engine::GameObject* YesNoRow(engine::GameObject* parent, engine::Button*& yes, engine::Button*& no,
                             const std::string& yesLabel, const std::string& noLabel);

// A question's answers: the yes/no row above wired into the window's confirm button and its label,
// its cancel button and the label a cancel text given to the question goes to.
engine::GameObject* Answers(engine::GameObject* parent, ConfirmPopup* question, const std::string& yesLabel,
                            const std::string& noLabel);

// A picture that fills its parent and stays out of its group's layout (a button's face, a frame).
engine::Image* Fill(engine::GameObject* parent, const std::string& name, const std::string& skin = {});
// A bar back `height` tall taking the free width, with its fill from the left and a text over it.
engine::Image* Bar(engine::GameObject* parent, const std::string& name, float height, engine::Image*& fill,
                   engine::Text*& text, const std::string& fillName, const std::string& textName);
// A nearly opaque plate over its parent (out of its layout) with the text of `key`; it takes the
// touches meant for what it covers.
engine::GameObject* Cover(engine::GameObject* parent, const std::string& name, const std::string& key);

// A face of a part (a row's locked or unlocked look, a button's alternative picture): it fills the
// part, stays out of the part's group and lays its own parts out as a row inside `padding`. A part
// shows one of its faces at a time.
engine::GameObject* Face(engine::GameObject* parent, const std::string& name, int padding = Sizes::RowPadding,
                         float spacing = Sizes::Spacing);
// A button `width` x `height` with an icon (`iconName`, of the sprite `iconKey`) before its label
// (`labelName`, returned in `label`): the label takes the rest and shrinks before it reaches the icon.
engine::Button* IconButton(engine::GameObject* parent, const std::string& name, UIStyle::ButtonKind kind,
                           const std::string& iconName, const std::string& iconKey, const std::string& labelName,
                           engine::Text*& label, float width = Sizes::ActionButtonWidth,
                           float height = Sizes::ActionButtonHeight, int fontSize = Sizes::BodyText);

// A vertical scroll view that takes the height its parent has left (at least `minHeight`); rows go
// under `content`, which grows with them. The view is the scroll rect's viewport.
engine::GameObject* ScrollArea(engine::GameObject* parent, const std::string& name, engine::ScrollRect*& scroll,
                               engine::GameObject*& content, float minHeight = 80);

}  // namespace ui_build
