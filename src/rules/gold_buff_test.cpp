#include "rules/gold_buff.h"

#include <gtest/gtest.h>

#include "foundation/quest_events.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "rules/rule_test_support.h"

namespace {

class GoldBuffRuleTest : public rule_test::RuleTest {};

TEST_F(GoldBuffRuleTest, OneTicketIsSpentAndCountedAsAWatchedAdOrTheSpendIsRefused) {
    ASSERT_TRUE(PlayData::Load());
    int watched = 0;
    const uint64_t watch = QuestEvents::Get().onShowRewardedAd.Subscribe([&] { ++watched; });
    EXPECT_EQ(rules::SpendGoldBuffTicket().refusal, Refusal::notEnoughItems);
    EXPECT_EQ(watched, 0);
    Wallet::AddAdTicket(2, "test");
    EXPECT_TRUE(rules::SpendGoldBuffTicket());
    EXPECT_EQ(Wallet::AdTicketData()->value, 1);
    EXPECT_EQ(watched, 1);
    QuestEvents::Get().onShowRewardedAd.Unsubscribe(watch);
}

}  // namespace
