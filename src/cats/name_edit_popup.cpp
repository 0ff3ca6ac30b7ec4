#include "cats/name_edit_popup.h"

#include <algorithm>
#include <cctype>

#include "cats/cat.h"
#include "cats/cat_manager.h"
#include "cats/cat_talk.h"
#include "cats/cats_popup_layout.h"
#include "cats/cats_popup_ports.h"
#include "facilities/facility_manager.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "platform/core/core.h"
#include "platform/core/utf8_text.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "rules/rename_cat.h"

using namespace engine;
using namespace cat_layout;
namespace ub = ui_build;

namespace {

// Finds the cat on the island by the key of its record. Null is a normal result, when there is no
// manager or no live cat has that key; the first match wins.
Cat* LiveCatOfKey(const std::string& key) {
    if (!CatManager::HasInstance()) return nullptr;
    for (const auto& cat : CatManager::Instance()->cats)
        if (cat && cat->data && cat->data->key == key) return cat.get();
    return nullptr;
}

// Accepts a null cat, so callers can pass the result of the lookup straight in.
void Say(Cat* cat, CatTalkSituation situation) {
    if (cat && cat->catTalk) cat->catTalk->Talk(situation, false);
}

}  // namespace

// Returns null for a missing record (logged), a missing popup manager or a failed creation, so
// callers must check the result.
NameEditPopup* NameEditPopup::Open(std::shared_ptr<CatData> catData, bool inviteMode) {
    if (!catData) {
        Log::Error("NameEditPopup: no cat to rename");
        return nullptr;
    }
    if (!PopupManager::HasInstance()) return nullptr;
    // Has to come before the creation, which looks the template up by its path. Repeated calls do
    // nothing more.
    RegisterTemplates();
    auto* popup = PopupManager::Instance()->CreatePopupAs<NameEditPopup>(TemplatePath);
    if (!popup) return nullptr;
    popup->invite = inviteMode;
    popup->data = std::move(catData);
    popup->Show();
    return popup;
}

void NameEditPopup::OnCreated() {
    ConfirmPopup::OnCreated();
    // The handlers hold a reference that turns false once the popup is destroyed, where a captured
    // raw pointer would dangle.
    Ref<NameEditPopup> self(this);
    onConfirm.Add([self] {
        if (self) self->OnConfirm();
    });
    onClose.Add([self] {
        if (self) self->OnClosing();
    });
}

void NameEditPopup::OnClosing() {
    if (!Progress::IsTutorialCompleteAll()) return;
    Hud& hud = HudPort::Get();
    if (CatDetailWindowPort::Get().IsCatWindowOpen()) {
        hud.ShowUI(false, 0.0f, true, false);
        hud.ShowTopUI(true, 0.0f);
    } else {
        hud.ShowUI(true, 0.5f, true, false);
    }
}

void NameEditPopup::OnShow() {
    SelectInputField();
    FacilityManager* facilities = FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
    // The price is taken once per showing and kept, so the player pays the amount displayed even
    // if earnings change while typing. Facilities earning 4 gold a second would make it 120;
    // without a facility manager it is 0.
    cost = facilities ? facilities->GetElapseTimeGoldEarningWithoutBonus(PriceSeconds) : 0.0;
    if (nameInputField)
        if (auto* hint = dynamic_cast<Text*>(nameInputField->placeholder.get()))
            hint->set_text(Locale::Get("ui.nameedit.placeholder"));
    if (nameEditAreaButton) {
        Ref<NameEditPopup> self(this);
        nameEditAreaButton->onClick.AddListener([self] {
            if (!self) return;
            self->SelectInputField();
            TouchBlock::PreventTouchUntil(10);
        });
    }
    // An invite hides the price row and leaves before any price is written. The cost worked out
    // above stays unused, as confirming takes 0 in this mode.
    if (invite) {
        if (resourceGroup) resourceGroup->SetActive(false);
        return;
    }
    SetCurrencyType(CurrencyType::Gold);
    SetPrice(cost);
}

// Empties the field each time, so a tap on the area around it also discards what was typed so far.
void NameEditPopup::SelectInputField() {
    if (!nameInputField) return;
    nameInputField->set_text("");
    if (EventSystem* events = EventSystem::current())
        events->SetSelectedGameObject(nameInputField->gameObject());
    nameInputField->ActivateInputField();
}

// The rename rule checks the text and the price, spends the gold and keeps the name; a refused
// name (broken text) is neither taken nor paid for, too little gold brings the alert.
void NameEditPopup::OnConfirm() {
    if (!data) return;
    // A window without an input field yields an empty name, which the rule treats as a return to
    // the kind's name.
    const std::string typed = nameInputField ? nameInputField->text() : std::string();
    const double price = invite ? 0.0 : cost;
    // Asked ahead of the rename because too little gold needs its own alert. Other refusals pass
    // through to the rename below, which turns them down again and ends the method without talk or
    // refresh.
    const RuleResult check = rules::CanRenameCat(data.get(), typed, price);
    if (check.refusal == Refusal::notEnoughGold) {
        if (PopupManager::HasInstance())
            PopupManager::Instance()->Alert(Locale::Get("ui.popup.no_money.title"),
                                            Locale::Get("ui.popup.buy_failed.no_gem.msg"));
        CatDetailWindowPort::Get().UpdateCatName();
        return;
    }
    Cat* cat = LiveCatOfKey(data->key);
    // Said only when the check passed, and while the record still holds its old name; the talk for
    // a paid rename comes after the new name is stored.
    if (invite && check) Say(cat, CatTalkSituation::InviteFinish);
    if (!rules::RenameCat(data, typed, price)) return;
    if (!invite) Say(cat, CatTalkSituation::NewName);
    CatDetailWindowPort::Get().UpdateCatName();
}

// ---- the template ----------------------------------------------------------------------------------

namespace {

// The group is kept on the popup so that an invite can hide the icon and the amount together.
void PriceGroup(GameObject* panel, NameEditPopup* popup) {
    GameObject* price = HBox("resourceGroup", panel, 8, 0, TextAnchor::MiddleCenter);
    Size(price, -1, 70);
    popup->resourceImage = Ref<Image>(Icon(price, "resourceImage", 56, "Price.Gold"));
    Text* amount = Label(price, "resourceText", "0", 38, TextAnchor::MiddleLeft);
    Size(amount->gameObject(), 240, 64);
    popup->resourceText = Ref<Text>(amount);
    popup->resourceGroup = Ref<GameObject>(price);
}

// The whole background is a button around the field, so a tap beside the text still selects it.
// The field sits inside with a margin of 12.
void NameInput(GameObject* panel, NameEditPopup* popup) {
    Image* back = ub::Image("nameEditArea", panel, {0, 0}, {700, 110});
    UIStyle::Panel(back, true);
    Size(back->gameObject(), -1, 110);
    auto* area = back->gameObject()->AddComponent<Button>();
    area->targetGraphic = back;
    popup->nameEditAreaButton = Ref<Button>(area);
    GameObject* field = ub::Stretch("nameInputField", back->gameObject(), 12);
    auto* input = field->AddComponent<InputField>();
    Text* text = Label(field, "Text", "", 40, TextAnchor::MiddleCenter);
    // Anchors at opposite corners with a zero size difference make the text fill the field,
    // whatever size the layout gives it. The hint below is placed the same way, so both cover the
    // same area.
    ub::RectOf(text->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(text->gameObject())->set_sizeDelta({0, 0});
    Text* hint = Label(field, "Placeholder", "", 36, TextAnchor::MiddleCenter);
    hint->set_color({0.5f, 0.5f, 0.5f, 1});
    ub::RectOf(hint->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(hint->gameObject())->set_sizeDelta({0, 0});
    input->textComponent = Ref<Text>(text);
    input->placeholder = Ref<Graphic>(hint);
    input->characterLimit = 12;
    input->contentType = InputField::ContentType::Name;
    popup->nameInputField = Ref<InputField>(input);
}

GameObject* BuildNameEditPopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = DialogWindow("NameEditPopup", panel, 860);
    auto* popup = root->AddComponent<NameEditPopup>();
    QuestionTexts(panel, popup, Locale::Get("ui.nameedit.title"), Locale::Get("ui.nameedit.message"), 32);
    NameInput(panel, popup);
    PriceGroup(panel, popup);
    ub::Answers(panel, popup, Locale::Get("ui.btn.yes"), Locale::Get("ui.btn.no"));
    return root;
}

}  // namespace

// Registers the builder function under the path, and the existence check keeps a second opening
// from registering it twice.
void NameEditPopup::RegisterTemplates() {
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildNameEditPopup);
}
