// The inventory window: the item list's order and what it leaves out, the new-item dot cleared by
// an opening from the HUD, the costume tab's filters, the favourite-cat marks, and the Costume mode
// that serves a cat.
#include "costumes/inventory_popup.h"

#include <gtest/gtest.h>

#include "cats/cat_info_popup_test_support.h"
#include "costumes/costume_item.h"
#include "costumes/costume_trade_popup.h"
#include "costumes/inven_item_list_item.h"
#include "foundation/game_data.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/save_data.h"

using namespace engine;

namespace {

class InventoryPopupTest : public CatWindowTest {
protected:
    static std::shared_ptr<InvenItemData> Record(const std::string& key, int value, bool hidden = false) {
        return std::make_shared<InvenItemData>(key, value, hidden);
    }
    static std::vector<std::string> Keys(const std::vector<InvenItemData>& list) {
        std::vector<std::string> keys;
        for (const auto& r : list) keys.push_back(r.key);
        return keys;
    }
    static std::vector<std::string> PartKeys(const InventoryPopup* window) {
        std::vector<std::string> keys;
        for (const auto& row : window->partRows)
            if (row && row->data) keys.push_back(row->data->name);
        return keys;
    }
};

TEST_F(InventoryPopupTest, ResourcesThenCatItemsFromSpecialToNormalThenAddOns) {
    // Normal b, wood, Special a, add-on f, Rare c, catnip.
    const std::vector<std::shared_ptr<InvenItemData>> saved = {
        Record("woolBall_00", 1), Record("wood", 3), Record("featherToy_00", 1), Record("cushion_addon", 1),
        Record("fishToy_01", 2), Record("catnip", 50)};
    EXPECT_EQ(Keys(InventoryPopup::ItemListOf(saved)),
              (std::vector<std::string>{"wood", "catnip", "featherToy_00", "fishToy_01", "woolBall_00", "cushion_addon"}));
}

TEST_F(InventoryPopupTest, EmptyHiddenRowlessRecordsAndEqualGradesKeepTheirPlaces) {
    const std::vector<std::shared_ptr<InvenItemData>> saved = {
        Record("fishToy_00", 1),      Record("woolBall_00", 2),  Record("seed", 0),
        Record("shop_wood_1000", 4, true), Record("noSuchItem", 3), Record("cloth", 1, true), nullptr};
    EXPECT_EQ(Keys(InventoryPopup::ItemListOf(saved)), (std::vector<std::string>{"fishToy_00", "woolBall_00"}))
        << "two Normal items in save order; count 0, hidden and rowless records left out";
}

TEST_F(InventoryPopupTest, OpeningFromTheHudClearsTheNewItemFlagAndShowsTheItemTab) {
    Wallet::set_GotNewItem(true);
    InventoryPopup* window = InventoryPopup::Open();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(Wallet::GotNewItem());
    EXPECT_TRUE(window->itemView->activeSelf());
    EXPECT_FALSE(window->costumeNormalView->activeSelf());
    EXPECT_FALSE(window->confirmButton->gameObject()->activeSelf());
    window->Close();
    Step(30);
    Wallet::set_GotNewItem(false);
    InventoryPopup::Open();
    EXPECT_FALSE(Wallet::GotNewItem()) << "cleared when nothing was new too";
}

TEST_F(InventoryPopupTest, TheCostumeTabListsStockedPartsByCategoryAndTheSets) {
    Wallet::AddCostumeItem("beret", 1, "test");
    Wallet::AddCostumeItem("masquerade", 2, "test");
    Wallet::AddCostumeItem("topHat", 1, "test");
    Wallet::AddCostumeItem("topHat", -1, "test");
    InventoryPopup* window = InventoryPopup::Open();
    window->ShowTabMenu(InventoryShowMode::Costume);
    EXPECT_EQ(PartKeys(window), (std::vector<std::string>{"beret", "masquerade"})) << "stock order, a count above 0";
    window->ShowCostumeCategoryItems(CostumeCategory::Hat);
    EXPECT_EQ(PartKeys(window), (std::vector<std::string>{"beret"}));
    window->ShowCostumeCategoryItems(CostumeCategory::Glasses);
    EXPECT_TRUE(window->partRows.empty());
    EXPECT_TRUE(window->thereIsNoCostumeText->gameObject()->activeSelf());
    window->ShowCostumeCategorySetItems();
    EXPECT_EQ(window->setRows.size(), CostumeSetData::Instance()->costumeSets.size());
    EXPECT_FALSE(window->costumeNormalView->activeSelf());
    {
        LogCapture log;
        window->ShowCostumeCategoryItems(CostumeCategory::None);
        EXPECT_TRUE(log.Contains("wrong category!"));
    }
}

TEST_F(InventoryPopupTest, TheFavouriteCatMarksShowOnCatItemsOnly) {
    Wallet::AddInvenItem("woolBall_00", 1, "test");
    Wallet::AddInvenItem("wood", 1, "test");
    InventoryPopup* window = InventoryPopup::Open();
    window->ToggleCat();
    EXPECT_TRUE(window->toggleOn->activeSelf());
    for (const auto& row : window->itemRows) {
        const bool catItem = row->itemInfo && row->itemInfo->category == InvenItemCategory::CatItem;
        EXPECT_EQ(row->favoriteCatView->activeSelf(), catItem) << row->Data.key;
    }
}

TEST_F(InventoryPopupTest, TheCostumeModeEndsOnAllWithTheTabsHidden) {
    Wallet::AddCostumeItem("beret", 1, "test");
    Wallet::AddCostumeItem("masquerade", 1, "test");
    auto cat = std::make_shared<CatData>("ashort");
    cat->grade = 5;
    InventoryPopup* window = InventoryPopup::Open(InventoryShowMode::Costume, cat, CostumeCategory::Hat);
    EXPECT_FALSE(window->itemTab->gameObject()->activeSelf());
    EXPECT_FALSE(window->costumeTab->gameObject()->activeSelf());
    EXPECT_EQ(window->currentCategoryIndex, static_cast<int>(CostumeCategory::All));
    EXPECT_EQ(PartKeys(window).size(), 2u);
    EXPECT_FALSE(window->confirmButton->interactable());
    window->partRows[0]->button->onClick.Invoke();
    EXPECT_EQ(window->selectedCostumeDatas.size(), 1u);
    EXPECT_TRUE(window->confirmButton->interactable());
    window->partRows[0]->button->onClick.Invoke();
    EXPECT_TRUE(window->selectedCostumeDatas.empty());
    LogCapture log;
    InventoryPopup::Open(InventoryShowMode::None);
    EXPECT_TRUE(log.Contains("InventoryPopup.Show(): no showMode defined!"));
}

// The bag serving a cat gives the picked parts after the giving confirmation: the stock goes down by
// one each, the cat holds them, and the bag closes. A cancelled confirmation gives nothing.
TEST_F(InventoryPopupTest, TheCostumeModeGivesThePickedPartsAfterTheConfirmation) {
    Wallet::AddCostumeItem("beret", 2, "test");
    Wallet::AddCostumeItem("masquerade", 1, "test");
    auto cat = std::make_shared<CatData>("ashort");
    cat->grade = 5;
    PlayData::Data()->residentCatDatas.push_back(cat);
    InventoryPopup* window = InventoryPopup::Open(InventoryShowMode::Costume, cat);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(PartKeys(window).size(), 2u);
    const std::string picked = window->partRows[0]->data->name;

    // Picked, confirmed, then the confirmation cancelled: nothing moves, the bag stays.
    window->partRows[0]->button->onClick.Invoke();
    window->confirmButton->onClick.Invoke();
    Seconds(0.5f);
    GiveCostumePopup* confirm = GiveCostumePopup::Current();
    ASSERT_NE(confirm, nullptr);
    confirm->OnClickCancelButton();
    Seconds(0.5f);
    EXPECT_FALSE(cat->HaveCostume(picked));
    ASSERT_EQ(InventoryPopup::Current(), window);

    // Confirmed this time: given once, however often the bag's confirm is pressed.
    window->confirmButton->onClick.Invoke();
    window->confirmButton->onClick.Invoke();
    Seconds(0.5f);
    confirm = GiveCostumePopup::Current();
    ASSERT_NE(confirm, nullptr);
    const int before = Wallet::FindCostumeItem(picked)->value;
    confirm->OnClickConfirmButton();
    Seconds(0.8f);
    EXPECT_TRUE(cat->HaveCostume(picked));
    EXPECT_EQ(Wallet::FindCostumeItem(picked)->value, before - 1);
    EXPECT_EQ(InventoryPopup::Current(), nullptr) << "the bag closes once the parts are given";

    // Without a selection, or in the Item mode, the confirm asks nothing.
    window = InventoryPopup::Open(InventoryShowMode::Costume, cat);
    ASSERT_NE(window, nullptr);
    window->OnConfirm();
    Seconds(0.3f);
    EXPECT_EQ(GiveCostumePopup::Current(), nullptr);
}

}  // namespace
