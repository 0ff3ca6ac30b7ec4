// The edit mode's two templates, put together in code and laid out by layout groups.
//
// The edit-mode window is a panel along the bottom of the screen (the island stays visible and
// tappable above it): a header with the back button, the budget line and the close button, then
// either the set cards or the decoration rows with their two tabs, the show-all switch and the
// reset button. The placement editor is a frame of six round buttons around the handle's marker,
// kept over the decoration on screen; its root blocks no touches.
#include <algorithm>

#include "decorations/deco_item_list.h"
#include "decorations/deco_layout_build.h"
#include "decorations/deco_set_popup.h"
#include "decorations/edit_mode_popup.h"
#include "decorations/floating_edit_popup.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;
namespace ub = ui_build;

namespace {

using deco_layout::ScrollArea;
using ui_build::Icon;
using ui_build::Label;
using ui_build::Size;
using ui_build::Stack;

GameObject* Row(const std::string& name, GameObject* parent, float height, float spacing = 12) {
    GameObject* go = ui_build::HBox(name, parent, spacing, 0, TextAnchor::MiddleCenter);
    Size(go, -1, height);
    return go;
}

// A button whose label shrinks to fit before it would overflow.
Button* TextButton(GameObject* parent, const std::string& name, const std::string& text,
                   UIStyle::ButtonKind kind, float w, float h, float flexW = -1) {
    Button* b = ub::Button(name, parent, {0, 0}, {w, h}, kind, text);
    Size(b->gameObject(), w, h, flexW);
    if (Text* label = ub::LabelOf(b)) {
        label->resizeTextForBestFit = true;
        label->resizeTextMaxSize = label->fontSize;
        label->resizeTextMinSize = 16;
        label->horizontalOverflow = Text::HorizontalWrapMode::Wrap;
    }
    return b;
}

GridLayoutGroup* Grid(GameObject* content, glm::vec2 cell) {
    auto* grid = content->AddComponent<GridLayoutGroup>();
    grid->cellSize = cell;
    grid->spacing = {16, 16};
    grid->padding = {8, 8, 8, 8};
    grid->childAlignment = TextAnchor::UpperCenter;
    return grid;
}

// One decoration row with its parts wired: its picture, name, budget points and (for stored stacks)
// the count. The list builds its further rows with it too.
DecoItemListItem* BuildDecoIcon(GameObject* parent) {
    Image* back = ub::Image("DecoItemListItem", parent, {0, 0}, {200, 250});
    UIStyle::Panel(back, true);
    GameObject* row = back->gameObject();
    row->AddComponent<Button>()->targetGraphic = back;
    auto* item = row->AddComponent<DecoItemListItem>();
    Stack<VerticalLayoutGroup>(row, 2, 8, TextAnchor::UpperCenter, true);
    Image* icon = ub::Image("icon", row, {0, 0}, {110, 110});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    Size(icon->gameObject(), -1, 110);
    item->icon = Ref<Image>(icon);
    Text* name = Label(row, "nameText", "", 24);
    Size(name->gameObject(), -1, 56);
    item->nameText = Ref<Text>(name);
    GameObject* line = Row("info", row, 44, 6);
    item->rarityGradeImage = Ref<Image>(Icon(line, "rarityGradeImage", 36));
    Text* cost = Label(line, "cost", "0", 24);
    Size(cost->gameObject(), 60, 40);
    item->cost = Ref<Text>(cost);
    Text* count = Label(line, "countText", "x0", 24);
    Size(count->gameObject(), 60, 40);
    item->countText = Ref<Text>(count);
    return item;
}

void BuildHeader(GameObject* panel, EditModePopup* popup) {
    GameObject* header = Row("Header", panel, 96, 16);
    popup->backToSelectSetModeButton =
        Ref<Button>(TextButton(header, "BackButton", "<", UIStyle::ButtonKind::Normal, 96, 88));
    GameObject* budget = Row("Budget", header, 88, 8);
    Size(budget, 300, 88, 1);
    Icon(budget, "budgetIcon", 56, "Etc.seat");
    Text* caption =
        Label(budget, "budgetCaption", Locale::Get("ui.EditModePopup.budget"), 30, TextAnchor::MiddleRight);
    Size(caption->gameObject(), 160, 80, 1);
    Text* message = Label(budget, "messageText", "0/250", 40, TextAnchor::MiddleLeft);
    message->fontStyle = Text::FontStyle::Bold;
    Size(message->gameObject(), 180, 80, 1);
    popup->messageText = Ref<Text>(message);
    Button* close = ub::Button("CloseButton", header, {0, 0}, {88, 88}, UIStyle::ButtonKind::Close, "X");
    Size(close->gameObject(), 88, 88);
    popup->closeButton = Ref<Button>(close);
}

void BuildSetPage(GameObject* panel, EditModePopup* popup) {
    GameObject* page = ub::Rect("selectSetObj", panel);
    Stack<VerticalLayoutGroup>(page, 8, 0, TextAnchor::UpperCenter, true);
    Size(page, -1, 200, 1, 1);
    ScrollRect* scroll = nullptr;
    GameObject* content = ScrollArea(page, "SetScrollView", 120, scroll);
    Grid(content, {DecoSetCardWidth, DecoSetCardHeight});
    auto* list = content->AddComponent<DecoSetList>();
    list->scrollRect = Ref<ScrollRect>(scroll);
    list->rowBuilder = BuildDecoSetCard;
    popup->setItemObj = Ref<GameObject>(BuildDecoSetCard(content)->gameObject());
    popup->decoSetList = Ref<DecoSetList>(list);
    popup->selectSetObj = Ref<GameObject>(page);
}

// A tab: its button with the highlight bar under the label.
Button* Tab(GameObject* tabs, const std::string& name, const std::string& key, Ref<GameObject>& highlight) {
    Button* tab = TextButton(tabs, name, Locale::Get(key), UIStyle::ButtonKind::Normal, 300, 84, 1);
    Image* on = ub::Image(name + "OnObj", tab->gameObject(), {0, 0}, {0, 8});
    RectTransform* rt = ub::RectOf(on->gameObject());
    rt->SetAnchors({0.1f, 0}, {0.9f, 0});
    rt->set_pivot({0.5f, 0});
    rt->set_sizeDelta({0, 8});
    rt->set_anchoredPosition({0, 4});
    on->set_color(UIStyle::Palette("text.title"));
    on->raycastTarget = false;
    on->gameObject()->AddComponent<LayoutElement>()->set_ignoreLayout(true);
    highlight = Ref<GameObject>(on->gameObject());
    return tab;
}

void BuildItemPage(GameObject* panel, EditModePopup* popup) {
    GameObject* page = ub::Rect("selectItemObj", panel);
    Stack<VerticalLayoutGroup>(page, 10, 0, TextAnchor::UpperCenter, true);
    Size(page, -1, 200, 1, 1);
    GameObject* tabs = Row("Tabs", page, 88, 12);
    popup->installButton =
        Ref<Button>(Tab(tabs, "installButton", "ui.EditModePopup.stored", popup->installButtonOnObj));
    popup->uninstallButton =
        Ref<Button>(Tab(tabs, "uninstallButton", "ui.EditModePopup.placed", popup->uninstallButtonOnObj));
    GameObject* tools = Row("Tools", page, 80, 12);
    Button* showAll = TextButton(tools, "showDefaultDecoButton", Locale::Get("ui.EditModePopup.showAll"),
                                 UIStyle::ButtonKind::Normal, 320, 76, 1);
    Image* check = ub::Image("showDefaultDecoCheckImage", showAll->gameObject(), {0, 0}, {40, 40});
    check->set_sprite(ImageData::Get("Etc.check"));
    check->raycastTarget = false;
    RectTransform* crt = ub::RectOf(check->gameObject());
    crt->SetAnchors({0, 0.5f}, {0, 0.5f});
    crt->set_anchoredPosition({34, 0});
    check->gameObject()->AddComponent<LayoutElement>()->set_ignoreLayout(true);
    popup->showDefaultDecoButton = Ref<Button>(showAll);
    popup->showDefaultDecoCheckImage = Ref<Image>(check);
    popup->resetToDefaultSetButton =
        Ref<Button>(TextButton(tools, "resetToDefaultSetButton", Locale::Get("ui.EditModePopup.reset"),
                               UIStyle::ButtonKind::Yellow, 320, 76, 1));
    ScrollRect* scroll = nullptr;
    GameObject* content = ScrollArea(page, "DecoScrollView", 120, scroll);
    Grid(content, {200, 250});
    auto* list = content->AddComponent<DecoItemList>();
    list->scrollRect = Ref<ScrollRect>(scroll);
    popup->decoItemObj = Ref<GameObject>(BuildDecoIcon(content)->gameObject());
    list->rowBuilder = BuildDecoIcon;
    popup->decoItemList = Ref<DecoItemList>(list);
    popup->selectItemObj = Ref<GameObject>(page);
}

GameObject* BuildEditModePopup() {
    BuildScope scope;
    GameObject* root = ub::Stretch("EditModePopup", nullptr);
    auto* popup = root->AddComponent<EditModePopup>();
    Image* back = ub::Image("Window", root, {0, 0}, {0, 0});
    RectTransform* rt = ub::RectOf(back->gameObject());
    // The lower part of the screen; the island shows above it.
    rt->SetAnchors({0, 0}, {1, 0.42f});
    rt->set_pivot({0.5f, 0});
    rt->set_sizeDelta({-24, 0});
    rt->set_anchoredPosition({0, 12});
    UIStyle::Panel(back);
    GameObject* panel = back->gameObject();
    Stack<VerticalLayoutGroup>(panel, 10, 20, TextAnchor::UpperCenter, true);
    BuildHeader(panel, popup);
    BuildSetPage(panel, popup);
    BuildItemPage(panel, popup);
    return root;
}

// ---- the placement editor ----------------------------------------------------------------------------

Button* RoundButton(GameObject* parent, const std::string& name, const std::string& glyph,
                    UIStyle::ButtonKind kind) {
    Button* b = ub::Button(name, parent, {0, 0}, {110, 110}, kind, glyph);
    Size(b->gameObject(), 110, 110);
    if (Text* label = ub::LabelOf(b)) label->fontSize = 52;
    return b;
}

// The handle's buttons: two rows of three just above the frame's top edge, centred on it, so
// neither the decoration nor the edit-mode panel below it covers them.
GameObject* ButtonColumn(GameObject* frame) {
    GameObject* column = ui_build::VBox("Buttons", frame, 20, 0, TextAnchor::LowerCenter);
    RectTransform* rt = ub::RectOf(column);
    rt->set_anchorMin({0.5f, 1.0f});
    rt->set_anchorMax({0.5f, 1.0f});
    rt->set_pivot({0.5f, 0.0f});
    rt->set_sizeDelta({3 * 110 + 2 * 25, 2 * 110 + 20});
    rt->set_anchoredPosition({0, FloatingEditPopup::RowGap});
    return column;
}

GameObject* BuildFloatingEditPopup() {
    BuildScope scope;
    GameObject* root = ub::Stretch("FloatingEditPopup", nullptr);
    auto* popup = root->AddComponent<FloatingEditPopup>();
    // The animated window: the whole screen, so the frame can go anywhere on it.
    GameObject* window = ub::Stretch("Window", root);
    // The frame stands over the decoration on screen and takes its size each frame (the editor
    // sizes it); the buttons sit above it, so the decoration stays in view.
    GameObject* frame = ub::Rect("baseObj", window, {0, 0},
                                 {FloatingEditPopup::MinFrameSize.x, FloatingEditPopup::MinFrameSize.y});
    GameObject* column = ButtonColumn(frame);
    GameObject* top = Row("Top", column, 110, 25);
    popup->closeButton =
        Ref<Button>(RoundButton(top, "CloseButton", "\xE2\x9C\x95", UIStyle::ButtonKind::Close));
    popup->uninstallButton =
        Ref<Button>(RoundButton(top, "uninstallButton", "\xE2\x87\xA9", UIStyle::ButtonKind::Yellow));
    popup->okButton = Ref<Button>(RoundButton(top, "okButton", "\xE2\x9C\x93", UIStyle::ButtonKind::Green));
    GameObject* bottom = Row("Drag", column, 110, 25);
    popup->moveYButton =
        Ref<Button>(RoundButton(bottom, "moveYButton", "\xE2\x86\x95", UIStyle::ButtonKind::Normal));
    popup->moveXZButton =
        Ref<Button>(RoundButton(bottom, "moveXZButton", "\xE2\x9C\xA5", UIStyle::ButtonKind::Normal));
    popup->rotateButton =
        Ref<Button>(RoundButton(bottom, "rotateButton", "\xE2\x86\xBB", UIStyle::ButtonKind::Normal));
    // The marker stands at the decoration's foot, the frame's pivot.
    Image* marker = ub::Image("centerObj", frame, {0, 0}, {28, 28});
    marker->set_color({1, 1, 1, 0.9f});
    marker->raycastTarget = false;
    popup->centerObj = Ref<GameObject>(marker->gameObject());
    popup->centerObjRectTrans = Ref<RectTransform>(ub::RectOf(marker->gameObject()));
    popup->baseObjTrans = Ref<RectTransform>(ub::RectOf(frame));
    popup->okImage = Ref<Image>(popup->okButton->GetComponent<Image>());
    for (Button* b : {popup->moveXZButton.get(), popup->moveYButton.get(), popup->rotateButton.get()})
        b->gameObject()->AddComponent<EventTrigger>();
    return root;
}

// The placement editor's sample: edit mode open and a new copy of the first decoration that stands
// on the ground on the handle.
Popup* OpenFloatingEditSample(PopupManager& manager) {
    EditModePopup* edit =
        manager.CurrentEditModePopup ? manager.CurrentEditModePopup.get() : EditModePopup::Open();
    if (!edit) return nullptr;
    for (const DecoItem& row : GameData::Instance()->decoItems)
        if (row.type == DecoItemType::collision) return FloatingEditPopup::Open(edit, row, nullptr);
    return nullptr;
}

}  // namespace

void RegisterEditModePopupTemplate() {
    if (Resources::Exists(EditModePopup::TemplatePath)) return;
    Resources::RegisterTemplate(EditModePopup::TemplatePath, BuildEditModePopup);
    PopupSamples::Register(EditModePopup::TemplatePath,
                           [](PopupManager&) -> Popup* { return EditModePopup::Open(); });
}

void RegisterFloatingEditPopupTemplate() {
    if (Resources::Exists(FloatingEditPopup::TemplatePath)) return;
    Resources::RegisterTemplate(FloatingEditPopup::TemplatePath, BuildFloatingEditPopup);
    PopupSamples::Register(FloatingEditPopup::TemplatePath, OpenFloatingEditSample);
}

void RegisterEditModeTemplates() {
    RegisterDecoPopupTemplates();
    RegisterEditModePopupTemplate();
    RegisterFloatingEditPopupTemplate();
}
