// The developer console's template and the templates of its two small windows, on the window kit.
#include "devtools/admin_popup.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <cctype>

#include "devtools/add_item_popup.h"
#include "devtools/elapse_time_popup.h"
#include "foundation/game_data.h"
#include "foundation/label_size_group.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/widgets.h"
#include "platform/core/core.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui.h"

using namespace engine;
using namespace ui_build;

namespace devtools_layout {

// A typed field on a plate: `placeholder` shows while it is empty.
InputField* Field(GameObject* parent, const std::string& name, const std::string& placeholder, float width,
                  InputField::ContentType type) {
    // A negative width asks for a flexible share of the row instead of a fixed size: the callers
    // in this file pass -1, so the plate takes what the button beside it leaves free.
    engine::Image* back = ui_build::Image(name + "Area", parent, {0, 0}, {width, 90});
    UIStyle::Panel(back, true);
    Size(back->gameObject(), width, 90, width < 0 ? 1.0f : -1.0f);
    GameObject* go = Stretch(name, back->gameObject(), 10);
    // The field itself takes the tap that selects it.
    go->AddComponent<engine::Image>()->set_color({1, 1, 1, 0});
    auto* input = go->AddComponent<InputField>();
    engine::Text* text = Label(go, "Text", "", 32, TextAnchor::MiddleLeft);
    // Anchors on opposite corners with a zero sizeDelta make the label exactly as large as the
    // field, whatever width the row gives it. The hint below is laid out the same way, so both
    // texts start at the same place.
    RectOf(text->gameObject())->SetAnchors({0, 0}, {1, 1});
    RectOf(text->gameObject())->set_sizeDelta({0, 0});
    engine::Text* hint = Label(go, "Placeholder", placeholder, 28, TextAnchor::MiddleLeft);
    hint->set_color({0.5f, 0.5f, 0.5f, 1});
    RectOf(hint->gameObject())->SetAnchors({0, 0}, {1, 1});
    RectOf(hint->gameObject())->set_sizeDelta({0, 0});
    input->textComponent = Ref<engine::Text>(text);
    input->placeholder = Ref<Graphic>(hint);
    // With Standard the field does not filter what is typed, so "12x" or "-5" can stand in a
    // number field. Whoever reads the field has to check it; the console does so through
    // ParseDecimal and ParseInteger.
    input->contentType = type;
    input->characterLimit = 24;
    return input;
}

// A small button of the console: developer English, shrinking to fit.
engine::Button* Small(GameObject* parent, const std::string& name, const std::string& label, float width,
                      UIStyle::ButtonKind kind = UIStyle::ButtonKind::Normal) {
    // At 84 high the button fits the 90 of the input and camera rows and fills the 84 of the
    // command rows.
    return ActionButton(parent, name, label, kind, width, 84, 28);
}

}  // namespace devtools_layout

namespace {
using devtools_layout::Field;
using devtools_layout::Small;

// Three buttons take 3 x 272 = 816 plus two gaps of Sizes::Spacing. A wider button or a higher
// kCommandsPerRow has to be checked against the width of the window.
constexpr float kCommandWidth = 272;

// A command's name as its button shows it: words apart, so a long one wraps rather than shrinks
// out of its button ("RemoveSeasonEventPoint" shows "Remove Season Event Point").
std::string Spaced(const std::string& command) {
    std::string out;
    for (size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        // An underscore becomes the gap itself: "LuckyBoxTest_rare" shows "Lucky Box Test rare".
        if (c == '_') {
            out += ' ';
            continue;
        }
        // A space goes in only where a capital follows a small letter, so a run of capitals stays
        // together ("ShowHUD" gives "Show HUD") and a capital after an underscore gets no second
        // space. The casts are needed because isupper and islower are undefined for negative char
        // values.
        if (i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
            std::islower(static_cast<unsigned char>(command[i - 1])))
            out += ' ';
        out += c;
    }
    return out;
}
constexpr int kCommandsPerRow = 3;

void TitleRow(GameObject* panel, Popup* popup) {
    engine::Text* title = nullptr;
    engine::Button* close = nullptr;
    ui_build::TitleRow(panel, title, close, "Admin", "TitleText", "TitleRow");
    popup->closeButton = Ref<engine::Button>(close);
}

void Tabs(GameObject* panel, AdminPopup* popup) {
    GameObject* row = Row(panel, "Tabs", 90, Sizes::Spacing, TextAnchor::MiddleCenter);
    // The order of these pushes is the tab's index and must match the order in which
    // BuildAdminPopup fills menus: 0 is the commands, 1 the cats.
    popup->tabButtons.push_back(Ref<engine::Button>(Small(row, "CommandsTab", "Commands", 300)));
    popup->tabButtons.push_back(Ref<engine::Button>(Small(row, "CatsTab", "Cats", 300)));
}

// The console's rows of a typed field and the button that takes what it holds.
struct FieldRow {
    const char* row;
    const char* field;
    const char* placeholder;
    const char* button;
    const char* label;
    UIStyle::ButtonKind kind;
    Ref<InputField> AdminPopup::*input;
    Ref<engine::Button> AdminPopup::*action;
};
const FieldRow kFieldRows[] = {
    {"GoldRow", "GoldInputField", "gold", "SetGoldBtn", "SetGold", UIStyle::ButtonKind::Normal,
     &AdminPopup::GoldInputField, &AdminPopup::SetGoldBtn},
    {"GemRow", "GemInputField", "gems", "SetGemBtn", "SetGem", UIStyle::ButtonKind::Normal, &AdminPopup::GemInputField,
     &AdminPopup::SetGemBtn},
    {"QuestRow", "QuestIndexInputField", "main quest index", "QuestStart", "Start Quest Main",
     UIStyle::ButtonKind::Normal, &AdminPopup::QuestIndexInputField, &AdminPopup::QuestStart},
    {"NumberRow", "CountInputField", "number: level, island, count", "ResetSaveData", "Reset Save Data",
     UIStyle::ButtonKind::Yellow, &AdminPopup::CountInputField, &AdminPopup::resetButton},
};

void InputRows(GameObject* content, AdminPopup* popup) {
    for (const FieldRow& r : kFieldRows) {
        GameObject* row = Row(content, r.row, 90);
        popup->*r.input = Ref<InputField>(Field(row, r.field, r.placeholder, -1, InputField::ContentType::Standard));
        popup->*r.action = Ref<engine::Button>(Small(row, r.button, r.label, 220, r.kind));
    }
    // The save target: the studio's edition or the publisher's; the chosen one shows its "back".
    GameObject* target = Row(content, "SaveTargetRow", 90, Sizes::Spacing, TextAnchor::MiddleCenter);
    target->AddComponent<LabelSizeGroup>();
    SizedLabel(target, "SaveTargetLabel", "Save target", 30, 84, 220, 0);
    auto choice = [target](const std::string& name, const std::string& label) {
        engine::Button* button = Small(target, name, label, 300);
        engine::Image* back = Fill(button->gameObject(), "back", "button.green");
        back->raycastTarget = false;
        // Under the label: the chosen edition's button turns green behind its name.
        back->transform()->SetAsFirstSibling();
        return button;
    };
    popup->ToggleSaveDataOrlevak = Ref<engine::Button>(choice("ToggleSaveDataOrlevak", "Studio (Orlevak)"));
    popup->ToggleSaveDataPellaro = Ref<engine::Button>(choice("ToggleSaveDataPellaro", "Publisher (Pellaro)"));
}

void CameraRow(GameObject* content, AdminPopup* popup) {
    GameObject* row = Row(content, "CameraRow", 90, 10, TextAnchor::MiddleCenter);
    row->AddComponent<LabelSizeGroup>();
    Ref<AdminPopup> self(popup);
    // Takes a pointer to a member without parameters, so one helper serves the five buttons of the
    // row. The listener holds a Ref and tests it, so a tap that arrives after the console is
    // destroyed does nothing.
    auto wire = [self](engine::Button* b, void (AdminPopup::*command)()) {
        b->onClick.AddPersistentListener([self, command] {
            if (self) ((*self).*command)();
        });
    };
    wire(Small(row, "DecreaseCamPresetIndex", "-", 80), &AdminPopup::DecreaseCamPresetIndex);
    // The "0" is only a start value; the popup rewrites this label through the reference when the
    // preset number changes.
    popup->camPresetNumberText = Ref<engine::Text>(SizedLabel(row, "camPresetNumberText", "0", 34, 84, 70, 0));
    wire(Small(row, "IncreaseCamPresetIndex", "+", 80), &AdminPopup::IncreaseCamPresetIndex);
    wire(Small(row, "SaveCameraTransform", "Save Camera", 200), &AdminPopup::SaveCameraTransform);
    wire(Small(row, "LoadCameraTransform", "Load Camera", 200), &AdminPopup::LoadCameraTransform);
    wire(Small(row, "RemoveCameraTransform", "Remove Camera", 200), &AdminPopup::RemoveCameraTransform);
}

// A label longer than this needs three lines in one cell at the smallest text size, and its last
// word would be cut off ("Finish Main Quest cat Bonus Upgrade cat"): its button takes two cells.
constexpr size_t kLongLabel = 34;

void CommandGrid(GameObject* content, AdminPopup* popup) {
    Ref<AdminPopup> self(popup);
    const auto& commands = AdminPopup::Commands();
    GameObject* row = nullptr;
    int cellsLeft = 0;
    int rows = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        const std::string label = Spaced(commands[i].label);
        const int cells = label.size() > kLongLabel ? 2 : 1;
        if (cells > cellsLeft) {
            row = Row(content, "CommandRow" + std::to_string(rows++), 84, Sizes::Spacing, TextAnchor::MiddleCenter);
            row->AddComponent<LabelSizeGroup>();  // one label size along the row
            cellsLeft = kCommandsPerRow;
        }
        cellsLeft -= cells;
        const float width = cells == 1 ? kCommandWidth : 2 * kCommandWidth + Sizes::Spacing;
        engine::Button* button = Small(row, commands[i].label, label, width);
        button->onClick.AddPersistentListener([self, i] {
            if (self) AdminPopup::Commands()[i].run(*self);
        });
    }
}

GameObject* CommandMenu(GameObject* panel, AdminPopup* popup) {
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    GameObject* view = ScrollArea(panel, "CommandMenu", scroll, content, 300);
    Stack<VerticalLayoutGroup>(content, Sizes::RowSpacing, 4, TextAnchor::UpperCenter, true);
    InputRows(content, popup);
    CameraRow(content, popup);
    CommandGrid(content, popup);
    // Returns the view and not the content, so that switching tabs hides the scroll area together
    // with its rows.
    return view;
}

GameObject* CatMenu(GameObject* panel, AdminPopup* popup) {
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    GameObject* view = ScrollArea(panel, "CatMenu", scroll, content, 300);
    Stack<VerticalLayoutGroup>(content, Sizes::RowSpacing, 4, TextAnchor::UpperCenter, true);
    Ref<AdminPopup> self(popup);
    const GameData* data = GameData::Instance();
    // Without game data the tab is built empty and catKeys stays empty with it.
    if (data) {
        int index = 0;
        for (const CatBaseData& kind : data->catBaseDatas) {
            engine::Image* plate = Plate(content, "CatRow_" + kind.key, 96);
            Caption(plate->gameObject(), "CatName", "catName." + kind.key, 32, 72, -1, 1);
            // The raw key stands beside the name because it is what catKeys holds and what the
            // record of the new resident carries.
            SizedLabel(plate->gameObject(), "CatKey", kind.key, 26, 72, 200, 0);
            engine::Button* add = Small(plate->gameObject(), "AddCat", "Add", 160, UIStyle::ButtonKind::Green);
            // The index is captured by value, so the row keeps its own number while the loop
            // counts on. It equals the position of the kind in catKeys, because both advance once
            // per row.
            add->onClick.AddPersistentListener([self, index] {
                if (self) self->OnClickCatItem(index);
            });
            popup->catKeys.push_back(kind.key);
            ++index;
        }
    }
    popup->catList = Ref<GameObject>(content);
    return view;
}

GameObject* BuildAdminPopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = BigWindow("AdminPopup", panel, {60, 200});
    auto* popup = root->AddComponent<AdminPopup>();
    TitleRow(panel, popup);
    Tabs(panel, popup);
    engine::Text* status = SizedLabel(panel, "StatusText", "", 28, 60, -1, 1, TextAnchor::MiddleLeft);
    popup->statusText = Ref<engine::Text>(status);
    // The window stacks its parts in the order they are built: title, tabs, status line, then the
    // menus. The status line stands outside the scroll areas and so stays in view on both tabs.
    popup->menus.push_back(Ref<GameObject>(CommandMenu(panel, popup)));
    popup->menus.push_back(Ref<GameObject>(CatMenu(panel, popup)));
    // Both menus are built at once and share the space below the status line, so the second has to
    // start hidden.
    popup->menus[1]->SetActive(false);
    return root;
}

// ---- the time-skip estimate ---------------------------------------------------------------------

ExSlider* HoursSlider(GameObject* parent) {
    engine::Image* back = ui_build::Image("timeSlider", parent, {0, 0}, {600, 44});
    UIStyle::Panel(back, true);
    Size(back->gameObject(), -1, 44, 1);
    auto* slider = back->gameObject()->AddComponent<ExSlider>();
    // The fill is inset by 6 so that the plate shows as a rim around it; the handle's area below
    // has no inset and uses the full length of the plate.
    GameObject* fillArea = Stretch("Fill Area", back->gameObject(), 6);
    engine::Image* fill = ui_build::Image("Fill", fillArea, {0, 0}, {0, 0});
    fill->set_color({0.45f, 0.75f, 0.4f, 1});
    // The fill starts as a strip without width on the left edge; the slider stretches it through
    // fillRect as the value grows.
    RectOf(fill->gameObject())->SetAnchors({0, 0}, {0, 1});
    RectOf(fill->gameObject())->set_sizeDelta({0, 0});
    GameObject* handleArea = Stretch("Handle Slide Area", back->gameObject(), 0);
    engine::Image* handle = ui_build::Image("Handle", handleArea, {0, 0}, {44, 0});
    handle->set_color({1, 1, 1, 1});
    RectOf(handle->gameObject())->SetAnchors({0, 0}, {0, 1});
    // The handle's anchors share one x, so its width comes from sizeDelta alone and stays 44
    // wherever the slider moves it.
    RectOf(handle->gameObject())->set_sizeDelta({44, 0});
    slider->fillRect = Ref<RectTransform>(RectOf(fill->gameObject()));
    slider->handleRect = Ref<RectTransform>(RectOf(handle->gameObject()));
    slider->targetGraphic = Ref<Graphic>(handle);
    slider->set_minValue(0);
    // The slider counts in hours, up to one day: the value 4, at which the window opens, stands a
    // sixth of the way along.
    slider->set_maxValue(24);
    return slider;
}

GameObject* BuildElapseTimePopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = DialogWindow("ElapseTimePopup", panel, 860);
    auto* popup = root->AddComponent<ElapseTimePopup>();
    popup->titleText = Ref<engine::Text>(Title(panel, "TitleText", "ElapseTime", Sizes::TitleText,
                                               TextAnchor::MiddleCenter));
    Size(popup->titleText->gameObject(), -1, 80);
    popup->currentText = Ref<engine::Text>(SizedLabel(panel, "currentText", "", 40, 64, -1, 1, TextAnchor::MiddleCenter));
    GameObject* sliderRow = Row(panel, "SliderRow", 64);
    popup->minText = Ref<engine::Text>(SizedLabel(sliderRow, "minText", "", 30, 60, 70, 0, TextAnchor::MiddleCenter));
    popup->timeSlider = Ref<ExSlider>(HoursSlider(sliderRow));
    popup->maxText = Ref<engine::Text>(SizedLabel(sliderRow, "maxText", "", 30, 60, 70, 0, TextAnchor::MiddleCenter));
    popup->messageText = Ref<engine::Text>(SizedLabel(panel, "MessageText", "", 34, 70, -1, 1, TextAnchor::MiddleCenter));
    popup->descText = Ref<engine::Text>(SizedLabel(panel, "descText", "", 28, 40, -1, 1, TextAnchor::MiddleCenter));
    Answers(panel, popup, "OK", "Cancel");
    return root;
}

// ---- the add-item window -------------------------------------------------------------------------

GameObject* BuildAddItemPopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = DialogWindow("AddItemPopup", panel, 860);
    auto* popup = root->AddComponent<AddItemPopup>();
    engine::Text* title = nullptr;
    engine::Button* close = nullptr;
    ui_build::TitleRow(panel, title, close, "AddItem", "TitleText", "TitleRow");
    popup->closeButton = Ref<engine::Button>(close);
    popup->idInputField = Ref<InputField>(Field(panel, "idInputField", "item or costume key", -1,
                                                InputField::ContentType::Standard));
    popup->countInputField = Ref<InputField>(Field(panel, "countInputField", "count", -1,
                                                   InputField::ContentType::Standard));
    GameObject* row = Row(panel, "Buttons", Sizes::ActionButtonHeight, Sizes::Spacing, TextAnchor::MiddleCenter);
    popup->okButton = Ref<engine::Button>(ActionButton(row, "okButton", "OK", UIStyle::ButtonKind::Green));
    return root;
}

}  // namespace

void ElapseTimePopup::RegisterTemplates() {
    // The check makes a repeated call harmless: a path that is already registered keeps its
    // template.
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildElapseTimePopup);
}

void AddItemPopup::RegisterTemplates() {
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildAddItemPopup);
}

void AdminPopup::RegisterTemplates() {
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildAdminPopup);
    // The two small windows are registered along with the console, so one call makes the three
    // template paths available.
    ElapseTimePopup::RegisterTemplates();
    AddItemPopup::RegisterTemplates();
}
#endif
