// The item trade window: what each tab lists, the carts with one entry per item, the signed total
// and the confirm button, the count window's limits, the refusals before the count window opens,
// and the trade itself, looked at again when it is made.
#include "costumes/trade_popup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cats/cat_info_popup_test_support.h"
#include "costumes/inven_item_list_item.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/quest_events.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "player/wallet.h"
#include "player/reward_popup.h"

using namespace engine;

namespace {

constexpr const char* kNormal = "woolBall_00";   // ashort's, Normal: buys for 10, sells for 2
constexpr const char* kRare = "woolBall_01";     // dotori's, Rare: 30 and 6
constexpr const char* kSpecial = "featherToy_00"; // coco's (a quest cat), Special: 90 and 18
constexpr const char* kNotTraded = "fishToy_01";  // nabi's, Rare (kept out of trade by the test)

class TradePopupTest : public CatWindowTest {
protected:
    TradePopupTest() { QuestEvents::Get().onTrade.Subscribe([this] { ++trades; }); }
    static int Held(const std::string& key) {
        const auto record = Wallet::FindInvenItem(key);
        return record ? record->value : 0;
    }
    static void SetHeld(const std::string& key, int count) { Wallet::AddInvenItem(key, count - Held(key), "default"); }
    TradePopup* OpenTrade() {
        TradePopup* window = TradePopup::Open();
        Step(2);
        return window;
    }
    static std::vector<std::string> Keys(const std::vector<Ref<InvenItemListItem>>& rows) {
        std::vector<std::string> keys;
        for (const auto& row : rows)
            if (row) keys.push_back(row->Data.key);
        return keys;
    }
    // The count window of a chosen item, confirmed with `count` (+1 taps from 1).
    void Choose(TradePopup* window, const std::string& key, int count) {
        window->OnClickListItem(key);
        Step(2);
        TradeItemCountPopup* picker = TradeItemCountPopup::Current();
        ASSERT_NE(picker, nullptr) << key;
        for (int i = 1; i < count; ++i) picker->plus1Button->onClick.Invoke();
        picker->confirmButton->onClick.Invoke();
        Step(30);
    }
    void Confirm(TradePopup* window) {
        window->confirmButton->onClick.Invoke();
        Step(2);
        TradeConfirmPopup* confirm = TradeConfirmPopup::Current();
        ASSERT_NE(confirm, nullptr);
        confirm->confirmButton->onClick.Invoke();
        Step(30);
    }
    static bool AlertShows(const std::string& key) {
        for (DialogPopup* dialog : FindObjectsOfType<DialogPopup>())
            if (dialog->messageText && dialog->messageText->text() == Locale::Get(key)) return true;
        return false;
    }
    int trades = 0;
};

TEST_F(TradePopupTest, BuyListsEveryCatItemWithoutCountsAndSellListsTheHeldOnesInTableOrder) {
    SetHeld(kSpecial, 2);
    SetHeld(kNormal, 1);
    SetHeld(kRare, 0);
    TradePopup* window = OpenTrade();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->tradeMode, TradeMode::Buy);
    std::vector<std::string> catItems;
    for (const InvenItemInfo& row : GameData::Instance()->invenItems)
        if (row.category == InvenItemCategory::CatItem && (row.isOpen || GameData::ShowDevItems()))
            catItems.push_back(row.name);
    EXPECT_EQ(Keys(window->itemRows), catItems);
    EXPECT_EQ(std::count(catItems.begin(), catItems.end(), "devItem"), GameData::ShowDevItems() ? 1 : 0)
        << "an item not released yet is offered only with the developer items";
    for (const auto& row : window->itemRows) EXPECT_FALSE(row->countText->gameObject()->activeSelf());
    window->ShowTabMenu(TradeMode::Sell);
    EXPECT_EQ(Keys(window->itemRows), (std::vector<std::string>{kNormal, kSpecial})) << "table order, not save order";
    EXPECT_EQ(window->itemRows[1]->countText->text(), "x 2");
    EXPECT_EQ(window->itemRows[1]->tradePriceText->text(), "18");
    EXPECT_FALSE(window->thereIsNoItemText->gameObject()->activeSelf());
}

TEST_F(TradePopupTest, AnItemChosenTwiceKeepsOneEntryWithTheLastCountAndTheTotalIsNegative) {
    SetHeld(GameData::catnip, 100);
    TradePopup* window = OpenTrade();
    EXPECT_EQ(window->cartPriceTotalText->text(), "0");
    EXPECT_TRUE(window->selectCartItemText->gameObject()->activeSelf()) << "the empty cart's note";
    EXPECT_FALSE(window->confirmButton->interactable());
    Choose(window, kNormal, 3);
    Choose(window, kRare, 1);
    Choose(window, kNormal, 2);
    ASSERT_EQ(window->cartRows.size(), 2u);
    EXPECT_EQ(window->cartRows[0]->countText->text(), "x 2");
    EXPECT_EQ(window->cartPriceTotalText->text(), "-50");
    EXPECT_TRUE(window->confirmButton->interactable());
    Choose(window, kSpecial, 1);
    EXPECT_EQ(window->cartPriceTotal, -140);
    EXPECT_FALSE(window->confirmButton->interactable()) << "140 catnip are not there";
    window->OnClickCartItem(kSpecial);
    EXPECT_TRUE(window->confirmButton->interactable());
}

TEST_F(TradePopupTest, BuyingThreeNormalItemsAtAHundredCatnipLeavesSeventyAndCountsOneTrade) {
    SetHeld(GameData::catnip, 100);
    SetHeld(kNormal, 0);
    TradePopup* window = OpenTrade();
    Choose(window, kNormal, 3);
    Confirm(window);
    EXPECT_EQ(Held(GameData::catnip), 70);
    EXPECT_EQ(Held(kNormal), 3);
    EXPECT_EQ(trades, 1);
    EXPECT_TRUE(window->cartBuyItemDatas.Empty());
    EXPECT_EQ(window->resourceText->text(), "70");
    EXPECT_EQ(window->cartPriceTotalText->text(), "0");
    EXPECT_TRUE(PopupManager::Instance()->IsRewardPopupOpen()) << "the reward window shows what was bought";
}

TEST_F(TradePopupTest, TheCountWindowStartsAtOneAndStaysWithinOneAndTheLimit) {
    SetHeld(kNormal, 7);
    TradeItemCountPopup* picker = TradeItemCountPopup::Open(kNormal, TradeMode::Buy, nullptr);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->amountText->text(), "x1");
    for (int i = 0; i < 4; ++i) picker->plus1Button->onClick.Invoke();
    picker->minus10Button->onClick.Invoke();
    EXPECT_EQ(picker->amount, 1) << "-10 from 5 gives 1";
    for (int i = 0; i < 12; ++i) picker->plus10Button->onClick.Invoke();
    EXPECT_EQ(picker->amount, 99);
    picker->Close();
    Step(30);
    picker = TradeItemCountPopup::Open(kNormal, TradeMode::Sell, nullptr);
    picker->plus10Button->onClick.Invoke();
    EXPECT_EQ(picker->amount, 7) << "no more than the pieces held";
    EXPECT_EQ(picker->amountText->text(), "x7");
}

TEST_F(TradePopupTest, TheConfirmationShowsTheCountsTradedNotTheCountsHeld) {
    SetHeld(kRare, 11);
    SetHeld(kNormal, 7);
    TradePopup* window = OpenTrade();
    window->ShowTabMenu(TradeMode::Sell);
    Choose(window, kRare, 4);
    Choose(window, kNormal, 2);
    window->confirmButton->onClick.Invoke();
    Step(2);
    TradeConfirmPopup* confirm = TradeConfirmPopup::Current();
    ASSERT_NE(confirm, nullptr);
    std::vector<std::string> shown;
    for (InvenItemListItem* tile : confirm->itemListContent->GetComponentsInChildren<InvenItemListItem>())
        shown.push_back(tile->Data.key + " " + tile->countText->text());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{std::string(kNormal) + " x 2", std::string(kRare) + " x 4"}));
    EXPECT_EQ(confirm->priceText->text(), "28");
}

TEST_F(TradePopupTest, ASaleBeyondWhatIsHeldNowIsRefusedAndTheCartKeepsWhatIsLeft) {
    SetHeld(kRare, 3);
    SetHeld(GameData::catnip, 10);
    TradePopup* window = OpenTrade();
    window->ShowTabMenu(TradeMode::Sell);
    Choose(window, kRare, 3);
    EXPECT_EQ(window->cartPriceTotalText->text(), "18");
    // Two of them go elsewhere while the cart waits.
    SetHeld(kRare, 1);
    Confirm(window);
    EXPECT_EQ(Held(kRare), 1) << "never below zero";
    EXPECT_EQ(Held(GameData::catnip), 10);
    EXPECT_EQ(trades, 0);
    EXPECT_TRUE(AlertShows("ui.tradePopup.notEnoughItem"));
    EXPECT_EQ(window->cartSellItemDatas.CountOf(kRare), 1);
    EXPECT_EQ(window->cartPriceTotalText->text(), "6");
}

TEST_F(TradePopupTest, ASaleOfEveryPieceEmptiesTheSellListAndTheBuyCartWaitsOnItsTab) {
    SetHeld(GameData::catnip, 100);
    SetHeld(kNormal, 2);
    SetHeld(kRare, 3);
    TradePopup* window = OpenTrade();
    Choose(window, kRare, 2);
    window->ShowTabMenu(TradeMode::Sell);
    Choose(window, kRare, 3);
    Choose(window, kNormal, 2);
    EXPECT_EQ(window->cartPriceTotal, 3 * 6 + 2 * 2);
    Confirm(window);
    EXPECT_EQ(Held(GameData::catnip), 122);
    EXPECT_TRUE(window->itemRows.empty());
    EXPECT_TRUE(window->thereIsNoItemText->gameObject()->activeSelf());
    window->ShowTabMenu(TradeMode::Buy);
    EXPECT_EQ(window->cartBuyItemDatas.CountOf(kRare), 2) << "the buy cart is still there";
    EXPECT_EQ(window->cartPriceTotalText->text(), "-60");
}

TEST_F(TradePopupTest, TheRefusalsBeforeTheCountWindow) {
    SetHeld(kSpecial, 1);
    // A kind whose item is sold only while a cat of it lives here (no shipped kind that comes first
    // for its item is one: the other kinds asking for that item would wait on it).
    for (CatBaseData& row : GameData::Instance()->catBaseDatas)
        if (row.key == "nabi") row.isNotTrade = true;
    TradePopup* window = OpenTrade();
    {
        LogCapture log;
        window->OnClickListItem("devItem");
        EXPECT_TRUE(log.Contains("catData not found: devItem"));
        EXPECT_EQ(TradeItemCountPopup::Current(), nullptr);
    }
    window->OnClickListItem(kNotTraded);
    Step(2);
    EXPECT_TRUE(AlertShows("ui.popup.notTradeYet"));
    EXPECT_EQ(TradeItemCountPopup::Current(), nullptr);
    window->ShowTabMenu(TradeMode::Sell);
    window->OnClickListItem(kSpecial);
    Step(2);
    EXPECT_TRUE(AlertShows("ui.popup.error.catnotinvited")) << "coco is a quest cat that does not live here";
    EXPECT_EQ(TradeItemCountPopup::Current(), nullptr);
    // Once a nabi lives here its item can be bought.
    LiveCat("nabi");
    window->ShowTabMenu(TradeMode::Buy);
    window->OnClickListItem(kNotTraded);
    Step(2);
    EXPECT_NE(TradeItemCountPopup::Current(), nullptr);
}

}  // namespace
