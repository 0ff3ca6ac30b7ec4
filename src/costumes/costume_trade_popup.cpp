#include "costumes/costume_trade_popup.h"

#include <algorithm>

#include "cats/cat.h"
#include "cats/cat_manager.h"
#include "costumes/cat_costume.h"
#include "costumes/cat_costume_popup.h"
#include "costumes/costume_window_parts.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/touch_block.h"
#include "foundation/ui_calls.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "records/cat_data.h"

using namespace engine;
namespace ub = ui_build;

namespace {

// The windows now open, one of each kind, as returned by Current(). Open sets them and the
// window's own close handler clears them.
EngineStatic<Ref<CatCostumeTradePopup>> currentTrade;
EngineStatic<Ref<GiveCostumePopup>> currentGive;

using ui_calls::SetShown;

// Every mode other than Receive is drawn as giving.
DisplayMode ModeOf(CatCostumeTradeMode mode) {
    return mode == CatCostumeTradeMode::Receive ? DisplayMode::ReturnCostume : DisplayMode::GiveCostume;
}

// Five parts fill a row of the normal list, so 12 parts make rows of 5, 5 and 2. The part size
// also sets the row and view heights.
constexpr int kRowParts = 5;
constexpr float kPartSize = 160;

}  // namespace

// ---- the giving window ------------------------------------------------------------------------

CatCostumeTradePopup* CatCostumeTradePopup::Current() { return currentTrade->get(); }

CatCostumeTradePopup* CatCostumeTradePopup::Open(Cat* liveCat, CatCostumeTradeMode mode, CostumeCategory category,
                                                 bool setTab) {
    if (!liveCat || !PopupManager::HasInstance()) return nullptr;
    RegisterTemplates();
    auto* popup = costume_parts::CreateCurrent<CatCostumeTradePopup>(TemplatePath, currentTrade);
    if (!popup) return nullptr;
    popup->Show(mode, liveCat, category, setTab);
    return popup;
}

void CatCostumeTradePopup::SetConfirmInteractable(bool on) {
    if (confirmButton) confirmButton->set_interactable(on);
}

void CatCostumeTradePopup::Show(CatCostumeTradeMode mode, Cat* liveCat, CostumeCategory category, bool setTab) {
    cat = Ref<Cat>(liveCat);
    data = liveCat ? liveCat->data : nullptr;
    showMode = mode;
    if (mode != CatCostumeTradeMode::Give && mode != CatCostumeTradeMode::Receive) {
        Log::Error("check popup mode!");
        return;
    }
    if (titleText) titleText->set_text(Locale::Get("ui.popup.catcostumetrade.title"));
    if (confirmButtonText) confirmButtonText->set_text(Locale::Get("ui.btn.ok"));
    costumePartList = CostumeData::Instance()->OpenItems();
    const Ref<CatCostumeTradePopup> self(this);
    if (confirmButton) {
        confirmButton->onClick.RemoveAllListeners();
        confirmButton->onClick.AddListener([self] {
            if (self) self->OnConfirm();
        });
    }
    SetConfirmInteractable(false);
    if (giveTab) {
        giveTab->onClick.RemoveAllListeners();
        giveTab->onClick.AddListener([self] {
            if (self) self->SwitchMode(CatCostumeTradeMode::Give);
        });
    }
    if (receiveTab) {
        receiveTab->onClick.RemoveAllListeners();
        receiveTab->onClick.AddListener([self] {
            if (self) self->SwitchMode(CatCostumeTradeMode::Receive);
        });
    }
    costume_parts::CategoryTabs(categoryButtonTemplateParent.get(), categoryButtons, [self](int index) {
        if (!self) return;
        if (index == kCostumeSetTabIndex)
            self->ShowCostumeCategorySetItems(self->showMode == CatCostumeTradeMode::Receive);
        else
            self->ShowCostumeCategoryItems(static_cast<CostumeCategory>(index),
                                           self->showMode == CatCostumeTradeMode::Receive);
    });
    ShowCostumeCategoryItems(category, mode == CatCostumeTradeMode::Receive);
    UpdateList(category, setTab, mode == CatCostumeTradeMode::Receive);
    SetShown(costumeNormalView, true);
    SetShown(costumeSetView, false);
    ShowTabMenu(mode);
    Popup::Show();
}

// Changes between giving and returning while keeping the category. The selection is emptied before
// the redraw because parts picked from the stock make no sense as parts to take back, and the new
// rows would otherwise be marked from it. With nothing selected, the confirm button goes off as
// well.
void CatCostumeTradePopup::SwitchMode(CatCostumeTradeMode mode) {
    selectedCostumeDatas.clear();
    showMode = mode;
    ShowTabMenu(mode);
    SetConfirmInteractable(false);
    TouchBlock::PreventTouchUntil(10);
}

void CatCostumeTradePopup::ShowTabMenu(CatCostumeTradeMode mode) {
    Log::Warning("ShowTabMenu: " + std::to_string(static_cast<int>(mode)));
    if (giveTab) UIStyle::Button(giveTab.get(), mode == CatCostumeTradeMode::Give ? UIStyle::ButtonKind::Yellow : UIStyle::ButtonKind::Normal);
    if (receiveTab)
        UIStyle::Button(receiveTab.get(), mode == CatCostumeTradeMode::Receive ? UIStyle::ButtonKind::Yellow : UIStyle::ButtonKind::Normal);
    // The set tab has no category value of its own, so it is told apart by its index before the
    // cast.
    if (currentCategoryIndex == kCostumeSetTabIndex)
        ShowCostumeCategorySetItems(mode == CatCostumeTradeMode::Receive);
    else
        ShowCostumeCategoryItems(static_cast<CostumeCategory>(currentCategoryIndex), mode == CatCostumeTradeMode::Receive);
}

void CatCostumeTradePopup::SelectTab(int index) { costume_parts::MarkTab(categoryButtons, index); }

// Switches to the normal view and lists one category. The views are switched before UpdateList
// because it fills only a view that is active.
void CatCostumeTradePopup::ShowCostumeCategoryItems(CostumeCategory category, bool returning) {
    currentCategoryIndex = static_cast<int>(category);
    SetShown(costumeSetView, false);
    SetShown(costumeNormalView, true);
    // None has no tab and no list: the view is already switched, but the highlight and the rows
    // stay as they were.
    if (category == CostumeCategory::None) {
        Log::Error("wrong category!");
        return;
    }
    SelectTab(static_cast<int>(category));
    UpdateList(category, false, returning);
}

void CatCostumeTradePopup::ShowCostumeCategorySetItems(bool returning) {
    Log::Warning("ShowSetMenu: " + std::to_string(kCostumeSetTabIndex));
    currentCategoryIndex = kCostumeSetTabIndex;
    SetShown(costumeNormalView, false);
    SetShown(costumeSetView, true);
    SelectTab(kCostumeSetTabIndex);
    // The normal view is inactive by now, so only the set half of UpdateList runs. That half reads
    // neither the category nor the set flag, just the direction.
    UpdateList(CostumeCategory::All, true, returning);
}

void CatCostumeTradePopup::UpdateList(CostumeCategory category, bool setFlag, bool returning) {
    const Ref<CatCostumeTradePopup> self(this);
    const DisplayMode mode = ModeOf(returning ? CatCostumeTradeMode::Receive : CatCostumeTradeMode::Give);
    const auto onClick = [self](CostumeItem& clicked) {
        if (self) self->OnClickNormalItem(clicked);
    };
    if (costumeNormalView && costumeNormalView->activeSelf() && data) {
        std::vector<const CostumePartData*> parts =
            returning ? costume_trade::ReturnList(*data, costumePartList) : costume_trade::GiveList(costumePartList);
        if (!setFlag && category != CostumeCategory::All)
            std::erase_if(parts, [category](const CostumePartData* p) { return p->category != category; });
        shownItems = costume_parts::FillPartRows(normalListContent.get(), parts, kRowParts, kPartSize, data, mode,
                                                 selectedCostumeDatas, onClick);
    }
    if (costumeSetView && costumeSetView->activeSelf())
        shownSets = costume_parts::FillSetRows(setListContent.get(), data, mode, selectedCostumeDatas, onClick);
}

// Toggles a part in the selection, for taps from both the normal list and the set list. The part
// must pass CheckSelect first, and a refusal is only logged, leaving the selection and the button
// as they were.
void CatCostumeTradePopup::OnClickNormalItem(CostumeItem& item) {
    const CostumePartData* part = item.data;
    if (!part) return;
    Log::Warning("OnClickNormalItem: " + part->name);
    const costume_trade::Refusal refusal = costume_trade::CheckSelect(showMode, data.get(), *part);
    if (refusal != costume_trade::Refusal::None) {
        Log::Warning(costume_trade::RefusalText(refusal));
        return;
    }
    auto it = std::find(selectedCostumeDatas.begin(), selectedCostumeDatas.end(), part);
    if (it != selectedCostumeDatas.end()) {
        Log::Warning("remove from selected");
        item.Select(false);
        selectedCostumeDatas.erase(it);
    } else {
        Log::Warning("add to selected");
        item.Select(true);
        selectedCostumeDatas.push_back(part);
    }
    // The button follows the selection: one tap on a part turns it on, and a second tap on the
    // same part empties the selection and turns it off again.
    SetConfirmInteractable(!selectedCostumeDatas.empty());
}

// Opens the confirmation; nothing moves until its onConfirm fires. The direction is captured here,
// so the move matches what the confirmation showed.
void CatCostumeTradePopup::OnConfirm() {
    TouchBlock::PreventTouchUntil(10);
    // One confirmation at a time: a second tap while it is open asks nothing more.
    if (GiveCostumePopup* open = GiveCostumePopup::Current(); open && !open->IsClosing()) return;
    if (showMode != CatCostumeTradeMode::Give && showMode != CatCostumeTradeMode::Receive) {
        Log::Error("InventoryPopup OnConfirm: unsupported mode: " + std::to_string(static_cast<int>(showMode)));
        return;
    }
    const bool returning = showMode == CatCostumeTradeMode::Receive;
    // The selection is passed by value, so the confirmation keeps its own list even after the one
    // here is cleared.
    GiveCostumePopup* confirm = GiveCostumePopup::Open(data, selectedCostumeDatas, returning);
    if (!confirm) return;
    const Ref<CatCostumeTradePopup> self(this);
    // Shared by the callback's copies so that the move happens once even if onConfirm fires again.
    auto done = std::make_shared<bool>(false);
    confirm->onConfirm.Add([self, returning, done] {
        if (!self || *done || !self->data) return;
        *done = true;
        // Returning needs the live cat's costume component to take off a worn part. With the live
        // cat gone, null is passed and Return works on the data alone. Giving puts nothing on the
        // cat, so it needs just the data.
        if (returning)
            costume_trade::Return(*self->data, self->cat ? self->cat->gameObject()->GetComponent<CatCostume>() : nullptr,
                                  self->selectedCostumeDatas);
        else
            costume_trade::Give(*self->data, self->selectedCostumeDatas);
        // Cleared before the redraw, which would otherwise mark the parts that have just been
        // moved.
        self->selectedCostumeDatas.clear();
        self->UpdateList(CostumeCategory::All, false, returning);
        // Runs after the move so that the dress-up window reads the new state. Its slots are
        // refreshed only on a return, because only a return can take off a part the cat is
        // wearing.
        if (CatCostumePopup* dressUp = CatCostumePopup::Current()) {
            dressUp->ShowCategoryMenu(0);
            dressUp->UpdateGiveCostumeButton();
            if (returning) dressUp->RefreshCostumeSlots();
        }
        self->Close();
    });
}

// The first visible part of the normal list, or null when that list is empty or hidden behind the
// set view. Set rows are not searched.
Transform* CatCostumeTradePopup::CostumeItemForHighlight() const {
    for (const auto& item : shownItems)
        if (item && item->gameObject()->activeInHierarchy()) return item->transform();
    return nullptr;
}

// Locks only the tab for taking parts back; the category tabs and the part rows keep working.
void CatCostumeTradePopup::SetGiveCostumeTutorialMode(bool on) {
    if (receiveTab) receiveTab->set_interactable(!on);
}

// ---- the confirmation -------------------------------------------------------------------------

GiveCostumePopup* GiveCostumePopup::Current() { return currentGive->get(); }

GiveCostumePopup* GiveCostumePopup::Open(std::shared_ptr<CatData> cat, std::vector<const CostumePartData*> parts,
                                         bool returning) {
    if (!cat || !PopupManager::HasInstance()) return nullptr;
    CatCostumeTradePopup::RegisterTemplates();
    auto* popup = costume_parts::CreateCurrent<GiveCostumePopup>(TemplatePath, currentGive);
    if (!popup) return nullptr;
    popup->Show(std::move(cat), std::move(parts), returning);
    return popup;
}

void GiveCostumePopup::Show(std::shared_ptr<CatData> cat, std::vector<const CostumePartData*> parts, bool returning) {
    data = std::move(cat);
    selectedItemDatas = std::move(parts);
    isReturnCostume = returning;
    SetTitle(Locale::Get(returning ? "ui.popup.givecostume.return.title" : "ui.popup.givecostume.title"));
    SetMessage(Locale::Get(returning ? "ui.popup.givecostume.return.msg" : "ui.popup.givecostume.giveto", data->Name()));
    if (giveUnderGradeText) giveUnderGradeText->gameObject()->SetActive(false);
    if (costumeItemTemplateParent) {
        ui_calls::Clear(costumeItemTemplateParent);
        for (const CostumePartData* part : selectedItemDatas) {
            CostumeItem* item = CostumeItem::Build(costumeItemTemplateParent.get(), 160);
            item->SetCatData(data);
            item->SetMode(returning ? DisplayMode::ReturnCostume : DisplayMode::Inven);
            item->Init(part);
            if (item->button) item->button->set_interactable(false);
        }
    }
    if (estimatedResultText) estimatedResultText->set_text(Locale::Get("ui.popup.givecostume.estimateresult"));
    const costume_trade::BonusPreview preview = costume_trade::Preview(*data, selectedItemDatas, returning);
    if (giveUnderGradeText && preview.underGrade) giveUnderGradeText->gameObject()->SetActive(true);
    if (bonusBeforeText) bonusBeforeText->set_text(costume_trade::PercentText(preview.before, false));
    if (bonusAfterText) bonusAfterText->set_text(costume_trade::PercentText(preview.after, false));
    Popup::Show();
}

void GiveCostumePopup::EnableCloseButton(bool on) {
    if (closeButton) closeButton->set_enabled(on);
}
void GiveCostumePopup::EnableCancelButton(bool on) {
    if (cancelButton) cancelButton->set_enabled(on);
}

// ---- the templates ----------------------------------------------------------------------------

namespace {

GameObject* BuildTradePopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::SheetWindow("CatCostumeTradePopup", panel, 1000, 110, 0.35f);
    auto* popup = root->AddComponent<CatCostumeTradePopup>();
    costume_parts::Heading(panel, popup);
    GameObject* modes = ub::Row(panel, "ModeTabs", 90, 14, TextAnchor::MiddleCenter);
    popup->giveTab = Ref<Button>(ub::ActionButton(modes, "giveTab", Locale::Get("ui.popup.catcostumetrade.give"),
                                                  UIStyle::ButtonKind::Yellow, 300, 84));
    popup->receiveTab = Ref<Button>(ub::ActionButton(modes, "receiveTab", Locale::Get("ui.popup.catcostumetrade.receive"),
                                                     UIStyle::ButtonKind::Normal, 300, 84));
    popup->categoryButtonTemplateParent = Ref<GameObject>(ub::Row(panel, "categoryButtonTemplateParent", 88, 8, TextAnchor::MiddleCenter));
    GameObject* content = nullptr;
    GameObject* normal = costume_parts::TileList(panel, "costumeNormalView", 2 * (kPartSize + 46) + 12, false, content);
    popup->costumeNormalView = Ref<GameObject>(normal);
    popup->normalListContent = Ref<GameObject>(content);
    GameObject* sets = costume_parts::TileList(panel, "costumeSetView", 2 * (kPartSize + 46) + 12, true, content);
    popup->costumeSetView = Ref<GameObject>(sets);
    popup->setListContent = Ref<GameObject>(content);
    sets->SetActive(false);
    Button* ok = costume_parts::OkRow(panel, "OkButton");
    popup->confirmButton = Ref<Button>(ok);
    popup->confirmButtonText = Ref<Text>(ub::LabelOf(ok));
    return root;
}

GameObject* BuildGivePopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::DialogWindow("GiveCostumePopup", panel, 900);
    auto* popup = root->AddComponent<GiveCostumePopup>();
    costume_parts::Heading(panel, popup);
    popup->messageText = Ref<Text>(costume_parts::Message(panel));
    popup->costumeItemTemplateParent = Ref<GameObject>(ub::Row(panel, "costumeItemTemplateParent", 210, 10, TextAnchor::MiddleCenter));
    Image* result = ub::Plate(panel, "EstimatedResult", 80);
    popup->estimatedResultText = Ref<Text>(ub::SizedLabel(result->gameObject(), "estimatedResultText", "", ub::Sizes::CaptionText, 60));
    popup->bonusBeforeText = Ref<Text>(ub::SizedLabel(result->gameObject(), "bonusBeforeText", "0%", ub::Sizes::HeadingText, 60, 110, 0, TextAnchor::MiddleRight));
    ub::SizedLabel(result->gameObject(), "arrow", "→", ub::Sizes::HeadingText, 60, 60, 0, TextAnchor::MiddleCenter);
    Text* after = ub::SizedLabel(result->gameObject(), "bonusAfterText", "0%", ub::Sizes::HeadingText, 60, 110, 0, TextAnchor::MiddleLeft);
    UIStyle::Title(after);
    popup->bonusAfterText = Ref<Text>(after);
    Text* under = ub::Label(panel, "giveUnderGradeText", Locale::Get("ui.popup.givecostume.undergrade"), ub::Sizes::CaptionText);
    ub::Size(under->gameObject(), -1, 100);
    popup->giveUnderGradeText = Ref<Text>(under);
    costume_parts::Answers(panel, popup);
    // The answers keep the names the play scripts tap them by.
    popup->confirmButton->gameObject()->set_name("okButton");
    popup->cancelButton->gameObject()->set_name("cancelButton");
    return root;
}

}  // namespace

// Registers both windows' templates and their samples. Each registration is guarded by its own
// check, so calling this on every Open adds nothing twice.
void CatCostumeTradePopup::RegisterTemplates() {
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildTradePopup);
    if (!Resources::Exists(GiveCostumePopup::TemplatePath))
        Resources::RegisterTemplate(GiveCostumePopup::TemplatePath, BuildGivePopup);
    if (!PopupSamples::Has(GiveCostumePopup::TemplatePath))
        PopupSamples::Register(GiveCostumePopup::TemplatePath, [](PopupManager&) -> Popup* {
            // Three parts with long names to a cat of grade 1: one of them above its grade.
            auto cat = std::make_shared<CatData>("ashort");
            cat->grade = 1;
            cat->name = std::string(12, 'W');
            const CostumeData& table = *CostumeData::Instance();
            std::vector<const CostumePartData*> parts;
            // A key missing from the table is left out, so the sample can show fewer than three
            // parts.
            for (const char* key : {"masquerade", "[royalSet]pearlNecklace", "[deliverySet]cap"})
                if (const CostumePartData* p = table.Find(key)) parts.push_back(p);
            // No move is attached to this sample: the callback that gives parts is added only in
            // OnConfirm of the giving window.
            return GiveCostumePopup::Open(cat, parts, false);
        });
    if (!PopupSamples::Has(TemplatePath))
        PopupSamples::Register(TemplatePath, [](PopupManager&) -> Popup* {
            // This sample needs a real cat: it uses the first resident one that has data and
            // returns null when there is none.
            if (!CatManager::HasInstance()) return nullptr;
            for (const auto& c : CatManager::Instance()->cats)
                if (c && c->data && c->data->type == CatType::resident) {
                    auto* popup = CatCostumeTradePopup::Open(c.get(), CatCostumeTradeMode::Give, CostumeCategory::All, false);
                    // Opened on the normal list first, then switched to the set view, which is
                    // what the sample is meant to show.
                    if (popup) popup->ShowCostumeCategorySetItems(false);
                    return popup;
                }
            return nullptr;
        });
}
