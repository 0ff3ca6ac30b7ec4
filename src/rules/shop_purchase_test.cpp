#include "rules/shop_purchase.h"
#include "player/wallet.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/game_data.h"
#include "foundation/reward_box_data.h"
#include "rules/rule_events.h"
#include "rules/rule_test_support.h"

namespace {

using rule_test::Held;
using rule_test::RuleTest;
using rule_test::SetHeld;
using rule_test::WriteCount;

// Builds a row with a chosen price and limit, independent of the shop's table. The ID still
// matters, because the reward box is looked up by it. The category is fixed, since the purchase
// rules do not read it.
ShopProductData Row(const std::string& id, CurrencyType currency, int price, int limit) {
    ShopProductData row;
    row.ID = id;
    row.category = ShopProductCategory::gem;
    row.currency = currency;
    row.price = price;
    row.limit = limit;
    row.visible = true;
    return row;
}

class ShopPurchaseRuleTest : public RuleTest {
protected:
    ShopPurchaseRuleTest() {
        RuleEvents::Get().productBought.Subscribe(
            [this](const std::string&, const RewardBoxData&) { ++granted; });
        EXPECT_TRUE(PlayData::Load());
    }
    // Counts productBought events, not rewards, so 0 after a refusal shows that nothing was
    // announced either.
    int granted = 0;
};

// Every refusal comes before a payment: nothing is charged, counted, granted or written.
TEST_F(ShopPurchaseRuleTest, EachRefusalChargesNothingAndGrantsNothing) {
    struct Case {
        const char* name;
        ShopProductData row;
        int gems, gold, bought, tickets;
        bool withTicket;
        Refusal refusal;
    };
    const Case cases[] = {
        {"a product without its reward box", Row("no_such_box", CurrencyType::Gem, 10, 0), 50, 0, 0, 0, false,
         Refusal::nothingNamed},
        {"at its limit", Row("adticket_5", CurrencyType::Gem, 10, 1), 50, 0, 1, 0, false, Refusal::atLimit},
        {"a gem short", Row("adticket_5", CurrencyType::Gem, 50, 0), 49, 0, 0, 0, false,
         Refusal::notEnoughGems},
        // The gold could not be spent, so nothing is granted.
        {"gold refused", Row("gem_100", CurrencyType::Gold, 500, 0), 0, 499, 0, 0, false,
         Refusal::notEnoughGold},
        {"an ad ticket paid for without one", Row("gem_100", CurrencyType::Ad, 0, 0), 0, 0, 0, 0, true,
         Refusal::notEnoughItems},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wallet::SetGem(c.gems);
        Wallet::SetGold(c.gold);
        SetHeld(c.row.ID, c.bought);
        SetHeld(GameData::adTicket, c.tickets);
        Settle();
        const WriteCount writes;
        if (!c.withTicket) {
            EXPECT_EQ(rules::CanBuyProduct(c.row).refusal, c.refusal);
        }
        EXPECT_EQ(rules::BuyProduct(c.row, nullptr, c.withTicket).refusal, c.refusal);
        EXPECT_EQ(Wallet::Gems().Value(), c.gems);
        EXPECT_EQ(Wallet::Golds().Value(), c.gold);
        EXPECT_EQ(Held(c.row.ID), c.bought);
        EXPECT_EQ(writes.Commits(), 0u);
        EXPECT_EQ(granted, 0);
    }
}

TEST_F(ShopPurchaseRuleTest, AGemProductIsChargedCountedAndGrantedByOneWrite) {
    const ShopProductData* row = GameData::FindShopProduct("adticket_5");
    ASSERT_TRUE(row);
    ASSERT_EQ(row->currency, CurrencyType::Gem);
    Wallet::SetGem(row->price + 7);
    SetHeld(GameData::adTicket, 1);
    Settle();
    const WriteCount writes;
    RewardBoxData reward;
    ASSERT_TRUE(rules::BuyProduct(*row, &reward));
    EXPECT_EQ(reward.adTicket, 5);
    EXPECT_EQ(Wallet::Gems().Value(), 7) << "the price once";
    EXPECT_EQ(Held(GameData::adTicket), 6);
    EXPECT_EQ(Held(row->ID), 1) << "one purchase counted";
    EXPECT_TRUE(Wallet::FindInvenItem(row->ID)->isHidden);
    EXPECT_EQ(writes.Commits(), 1u);
    EXPECT_EQ(SaveService::LastCommitReason(), SaveReason::buyShopItem);
    EXPECT_EQ(granted, 1);
    const auto stored = rule_test::Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->gems, 7);
    EXPECT_EQ(rule_test::StoredHeld(*stored, row->ID), 1);
}

TEST_F(ShopPurchaseRuleTest, AnAdProductPaidWithATicketSpendsItInTheSameWrite) {
    const ShopProductData row = Row("gem_100", CurrencyType::Ad, 0, 0);
    SetHeld(GameData::adTicket, 2);
    Wallet::SetGem(0);
    Settle();
    const WriteCount writes;
    ASSERT_TRUE(rules::BuyProduct(row, nullptr, true));
    EXPECT_EQ(Held(GameData::adTicket), 1);
    EXPECT_EQ(Wallet::Gems().Value(), 100);
    EXPECT_EQ(writes.Commits(), 1u);
}

// The ledger grants a transaction once, whatever is delivered again, and keeps the grant and its
// mark in one write.
TEST_F(ShopPurchaseRuleTest, APaidTransactionIsGrantedOncePerId) {
    Wallet::SetGem(0);
    Settle();
    const WriteCount writes;
    ASSERT_TRUE(rules::GrantPaidPurchase("GPA.1", "gem_550"));
    EXPECT_EQ(writes.Commits(), 1u);
    EXPECT_EQ(Wallet::Gems().Value(), 550);
    EXPECT_EQ(rules::FindPurchase("GPA.1")->state, PurchaseState::granted);
    const auto stored = rule_test::Stored();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->purchaseLedger.size(), 1u);
    EXPECT_EQ(stored->purchaseLedger[0]->state, PurchaseState::granted) << "granted and marked together";
    EXPECT_EQ(stored->gems, 550);

    EXPECT_EQ(rules::GrantPaidPurchase("GPA.1", "gem_550").refusal, Refusal::alreadyClaimed);
    rules::MarkPurchaseFinished("GPA.1");
    EXPECT_EQ(rules::GrantPaidPurchase("GPA.1", "gem_550").refusal, Refusal::alreadyClaimed);
    EXPECT_EQ(Wallet::Gems().Value(), 550);
    EXPECT_EQ(Held("gem_550"), 1);
    EXPECT_EQ(rules::FindPurchase("GPA.1")->state, PurchaseState::finished);
    EXPECT_TRUE(rules::PurchasesToGrant().empty());
    EXPECT_TRUE(rules::PurchasesToFinish().empty());

    ASSERT_TRUE(rules::GrantPaidPurchase("GPA.2", "gem_550")) << "another transaction of the product";
    EXPECT_EQ(Wallet::Gems().Value(), 1100);
    EXPECT_EQ(granted, 2);
}

TEST_F(ShopPurchaseRuleTest, APaidTransactionAtTheLimitIsStillGranted) {
    const ShopProductData* pack = GameData::FindShopProduct(GameData::DecoPackage);
    ASSERT_TRUE(pack);
    ASSERT_EQ(pack->limit, 1);
    // One earlier purchase puts the pack exactly at its limit of 1.
    SetHeld(pack->ID, 1);
    SetHeld(GameData::wood, 0);
    Settle();
    EXPECT_EQ(rules::CanBuyProduct(*pack).refusal, Refusal::atLimit) << "not sold again";
    ASSERT_TRUE(rules::GrantPaidPurchase("GPA.late", pack->ID)) << "but a payment that came is never dropped";
    // The paid grant is counted like any other, taking the count to 2, above the limit.
    EXPECT_EQ(Held(pack->ID), 2);
    EXPECT_GT(Held(GameData::wood), 0);
}

TEST_F(ShopPurchaseRuleTest, PendingAndUnknownProductsAreKeptForALaterRun) {
    Settle();
    ASSERT_TRUE(rules::RecordPendingPurchase("GPA.p", "gem_100"));
    EXPECT_EQ(rules::FindPurchase("GPA.p")->state, PurchaseState::pending);
    EXPECT_TRUE(rules::RecordPendingPurchase("GPA.p", "gem_100")) << "told again: still the one entry";
    EXPECT_EQ(PlayData::Data()->purchaseLedger.size(), 1u);
    EXPECT_TRUE(rules::PurchasesToGrant().empty());
    ASSERT_TRUE(rules::GrantPaidPurchase("GPA.p", "gem_100")) << "approved later";
    EXPECT_EQ(rules::FindPurchase("GPA.p")->state, PurchaseState::granted);
    ASSERT_EQ(rules::PurchasesToFinish().size(), 1u);

    const int gems = Wallet::Gems().Value();
    EXPECT_EQ(rules::GrantPaidPurchase("GPA.x", "no_such_product").refusal, Refusal::nothingNamed);
    EXPECT_EQ(rules::FindPurchase("GPA.x")->state, PurchaseState::paid) << "paid for: kept, not dropped";
    ASSERT_EQ(rules::PurchasesToGrant().size(), 1u);
    EXPECT_EQ(Wallet::Gems().Value(), gems);
    EXPECT_EQ(rules::GrantPaidPurchase("", "gem_100").refusal, Refusal::nothingNamed);
}

// A non-consumable the store lists as owned: granted once when the save lacks it; one the save
// already counts from before its transaction was kept is entered, not granted twice.
TEST_F(ShopPurchaseRuleTest, ARestoredPurchaseIsGrantedOnceAndNeverOverOneTheSaveAlreadyCounts) {
    const ShopProductData* pack = GameData::FindShopProduct(GameData::DecoPackage);
    ASSERT_TRUE(pack);
    SetHeld(pack->ID, 0);
    SetHeld(GameData::wood, 0);
    Settle();
    ASSERT_TRUE(rules::RestorePurchase("GPA.r1", pack->ID)) << "owned, and the save lacks it";
    EXPECT_EQ(Held(pack->ID), 1);
    const int wood = Held(GameData::wood);
    EXPECT_GT(wood, 0);
    EXPECT_EQ(rules::RestorePurchase("GPA.r1", pack->ID).refusal, Refusal::alreadyClaimed) << "once";
    EXPECT_EQ(Held(pack->ID), 1);

    // A save that counts the package without its transaction (bought before the ledger was kept).
    PlayData::Data()->purchaseLedger.clear();
    Settle();
    const WriteCount writes;
    EXPECT_EQ(rules::RestorePurchase("GPA.r2", pack->ID).refusal, Refusal::alreadyClaimed);
    EXPECT_EQ(Held(pack->ID), 1);
    EXPECT_EQ(Held(GameData::wood), wood) << "nothing granted twice";
    ASSERT_TRUE(rules::FindPurchase("GPA.r2"));
    EXPECT_EQ(rules::FindPurchase("GPA.r2")->state, PurchaseState::granted) << "entered, for the store to be told";
    EXPECT_EQ(writes.Commits(), 1u);
    const auto stored = rule_test::Stored();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->purchaseLedger.size(), 1u);
    EXPECT_EQ(rules::RestorePurchase("", pack->ID).refusal, Refusal::nothingNamed);
}

}  // namespace
