#include "foundation/layout_build.h"

#include "foundation/locale.h"
#include "foundation/locale_text.h"
#include "foundation/popup.h"
#include "platform/core/core.h"

using namespace engine;

namespace ui_build {

namespace {

// The window's root over the whole screen, with its backdrop when `dim` is not negative.
GameObject* Root(const std::string& name, float dim) {
    GameObject* root = Stretch(name, nullptr);
    if (dim >= 0) {
        auto* backdrop = root->AddComponent<engine::Image>();
        // Dim 1 keeps the backdrop as the style makes it, while a lower value replaces its colour
        // with black at that alpha. Dim 0 still makes a backdrop, though an invisible one; only a
        // negative value makes none.
        UIStyle::Dim(backdrop);
        if (dim < 1) backdrop->set_color({0, 0, 0, dim});
    }
    return root;
}

// The panel starts with no size; each window shape has to set its anchors and size afterwards.
GameObject* Panel(GameObject* root) {
    engine::Image* back = Image("Window", root, {0, 0}, {0, 0});
    UIStyle::Panel(back);
    return back->gameObject();
}

void PanelColumn(GameObject* panel, float spacing, int padding) {
    Stack<VerticalLayoutGroup>(panel, spacing, padding, TextAnchor::UpperCenter, true, false);
}

// The height comes from what the object's layout group prefers, so this replaces any height set by
// hand, such as the 400 the dialog and the sheet start with.
void FitHeight(GameObject* go) {
    go->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
}

// A child that fills its parent and is left out of the parent's layout.
void FillParent(GameObject* go, glm::vec2 inset = {0, 0}) {
    RectTransform* rt = RectOf(go);
    rt->SetAnchors({0, 0}, {1, 1});
    // With anchors at the parent's corners, sizeDelta is the difference from the parent's size: an
    // inset of {8, 0} gives -16, which is 8 free on the left and on the right.
    rt->set_sizeDelta(-2.0f * inset);
    rt->set_anchoredPosition({0, 0});
    // The negative sizes set no wish; the call only gets the element that carries the ignore flag.
    // Without the flag a group on the parent would place this child in its row or column.
    Size(go, -1, -1)->set_ignoreLayout(true);
}

}  // namespace

GameObject* BigWindow(const std::string& name, GameObject*& panel, glm::vec2 margin) {
    GameObject* root = Root(name, 1);
    panel = Panel(root);
    RectTransform* rt = RectOf(panel);
    rt->SetAnchors({0, 0}, {1, 1});
    // The margin is the total of both sides: {60, 160} makes the panel 60 narrower and 160 shorter
    // than the root.
    rt->set_sizeDelta(-margin);
    PanelColumn(panel, Sizes::Spacing, Sizes::WindowPadding);
    return root;
}

GameObject* TallWindow(const std::string& name, GameObject*& panel, float width, float verticalMargin) {
    GameObject* root = Root(name, 1);
    panel = Panel(root);
    RectTransform* rt = RectOf(panel);
    // The anchors meet in x and stretch in y, so the width below is a true width while the height
    // is a difference from the root's.
    rt->SetAnchors({0.5f, 0}, {0.5f, 1});
    rt->set_sizeDelta({width, -verticalMargin});
    PanelColumn(panel, Sizes::Spacing, Sizes::WindowPadding);
    return root;
}

GameObject* DialogWindow(const std::string& name, GameObject*& panel, float width) {
    GameObject* root = Root(name, 1);
    panel = Panel(root);
    RectOf(panel)->set_sizeDelta({width, 400});
    PanelColumn(panel, 18, 32);
    FitHeight(panel);
    return root;
}

GameObject* SheetWindow(const std::string& name, GameObject*& panel, float width, float bottomMargin, float dim) {
    GameObject* root = Root(name, dim);
    panel = Panel(root);
    RectTransform* rt = RectOf(panel);
    rt->SetAnchors({0.5f, 0}, {0.5f, 0});
    // With the pivot on the bottom edge, growing content moves the top edge up and the bottom edge
    // stays at bottomMargin.
    rt->set_pivot({0.5f, 0});
    rt->set_sizeDelta({width, 400});
    rt->set_anchoredPosition({0, bottomMargin});
    PanelColumn(panel, Sizes::Spacing, Sizes::WindowPadding);
    FitHeight(panel);
    return root;
}

GameObject* Row(GameObject* parent, const std::string& name, float height, float spacing, TextAnchor align) {
    GameObject* row = HBox(name, parent, spacing, 0, align);
    if (height >= 0) Size(row, -1, height);
    return row;
}

GameObject* Column(GameObject* parent, const std::string& name, float spacing, TextAnchor align) {
    return VBox(name, parent, spacing, 0, align);
}

engine::Image* Plate(GameObject* parent, const std::string& name, float minHeight, bool vertical) {
    engine::Image* plate = Image(name, parent, {0, 0}, {100, minHeight});
    UIStyle::Panel(plate, true);
    if (vertical)
        Stack<VerticalLayoutGroup>(plate->gameObject(), 6, Sizes::RowPadding, TextAnchor::MiddleLeft, true);
    else
        Stack<HorizontalLayoutGroup>(plate->gameObject(), Sizes::Spacing, Sizes::RowPadding,
                                     TextAnchor::MiddleLeft, false);
    LayoutElement* e = Size(plate->gameObject(), -1, -1);
    // Only the minimum is set, since a height passed to Size would also become the preferred one;
    // this way the plate can grow with its content.
    e->set_minHeight(minHeight);
    return plate;
}

GameObject* Spacer(GameObject* parent, const std::string& name, bool flexibleHeight) {
    GameObject* go = Rect(name, parent, {0, 0}, {0, 0});
    Size(go, -1, -1, 1, flexibleHeight ? 1 : -1);
    return go;
}

engine::Text* SizedLabel(GameObject* parent, const std::string& name, const std::string& text, int fontSize,
                         float height, float width, float flexibleWidth, TextAnchor anchor) {
    engine::Text* t = Label(parent, name, text, fontSize, anchor);
    LayoutElement* e = Size(t->gameObject(), width, height, flexibleWidth);
    // A label of no fixed width may shrink below its text's width: its text shrinks (best fit).
    if (width < 0) e->set_minWidth(0);
    return t;
}

engine::Text* Caption(GameObject* parent, const std::string& name, const std::string& key, int fontSize,
                      float height, float width, float flexibleWidth, TextAnchor anchor) {
    engine::Text* t = SizedLabel(parent, name, Locale::Get(key), fontSize, height, width, flexibleWidth, anchor);
    t->gameObject()->AddComponent<LocaleText>()->key = key;
    return t;
}

engine::Text* Title(GameObject* parent, const std::string& name, const std::string& text, int fontSize,
                    TextAnchor anchor) {
    engine::Text* t = SizedLabel(parent, name, text, fontSize, fontSize + 24.0f, -1, 1, anchor);
    UIStyle::Title(t);
    // Size and anchor are written again after the style, so the caller's values win over whatever
    // the style sets.
    t->fontSize = t->resizeTextMaxSize = fontSize;
    t->alignment = anchor;
    return t;
}

engine::Button* ActionButton(GameObject* parent, const std::string& name, const std::string& label,
                             UIStyle::ButtonKind kind, float width, float height, int fontSize) {
    engine::Button* b = Button(name, parent, {0, 0}, {width < 0 ? 100 : width, height}, kind, label);
    engine::Text* text = LabelOf(b);
    if (text) {
        text->fontSize = text->resizeTextMaxSize = fontSize;
        text->resizeTextForBestFit = true;
        // Keeps the minimum from exceeding the maximum when a button asks for a font smaller than
        // MinTextSize.
        text->resizeTextMinSize = std::min(fontSize, UIStyle::MinTextSize);
        text->horizontalOverflow = engine::Text::HorizontalWrapMode::Wrap;
    }
    if (width < 0) {
        FitToLabel(b);
        // The width stays open here so that this call does not override FitToLabel; only the
        // height is fixed.
        Size(b->gameObject(), -1, height);
    } else {
        Size(b->gameObject(), width, height);
    }
    return b;
}

engine::Button* CloseButton(GameObject* parent) {
    return ActionButton(parent, "CloseButton", "X", UIStyle::ButtonKind::Close, Sizes::CloseButton,
                        Sizes::CloseButton, 44);
}

GameObject* TitleRow(GameObject* panel, engine::Text*& title, engine::Button*& close, const std::string& text,
                     const std::string& titleName, const std::string& rowName) {
    GameObject* row = Row(panel, rowName, Sizes::CloseButton);
    title = Title(row, titleName, text);
    close = CloseButton(row);
    return row;
}

GameObject* CentredTitleRow(GameObject* panel, engine::Text*& title, engine::Button*& close, const std::string& key) {
    GameObject* row = Row(panel, "Heading", Sizes::CloseButton, Sizes::Spacing, TextAnchor::MiddleCenter);
    Sized(Rect("Balance", row), Sizes::CloseButton, Sizes::CloseButton);
    title = Title(row, "TitleText", key.empty() ? std::string() : Locale::Get(key), Sizes::TitleText,
                  TextAnchor::MiddleCenter);
    if (!key.empty()) title->gameObject()->AddComponent<LocaleText>()->key = key;
    close = CloseButton(row);
    return row;
}

void CloseButtonLast(engine::Button* close) {
    if (close) close->transform()->SetAsLastSibling();
}

GameObject* YesNoRow(GameObject* parent, engine::Button*& yes, engine::Button*& no, const std::string& yesLabel,
                     const std::string& noLabel) {
    GameObject* row = Row(parent, "Buttons", Sizes::ActionButtonHeight + 10, 40, TextAnchor::MiddleCenter);
    // The group places children in the order they are made, so cancel comes first to stand on the
    // left. Two buttons of 320 and the gap of 40 ask for a width of 680.
    no = ActionButton(row, "CancelButton", noLabel, UIStyle::ButtonKind::Normal, 320);
    yes = ActionButton(row, "ConfirmButton", yesLabel, UIStyle::ButtonKind::Green, 320);
    return row;
}

GameObject* Answers(GameObject* parent, ConfirmPopup* question, const std::string& yesLabel,
                    const std::string& noLabel) {
    engine::Button* yes = nullptr;
    engine::Button* no = nullptr;
    GameObject* row = YesNoRow(parent, yes, no, yesLabel, noLabel);
    question->confirmButton = Ref<engine::Button>(yes);
    question->confirmButtonText = Ref<engine::Text>(LabelOf(yes));
    question->cancelButton = Ref<engine::Button>(no);
    question->closeButtonText = Ref<engine::Text>(LabelOf(no));
    return row;
}

engine::Image* Fill(GameObject* parent, const std::string& name, const std::string& skin) {
    engine::Image* image = Image(name, parent, {0, 0}, {0, 0});
    if (!skin.empty()) {
        image->set_sprite(UIStyle::Skin(skin));
        image->type = engine::Image::Type::Sliced;
    }
    image->raycastTarget = false;
    FillParent(image->gameObject());
    return image;
}

engine::Image* Bar(GameObject* parent, const std::string& name, float height, engine::Image*& fill,
                   engine::Text*& text, const std::string& fillName, const std::string& textName) {
    engine::Image* back = Image(name, parent, {0, 0}, {200, height});
    back->set_sprite(UIStyle::Skin("bar.back"));
    back->type = engine::Image::Type::Sliced;
    back->raycastTarget = false;
    Size(back->gameObject(), -1, height, 1);
    // This finds the element made by the line above and only adds a minimum, so the bar cannot be
    // squeezed below 120.
    Size(back->gameObject(), -1, -1)->set_minWidth(120);
    fill = Fill(back->gameObject(), fillName, "bar.fill");
    // Replaces the Sliced type that Fill has just set for the skin; only a Filled image can be cut
    // off part of the way.
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    // The font is 65 percent of the bar's height, rounded down: a height of 30 gives 19. The body
    // style is left out because colour and weight are set below.
    text = Label(back->gameObject(), textName, "", static_cast<int>(height * 0.65f), TextAnchor::MiddleCenter, false);
    text->set_color(UIStyle::Palette("text.light"));
    text->fontStyle = engine::Text::FontStyle::Bold;
    FillParent(text->gameObject(), {8, 0});
    return back;
}

GameObject* Cover(GameObject* parent, const std::string& name, const std::string& key) {
    engine::Image* cover = Fill(parent, name, "panel.inner");
    // Opaque: the covered row's own texts do not show through its message.
    engine::Color plate = UIStyle::Palette("cover");
    plate.a = 1;
    cover->set_color(plate);
    // Fill turns touches off, so they have to be turned on again for the cover to block the row
    // beneath.
    cover->raycastTarget = true;
    engine::Text* t = Label(cover->gameObject(), "Text", Locale::Get(key), Sizes::CaptionText + 4);
    t->gameObject()->AddComponent<LocaleText>()->key = key;
    t->set_color(UIStyle::Palette("text.light"));
    FillParent(t->gameObject(), {Sizes::RowPadding, 4});
    return cover->gameObject();
}

GameObject* Face(GameObject* parent, const std::string& name, int padding, float spacing) {
    GameObject* face = Rect(name, parent);
    // Takes the face out of its parent's group; the group added next arranges only the face's own
    // children.
    FillParent(face);
    Stack<HorizontalLayoutGroup>(face, spacing, padding, TextAnchor::MiddleLeft, false);
    return face;
}

engine::Button* IconButton(GameObject* parent, const std::string& name, UIStyle::ButtonKind kind,
                           const std::string& iconName, const std::string& iconKey, const std::string& labelName,
                           engine::Text*& label, float width, float height, int fontSize) {
    engine::Button* b = ActionButton(parent, name, "", kind, width, height, fontSize);
    GameObject* go = b->gameObject();
    Stack<HorizontalLayoutGroup>(go, 8, static_cast<int>(UIStyle::ButtonLabelMargin), TextAnchor::MiddleCenter,
                                 false);
    // The label already exists as the button's child, so the icon is moved in front of it to be
    // laid out on the left. Its size is half the height up to 56: a height of 80 gives 40, and 120
    // gives 56.
    Icon(go, iconName, std::min(56.0f, height * 0.5f), iconKey)->transform()->SetAsFirstSibling();
    label = LabelOf(b);
    label->gameObject()->set_name(labelName);
    LayoutElement* room = Size(label->gameObject(), -1, height - 2 * UIStyle::ButtonLabelMargin, 1);
    // A minimum of zero lets the group narrow the label below its text's width, where best fit
    // then shrinks the text.
    room->set_minWidth(0);
    return b;
}

GameObject* ScrollArea(GameObject* parent, const std::string& name, ScrollRect*& scroll, GameObject*& content,
                       float minHeight) {
    GameObject* view = Rect(name, parent);
    Size(view, -1, minHeight, 1, 1);
    view->AddComponent<RectMask2D>();
    // The image is fully transparent and is there to receive drags that start between the rows.
    view->AddComponent<engine::Image>()->set_color({1, 1, 1, 0});
    scroll = view->AddComponent<ScrollRect>();
    content = Rect("Content", view);
    RectTransform* c = RectOf(content);
    c->SetAnchors({0, 1}, {1, 1});
    // Anchored and pivoted at the top, the content keeps its upper edge in place and grows
    // downwards as rows are added.
    c->set_pivot({0.5f, 1});
    c->set_sizeDelta({0, 0});
    c->set_anchoredPosition({0, 0});
    // No layout group is added here; the content follows the height of its rows once the caller
    // puts one on it.
    FitHeight(content);
    scroll->content = Ref<RectTransform>(c);
    scroll->viewport = Ref<RectTransform>(RectOf(view));
    scroll->horizontal = false;
    return view;
}

}  // namespace ui_build
