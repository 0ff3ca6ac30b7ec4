#include "costumes/inventory_popup.h"

#include "costumes/cat_costume_popup.h"
#include "costumes/costume_trade.h"
#include "costumes/costume_trade_popup.h"

#include <algorithm>

#include "costumes/costume_item.h"
#include "costumes/costume_window_parts.h"
#include "costumes/inven_item_list_item.h"
#include "foundation/data_rows.h"
#include "foundation/game_data.h"
#include "foundation/label_size_group.h"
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
#include "player/wallet.h"
#include "player/save_data.h"
#include "records/cat_data.h"

using namespace engine;
namespace ub = ui_build;

namespace {

EngineStatic<Ref<InventoryPopup>> currentInventory;

constexpr int kRowTiles = 5;
constexpr float kTileSize = 150;

using ui_calls::SetShown;
using ui_calls::SetShownOf;
using ui_calls::SetText;
using ui_calls::OnClick;
using ui_calls::Clear;

}  // namespace

std::vector<InvenItemData> InventoryPopup::ItemListOf(const std::vector<std::shared_ptr<InvenItemData>>& records) {
    std::vector<std::pair<const InvenItemInfo*, const InvenItemData*>> held;
    for (const auto& record : records)
        if (record && record->value > 0 && !record->isHidden)
            if (const InvenItemInfo* row = GameData::FindItem(record->key)) held.emplace_back(row, record.get());
    std::vector<InvenItemData> list;
    const auto take = [&](InvenItemCategory category) {
        for (const auto& [row, record] : held)
            if (row->category == category) list.push_back(*record);
    };
    take(InvenItemCategory::Resource);
    std::vector<std::pair<const InvenItemInfo*, const InvenItemData*>> catItems;
    for (const auto& entry : held)
        if (entry.first->category == InvenItemCategory::CatItem) catItems.push_back(entry);
    std::stable_sort(catItems.begin(), catItems.end(),
                     [](const auto& a, const auto& b) { return static_cast<int>(a.first->grade) > static_cast<int>(b.first->grade); });
    for (const auto& [row, record] : catItems) list.push_back(*record);
    take(InvenItemCategory::FacilityAddOn);
    return list;
}

std::vector<const CostumePartData*> InventoryPopup::PartListOf(const std::vector<std::shared_ptr<InvenItemData>>& stock,
                                                               const std::vector<const CostumePartData*>& offered,
                                                               CostumeCategory category) {
    std::vector<const CostumePartData*> parts;
    for (const auto& record : stock) {
        if (!record || record->value <= 0) continue;
        auto it = std::find_if(offered.begin(), offered.end(), [&](const CostumePartData* p) { return p->name == record->key; });
        if (it == offered.end()) continue;
        if (category != CostumeCategory::All && (*it)->category != category) continue;
        parts.push_back(*it);
    }
    return parts;
}

InventoryPopup* InventoryPopup::Current() { return currentInventory->get(); }

InventoryPopup* InventoryPopup::Open(InventoryShowMode mode, std::shared_ptr<CatData> cat, CostumeCategory category,
                                     bool selectCostumeSetTab) {
    if (!PopupManager::HasInstance() || !PlayData::Data()) return nullptr;
    RegisterTemplates();
    auto* popup = costume_parts::CreateCurrent<InventoryPopup>(TemplatePath, currentInventory);
    if (!popup) return nullptr;
    popup->Show(mode, std::move(cat), category, selectCostumeSetTab);
    return popup;
}

void InventoryPopup::OnConfirm() {
    TouchBlock::PreventTouchUntil(10);
    if (showMode != InventoryShowMode::Costume || !data || selectedCostumeDatas.empty()) return;
    // One confirmation at a time.
    if (GiveCostumePopup* open = GiveCostumePopup::Current(); open && !open->IsClosing()) return;
    GiveCostumePopup* confirm = GiveCostumePopup::Open(data, selectedCostumeDatas, false);
    if (!confirm) return;
    const Ref<InventoryPopup> self(this);
    auto done = std::make_shared<bool>(false);
    confirm->onConfirm.Add([self, done] {
        if (!self || *done || !self->data) return;
        *done = true;
        costume_trade::Give(*self->data, self->selectedCostumeDatas);
        self->selectedCostumeDatas.clear();
        if (CatCostumePopup* dressUp = CatCostumePopup::Current()) {
            dressUp->ShowCategoryMenu(0);
            dressUp->UpdateGiveCostumeButton();
        }
        self->Close();
    });
}

void InventoryPopup::OnCreated() {
    Popup::OnCreated();
    const Ref<InventoryPopup> self(this);
    if (confirmButton) confirmButton->set_interactable(false);
    OnClick(confirmButton, [self] {
        if (self) self->OnConfirm();
    });
    OnClick(toggleCatButton, [self] {
        if (self) self->ToggleCat();
    });
    SetShown(toggleOn, false);
}

// The category asked for is not kept: the Costume mode ends on All, as the window always has.
void InventoryPopup::Show(InventoryShowMode mode, std::shared_ptr<CatData> cat, CostumeCategory /*category*/,
                          bool selectCostumeSetTab) {
    showMode = mode;
    data = std::move(cat);
    SetText(titleText, Locale::Get("ui.popup.inventory.title"));
    SetText(confirmButtonText, Locale::Get("ui.btn.ok"));
    costumePartList = CostumeData::Instance()->OpenItems();
    const Ref<InventoryPopup> self(this);
    OnClick(itemTab, [self] {
        if (!self) return;
        self->ShowTabMenu(InventoryShowMode::Item);
        TouchBlock::PreventTouchUntil(10);
    });
    OnClick(costumeTab, [self] {
        if (!self) return;
        self->ShowTabMenu(InventoryShowMode::Costume);
        TouchBlock::PreventTouchUntil(10);
    });
    costume_parts::CategoryTabs(categoryButtonTemplateParent.get(), categoryButtons, [self](int index) {
        if (!self) return;
        if (index == SetButtonIndex)
            self->ShowCostumeCategorySetItems();
        else
            self->ShowCostumeCategoryItems(static_cast<CostumeCategory>(index));
    });
    ShowItemView(mode, selectCostumeSetTab);
    switch (mode) {
        case InventoryShowMode::Item:
            Wallet::set_GotNewItem(false);
            ShowTabMenu(InventoryShowMode::Item);
            SetShown(confirmButton ? Ref<GameObject>(confirmButton->gameObject()) : Ref<GameObject>(), false);
            break;
        case InventoryShowMode::Costume:
            // The window serving a cat ends on All whatever category was asked.
            ShowTabMenu(InventoryShowMode::Costume);
            if (itemTab) itemTab->gameObject()->SetActive(false);
            if (costumeTab) costumeTab->gameObject()->SetActive(false);
            break;
        default:
            Log::Error("InventoryPopup.Show(): no showMode defined!");
            break;
    }
    Popup::Show();
}

void InventoryPopup::ShowItemView(InventoryShowMode mode, bool setTab) {
    const bool costume = mode == InventoryShowMode::Costume;
    SetShown(itemView, mode == InventoryShowMode::Item);
    SetShown(categoryButtonTemplateParent, costume);
    SetShown(costumeNormalView, costume && !setTab);
    SetShown(costumeSetView, costume && setTab);
    // The lists are built once, by the tab the mode then shows (the Costume mode ends on All
    // whatever category was asked), not here as well.
}

void InventoryPopup::ShowTabMenu(InventoryShowMode mode) {
    const bool item = mode == InventoryShowMode::Item;
    const bool costume = mode == InventoryShowMode::Costume;
    if (itemTab) UIStyle::Button(itemTab.get(), item ? UIStyle::ButtonKind::Yellow : UIStyle::ButtonKind::Normal);
    if (costumeTab) UIStyle::Button(costumeTab.get(), costume ? UIStyle::ButtonKind::Yellow : UIStyle::ButtonKind::Normal);
    SetShown(itemView, item);
    SetShown(categoryButtonTemplateParent, costume);
    SetShown(costumeNormalView, costume);
    SetShown(costumeSetView, false);
    SetShown(toggleCatGroup, item);
    if (costume)
        ShowCostumeCategoryItems(CostumeCategory::All);
    else if (item)
        UpdateList(CostumeCategory::All, false);
}

void InventoryPopup::SelectCategoryButton(int index) { costume_parts::MarkTab(categoryButtons, index); }

void InventoryPopup::ShowCostumeCategoryItems(CostumeCategory category) {
    SetShown(costumeSetView, false);
    SetShown(costumeNormalView, true);
    if (category == CostumeCategory::None) {
        Log::Error("wrong category!");
        return;
    }
    currentCategoryIndex = static_cast<int>(category);
    SelectCategoryButton(currentCategoryIndex);
    UpdateList(category, false);
}

void InventoryPopup::ShowCostumeCategorySetItems() {
    SetShown(costumeNormalView, false);
    SetShown(costumeSetView, true);
    currentCategoryIndex = SetButtonIndex;
    SelectCategoryButton(SetButtonIndex);
    UpdateList(CostumeCategory::All, true);
}

void InventoryPopup::UpdateList(CostumeCategory category, bool setTab) {
    SaveData* save = PlayData::Data();
    if (!save) return;
    const Ref<InventoryPopup> self(this);
    // The item list, rebuilt every time.
    Clear(itemListContent);
    itemRows.clear();
    const std::vector<InvenItemData> items = ItemListOf(save->invenItems);
    GameObject* line = nullptr;
    for (size_t i = 0; i < items.size() && itemListContent; ++i) {
        if (i % kRowTiles == 0) line = ub::Row(itemListContent.get(), "ItemRow", kTileSize + 46, 10);
        InvenItemListItem* row = InvenItemListItem::Build(line, kTileSize);
        row->Init(items[i]);
        row->UpdateUI();
        const InvenItemData record = items[i];
        row->onClick = [self, record] {
            if (self) self->OnClickInvenItem(record);
        };
        const InvenItemInfo* info = GameData::FindItem(record.key);
        if (showCat && info && info->category == InvenItemCategory::CatItem) row->ShowFavoriteCat(true);
        itemRows.emplace_back(row);
    }
    SetShownOf(thereIsNoItemText, items.empty());
    SetShownOf(thereIsNoCostumeText, false);
    const DisplayMode mode = DisplayMode::Inven;
    const auto onClick = [self](CostumeItem& clicked) {
        if (self) self->OnClickNormalItem(clicked);
    };
    if (costumeNormalView && costumeNormalView->activeSelf()) {
        const std::vector<const CostumePartData*> parts =
            PartListOf(save->costumeItems, costumePartList, setTab ? CostumeCategory::All : category);
        partRows = costume_parts::FillPartRows(normalListContent.get(), parts, kRowTiles, kTileSize, data, mode,
                                               selectedCostumeDatas, onClick);
        SetShownOf(thereIsNoItemText, false);
        SetShownOf(thereIsNoCostumeText, parts.empty());
    }
    if (costumeSetView && costumeSetView->activeSelf()) {
        setRows = costume_parts::FillSetRows(setListContent.get(), data, mode, selectedCostumeDatas, onClick);
        SetShownOf(thereIsNoItemText, false);
        SetShownOf(thereIsNoCostumeText, setRows.empty());
    }
}

void InventoryPopup::ToggleCat() {
    showCat = !showCat;
    SetShown(toggleOn, showCat);
    for (const auto& row : itemRows)
        if (row && row->itemInfo && row->itemInfo->category == InvenItemCategory::CatItem) row->ShowFavoriteCat(showCat);
    TouchBlock::PreventTouchUntil(10);
}

void InventoryPopup::OnClickInvenItem(const InvenItemData& record) {
    if (PopupManager::HasInstance()) PopupManager::Instance()->OpenItemInfoPopup(record);
}

void InventoryPopup::OnClickNormalItem(CostumeItem& item) {
    const CostumePartData* part = item.data;
    if (!part) return;
    if (!data) {
        Log::Warning("no cat data!");
        return;
    }
    if (showMode == InventoryShowMode::Costume && data->HaveCostume(part->name)) return;
    if (part->intimacyGrade > data->grade) {
        Log::Warning("not enough intimacy!");
        return;
    }
    auto it = std::find(selectedCostumeDatas.begin(), selectedCostumeDatas.end(), part);
    if (it != selectedCostumeDatas.end()) {
        item.Select(false);
        selectedCostumeDatas.erase(it);
    } else {
        item.Select(true);
        selectedCostumeDatas.push_back(part);
    }
    if (confirmButton) confirmButton->set_interactable(!selectedCostumeDatas.empty());
}

// ---- the template --------------------------------------------------------------------------------

namespace {

GameObject* BuildInventory() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::BigWindow("InventoryPopup", panel, {40, 150});
    auto* popup = root->AddComponent<InventoryPopup>();
    costume_parts::Heading(panel, popup);
    GameObject* tabs = ub::Row(panel, "Tabs", 90, 14, TextAnchor::MiddleLeft);
    popup->itemTab = Ref<Button>(ub::ActionButton(tabs, "itemTab", Locale::Get("ui.item"), UIStyle::ButtonKind::Yellow, 240, 84));
    popup->costumeTab = Ref<Button>(ub::ActionButton(tabs, "costumeTab", Locale::Get("ui.costume"), UIStyle::ButtonKind::Normal, 240, 84));
    // One label size along the tabs, whatever the language.
    tabs->AddComponent<LabelSizeGroup>();
    ub::Spacer(tabs);
    GameObject* toggleGroup = ub::Row(tabs, "toggleCatGroup", 84, 0);
    GameObject* on = nullptr;
    popup->toggleCatButton = Ref<Button>(costume_parts::FavoriteCatToggle(toggleGroup, on));
    popup->toggleCatGroup = Ref<GameObject>(toggleGroup);
    popup->toggleOn = Ref<GameObject>(on);
    popup->categoryButtonTemplateParent =
        Ref<GameObject>(ub::Row(panel, "categoryButtonTemplateParent", 88, 8, TextAnchor::MiddleCenter));
    const float listHeight = 2 * (kTileSize + 46) + 12;
    GameObject* content = nullptr;
    GameObject* items = costume_parts::TileList(panel, "itemView", listHeight, false, content);
    popup->itemView = Ref<GameObject>(items);
    popup->itemListContent = Ref<GameObject>(content);
    GameObject* normal = costume_parts::TileList(panel, "costumeNormalView", listHeight, false, content);
    popup->costumeNormalView = Ref<GameObject>(normal);
    popup->normalListContent = Ref<GameObject>(content);
    GameObject* sets = costume_parts::TileList(panel, "costumeSetView", listHeight, true, content);
    popup->costumeSetView = Ref<GameObject>(sets);
    popup->setListContent = Ref<GameObject>(content);
    sets->SetActive(false);
    normal->SetActive(false);
    popup->thereIsNoItemText =
        Ref<Text>(costume_parts::Note(panel, "thereIsNoItemText", "ui.popup.inventory.noItem", 0.3f, 0.6f));
    popup->thereIsNoCostumeText =
        Ref<Text>(costume_parts::Note(panel, "thereIsNoCostumeText", "ui.popup.inventory.noCostume", 0.3f, 0.6f));
    Button* ok = costume_parts::OkRow(panel, "confirmButton");
    popup->confirmButton = Ref<Button>(ok);
    popup->confirmButtonText = Ref<Text>(ub::LabelOf(ok));
    return root;
}

}  // namespace

void InventoryPopup::RegisterTemplates() {
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildInventory);
    if (!PopupSamples::Has(TemplatePath))
        PopupSamples::Register(TemplatePath, [](PopupManager&) -> Popup* { return InventoryPopup::Open(); });
}
