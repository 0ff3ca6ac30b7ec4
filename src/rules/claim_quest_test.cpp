#include "rules/claim_quest.h"
#include "player/wallet.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/reward_box_data.h"
#include "records/quest_status.h"
#include "rules/rule_events.h"
#include "rules/rule_test_support.h"

namespace {

using rule_test::RuleTest;
using rule_test::WriteCount;

// A daily whose reward is a few gems and treats.
constexpr const char* kDaily = "watchAd";

// Counts both claim events apart, so a test can tell which claim was announced.
class ClaimQuestRuleTest : public RuleTest {
protected:
    ClaimQuestRuleTest() {
        RuleEvents::Get().questClaimed.Subscribe([this](const std::shared_ptr<QuestStatus>&) { ++claimed; });
        RuleEvents::Get().dailyAllClearClaimed.Subscribe([this](const RewardBoxData&) { ++allClear; });
    }
    // Sets the phase directly, which spares a test from playing a quest up to it. The record is in
    // no save until a test puts it there.
    static std::shared_ptr<QuestStatus> Daily(QuestPhase phase) {
        auto quest = std::make_shared<QuestStatus>(kDaily);
        quest->questPhase = phase;
        return quest;
    }
    int claimed = 0;
    int allClear = 0;
};

TEST_F(ClaimQuestRuleTest, EachRefusalOfAQuestClaimGrantsNothing) {
    EXPECT_EQ(rules::CanClaimQuest(Daily(QuestPhase::WaitForReward).get()).refusal, Refusal::noRecord);
    EXPECT_EQ(rules::CanClaimDailyAllClear().refusal, Refusal::noRecord);
    ASSERT_TRUE(PlayData::Load());
    struct Case {
        const char* name;
        bool named;
        QuestPhase phase;
        Refusal refusal;
    };
    const Case cases[] = {
        {"no record named", false, QuestPhase::WaitForReward, Refusal::nothingNamed},
        {"claimed before", true, QuestPhase::Completed, Refusal::alreadyClaimed},
        {"still running", true, QuestPhase::Started, Refusal::notReady},
        {"not started", true, QuestPhase::None, Refusal::notReady},
        {"ready to start", true, QuestPhase::Ready, Refusal::notReady},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wallet::SetGem(3);
        Settle();
        const auto quest = c.named ? Daily(c.phase) : nullptr;
        const WriteCount writes;
        EXPECT_EQ(rules::CanClaimQuest(quest.get()).refusal, c.refusal);
        EXPECT_EQ(rules::ClaimQuest(quest).refusal, c.refusal);
        if (quest) {
            EXPECT_EQ(quest->questPhase, c.phase);
        }
        EXPECT_EQ(Wallet::Gems().Value(), 3);
        EXPECT_EQ(writes.Commits(), 0u);
        EXPECT_FALSE(SaveService::IsMarked());
        EXPECT_EQ(claimed, 0);
    }
}

TEST_F(ClaimQuestRuleTest, AClaimMarksTheQuestGrantsItsRewardAndWritesOnce) {
    ASSERT_TRUE(PlayData::Load());
    const auto quest = Daily(QuestPhase::WaitForReward);
    ASSERT_NE(quest->questData, nullptr);
    const auto reward = RewardBoxData::Find(quest->questData->rewardKey);
    ASSERT_TRUE(reward.has_value());
    ASSERT_GT(reward->gem, 0);
    PlayData::Data()->dailyQuests.push_back(quest);
    Wallet::SetGem(3);
    Settle();
    const WriteCount writes;
    EXPECT_TRUE(rules::CanClaimQuest(quest.get()));
    ASSERT_TRUE(rules::ClaimQuest(quest));
    EXPECT_EQ(quest->questPhase, QuestPhase::Completed);
    EXPECT_EQ(Wallet::Gems().Value(), 3 + reward->gem);
    // The reward's own writes waited for the claim's one write.
    EXPECT_EQ(writes.Commits(), 1u);
    EXPECT_GE(writes.Held(), 1u);
    EXPECT_EQ(SaveService::LastCommitReason(), SaveReason::questComplete);
    EXPECT_FALSE(SaveService::IsMarked());
    EXPECT_EQ(claimed, 1);
    const auto stored = rule_test::Stored();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->gems, 3 + reward->gem);
    ASSERT_FALSE(stored->dailyQuests.empty());
    EXPECT_EQ(stored->dailyQuests.back()->questPhase, QuestPhase::Completed);
    // A second tap is refused and pays nothing.
    EXPECT_EQ(rules::ClaimQuest(quest).refusal, Refusal::alreadyClaimed);
    EXPECT_EQ(Wallet::Gems().Value(), 3 + reward->gem);
    EXPECT_EQ(claimed, 1);
}

TEST_F(ClaimQuestRuleTest, TheAllClearRewardIsClaimedOnceAndWrittenOnce) {
    ASSERT_TRUE(PlayData::Load());
    const auto reward = RewardBoxData::Find("DailyQuestReward_completeAll");
    ASSERT_TRUE(reward.has_value());
    ASSERT_GT(reward->gem, 0);
    struct Case {
        const char* name;
        bool record;
        QuestPhase phase;
        Refusal refusal;
    };
    const Case cases[] = {
        {"no all-clear record", false, QuestPhase::WaitForReward, Refusal::nothingNamed},
        {"the dailies not all done", true, QuestPhase::Started, Refusal::notReady},
        {"claimed before", true, QuestPhase::Completed, Refusal::alreadyClaimed},
        {"waiting for its claim", true, QuestPhase::WaitForReward, Refusal::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        allClear = 0;
        SaveData& save = *PlayData::Data();
        save.dailyAllQuest = nullptr;
        if (c.record) {
            save.dailyAllQuest = std::make_shared<QuestStatus>("DailyAllQuest");
            save.dailyAllQuest->questPhase = c.phase;
        }
        Wallet::SetGem(3);
        Settle();
        const WriteCount writes;
        EXPECT_EQ(rules::CanClaimDailyAllClear().refusal, c.refusal);
        EXPECT_EQ(rules::ClaimDailyAllClear().refusal, c.refusal);
        const bool done = c.refusal == Refusal::none;
        EXPECT_EQ(Wallet::Gems().Value(), done ? 3 + reward->gem : 3);
        EXPECT_EQ(writes.Commits(), done ? 1u : 0u);
        EXPECT_EQ(allClear, done ? 1 : 0);
        if (done) {
            EXPECT_EQ(save.dailyAllQuest->questPhase, QuestPhase::Completed);
            EXPECT_EQ(SaveService::LastCommitReason(), SaveReason::dailyAllClear);
            const auto stored = rule_test::Stored();
            ASSERT_TRUE(stored.has_value());
            EXPECT_EQ(stored->gems, 3 + reward->gem);
            ASSERT_TRUE(stored->dailyAllQuest);
            EXPECT_EQ(stored->dailyAllQuest->questPhase, QuestPhase::Completed);
            EXPECT_EQ(rules::CanClaimDailyAllClear().refusal, Refusal::alreadyClaimed);
        }
    }
}

}  // namespace
