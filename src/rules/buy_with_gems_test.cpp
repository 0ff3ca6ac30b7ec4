#include "rules/buy_with_gems.h"
#include "player/wallet.h"

#include <gtest/gtest.h>

#include "foundation/game_data.h"
#include "foundation/reward_box_data.h"
#include "rules/rule_events.h"
#include "rules/rule_test_support.h"

namespace {

using rule_test::Held;
using rule_test::RuleTest;
using rule_test::SetHeld;
using rule_test::WriteCount;

// A thousand wood for gems, as the workshop offers it.
constexpr const char* kWood = "shop_wood_1000";

// Counts the purchase events, so a refusal can be shown to raise none.
class BuyWithGemsRuleTest : public RuleTest {
protected:
    BuyWithGemsRuleTest() {
        RuleEvents::Get().boughtWithGems.Subscribe([this](const RewardBoxData&) { ++followed; });
    }
    int followed = 0;
};

TEST_F(BuyWithGemsRuleTest, EachRefusalKeepsTheGemsAndGrantsNothing) {
    EXPECT_EQ(rules::CanBuyWithGems(kWood, 30).refusal, Refusal::noRecord);
    ASSERT_TRUE(PlayData::Load());
    struct Case {
        const char* name;
        const char* key;
        int price, gems;
        Refusal refusal;
    };
    const Case cases[] = {
        {"no box of the key", "shop_nothing_1", 30, 99, Refusal::nothingNamed},
        {"no price", kWood, 0, 99, Refusal::nothingNamed},
        {"a gem short", kWood, 30, 29, Refusal::notEnoughGems},
        {"no gems", kWood, 30, 0, Refusal::notEnoughGems},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wallet::SetGem(c.gems);
        SetHeld(GameData::wood, 5);
        Settle();
        const WriteCount writes;
        EXPECT_EQ(rules::CanBuyWithGems(c.key, c.price).refusal, c.refusal);
        EXPECT_EQ(rules::BuyWithGems(c.key, c.price).refusal, c.refusal);
        EXPECT_EQ(Wallet::Gems().Value(), c.gems);
        EXPECT_EQ(Held(GameData::wood), 5);
        EXPECT_EQ(writes.Commits(), 0u);
        EXPECT_FALSE(SaveService::IsMarked());
        EXPECT_EQ(followed, 0);
    }
}

TEST_F(BuyWithGemsRuleTest, ThePriceAndTheBoxAreKeptByOneWrite) {
    ASSERT_TRUE(PlayData::Load());
    Wallet::SetGem(30);
    SetHeld(GameData::wood, 5);
    Settle();
    const WriteCount writes;
    RewardBoxData granted;
    ASSERT_TRUE(rules::BuyWithGems(kWood, 30, &granted));
    EXPECT_EQ(granted.ID, kWood);
    EXPECT_EQ(Wallet::Gems().Value(), 0);
    EXPECT_EQ(Held(GameData::wood), 1005);
    // The gems' and the box's own writes waited for the purchase's one write.
    EXPECT_EQ(writes.Commits(), 1u);
    EXPECT_GE(writes.Held(), 2u);
    EXPECT_EQ(SaveService::LastCommitReason(), SaveReason::reward);
    EXPECT_FALSE(SaveService::IsMarked());
    EXPECT_EQ(followed, 1);
    const auto stored = rule_test::Stored();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->gems, 0);
    EXPECT_EQ(rule_test::StoredHeld(*stored, GameData::wood), 1005);
}

}  // namespace
