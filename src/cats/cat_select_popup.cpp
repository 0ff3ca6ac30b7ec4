#include "cats/cat_select_popup.h"

#include "cats/cat_list_item.h"
#include "cats/cats_popup_layout.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "player/wallet.h"

using namespace engine;
using namespace cat_layout;
namespace ub = ui_build;

bool CatSelectPopup::IsOpen() {
    return PopupManager::HasInstance() && PopupManager::Instance()->CurrentCatSelectPopup;
}

CatSelectPopup* CatSelectPopup::Open(const std::vector<std::shared_ptr<CatData>>& catDatas) {
    if (!PopupManager::HasInstance()) return nullptr;
    // The popup is created by its template path, so the template has to be registered first.
    RegisterTemplates();
    PopupManager* popups = PopupManager::Instance();
    auto* popup = popups->CreatePopupAs<CatSelectPopup>(TemplatePath);
    if (!popup) return nullptr;
    // Recorded before Show, so IsOpen already knows the window while its list is being filled.
    popups->Record(popups->CurrentCatSelectPopup, popup);
    popup->Show(catDatas);
    return popup;
}

// Wires the row clicks and the close event once per window. Both handlers hold a Ref and do
// nothing when they are called after the window is destroyed.
void CatSelectPopup::OnCreated() {
    ConfirmPopup::OnCreated();
    Ref<CatSelectPopup> self(this);
    if (catList)
        catList->onClickItem = [self](CatListItem* item) {
            if (self) self->OnClickItem(item);
        };
    onClose.Add([self] {
        if (self) self->OnClose();
    });
}

void CatSelectPopup::Show(const std::vector<std::shared_ptr<CatData>>& catDatas) {
    // OnShow reads catDataList, so the records must be stored before Popup::Show starts.
    catDataList = catDatas;
    Popup::Show();
    // Nothing is picked yet, so the button is turned off last, whatever state the base show left
    // it in.
    UpdateConfirmButton(false);
}

void CatSelectPopup::OnShow() {
    // A window shown again must not keep the pick from the time before.
    selected = nullptr;
    if (catList) catList->ShowList(catDataList);
    if (messageText) messageText->set_text(Locale::Get("tutorial.favoriteCat"));
}

void CatSelectPopup::OnClickItem(CatListItem* item) {
    if (!item || !catList) return;
    for (CatListItem* row : catList->GetList()) row->Select(false);
    item->Select(true);
    selected = item->Data;
    UpdateConfirmButton(Wallet::HaveGold(price));
    TouchBlock::PreventTouchUntil(10);
}

void CatSelectPopup::UpdateConfirmButton(bool interactable) {
    if (confirmButton) confirmButton->set_interactable(interactable);
}

void CatSelectPopup::UpdateCancelButton(bool interactable) {
    if (cancelButton) cancelButton->set_interactable(interactable);
}

// After this selected is null, so code that needs the picked cat must take it before the close
// handlers run.
void CatSelectPopup::OnClose() {
    TouchBlock::PreventTouchUntil(10);
    selected = nullptr;
}

// ---- the template ----------------------------------------------------------------------------------

namespace {

void SelectRow(GameObject* content) {
    Image* back = ub::Image("CatListItem", content, {0, 0}, {800, 130});
    UIStyle::Panel(back, true);
    GameObject* go = back->gameObject();
    go->AddComponent<Button>()->targetGraphic = back;
    Stack<HorizontalLayoutGroup>(go, 14, 12, TextAnchor::MiddleLeft, false, false);
    Size(go, -1, 130);
    auto* row = go->AddComponent<CatListItem>();
    row->icon = Ref<Image>(Icon(go, "icon", 100));
    Text* name = Label(go, "catName", "", 36, TextAnchor::MiddleLeft);
    Size(name->gameObject(), 300, 100, 1);
    row->catName = Ref<Text>(name);
    GameObject* resident = HBox("residentIcon", go, 8, 0, TextAnchor::MiddleRight);
    Size(resident, 220, 100);
    Text* level = Label(resident, "level", "Lv.1", 30, TextAnchor::MiddleRight);
    Size(level->gameObject(), 110, 60);
    row->level = Ref<Text>(level);
    row->intimacyGrade = Ref<Image>(Icon(resident, "intimacyGrade", 48, "IntimacyGrade.1"));
    row->rarityGrade = Ref<Image>(Icon(resident, "rarityGrade", 48, "Grade.Normal"));
    row->residentIcon = Ref<GameObject>(resident);
    Image* frame = ub::Image("selected", go, {0, 0}, {0, 0});
    frame->set_sprite(UIStyle::Skin("panel.border"));
    frame->type = Image::Type::Sliced;
    frame->set_color({1.0f, 0.75f, 0.2f, 1});
    frame->raycastTarget = false;
    ub::RectOf(frame->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(frame->gameObject())->set_sizeDelta({0, 0});
    // The frame is a child of a horizontal group, which would otherwise give it a slot beside the
    // name. Left out of the layout, it follows its anchors and covers the whole row. It takes no
    // raycasts, so taps still reach the row's button.
    Size(frame->gameObject(), -1, -1)->set_ignoreLayout(true);
    frame->gameObject()->SetActive(false);
    row->selected = Ref<GameObject>(frame->gameObject());
}

void Footer(GameObject* panel, CatSelectPopup* popup) {
    GameObject* price = HBox("resourceGroup", panel, 8, 0, TextAnchor::MiddleCenter);
    Size(price, -1, 64);
    popup->resourceImage = Ref<Image>(Icon(price, "resourceImage", 52, "Price.Gold"));
    Text* amount = Label(price, "resourceText", "0", 36, TextAnchor::MiddleLeft);
    Size(amount->gameObject(), 240, 60);
    popup->resourceText = Ref<Text>(amount);
    popup->resourceGroup = Ref<GameObject>(price);
    ub::Answers(panel, popup, Locale::Get("ui.btn.yes"), Locale::Get("ui.btn.no"));
}

GameObject* BuildCatSelectPopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = BigWindow("CatSelectPopup", panel, {100, 400});
    auto* popup = root->AddComponent<CatSelectPopup>();
    QuestionTexts(panel, popup, Locale::Get("ui.CatSelectPopup.title"), "", 30);
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    ScrollArea(panel, "CatScrollView", scroll, content);
    Stack<VerticalLayoutGroup>(content, 10, 6, TextAnchor::UpperCenter, true, false);
    auto* list = content->AddComponent<CatList>();
    list->scrollRect = Ref<ScrollRect>(scroll);
    SelectRow(content);
    popup->catList = Ref<CatList>(list);
    Footer(panel, popup);
    return root;
}

}  // namespace

void CatSelectPopup::RegisterTemplates() {
    // Open calls this every time, and the check keeps the template from being registered twice.
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildCatSelectPopup);
}
