#include "rules/item_trade.h"
#include "player/wallet.h"

#include <gtest/gtest.h>

#include "foundation/game_data.h"
#include "foundation/quest_events.h"
#include "foundation/reward_box_data.h"
#include "rules/rule_test_support.h"

namespace {

using rule_test::Held;
using rule_test::RuleTest;
using rule_test::SetHeld;
using rule_test::WriteCount;

// Shipped prices: Normal buys for 10 and sells for 2, Rare 30 and 6, Special 90 and 18.
constexpr const char* kNormal = "woolBall_00";
constexpr const char* kRare = "woolBall_01";
constexpr const char* kSpecial = "featherToy_00";

class ItemTradeRuleTest : public RuleTest {
protected:
    ItemTradeRuleTest() {
        QuestEvents::Get().onTrade.Subscribe([this] { ++tradeGoals; });
    }
    static void SetCatnip(int count) { SetHeld(GameData::catnip, count); }
    static rules::TradeCart Cart(std::initializer_list<std::pair<const char*, int>> entries) {
        rules::TradeCart cart;
        for (const auto& [key, count] : entries) cart.Set(key, count);
        return cart;
    }
    int tradeGoals = 0;
};

TEST(TradeCartTest, AnItemChosenAgainReplacesItsCountAndTheCartNeverHoldsItTwice) {
    rules::TradeCart cart;
    cart.Set("a", 3);
    cart.Set("b", 1);
    cart.Set("a", 5);
    ASSERT_EQ(cart.Entries().size(), 2u);
    EXPECT_EQ(cart.CountOf("a"), 5);
    EXPECT_EQ(cart.Entries().front().first, "a") << "the first choice keeps its place";
    cart.Remove("a");
    EXPECT_EQ(cart.CountOf("a"), 0);
    EXPECT_EQ(cart.Entries().size(), 1u);
}

TEST_F(ItemTradeRuleTest, TheTotalIsMinusTheCostOfAPurchaseAndPlusTheProceedsOfASale) {
    ASSERT_TRUE(PlayData::Load());
    EXPECT_EQ(rules::TradeTotal(TradeMode::Buy, {}), 0);
    EXPECT_EQ(rules::TradeTotal(TradeMode::Buy, Cart({{kNormal, 2}})), -20);
    EXPECT_EQ(rules::TradeTotal(TradeMode::Sell, Cart({{kRare, 3}, {kNormal, 2}})), 3 * 6 + 2 * 2);
    EXPECT_EQ(rules::TradeTotal(TradeMode::Buy, Cart({{kSpecial, 1}, {kRare, 1}})), -120);
    EXPECT_EQ(rules::TradePieceCost("wood", TradeMode::Buy), 0) << "a resource is no cat item";
}

TEST_F(ItemTradeRuleTest, BuyingThreeNormalItemsWithAHundredCatnipLeavesSeventyInOneWrite) {
    ASSERT_TRUE(PlayData::Load());
    SetCatnip(100);
    SetHeld(kNormal, 0);
    Settle();
    const WriteCount writes;
    RewardBoxData shown;
    ASSERT_TRUE(rules::Trade(TradeMode::Buy, Cart({{kNormal, 3}}), &shown));
    EXPECT_EQ(Held(GameData::catnip), 70);
    EXPECT_EQ(Held(kNormal), 3);
    EXPECT_EQ(writes.Commits(), 1u);
    EXPECT_EQ(SaveService::LastCommitReason(), SaveReason::counterItem);
    EXPECT_EQ(tradeGoals, 1);
    ASSERT_NE(shown.InvenItems().Find(kNormal), nullptr);
    EXPECT_EQ(*shown.InvenItems().Find(kNormal), 3);
    const auto stored = rule_test::Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(rule_test::StoredHeld(*stored, GameData::catnip), 70);
    EXPECT_EQ(rule_test::StoredHeld(*stored, kNormal), 3);
}

TEST_F(ItemTradeRuleTest, ASaleOfThreeRareAndTwoNormalPaysBothPricesAndCountsOneTrade) {
    ASSERT_TRUE(PlayData::Load());
    SetCatnip(5);
    SetHeld(kRare, 4);
    SetHeld(kNormal, 2);
    Settle();
    RewardBoxData shown;
    ASSERT_TRUE(rules::Trade(TradeMode::Sell, Cart({{kRare, 3}, {kNormal, 2}}), &shown));
    EXPECT_EQ(Held(GameData::catnip), 5 + 22);
    EXPECT_EQ(Held(kRare), 1);
    EXPECT_EQ(Held(kNormal), 0);
    ASSERT_NE(Wallet::FindInvenItem(kNormal), nullptr) << "a record sold out stays with count 0";
    EXPECT_EQ(shown.catnip, 22);
    EXPECT_TRUE(shown.InvenItems().empty());
    EXPECT_EQ(tradeGoals, 1);
}

// The sale is looked at again when it is made: pieces given away or sold since the cart was
// filled are not sold twice, and no count ever goes below zero.
TEST_F(ItemTradeRuleTest, EachRefusalChangesNothingAndWritesNothing) {
    EXPECT_EQ(rules::CanTrade(TradeMode::Buy, Cart({{kNormal, 1}})).refusal, Refusal::noRecord);
    ASSERT_TRUE(PlayData::Load());
    struct Case {
        const char* name;
        TradeMode mode;
        rules::TradeCart cart;
        int catnip, heldNormal;
        Refusal refusal;
    };
    const Case cases[] = {
        {"an empty cart", TradeMode::Buy, {}, 100, 2, Refusal::nothingNamed},
        {"no mode", TradeMode::None, Cart({{kNormal, 1}}), 100, 2, Refusal::nothingNamed},
        {"a count of 0", TradeMode::Buy, Cart({{kNormal, 0}}), 100, 2, Refusal::nothingNamed},
        {"a resource", TradeMode::Sell, Cart({{"wood", 1}}), 100, 2, Refusal::nothingNamed},
        {"an unknown key", TradeMode::Buy, Cart({{"nothing_00", 1}}), 100, 2, Refusal::nothingNamed},
        {"a hundred at once", TradeMode::Buy, Cart({{kNormal, 100}}), 5000, 2, Refusal::atLimit},
        {"a catnip short", TradeMode::Buy, Cart({{kNormal, 3}}), 29, 2, Refusal::notEnoughItems},
        {"one more than held", TradeMode::Sell, Cart({{kNormal, 3}}), 100, 2, Refusal::notEnoughItems},
        {"none held any more", TradeMode::Sell, Cart({{kNormal, 1}}), 100, 0, Refusal::notEnoughItems},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCatnip(c.catnip);
        SetHeld(kNormal, c.heldNormal);
        Settle();
        const WriteCount writes;
        EXPECT_EQ(rules::CanTrade(c.mode, c.cart).refusal, c.refusal);
        EXPECT_EQ(rules::Trade(c.mode, c.cart).refusal, c.refusal);
        EXPECT_EQ(Held(GameData::catnip), c.catnip);
        EXPECT_EQ(Held(kNormal), c.heldNormal);
        EXPECT_EQ(writes.Commits(), 0u);
        EXPECT_EQ(tradeGoals, 0);
    }
}

TEST_F(ItemTradeRuleTest, TheExactCostIsEnough) {
    ASSERT_TRUE(PlayData::Load());
    SetCatnip(30);
    ASSERT_TRUE(rules::Trade(TradeMode::Buy, Cart({{kNormal, 3}})));
    EXPECT_EQ(Held(GameData::catnip), 0);
}

TEST_F(ItemTradeRuleTest, TheFavouriteCatOfAnItemIsTheFirstKindThatNamesIt) {
    ASSERT_TRUE(PlayData::Load());
    const CatBaseData* kind = rules::FavoriteCatOf(kNormal);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->key, "ashort");
    EXPECT_EQ(rules::FavoriteCatOf("devItem"), nullptr);
}

}  // namespace
