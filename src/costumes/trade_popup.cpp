#include "costumes/trade_popup.h"

#include <algorithm>

#include "cats/cat.h"
#include "cats/cat_manager.h"
#include "costumes/costume_window_parts.h"
#include "costumes/inven_item_list_item.h"
#include "foundation/data_rows.h"
#include "foundation/game_data.h"
#include "foundation/label_size_group.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/reward_box_data.h"
#include "foundation/touch_block.h"
#include "foundation/ui_calls.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/reward_popup.h"
#include "records/cat_data.h"
#include "records/inven_item_data.h"

using namespace engine;
namespace ub = ui_build;

namespace {

EngineStatic<Ref<TradePopup>> currentTrade;
EngineStatic<Ref<TradeItemCountPopup>> currentCount;
EngineStatic<Ref<TradeConfirmPopup>> currentConfirm;

constexpr int kRowItems = 5;
constexpr float kItemSize = 150;

using ui_calls::SetShown;
using ui_calls::SetShownOf;
using ui_calls::SetText;
using ui_calls::OnClick;

void ClearRows(const Ref<GameObject>& content, std::vector<Ref<InvenItemListItem>>& rows) {
    rows.clear();
    ui_calls::Clear(content);
}

// A tile of `count` of the item `key` that only shows it (a question's picture of what it is about).
InvenItemListItem* ShownTile(GameObject* parent, const std::string& key, int count, float size) {
    InvenItemListItem* item = InvenItemListItem::Build(parent, size);
    item->Init(InvenItemData(key, count));
    item->UpdateUI();
    if (item->button) item->button->set_interactable(false);
    return item;
}

// The records in rows of five tiles under `content`; each tile's click runs `onClick` with its key.
void FillRows(const Ref<GameObject>& content, std::vector<Ref<InvenItemListItem>>& rows,
              const std::vector<InvenItemData>& records, float size, const std::function<void(const std::string&)>& onClick) {
    ClearRows(content, rows);
    if (!content) return;
    GameObject* line = nullptr;
    for (size_t i = 0; i < records.size(); ++i) {
        if (i % kRowItems == 0) line = ub::Row(content.get(), "ItemRow", size + 46, 10);
        InvenItemListItem* item = InvenItemListItem::Build(line, size);
        item->Init(records[i]);
        item->UpdateUI();
        const std::string key = records[i].key;
        item->onClick = [onClick, key] { onClick(key); };
        rows.emplace_back(item);
    }
}

// The alert of a refused choice or trade, titled and worded by its keys.
void Alert(const std::string& titleKey, const std::string& messageKey) {
    if (PopupManager::HasInstance()) PopupManager::Instance()->Alert(Locale::Get(titleKey), Locale::Get(messageKey));
}

bool IsResidentKind(const std::string& kindKey) {
    for (const auto& cat : PlayData::Data()->residentCatDatas)
        if (cat && cat->key == kindKey) return true;
    return false;
}

bool HasLiveResidentOfKind(const std::string& kindKey) {
    if (!CatManager::HasInstance()) return false;
    for (Cat* cat : CatManager::Instance()->ResidentCats())
        if (cat && cat->data && cat->data->key == kindKey) return true;
    return false;
}

}  // namespace

// ---- the trade window ----------------------------------------------------------------------------

TradePopup* TradePopup::Current() { return currentTrade->get(); }

TradePopup* TradePopup::Open(TradeMode mode) {
    if (!PopupManager::HasInstance() || !PlayData::Data()) return nullptr;
    RegisterTemplates();
    auto* popup = costume_parts::CreateCurrent<TradePopup>(TemplatePath, currentTrade);
    if (!popup) return nullptr;
    popup->Show(mode);
    return popup;
}

void TradePopup::OnCreated() {
    Popup::OnCreated();
    const Ref<TradePopup> self(this);
    OnClick(confirmButton, [self] {
        if (self) self->OnConfirm();
    });
    OnClick(toggleCatButton, [self] {
        if (self) self->ToggleCat();
    });
    SetConfirmButtonInteractable(false);
    SetShown(toggleOn, false);
}

void TradePopup::SetConfirmButtonInteractable(bool on) {
    if (confirmButton) confirmButton->set_interactable(on);
}

void TradePopup::Show(TradeMode mode) {
    Popup::Show();
    tradeMode = mode;
    SetText(titleText, Locale::Get("ui.popup.trade.title"));
    SetText(confirmButtonText, Locale::Get("ui.btn.ok"));
    const Ref<TradePopup> self(this);
    OnClick(buyTab, [self] {
        if (self) self->ShowTabMenu(TradeMode::Buy);
    });
    OnClick(sellTab, [self] {
        if (self) self->ShowTabMenu(TradeMode::Sell);
    });
    ShowTabMenu(mode);
    UpdateResource();
    UpdateCartPrice();
}

void TradePopup::ShowTabMenu(TradeMode mode) {
    tradeMode = mode;
    if (buyTab) UIStyle::Button(buyTab.get(), mode == TradeMode::Buy ? UIStyle::ButtonKind::Yellow : UIStyle::ButtonKind::Normal);
    if (sellTab) UIStyle::Button(sellTab.get(), mode == TradeMode::Sell ? UIStyle::ButtonKind::Yellow : UIStyle::ButtonKind::Normal);
    UpdateItemList();
    UpdateCartList();
    UpdateCartPrice();
    UpdateConfirmButton();
}

void TradePopup::UpdateResource() {
    const auto catnip = Wallet::FindInvenItem(GameData::catnip);
    SetText(resourceText, Format("{0:#,0}", catnip ? catnip->value : 0));
}

std::vector<InvenItemData> TradePopup::ListOf(TradeMode mode) {
    std::vector<InvenItemData> list;
    for (const InvenItemInfo& row : GameData::Instance()->invenItems) {
        if (row.category != InvenItemCategory::CatItem) continue;
        // An item not released yet is offered only where developer items are shown.
        if (mode == TradeMode::Buy && !row.isOpen && !GameData::ShowDevItems()) continue;
        if (mode == TradeMode::Buy) {
            list.emplace_back(row.name, 0);
            continue;
        }
        const auto held = Wallet::FindInvenItem(row.name);
        if (held && held->value > 0 && !held->isHidden) list.push_back(*held);
    }
    return list;
}

void TradePopup::UpdateItemList() {
    const bool buying = tradeMode == TradeMode::Buy;
    SetText(modeText, Locale::Get(buying ? "ui.tradePopup.subTitle.itemList" : "ui.tradePopup.subTitle.inventory"));
    SetText(cartModeText, Locale::Get(buying ? "ui.tradePopup.subTitle.buyBasket" : "ui.tradePopup.subTitle.sellBasket"));
    const std::vector<InvenItemData> list = ListOf(tradeMode);
    const Ref<TradePopup> self(this);
    FillRows(itemListContent, itemRows, list, kItemSize, [self](const std::string& key) {
        if (self) self->OnClickListItem(key);
    });
    for (const auto& row : itemRows) {
        if (!row) continue;
        if (buying) row->ShowCountText(false);
        row->ShowFavoriteCat(showCat);
        row->ShowTradePrice(true, tradeMode);
    }
    SetShownOf(thereIsNoItemText, !buying && list.empty());
}

void TradePopup::UpdateCartList() {
    std::vector<InvenItemData> records;
    for (const auto& [key, count] : Cart().Entries()) records.emplace_back(key, count);
    const Ref<TradePopup> self(this);
    FillRows(cartListContent, cartRows, records, kItemSize, [self](const std::string& key) {
        if (self) self->OnClickCartItem(key);
    });
    for (size_t i = 0; i < cartRows.size(); ++i) {
        if (!cartRows[i]) continue;
        cartRows[i]->ShowCountText(true);
        cartRows[i]->SetCountText(records[i].value);
        cartRows[i]->ShowFavoriteCat(showCat);
        cartRows[i]->ShowTradePrice(true, tradeMode);
    }
    SetText(selectCartItemText, Locale::Get(tradeMode == TradeMode::Buy ? "ui.popup.inventory.selectBuyItem"
                                                                         : "ui.popup.inventory.selectSellItem"));
    SetShownOf(selectCartItemText, Cart().Empty());
}

void TradePopup::UpdateCartPrice() {
    cartPriceTotal = rules::TradeTotal(tradeMode, Cart());
    SetText(cartPriceTotalText, Format("{0}", cartPriceTotal));
}

void TradePopup::UpdateConfirmButton() {
    if (tradeMode == TradeMode::Sell)
        SetConfirmButtonInteractable(!cartSellItemDatas.Empty());
    else
        SetConfirmButtonInteractable(!cartBuyItemDatas.Empty() && Wallet::HaveCatnip(-cartPriceTotal));
}

void TradePopup::ToggleCat() {
    showCat = !showCat;
    SetShown(toggleOn, showCat);
    for (const auto& row : itemRows)
        if (row) row->ShowFavoriteCat(showCat);
    TouchBlock::PreventTouchUntil(10);
}

void TradePopup::OnClickListItem(const std::string& itemKey) {
    const CatBaseData* kind = rules::FavoriteCatOf(itemKey);
    if (!kind) {
        Log::Error("catData not found: " + itemKey);
        return;
    }
    // A quest cat's items are sold only once that cat lives here; a cat not traded yet has its
    // items bought only while it lives here.
    if (tradeMode == TradeMode::Sell && kind->isQuest && !IsResidentKind(kind->key)) {
        Alert("ui.popup.title.check", "ui.popup.error.catnotinvited");
        return;
    }
    if (tradeMode == TradeMode::Buy && kind->isNotTrade && !HasLiveResidentOfKind(kind->key)) {
        Alert("ui.popup.title.check", "ui.popup.notTradeYet");
        return;
    }
    const Ref<TradePopup> self(this);
    const TradeMode mode = tradeMode;
    TradeItemCountPopup::Open(itemKey, mode, [self, itemKey, mode](int count) {
        if (self && self->tradeMode == mode) self->PutInCart(itemKey, count);
    });
}

void TradePopup::PutInCart(const std::string& itemKey, int count) {
    if (count < 1) return;
    Cart().Set(itemKey, count);
    UpdateCartPrice();
    UpdateConfirmButton();
    UpdateCartList();
}

void TradePopup::OnClickCartItem(const std::string& itemKey) {
    Cart().Remove(itemKey);
    UpdateCartPrice();
    UpdateConfirmButton();
    UpdateCartList();
}

void TradePopup::OnConfirm() {
    TouchBlock::PreventTouchUntil(10);
    if (TradeConfirmPopup* open = TradeConfirmPopup::Current(); open && !open->IsClosing()) return;
    TradeConfirmPopup* confirm = TradeConfirmPopup::Open(tradeMode, Cart(), cartPriceTotal);
    if (!confirm) return;
    const Ref<TradePopup> self(this);
    confirm->onConfirm.Add([self] {
        if (self) self->CompleteTrade();
    });
}

void TradePopup::CompleteTrade() {
    if (TradeConfirmPopup* confirm = TradeConfirmPopup::Current()) confirm->Close();
    RewardBoxData shown;
    const RuleResult result = rules::Trade(tradeMode, Cart(), &shown);
    if (result) {
        RewardPopup::Open(shown);
        Cart().Clear();
        cartPriceTotal = 0;
    } else if (result.refusal == Refusal::notEnoughItems && tradeMode == TradeMode::Buy) {
        Alert("ui.popup.error.title", "ui.popup.error.nocatnip");
    } else if (result.refusal == Refusal::notEnoughItems) {
        // Pieces went elsewhere while the cart waited: the cart keeps only what is still held.
        Alert("ui.popup.error.title", "ui.tradePopup.notEnoughItem");
        const rules::TradeCart before = cartSellItemDatas;
        cartSellItemDatas.Clear();
        for (const auto& [key, count] : before.Entries()) {
            const auto held = Wallet::FindInvenItem(key);
            const int left = std::min(count, held ? held->value : 0);
            if (left > 0) cartSellItemDatas.Set(key, left);
        }
    }
    UpdateItemList();
    UpdateCartPrice();
    UpdateConfirmButton();
    UpdateCartList();
    UpdateResource();
}

// ---- the count window ----------------------------------------------------------------------------

TradeItemCountPopup* TradeItemCountPopup::Current() { return currentCount->get(); }

TradeItemCountPopup* TradeItemCountPopup::Open(const std::string& itemKey, TradeMode mode, std::function<void(int)> onCount) {
    if (!PopupManager::HasInstance()) return nullptr;
    TradePopup::RegisterTemplates();
    auto* popup = costume_parts::CreateCurrent<TradeItemCountPopup>(TemplatePath, currentCount);
    if (!popup) return nullptr;
    popup->onConfirmWithCount = std::move(onCount);
    const Ref<TradeItemCountPopup> self(popup);
    popup->onConfirm.Add([self] {
        if (self && self->onConfirmWithCount) self->onConfirmWithCount(self->amount);
    });
    popup->Show(itemKey, mode);
    return popup;
}

void TradeItemCountPopup::Show(const std::string& key, TradeMode mode) {
    itemKey = key;
    tradeMode = mode;
    SetTitle(Locale::Get(mode == TradeMode::Buy ? "ui.tradePopup.tab.buy" : "ui.tradePopup.tab.sell"));
    const auto held = Wallet::FindInvenItem(key);
    if (itemParent) {
        ui_calls::Clear(itemParent);
        ShownTile(itemParent.get(), key, held ? held->value : 0, 170);
    }
    max = mode == TradeMode::Sell ? std::max(1, held ? held->value : 0) : rules::kTradeMaxBuyCount;
    amount = 1;
    const Ref<TradeItemCountPopup> self(this);
    for (const auto& step : {std::pair{minus1Button, -1}, std::pair{minus10Button, -10}, std::pair{plus1Button, 1},
                             std::pair{plus10Button, 10}}) {
        const int delta = step.second;
        OnClick(step.first, [self, delta] {
            if (self) self->Add(delta);
        });
    }
    Add(0);
    Popup::Show();
}

void TradeItemCountPopup::Add(int delta) {
    amount = std::clamp(amount + delta, 1, std::max(1, max));
    SetText(amountText, Format("x{0}", amount));
}

// ---- the confirmation ----------------------------------------------------------------------------

TradeConfirmPopup* TradeConfirmPopup::Current() { return currentConfirm->get(); }

TradeConfirmPopup* TradeConfirmPopup::Open(TradeMode mode, const rules::TradeCart& cart, int total) {
    if (!PopupManager::HasInstance()) return nullptr;
    TradePopup::RegisterTemplates();
    auto* popup = costume_parts::CreateCurrent<TradeConfirmPopup>(TemplatePath, currentConfirm);
    if (!popup) return nullptr;
    popup->Show(mode, cart, total);
    return popup;
}

void TradeConfirmPopup::Show(TradeMode mode, const rules::TradeCart& cart, int total) {
    tradeMode = mode;
    totalPrice = total;
    const bool buying = mode == TradeMode::Buy;
    SetTitle(Locale::Get(buying ? "ui.tradePopup.tab.buy" : "ui.tradePopup.tab.sell"));
    SetMessage(Locale::Get(buying ? "ui.TradeConfirmPopup.buy" : "ui.TradeConfirmPopup.sell"));
    SetText(priceText, Format("{0}", total));
    if (itemListContent) {
        ui_calls::Clear(itemListContent);
        for (const auto& [key, count] : cart.Entries()) {
            InvenItemListItem* item = ShownTile(itemListContent.get(), key, count, 130);
            // The count traded, not the count held (which the tile shows by itself).
            item->SetCountText(count);
            item->ShowCountText(true);
        }
    }
    Popup::Show();
}

// ---- the templates -------------------------------------------------------------------------------

namespace {

Button* Tab(GameObject* parent, const std::string& name, const std::string& key) {
    Button* tab = ub::ActionButton(parent, name, Locale::Get(key), UIStyle::ButtonKind::Normal, 260, 84);
    return tab;
}

GameObject* BuildTrade() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::BigWindow("TradePopup", panel, {40, 150});
    auto* popup = root->AddComponent<TradePopup>();
    GameObject* header = costume_parts::Heading(panel, popup);
    ub::Icon(header, "catnipIcon", ub::Sizes::SmallIcon, "Resource.catnip");
    popup->resourceText = Ref<Text>(ub::SizedLabel(header, "resourceText", "0", ub::Sizes::HeadingText, 60, 170, 0));
    ub::CloseButtonLast(popup->closeButton.get());
    GameObject* tabs = ub::Row(panel, "Tabs", 90, 14, TextAnchor::MiddleLeft);
    popup->buyTab = Ref<Button>(Tab(tabs, "buyTab", "ui.tradePopup.tab.buy"));
    popup->sellTab = Ref<Button>(Tab(tabs, "sellTab", "ui.tradePopup.tab.sell"));
    // One label size along the tabs, whatever the language.
    tabs->AddComponent<LabelSizeGroup>();
    ub::Spacer(tabs);
    GameObject* on = nullptr;
    popup->toggleCatButton = Ref<Button>(costume_parts::FavoriteCatToggle(tabs, on));
    popup->toggleOn = Ref<GameObject>(on);
    popup->modeText = Ref<Text>(ub::SizedLabel(panel, "modeText", "", ub::Sizes::CaptionText, 48));
    GameObject* content = nullptr;
    GameObject* items = costume_parts::TileList(panel, "inventoryView", kItemSize + 60, false, content);
    popup->itemListContent = Ref<GameObject>(content);
    popup->thereIsNoItemText = Ref<Text>(costume_parts::Note(items, "thereIsNoItemText", "ui.tradePopup.noItem"));
    popup->cartModeText = Ref<Text>(ub::SizedLabel(panel, "cartModeText", "", ub::Sizes::CaptionText, 48));
    Image* cartPlate = ub::Plate(panel, "cartView", kItemSize + 70);
    ub::Size(cartPlate->gameObject(), -1, kItemSize + 70);
    GameObject* cart = ub::Rect("cartList", cartPlate->gameObject());
    ub::Stack<VerticalLayoutGroup>(cart, 6, 0, TextAnchor::MiddleLeft, false);
    ub::Size(cart, -1, -1, 1);
    popup->cartListContent = Ref<GameObject>(cart);
    popup->selectCartItemText = Ref<Text>(costume_parts::Note(cartPlate->gameObject(), "selectCartItemText", ""));
    GameObject* bottom = ub::Row(panel, "TotalRow", ub::Sizes::ActionButtonHeight + 6, 14, TextAnchor::MiddleRight);
    ub::Caption(bottom, "totalCaption", "ui.tradePopup.total", ub::Sizes::BodyText, 60, -1, 1, TextAnchor::MiddleRight);
    ub::Icon(bottom, "totalIcon", 56, "Resource.catnip");
    Text* total = ub::SizedLabel(bottom, "cartPriceTotalText", "0", ub::Sizes::HeadingText, 60, 150, 0);
    UIStyle::Title(total);
    popup->cartPriceTotalText = Ref<Text>(total);
    Button* ok = ub::ActionButton(bottom, "confirmButton", Locale::Get("ui.btn.ok"), UIStyle::ButtonKind::Green, 300);
    popup->confirmButton = Ref<Button>(ok);
    popup->confirmButtonText = Ref<Text>(ub::LabelOf(ok));
    return root;
}

GameObject* BuildCount() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::DialogWindow("TradeItemCountPopup", panel, 820);
    auto* popup = root->AddComponent<TradeItemCountPopup>();
    costume_parts::Heading(panel, popup);
    popup->itemParent = Ref<GameObject>(ub::Row(panel, "itemParent", 220, 10, TextAnchor::MiddleCenter));
    GameObject* amountRow = ub::Row(panel, "AmountRow", 100, 12, TextAnchor::MiddleCenter);
    popup->minus10Button = Ref<Button>(ub::ActionButton(amountRow, "minus10Button", "-10", UIStyle::ButtonKind::Normal, 120, 90));
    popup->minus1Button = Ref<Button>(ub::ActionButton(amountRow, "minus1Button", "-1", UIStyle::ButtonKind::Normal, 110, 90));
    Text* amount = ub::SizedLabel(amountRow, "amountText", "x1", ub::Sizes::HeadingText, 80, 170, 0, TextAnchor::MiddleCenter);
    UIStyle::Title(amount);
    popup->amountText = Ref<Text>(amount);
    popup->plus1Button = Ref<Button>(ub::ActionButton(amountRow, "plus1Button", "+1", UIStyle::ButtonKind::Normal, 110, 90));
    popup->plus10Button = Ref<Button>(ub::ActionButton(amountRow, "plus10Button", "+10", UIStyle::ButtonKind::Normal, 120, 90));
    costume_parts::Answers(panel, popup);
    return root;
}

GameObject* BuildConfirm() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::DialogWindow("TradeConfirmPopup", panel, 900);
    auto* popup = root->AddComponent<TradeConfirmPopup>();
    costume_parts::Heading(panel, popup);
    popup->messageText = Ref<Text>(costume_parts::Message(panel));
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    ub::ScrollArea(panel, "itemList", scroll, content, 190);
    ub::Stack<HorizontalLayoutGroup>(content, 10, 0, TextAnchor::MiddleCenter, false);
    popup->itemListContent = Ref<GameObject>(content);
    GameObject* price = ub::Row(panel, "PriceRow", 80, 10, TextAnchor::MiddleCenter);
    ub::Icon(price, "icon", 56, "Resource.catnip");
    Text* priceText = ub::SizedLabel(price, "priceText", "0", ub::Sizes::HeadingText, 70, 200, 0);
    UIStyle::Title(priceText);
    popup->priceText = Ref<Text>(priceText);
    costume_parts::Answers(panel, popup);
    return root;
}

}  // namespace

void TradePopup::RegisterTemplates() {
    if (!Resources::Exists(TemplatePath)) Resources::RegisterTemplate(TemplatePath, BuildTrade);
    if (!Resources::Exists(TradeItemCountPopup::TemplatePath))
        Resources::RegisterTemplate(TradeItemCountPopup::TemplatePath, BuildCount);
    if (!Resources::Exists(TradeConfirmPopup::TemplatePath))
        Resources::RegisterTemplate(TradeConfirmPopup::TemplatePath, BuildConfirm);
    if (!PopupSamples::Has(TemplatePath))
        PopupSamples::Register(TemplatePath, [](PopupManager&) -> Popup* {
            // A purchase of two items in the cart: the total shows below zero.
            TradePopup* popup = TradePopup::Open(TradeMode::Buy);
            if (popup) {
                popup->PutInCart("featherToy_00", 12);
                popup->PutInCart("woolBall_01", 3);
            }
            return popup;
        });
    if (!PopupSamples::Has(TradeItemCountPopup::TemplatePath))
        PopupSamples::Register(TradeItemCountPopup::TemplatePath, [](PopupManager&) -> Popup* {
            return TradeItemCountPopup::Open("catTower_00", TradeMode::Buy, nullptr);
        });
    if (!PopupSamples::Has(TradeConfirmPopup::TemplatePath))
        PopupSamples::Register(TradeConfirmPopup::TemplatePath, [](PopupManager&) -> Popup* {
            rules::TradeCart cart;
            for (const char* key : {"woolBall_00", "fishToy_01", "featherToy_00", "catTower_00"}) cart.Set(key, 2);
            return TradeConfirmPopup::Open(TradeMode::Sell, cart, rules::TradeTotal(TradeMode::Sell, cart));
        });
}
