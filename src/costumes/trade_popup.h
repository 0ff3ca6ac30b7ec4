#pragma once
// The item trade: cat items bought or sold for catnip. The window lists what can be bought (every
// cat item) or sold (the cat items held), puts a chosen item in the mode's cart with a count
// picked in the count window, shows the cart's signed total and, after the confirmation, trades
// the whole cart at once (rules::Trade). Both carts live as long as the window.
#include <string>
#include <vector>

#include "foundation/game_enums.h"
#include "foundation/popup.h"
#include "rules/item_trade.h"

class InvenItemListItem;
struct InvenItemData;

class TradePopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/TradePopup";

    engine::Ref<engine::Text> titleText, confirmButtonText, resourceText, modeText, cartModeText, cartPriceTotalText,
        thereIsNoItemText, selectCartItemText;
    engine::Ref<engine::Button> confirmButton, toggleCatButton, buyTab, sellTab;
    engine::Ref<engine::GameObject> toggleOn, itemListContent, cartListContent;
    bool showCat = false;
    rules::TradeCart cartBuyItemDatas, cartSellItemDatas;
    int cartPriceTotal = 0;
    TradeMode tradeMode = TradeMode::None;
    std::vector<engine::Ref<InvenItemListItem>> itemRows, cartRows;

    // The window on the Buy tab, as the HUD's trade button opens it.
    static TradePopup* Open(TradeMode mode = TradeMode::Buy);
    static TradePopup* Current();
    static void RegisterTemplates();

    void Show(TradeMode mode);
    using Popup::Show;
    void ShowTabMenu(TradeMode mode);
    void UpdateResource();
    void UpdateItemList();
    void UpdateCartList();
    void UpdateCartPrice();
    void UpdateConfirmButton();
    void ToggleCat();
    // A row of the item list: the count window for the item (or the refusal's alert).
    void OnClickListItem(const std::string& itemKey);
    // The count the count window confirmed, put in the mode's cart.
    void PutInCart(const std::string& itemKey, int count);
    void OnClickCartItem(const std::string& itemKey);
    void OnConfirm();
    // The confirmation accepted: the trade of the mode's cart.
    void CompleteTrade();
    rules::TradeCart& Cart() { return tradeMode == TradeMode::Sell ? cartSellItemDatas : cartBuyItemDatas; }

    // What the item list shows in the mode: every cat item of the table (buying) or the cat items
    // held, not hidden, in table order (selling).
    static std::vector<InvenItemData> ListOf(TradeMode mode);

protected:
    void OnCreated() override;

private:
    void SetConfirmButtonInteractable(bool on);
};

// The count of one item for the cart: 1 to 99 when buying, 1 to the pieces held when selling.
class TradeItemCountPopup : public ConfirmPopup {
public:
    inline static const std::string TemplatePath = "Popup/TradeItemCountPopup";

    std::string itemKey;
    TradeMode tradeMode = TradeMode::None;
    engine::Ref<engine::GameObject> itemParent;
    engine::Ref<engine::Button> minus1Button, minus10Button, plus1Button, plus10Button;
    engine::Ref<engine::Text> amountText;
    int amount = 1;
    int max = rules::kTradeMaxBuyCount;
    std::function<void(int)> onConfirmWithCount;

    static TradeItemCountPopup* Open(const std::string& itemKey, TradeMode mode, std::function<void(int)> onCount);
    static TradeItemCountPopup* Current();
    void Show(const std::string& key, TradeMode mode);
    using Popup::Show;
    void Add(int delta);
};

// The cart summed up before the trade.
class TradeConfirmPopup : public ConfirmPopup {
public:
    inline static const std::string TemplatePath = "Popup/TradeConfirmPopup";

    TradeMode tradeMode = TradeMode::None;
    int totalPrice = 0;
    engine::Ref<engine::GameObject> itemListContent;
    engine::Ref<engine::Text> priceText;

    static TradeConfirmPopup* Open(TradeMode mode, const rules::TradeCart& cart, int total);
    static TradeConfirmPopup* Current();
    void Show(TradeMode mode, const rules::TradeCart& cart, int total);
    using Popup::Show;
};
