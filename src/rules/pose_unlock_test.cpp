#include "rules/pose_unlock.h"
#include "player/wallet.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/data_rows.h"
#include "records/cat_data.h"
#include "rules/rule_test_support.h"

namespace {

using rule_test::RuleTest;
using rule_test::WriteCount;

const PoseSlotInfo kLevel10{"pose02", "level", 10};
const PoseSlotInfo kGem50{"gemPose", "gem", 50};

class PoseUnlockRuleTest : public RuleTest {
protected:
    // A resident of the save at the level.
    std::shared_ptr<CatData> Resident(int level) {
        auto cat = std::make_shared<CatData>("ashort");
        cat->SetType(CatType::resident);
        cat->level = level;
        PlayData::Data()->residentCatDatas.push_back(cat);
        return cat;
    }
    // Every pose but the last, so one is left to draw.
    static void GiveAllPosesBut(CatData& cat, size_t left) {
        const auto all = CatData::AllPoses();
        for (size_t i = 0; i + left < all.size(); ++i)
            cat.poseDatas.emplace_back(PoseSlotInfo{"old" + std::to_string(i), "level", 1}, all[i]);
    }
};

TEST_F(PoseUnlockRuleTest, ALevelSlotOpensAtExactlyItsLevelForFree) {
    ASSERT_TRUE(PlayData::Load());
    auto nine = Resident(9);
    EXPECT_EQ(rules::CanUnlockPose(*nine, kLevel10).refusal, Refusal::notReady);
    EXPECT_TRUE(rules::IsLevelLockedPoseSlot(*nine, kLevel10));
    auto ten = Resident(10);
    Wallet::SetGem(7);
    Settle();
    const WriteCount writes;
    ASSERT_TRUE(rules::UnlockPose(*ten, kLevel10));
    ASSERT_EQ(ten->poseDatas.size(), 1u);
    EXPECT_EQ(ten->poseDatas[0].poseSlotInfo.key, "pose02");
    EXPECT_NE(ten->poseDatas[0].anim, PoseData::NoAnim);
    EXPECT_EQ(Wallet::Gems().Value(), 7);
    EXPECT_EQ(writes.Commits(), 1u);
    EXPECT_EQ(SaveService::LastCommitReason(), SaveReason::recordChange);
    EXPECT_EQ(rules::CanUnlockPose(*ten, kLevel10).refusal, Refusal::alreadyOwned);
}

TEST_F(PoseUnlockRuleTest, AGemSlotTakesExactlyItsPriceAndThePoseInOneWrite) {
    ASSERT_TRUE(PlayData::Load());
    auto cat = Resident(1);
    Wallet::SetGem(80);
    Settle();
    const WriteCount writes;
    ASSERT_TRUE(rules::UnlockPose(*cat, kGem50));
    EXPECT_EQ(Wallet::Gems().Value(), 30);
    EXPECT_EQ(cat->poseDatas.size(), 1u);
    EXPECT_EQ(writes.Commits(), 1u) << "gems and pose are kept by the same write";
    const auto stored = rule_test::Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->gems, 30);
    ASSERT_FALSE(stored->residentCatDatas.empty());
    EXPECT_EQ(stored->residentCatDatas.back()->poseDatas.size(), 1u);
}

// The fault mended: a cat that has every pose used to pay for a slot that drew nothing.
TEST_F(PoseUnlockRuleTest, EachRefusalKeepsTheGemsAndThePoses) {
    ASSERT_TRUE(PlayData::Load());
    struct Case {
        const char* name;
        PoseSlotInfo slot;
        int level, gems;
        size_t posesLeft;
        Refusal refusal;
    };
    const size_t all = CatData::AllPoses().size();
    const Case cases[] = {
        {"every pose learned", kGem50, 20, 500, 0, Refusal::atLimit},
        {"a gem short", kGem50, 20, 49, all, Refusal::notEnoughGems},
        {"a slot without a key", PoseSlotInfo{"", "gem", 1}, 20, 500, all, Refusal::nothingNamed},
        {"a level short", kLevel10, 9, 500, all, Refusal::notReady},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cat = Resident(c.level);
        GiveAllPosesBut(*cat, c.posesLeft);
        const auto posesBefore = cat->poseDatas.size();
        Wallet::SetGem(c.gems);
        Settle();
        const WriteCount writes;
        EXPECT_EQ(rules::CanUnlockPose(*cat, c.slot).refusal, c.refusal);
        EXPECT_EQ(rules::UnlockPose(*cat, c.slot).refusal, c.refusal);
        EXPECT_EQ(Wallet::Gems().Value(), c.gems);
        EXPECT_EQ(cat->poseDatas.size(), posesBefore);
        EXPECT_EQ(writes.Commits(), 0u);
    }
}

TEST_F(PoseUnlockRuleTest, TheDrawGivesThePoseNotLearnedYetAndSlotsOfOtherConditionsOpenAtOnce) {
    ASSERT_TRUE(PlayData::Load());
    auto cat = Resident(1);
    GiveAllPosesBut(*cat, 1);
    const CatAnimState last = CatData::AllPoses().back();
    ASSERT_TRUE(rules::UnlockPose(*cat, PoseSlotInfo{"pose03", "grade", 2}));
    EXPECT_EQ(cat->poseDatas.back().anim, last);
    std::set<CatAnimState> distinct;
    for (const PoseData& p : cat->poseDatas) distinct.insert(p.anim);
    EXPECT_EQ(distinct.size(), cat->poseDatas.size());
}

}  // namespace
