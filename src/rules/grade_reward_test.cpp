#include "rules/grade_reward.h"
#include "player/wallet.h"

#include <gtest/gtest.h>

#include <memory>

#include "records/cat_data.h"
#include "rules/rule_events.h"
#include "rules/rule_test_support.h"

namespace {

using rule_test::RuleTest;
using rule_test::WriteCount;

class GradeRewardRuleTest : public RuleTest {
protected:
    // The cat stands at grade 3, so the claims below are for grades it has reached. The handler
    // counts claims announced.
    GradeRewardRuleTest() {
        RuleEvents::Get().gradeRewardClaimed.Subscribe(
            [this](const std::shared_ptr<CatData>&, int) { ++followed; });
        cat = std::make_shared<CatData>("butter");
        cat->type = CatType::resident;
        cat->grade = 3;
    }
    std::shared_ptr<CatData> cat;
    int followed = 0;
};

TEST_F(GradeRewardRuleTest, EachRefusalKeepsTheStatusAndTheGems) {
    EXPECT_EQ(rules::CanClaimGradeReward(cat.get(), 2).refusal, Refusal::noRecord);
    ASSERT_TRUE(PlayData::Load());
    struct Case {
        const char* name;
        bool named;
        int grade;
        GradeRewardStatus status;  // of the grade asked, when it has one
        Refusal refusal;
    };
    const Case cases[] = {
        {"no cat named", false, 2, GradeRewardStatus::Available, Refusal::nothingNamed},
        {"a grade past the list", true, 9, GradeRewardStatus::Available, Refusal::nothingNamed},
        {"a negative grade", true, -1, GradeRewardStatus::Available, Refusal::nothingNamed},
        {"received before", true, 2, GradeRewardStatus::Received, Refusal::alreadyClaimed},
        {"the grade not reached", true, 4, GradeRewardStatus::GradeNotMet, Refusal::notReady},
        {"a grade without a reward", true, 1, GradeRewardStatus::None, Refusal::notReady},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool inList = c.grade >= 0 && c.grade < static_cast<int>(cat->gradeRewardStatus.size());
        if (inList) cat->gradeRewardStatus[c.grade] = c.status;
        Wallet::SetGem(4);
        Settle();
        const WriteCount writes;
        const std::shared_ptr<CatData> record = c.named ? cat : nullptr;
        EXPECT_EQ(rules::CanClaimGradeReward(record.get(), c.grade).refusal, c.refusal);
        EXPECT_EQ(rules::ClaimGradeReward(record, c.grade).refusal, c.refusal);
        if (inList) {
            EXPECT_EQ(cat->gradeRewardStatus[c.grade], c.status);
        }
        EXPECT_EQ(Wallet::Gems().Value(), 4);
        EXPECT_EQ(writes.Commits(), 0u);
        EXPECT_FALSE(SaveService::IsMarked());
        EXPECT_EQ(followed, 0);
    }
}

TEST_F(GradeRewardRuleTest, AClaimMarksTheRewardReceivedAndGrantsTheGemsInOneWrite) {
    ASSERT_TRUE(PlayData::Load());
    PlayData::Data()->residentCatDatas.push_back(cat);
    for (const int grade : {2, 3}) {
        SCOPED_TRACE(grade);
        followed = 0;
        cat->gradeRewardStatus[grade] = GradeRewardStatus::Available;
        const int gems = rules::GradeRewardGems(*cat, grade);
        ASSERT_GT(gems, 0) << "the table gives gems for grade " << grade;
        Wallet::SetGem(4);
        Settle();
        const WriteCount writes;
        EXPECT_TRUE(rules::CanClaimGradeReward(cat.get(), grade));
        ASSERT_TRUE(rules::ClaimGradeReward(cat, grade));
        EXPECT_EQ(cat->gradeRewardStatus[grade], GradeRewardStatus::Received);
        EXPECT_EQ(Wallet::Gems().Value(), 4 + gems);
        // The gems' own write waited for the claim's.
        EXPECT_EQ(writes.Commits(), 1u);
        EXPECT_EQ(writes.Held(), 1u);
        EXPECT_EQ(SaveService::LastCommitReason(), SaveReason::gradeReward);
        EXPECT_FALSE(SaveService::IsMarked());
        EXPECT_EQ(followed, 1);
        const auto stored = rule_test::Stored();
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->gems, 4 + gems);
        ASSERT_EQ(stored->residentCatDatas.size(), 1u);
        EXPECT_EQ(stored->residentCatDatas[0]->gradeRewardStatus[grade], GradeRewardStatus::Received);
        EXPECT_EQ(rules::CanClaimGradeReward(cat.get(), grade).refusal, Refusal::alreadyClaimed);
    }
}

}  // namespace
