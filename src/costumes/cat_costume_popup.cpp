#include "costumes/cat_costume_popup.h"

#include <algorithm>

#include "cats/cat.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_interaction.h"
#include "cats/cat_manager.h"
#include "cats/name_edit_popup.h"
#include "costumes/cat_costume.h"
#include "costumes/costume_trade.h"
#include "costumes/costume_trade_popup.h"
#include "costumes/inventory_popup.h"
#include "costumes/costume_window_parts.h"
#include "foundation/hud_port.h"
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
#include "platform/ui/ui_tweens.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "records/cat_data.h"
#include "world/camera_controller.h"

using namespace engine;
namespace ub = ui_build;

namespace {

// The costume window now open, if there is one. Open sets it, and the closing window clears it.
EngineStatic<Ref<CatCostumePopup>> current;

CameraController* Cam() { return CameraController::HasInstance() ? CameraController::Instance() : nullptr; }

using ui_calls::SetShown;

void ClearRows(std::vector<Ref<CostumeItem>>& rows) {
    for (const auto& r : rows)
        if (r) DestroyImmediate(r->gameObject());
    rows.clear();
}

constexpr int kRowParts = 5;
constexpr float kPartSize = 160;

}  // namespace

CatCostumePopup* CatCostumePopup::Current() { return current->get(); }

CatCostumePopup* CatCostumePopup::Open(Cat* liveCat) {
    if (!liveCat || !PopupManager::HasInstance()) return nullptr;
    if (CatCostumePopup* open = Current()) open->CloseWithKeepFocus();
    RegisterTemplates();
    auto* popup = costume_parts::CreateCurrent<CatCostumePopup>(TemplatePath, current);
    if (!popup) return nullptr;
    HudPort::Get().ShowUI(false, 1.0f, false, false);
    popup->Show(liveCat);
    return popup;
}

void CatCostumePopup::OnCreated() { Popup::OnCreated(); }

void CatCostumePopup::Show(Cat* liveCat) {
    cat = Ref<Cat>(liveCat);
    data = liveCat ? liveCat->data : nullptr;
    // The component may be missing. The window then still opens, and the code that dresses or
    // undresses the cat checks for it.
    costume = Ref<CatCostume>(liveCat ? liveCat->gameObject()->GetComponent<CatCostume>() : nullptr);
    if (!liveCat || !data) {
        Log::Error("CatCostumePopup: a cat without a record; the window closes");
        Close();
        return;
    }
    if (!canvasGroup) canvasGroup = Ref<CanvasGroup>(gameObject()->GetComponent<CanvasGroup>());
    if (nameText) nameText->set_text(data->Name());
    // Comes before the steps below because it builds the tabs that ShowCategoryMenu colours and
    // the slots that SlotOf looks up.
    SetUp();
    Popup::Show();
    ShowCategoryMenu(0);
    // Copies the worn parts from the component into the slot row. An empty key is a slot that was
    // touched but wears nothing.
    if (costume)
        for (const auto& [category, key] : costume->equippedCostumeMap)
            if (!key.empty())
                if (CostumeSlot* slot = SlotOf(category)) slot->Equip(CostumeData::Instance()->Find(key));
}

void CatCostumePopup::SetUp() {
    const Ref<CatCostumePopup> self(this);
    // Screenshot mode: the window fades away while the picture is framed, and comes back after.
    FadeForScreenshots(canvasGroup);
    onClose.Add([] { CatWindowHostPort::Get().SetScreenshotHandlers(nullptr, nullptr); });
    SetUpSlotsAndTabs();
    SetUpButtons();
    onClose.Add([self] {
        if (self) self->OnClose(self->exitFocusOnClose_);
    });
    const Ref<Cat> liveCat = cat;
    onClose.Add([liveCat] {
        if (!liveCat) return;
        if (auto* interaction = liveCat->gameObject()->GetComponent<CatInteraction>()) interaction->OnCancelInteraction();
    });
    SetShown(canGiveNewCostume, false);
    UpdateGiveCostumeButton();
    if (auto* interaction = cat->gameObject()->GetComponent<CatInteraction>()) interaction->StartCostumeInteraction();
    const bool stepping = Progress::IsTutorialCompleteAll() && CatManager::HasInstance() &&
                          CatManager::Instance()->cats.size() > 1;
    if (SelectPrevButton) {
        SelectPrevButton->onClick.RemoveAllListeners();
        SelectPrevButton->onClick.AddListener([self] {
            if (self) self->SelectCat(-1);
        });
        SelectPrevButton->gameObject()->SetActive(stepping);
    }
    if (SelectNextButton) {
        SelectNextButton->onClick.RemoveAllListeners();
        SelectNextButton->onClick.AddListener([self] {
            if (self) self->SelectCat(1);
        });
        SelectNextButton->gameObject()->SetActive(stepping);
    }
    if (Cam()) Cam()->SetFocusOffset(CameraController::ScreenOffsetY::cat);
}

void CatCostumePopup::SetUpSlotsAndTabs() {
    const Ref<CatCostumePopup> self(this);
    // The slots, one a wearable category.
    for (const auto& slot : costumeSlots)
        if (slot) DestroyImmediate(slot->gameObject());
    costumeSlots.clear();
    for (CostumeCategory category : WearableCostumeCategories()) {
        CostumeSlot* slot = CostumeSlot::Build(costumeSlotTemplateParent.get());
        slot->Init(this, category);
        slot->gameObject()->set_name(CostumeCategoryName(category));
        slot->takeOffCallback = [self, category] {
            if (!self) return;
            if (self->costume) self->costume->RemoveCostume(category);
            Log::Warning("currentCategoryIndex: " + std::to_string(self->currentCategoryIndex));
            if (self->currentCategoryIndex == kCostumeSetTabIndex)
                self->ShowSetMenu();
            else
                self->ShowCategoryMenu(self->currentCategoryIndex);
        };
        costumeSlots.emplace_back(slot);
    }
    // The tabs: All, the six slots, the sets.
    costume_parts::CategoryTabs(categoryButtonTemplateParent.get(), categoryButtons, [self](int index) {
        if (self) self->ShowCategoryMenu(index);
    });
}

void CatCostumePopup::SetUpButtons() {
    const Ref<CatCostumePopup> self(this);
    if (nameEditButton) {
        nameEditButton->onClick.RemoveAllListeners();
        nameEditButton->onClick.AddListener([self] {
            if (!self || !Progress::IsTutorialCompleteAll() || !PopupManager::HasInstance()) return;
            const std::shared_ptr<CatData> record = self->data;
            PopupManager::Instance()->Confirm(Locale::Get("ui.btn.ok"), Locale::Get("ui.popup.changecatname"),
                                              Locale::Get("ui.btn.yes"), Locale::Get("ui.btn.no"),
                                              [record] { NameEditPopup::Open(record, false); });
            TouchBlock::PreventTouchUntil(10);
        });
    }
    if (changePopupButton) {
        changePopupButton->onClick.RemoveAllListeners();
        changePopupButton->onClick.AddListener([self] {
            if (!self) return;
            Cat* shown = self->cat.get();
            self->CloseWithKeepFocus();
            if (shown) CatInfoPopup::Open(shown, false);
            TouchBlock::PreventTouchUntil(10);
        });
    }
    if (infoButton) {
        infoButton->onClick.RemoveAllListeners();
        infoButton->onClick.AddListener([] { CostumeBonusInfoPopup::Open(); });
    }
    if (bagButton) {
        bagButton->onClick.RemoveAllListeners();
        bagButton->onClick.AddListener([self] {
            if (!self || !self->data) return;
            InventoryPopup::Open(InventoryShowMode::Costume, self->data, CostumeCategory::All, false);
            TouchBlock::PreventTouchUntil(10);
        });
    }
    if (giveCostumeButton) {
        giveCostumeButton->onClick.RemoveAllListeners();
        giveCostumeButton->onClick.AddListener([self] {
            if (!self) return;
            CatCostumeTradePopup::Open(self->cat.get(), CatCostumeTradeMode::Give, CostumeCategory::All, false);
            TouchBlock::PreventTouchUntil(10);
        });
    }
}

CostumeSlot* CatCostumePopup::SlotOf(CostumeCategory category) const {
    // Category 1 is at index 0 and category 6 at index 5. All is 0 and gives -1, so it has no slot
    // and the result is null.
    const int at = static_cast<int>(category) - 1;
    if (at < 0 || at >= static_cast<int>(costumeSlots.size())) return nullptr;
    return costumeSlots[static_cast<size_t>(at)].get();
}

void CatCostumePopup::SelectTab(int index) {
    costume_parts::MarkTab(categoryButtons, index);
    for (const auto& slot : costumeSlots)
        if (slot) slot->ShowOutLine(false);
    if (index >= 1 && index <= 6)
        if (CostumeSlot* slot = SlotOf(static_cast<CostumeCategory>(index))) slot->ShowOutLine(true);
}

void CatCostumePopup::ShowParts(const std::vector<const CostumePartData*>& parts) {
    // The items go first, through their own list. The rows are then walked over a copy of the
    // child list, because destroying them changes the real one.
    ClearRows(shownItems);
    // The rows of the grid go too.
    if (normalListContent)
        for (Transform* row : std::vector<Transform*>(normalListContent->transform()->children()))
            DestroyImmediate(row->gameObject());
    const Ref<CatCostumePopup> self(this);
    GameObject* row = nullptr;
    for (size_t i = 0; i < parts.size(); ++i) {
        // A new row begins at items 0, 5, 10 and so on: 12 parts make rows of 5, 5 and 2.
        if (i % kRowParts == 0) row = ub::Row(normalListContent.get(), "PartRow", kPartSize + 46, 10);
        CostumeItem* item = CostumeItem::Build(row, kPartSize);
        item->SetCatData(data);
        item->SetMode(DisplayMode::CatCostumePopup);
        item->Init(parts[i]);
        item->onClick = [self](CostumeItem& clicked) {
            if (self) self->OnClickCostumeItem(clicked);
        };
        shownItems.emplace_back(item);
    }
    SetShown(emptyText, parts.empty());
}

void CatCostumePopup::ShowCategoryMenu(int index) {
    if (index == kCostumeSetTabIndex) {
        ShowSetMenu();
        return;
    }
    SetShown(costumeSetView, false);
    SetShown(costumeNormalView, true);
    // A wrong index stops here with the normal view already shown, but its old contents and the
    // remembered tab stay as they were.
    if (index < 0 || index > 6) {
        Log::Error("wrong category!");
        return;
    }
    currentCategoryIndex = index;
    const CostumeCategory category = static_cast<CostumeCategory>(index);
    Log::Warning(std::string("ShowCategoryMenu: ") + CostumeCategoryName(category) + ", " + std::to_string(index));
    SelectTab(index);
    // These point into the catalogue's own list, and the items built from them hold on to those
    // entries, so that list must stay in place while they are shown.
    std::vector<const CostumePartData*> parts;
    for (const CostumePartData& part : CostumeData::Instance()->costumePartList)
        if (data && data->HaveCostume(part.name) && (index == 0 || part.category == category)) parts.push_back(&part);
    ShowParts(parts);
    if (costume)
        for (const auto& [worn, key] : costume->equippedCostumeMap) {
            // On a slot's tab only that slot's worn part can be in the list; on All every worn
            // part is looked for.
            if (key.empty() || (index != 0 && worn != category)) continue;
            for (const auto& item : shownItems)
                if (item && item->data && item->data->name == key) {
                    Log::Warning("!!!equipped: " + key);
                    item->ShowEquipped(true);
                    break;
                }
        }
    UpdateCostumeBonus();
}

// The category's number is used directly as the tab index, so All opens the first tab.
void CatCostumePopup::Refresh(CostumeCategory category) {
    ShowCategoryMenu(category);
    UpdateGiveCostumeButton();
}

void CatCostumePopup::ShowSetMenu() {
    Log::Warning("ShowSetMenu: " + std::to_string(kCostumeSetTabIndex));
    // Remembered so that taking a part off redraws this tab and not the last category shown.
    currentCategoryIndex = kCostumeSetTabIndex;
    SetShown(costumeNormalView, false);
    SetShown(costumeSetView, true);
    SelectTab(kCostumeSetTabIndex);
    for (const auto& set : shownSets)
        if (set) DestroyImmediate(set->gameObject());
    shownSets.clear();
    const Ref<CatCostumePopup> self(this);
    for (const CostumeSetItemData& setData : CostumeSetData::Instance()->costumeSets) {
        CostumeSetItem* set = CostumeSetItem::Build(setListContent.get());
        set->data = data;
        set->costume = costume;
        set->popupMode = DisplayMode::CatCostumePopup;
        // Parts inside a set go through the same click handler as those in the normal list.
        set->onClickPartItem = [self](CostumeItem& clicked) {
            if (self) self->OnClickCostumeItem(clicked);
        };
        set->Init(setData);
        shownSets.emplace_back(set);
    }
    UpdateCostumeBonus();
}

void CatCostumePopup::RefreshCostumeSlots() {
    for (const auto& slot : costumeSlots)
        if (slot) slot->Refresh();
}

// True when the stock holds at least one part that the cat does not own and whose grade is within
// the cat's. A part of grade 3 does not count for a cat of grade 2.
bool CatCostumePopup::CanGiveNewCostume() const {
    SaveData* save = PlayData::Data();
    if (!save || !data) return false;
    for (const auto& record : save->costumeItems) {
        if (!record || record->value <= 0 || data->HaveCostume(record->key)) continue;
        const CostumePartData* part = CostumeData::Instance()->Find(record->key);
        if (part && part->intimacyGrade <= data->grade) return true;
    }
    return false;
}

void CatCostumePopup::UpdateGiveCostumeButton() { SetShown(canGiveNewCostume, CanGiveNewCostume()); }

void CatCostumePopup::UpdateCostumeBonus() {
    if (!data) return;
    // The counts are worked out anew before they are read below.
    data->UpdateCostumeBonus();
    if (costumeCountNormal) costumeCountNormal->set_text(std::to_string(data->costumeNormalCount));
    if (costumeCountRare) costumeCountRare->set_text(std::to_string(data->costumeRareCount));
    if (costumeCountSpecial) costumeCountSpecial->set_text(std::to_string(data->costumeSpecialCount));
    if (costumeCountUnderGrade) costumeCountUnderGrade->set_text(std::to_string(data->costumeUnderGradeCount));
    // Two normal parts, one rare and one special give 0.08 + 0.08 + 0.15 = 0.31, which is passed
    // on as 31 percent.
    const float total = 0.04f * static_cast<float>(data->costumeNormalCount) +
                        0.08f * static_cast<float>(data->costumeRareCount) +
                        0.15f * static_cast<float>(data->costumeSpecialCount) +
                        0.02f * static_cast<float>(data->costumeUnderGradeCount);
    if (costumeBonusTotal) costumeBonusTotal->set_text(costume_trade::PercentText(total * 100.0f, true));
}

// The cases are tried in order: a worn part is taken off, an owned one is put on, and one that is
// only in stock opens a confirmation to give it. Otherwise the click does nothing.
void CatCostumePopup::OnClickCostumeItem(CostumeItem& item) {
    const CostumePartData* part = item.data;
    if (!part || !data) return;
    const Ref<CatCostumePopup> self(this);
    if (costume && costume->IsEquipped(part->name)) {
        Log::Warning("OnClickCostumeItem takeoff: " + part->name);
        // Copied for the callback, whose redraw at the end destroys the clicked item along with
        // the rest of its list.
        const CostumeCategory category = part->category;
        item.takeOffCallback = [self, category] {
            if (!self) return;
            if (self->costume) self->costume->RemoveCostume(category);
            if (CostumeSlot* slot = self->SlotOf(category)) slot->TakeOffImmediate();
            if (self->currentCategoryIndex == kCostumeSetTabIndex)
                self->ShowSetMenu();
            else
                self->ShowCategoryMenu(self->currentCategoryIndex);
        };
        item.TakeOff();
        return;
    }
    Log::Warning("OnClickCostumeItem equip: " + part->name);
    if (data->HaveCostume(part->name)) {
        if (costume) costume->ApplyCostume(part->category, part->name);
        // All marks of the slot are cleared in both lists before the clicked item is marked. The
        // item is in one of those lists itself, so the other order would clear its own mark.
        for (const auto& row : shownItems)
            if (row && row->data && row->data->category == part->category) row->ShowEquipped(false);
        for (const auto& set : shownSets)
            if (set)
                for (const auto& row : set->setParts)
                    if (row && row->data && row->data->category == part->category) row->ShowEquipped(false);
        item.ShowEquipped(true);
        if (CostumeSlot* slot = SlotOf(part->category)) slot->Equip(part);
        return;
    }
    if (costume_trade::StockCount(part->name) >= 1) {
        // One confirmation at a time; the give itself looks at the stock and the cat again.
        if (openConfirmation_ && !openConfirmation_->IsClosing()) return;
        GiveCostumePopup* confirm = GiveCostumePopup::Open(data, {part}, false);
        if (!confirm) return;
        openConfirmation_ = Ref<GiveCostumePopup>(confirm);
        const std::shared_ptr<CatData> record = data;
        confirm->onConfirm.Add([self, record, part] {
            costume_trade::Give(*record, {part});
            // Looks up the window open at that moment, which need not be the one that asked.
            if (CatCostumePopup* open = CatCostumePopup::Current()) {
                // Rebuilds the normal list first, so that it holds the new part when it is next
                // seen, and then ends on the set tab.
                open->ShowCategoryMenu(0);
                open->UpdateGiveCostumeButton();
                open->ShowCategoryMenu(kCostumeSetTabIndex);
            }
        });
    }
}

void CatCostumePopup::UpdateCatName() {
    if (nameText && data) nameText->set_text(data->Name());
}

Cat* CatCostumePopup::GetNextCat(int increment) const {
    return CatManager::HasInstance() ? CatManager::Instance()->StepThroughCats(cat.get(), increment) : nullptr;
}

void CatCostumePopup::SelectCat(int increment) {
    Cat* next = GetNextCat(increment);
    if (!next) return;
    // The camera turns to the new cat before this window closes with its focus kept, so the view
    // does not leave focus in between.
    if (CameraController* cam = Cam()) cam->ChangeFocusTarget(next->gameObject(), false);
    CloseWithKeepFocus();
    // Only a resident gets the costume window; any other cat opens in the information window.
    if (next->data && next->data->type == CatType::resident)
        CatCostumePopup::Open(next);
    else
        CatInfoPopup::Open(next, false);
    TouchBlock::PreventTouchUntil(10);
}

void CatCostumePopup::CloseWithKeepFocus() {
    // Must be set before Close, because the close handler reads it.
    exitFocusOnClose_ = false;
    Close();
}

// The record's change callback is dropped in either case. Without `exitFocus` the HUD and the
// camera are left as they are for the window that follows.
void CatCostumePopup::OnClose(bool exitFocus) {
    if (data) data->onChange = nullptr;
    if (!exitFocus) return;
    HudPort::Get().ShowUI(true, 1.0f, false, false);
    if (CameraController* cam = Cam()) {
        // Finishes any running camera tween first, so that leaving focus starts from where the
        // tween ends.
        DOComplete(cam->transform());
        cam->ExitFocus();
    }
}

void CatCostumePopup::EnableChangePopupButton(bool enabled) {
    if (changePopupButton) changePopupButton->set_enabled(enabled);
}

void CatCostumePopup::EnableChangeCatButton(bool shown) {
    if (!Progress::IsTutorialCompleteAll() || !CatManager::HasInstance() || CatManager::Instance()->cats.size() <= 1)
        return;
    if (SelectPrevButton) SelectPrevButton->gameObject()->SetActive(shown);
    if (SelectNextButton) SelectNextButton->gameObject()->SetActive(shown);
}

// The first part that can be seen. On the set tab the normal list is hidden, so its items are
// inactive and the result is null.
Transform* CatCostumePopup::HighlightCostumeItem() const {
    for (const auto& item : shownItems)
        if (item && item->gameObject()->activeInHierarchy()) return item->transform();
    return nullptr;
}

// Reads the slots of this window, not the cat's component, so it depends on the slots being kept
// in step.
bool CatCostumePopup::IsEquipped() const {
    return std::any_of(costumeSlots.begin(), costumeSlots.end(), [](const Ref<CostumeSlot>& s) { return s && s->IsEquipped(); });
}

// ---- the template -----------------------------------------------------------------------------

namespace {

Text* CountCell(GameObject* row, const std::string& name, const std::string& icon) {
    ub::Icon(row, name + "Icon", 44, icon);
    return ub::SizedLabel(row, name, "0", ub::Sizes::CaptionText, 48, 52, 0);
}

GameObject* BuildCatCostumePopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::SheetWindow("CatCostumePopup", panel, 1000, 110);
    auto* popup = root->AddComponent<CatCostumePopup>();
    popup->canvasGroup = Ref<CanvasGroup>(root->AddComponent<CanvasGroup>());

    GameObject* header = ub::Row(panel, "Header", 100);
    popup->SelectPrevButton = Ref<Button>(ub::ActionButton(header, "SelectPrevButton", "<", UIStyle::ButtonKind::Normal, 80, 90));
    popup->nameText = Ref<Text>(ub::Title(header, "nameText", ""));
    Button* rename = ub::ActionButton(header, "nameEditButton", "", UIStyle::ButtonKind::Normal, 80, 80);
    ub::Icon(rename->gameObject(), "Icon", 52, "Etc.Editmode");
    popup->nameEditButton = Ref<Button>(rename);
    Button* change = ub::ActionButton(header, "ChangePopupButton", "", UIStyle::ButtonKind::Normal, 90, 90);
    ub::Icon(change->gameObject(), "Icon", 60, "Etc.catLevelMet");
    popup->changePopupButton = Ref<Button>(change);
    popup->SelectNextButton = Ref<Button>(ub::ActionButton(header, "SelectNextButton", ">", UIStyle::ButtonKind::Normal, 80, 90));
    popup->closeButton = Ref<Button>(ub::CloseButton(header));

    popup->costumeSlotTemplateParent = Ref<GameObject>(ub::Row(panel, "costumeSlotTemplateParent", 176, 8, TextAnchor::MiddleCenter));

    Image* bonus = ub::Plate(panel, "BonusRow", 70);
    GameObject* bonusRow = bonus->gameObject();
    ub::Caption(bonusRow, "totalCaption", "ui.popup.catcostume.total", ub::Sizes::CaptionText, 56);
    Text* total = ub::SizedLabel(bonusRow, "costumeBonusTotal", "0 %", ub::Sizes::HeadingText, 56, 120, 0);
    UIStyle::Title(total);
    popup->costumeBonusTotal = Ref<Text>(total);
    popup->costumeCountNormal = Ref<Text>(CountCell(bonusRow, "costumeCountNormal", "Grade.Normal"));
    popup->costumeCountRare = Ref<Text>(CountCell(bonusRow, "costumeCountRare", "Grade.Rare"));
    popup->costumeCountSpecial = Ref<Text>(CountCell(bonusRow, "costumeCountSpecial", "Grade.Special"));
    popup->costumeCountUnderGrade = Ref<Text>(CountCell(bonusRow, "costumeCountUnderGrade", "IntimacyGrade.1"));
    popup->infoButton = Ref<Button>(ub::ActionButton(bonusRow, "infoButton", "?", UIStyle::ButtonKind::Normal, 64, 60));

    popup->categoryButtonTemplateParent = Ref<GameObject>(ub::Row(panel, "categoryButtonTemplateParent", 88, 8, TextAnchor::MiddleCenter));

    GameObject* content = nullptr;
    GameObject* normal = costume_parts::TileList(panel, "costumeNormalView", 1.4f * (kPartSize + 46), false, content);
    popup->costumeNormalView = Ref<GameObject>(normal);
    popup->normalListContent = Ref<GameObject>(content);
    Text* empty = ub::Label(normal, "emptyText", Locale::Get("ui.popup.catcostume.empty"), ub::Sizes::BodyText);
    RectTransform* ert = ub::RectOf(empty->gameObject());
    ert->SetAnchors({0, 0}, {1, 1});
    ert->set_offsetMin({20, 20});
    ert->set_offsetMax({-20, -20});
    ub::Size(empty->gameObject(), -1, -1)->set_ignoreLayout(true);
    popup->emptyText = Ref<GameObject>(empty->gameObject());
    GameObject* sets = costume_parts::TileList(panel, "costumeSetView", 1.4f * (kPartSize + 46), true, content);
    popup->costumeSetView = Ref<GameObject>(sets);
    popup->setListContent = Ref<GameObject>(content);
    sets->SetActive(false);

    GameObject* bottom = ub::Row(panel, "BottomRow", ub::Sizes::ActionButtonHeight + 6, 14, TextAnchor::MiddleCenter);
    Text* giveLabel = nullptr;
    Button* give = ub::IconButton(bottom, "Btn_present", UIStyle::ButtonKind::Green, "Icon", "Etc.gift", "Text", giveLabel, 360);
    giveLabel->set_text(Locale::Get("ui.btn.givepresent"));
    popup->giveCostumeButton = Ref<Button>(give);
    // The bag for this cat: the parts in stock, those picked given after the confirmation.
    popup->bagButton = Ref<Button>(
        ub::ActionButton(bottom, "Btn_bag", Locale::Get("ui.hud.inventory"), UIStyle::ButtonKind::Normal, 240));
    Image* dot = ub::Image("canGiveNewCostume", give->gameObject(), {0, 0}, {34, 34});
    dot->set_sprite(UIStyle::Skin("dot"));
    dot->raycastTarget = false;
    RectTransform* drt = ub::RectOf(dot->gameObject());
    drt->SetAnchors({1, 1}, {1, 1});
    drt->set_anchoredPosition({-14, -14});
    ub::Size(dot->gameObject(), -1, -1)->set_ignoreLayout(true);
    popup->canGiveNewCostume = Ref<GameObject>(dot->gameObject());
    return root;
}

}  // namespace

void CatCostumePopup::RegisterTemplates() {
    // Open calls this each time, so the template is registered only when the path is not known
    // yet.
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildCatCostumePopup);
    CostumeBonusInfoPopup::RegisterTemplates();
    CatCostumeTradePopup::RegisterTemplates();
    if (!PopupSamples::Has(TemplatePath))
        PopupSamples::Register(TemplatePath, [](PopupManager&) -> Popup* {
            // The first resident on the island, on the set tab (every set's parts are shown there).
            if (!CatManager::HasInstance()) return nullptr;
            for (const auto& c : CatManager::Instance()->cats)
                if (c && c->data && c->data->type == CatType::resident) {
                    CatCostumePopup* popup = CatCostumePopup::Open(c.get());
                    if (popup) popup->ShowSetMenu();
                    return popup;
                }
            return nullptr;
        });
}
