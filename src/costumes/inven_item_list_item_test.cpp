#include "costumes/inven_item_list_item.h"

#include <gtest/gtest.h>

#include "foundation/content_reader.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "records/cat_data.h"
#include "testing/test_support.h"

using namespace engine;

namespace {

class InvenItemListItemTest : public engine::testing::ShippedContentTest {
protected:
    InvenItemListItemTest() {
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
        Locale::SetLocale(SystemLanguage::English);
        EXPECT_TRUE(PlayData::Load());
        // The tile as the windows build it.
        GameObject* list = GameObject::CreateWith<RectTransform>("InvenItemList");
        item = InvenItemListItem::Build(list, 150);
    }
    void Bind(const std::string& key, int value = 0) {
        item->Init(InvenItemData(key, value));
        item->UpdateUI();
    }
    InvenItemListItem* item = nullptr;
};

TEST_F(InvenItemListItemTest, ARowShowsThePlayersOwnCountGradeAndName) {
    Wallet::AddInvenItem("woolBall_01", 4, "test");
    Bind("woolBall_01", 0);
    EXPECT_EQ(item->countText->text(), "x 4");
    EXPECT_TRUE(item->countText->gameObject()->activeSelf());
    EXPECT_EQ(item->itemName->text(), Locale::Get("CatItem.woolBall_01"));
    EXPECT_TRUE(item->grade->enabled());
    EXPECT_FALSE(item->isDev->activeSelf());
    // No record of the key: no count.
    Bind("fishToy_01", 3);
    EXPECT_FALSE(item->countText->gameObject()->activeSelf());
    // A key without a row: no grade badge and the error.
    LogCapture log;
    Bind("noSuchItem");
    EXPECT_FALSE(item->grade->enabled());
    EXPECT_EQ(log.Count(LogLevel::Error, "item noSuchItem is null!"), 1);
}

// Checks two routes to the same defaults: a row constructed in code and a row read from JSON that
// gives only a name and a category.
TEST_F(InvenItemListItemTest, RowsThatNameNoGradeAreNormalOpenAndDrawable) {
    InvenItemInfo fresh;
    EXPECT_EQ(fresh.grade, Grade::Normal);
    EXPECT_TRUE(fresh.isOpen);
    EXPECT_TRUE(fresh.isRandomBox);
    EXPECT_FALSE(fresh.isHidden);
    const auto rows =
        ReadRows<InvenItemInfo>(ContentJson::parse(R"([{"name": "x", "category": "CatItem"}])"), "test");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].grade, Grade::Normal);
    EXPECT_TRUE(rows[0].isOpen);
    EXPECT_TRUE(rows[0].isRandomBox);
}

// An item whose grade has no trade price was priced 0 and could be had for nothing.
TEST_F(InvenItemListItemTest, AnItemWithoutATradePriceShowsNone) {
    Bind("woolBall_00");
    // Fatal because the optional is dereferenced a few lines below.
    ASSERT_TRUE(item->TradePrice(TradeMode::Buy).has_value());
    item->ShowTradePrice(true, TradeMode::Buy);
    EXPECT_TRUE(item->tradePriceView->activeSelf());
    EXPECT_EQ(item->tradePriceText->text(), std::to_string(*item->TradePrice(TradeMode::Buy)));
    // Emptying the table while the row stays bound shows that the price is looked up on each call
    // and not kept. The price view is still visible from the call above, so the last check proves
    // that it gets hidden.
    GameData::Instance()->tradePriceData.clear();
    LogCapture log;
    EXPECT_FALSE(item->TradePrice(TradeMode::Buy).has_value());
    item->ShowTradePrice(true, TradeMode::Buy);
    EXPECT_FALSE(item->tradePriceView->activeSelf());
}

// A pooled row kept the cat of the item it showed before when the new item has none.
TEST_F(InvenItemListItemTest, ThePictureOfAnotherItemsCatDoesNotStayOnARow) {
    Bind("woolBall_00");
    item->ShowFavoriteCat(true);
    // Sets up the state that must not survive: the view is on before the row is bound to an item
    // that no cat favours.
    EXPECT_TRUE(item->favoriteCatView->activeSelf());
    EXPECT_FALSE(item->residenceIcon->activeSelf());
    LogCapture log;
    Bind("cushion_addon");
    item->ShowFavoriteCat(true);
    EXPECT_EQ(log.Count(LogLevel::Error, "favorite cat is null!"), 1);
    EXPECT_FALSE(item->favoriteCatView->activeSelf());
    EXPECT_FALSE(item->residenceIcon->activeSelf());
}

TEST_F(InvenItemListItemTest, TheResidenceIconShowsWhenACatOfThatKindLivesHere) {
    // Taking the first kind avoids naming a cat or an item, and the row's search, which stops at
    // the first match, is sure to find this kind.
    const CatBaseData& kind = GameData::Instance()->catBaseDatas.front();
    auto cat = std::make_shared<CatData>();
    cat->key = kind.key;
    PlayData::Data()->residentCatDatas.push_back(cat);
    Bind(kind.favoriteCatItem);
    item->ShowFavoriteCat(true);
    EXPECT_TRUE(item->residenceIcon->activeSelf());
    // The cat still lives here, yet the icon must go out, because it needs both a resident and the
    // mark being enabled.
    item->ShowFavoriteCat(false);
    EXPECT_FALSE(item->favoriteCatView->activeSelf());
    EXPECT_FALSE(item->residenceIcon->activeSelf());
}

}  // namespace
