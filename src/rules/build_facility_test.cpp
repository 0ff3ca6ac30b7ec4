#include "rules/build_facility.h"
#include "player/wallet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "foundation/facility_base_data.h"
#include "platform/core/log.h"
#include "records/facility_data.h"
#include "rules/rule_events.h"
#include "rules/rule_test_support.h"

namespace {

using rule_test::RuleTest;
using rule_test::WriteCount;

// Adds to the shared rule fixture a count of the built events and helpers for unbuilt and saved
// records.
class BuildFacilityRuleTest : public RuleTest {
protected:
    BuildFacilityRuleTest() {
        RuleEvents::Get().facilityBuilt.Subscribe(
            [this](const std::shared_ptr<FacilityData>&) { ++followed; });
    }
    static std::shared_ptr<FacilityData> Unbuilt(const char* key) {
        return std::make_shared<FacilityData>(key);
    }
    // Counts instead of searching, so that a record stored twice under one key shows up as 2.
    // Empty entries are passed over.
    static size_t SavedCount(const std::string& key) {
        const auto& saved = PlayData::Data()->facilityDatas;
        return std::count_if(saved.begin(), saved.end(), [&](const auto& f) { return f && f->key == key; });
    }
    int followed = 0;
};

TEST_F(BuildFacilityRuleTest, EachRefusalBuildsNothingAndKeepsTheGold) {
    EXPECT_EQ(rules::CanBuildFacility(Unbuilt("scratcher").get()).refusal, Refusal::noRecord);
    ASSERT_TRUE(PlayData::Load());
    const double price = ::FacilityBaseData::Get("scratcher")->unlockCost;
    ASSERT_GT(price, 1) << "the table prices the scratcher";
    struct Case {
        const char* name;
        std::function<std::shared_ptr<FacilityData>()> make;
        double gold;
        rules::BuildPrice price;
        Refusal refusal;
    };
    const Case cases[] = {
        {"no record named", [] { return std::shared_ptr<FacilityData>(); }, 1e9, rules::BuildPrice::gold,
         Refusal::nothingNamed},
        {"a record already built",
         [] {
             auto f = Unbuilt("scratcher");
             f->level = 3;
             return f;
         },
         1e9, rules::BuildPrice::gold, Refusal::alreadyOwned},
        {"its key already among the saved facilities",
         [] {
             PlayData::Data()->facilityDatas.push_back(Unbuilt("scratcher"));
             return Unbuilt("scratcher");
         },
         1e9, rules::BuildPrice::waived, Refusal::alreadyOwned},
        {"a coin short", [&] { return Unbuilt("scratcher"); }, price - 1, rules::BuildPrice::gold,
         Refusal::notEnoughGold},
        {"no gold", [] { return Unbuilt("scratcher"); }, 0, rules::BuildPrice::gold, Refusal::notEnoughGold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& saved = PlayData::Data()->facilityDatas;
        saved.erase(std::remove_if(saved.begin(), saved.end(),
                                   [](const auto& f) { return f && f->key == "scratcher"; }),
                    saved.end());
        Wallet::SetGold(c.gold);
        const auto record = c.make();
        Settle();
        const size_t facilities = saved.size();
        const int level = record ? record->level : 0;
        const WriteCount writes;
        EXPECT_EQ(rules::CanBuildFacility(record.get(), c.price).refusal, c.refusal);
        EXPECT_EQ(rules::BuildFacility(record, c.price).refusal, c.refusal);
        EXPECT_EQ(saved.size(), facilities);
        if (record) {
            EXPECT_EQ(record->level, level);
        }
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), c.gold);
        EXPECT_EQ(writes.Commits(), 0u);
        EXPECT_FALSE(SaveService::IsMarked());
        EXPECT_EQ(followed, 0);
    }
}

TEST_F(BuildFacilityRuleTest, ABuildSpendsBuildsAndCommitsOnce) {
    ASSERT_TRUE(PlayData::Load());
    const double price = ::FacilityBaseData::Get("scratcher")->unlockCost;
    for (const bool exact : {true, false}) {
        SCOPED_TRACE(exact ? "exactly the price held" : "more than the price");
        auto& saved = PlayData::Data()->facilityDatas;
        saved.erase(std::remove_if(saved.begin(), saved.end(),
                                   [](const auto& f) { return f && f->key == "scratcher"; }),
                    saved.end());
        followed = 0;
        const double gold = exact ? price : price + 500;
        Wallet::SetGold(gold);
        Settle();
        const auto record = Unbuilt("scratcher");
        const WriteCount writes;
        EXPECT_TRUE(rules::CanBuildFacility(record.get()));
        ASSERT_TRUE(rules::BuildFacility(record));
        EXPECT_EQ(record->level, 1);
        EXPECT_EQ(SavedCount("scratcher"), 1u);
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), gold - price);
        EXPECT_EQ(writes.Commits(), 1u);
        EXPECT_EQ(SaveService::LastCommitReason(), SaveReason::facilityUnlock);
        EXPECT_FALSE(SaveService::IsMarked());
        EXPECT_EQ(followed, 1);
        const auto stored = rule_test::Stored();
        ASSERT_TRUE(stored.has_value());
        EXPECT_DOUBLE_EQ(stored->golds, gold - price);
        EXPECT_TRUE(std::any_of(stored->facilityDatas.begin(), stored->facilityDatas.end(),
                                [](const auto& f) { return f && f->key == "scratcher" && f->level == 1; }));
        // Asked again, the built facility is refused.
        EXPECT_EQ(rules::CanBuildFacility(record.get()).refusal, Refusal::alreadyOwned);
    }
}

TEST_F(BuildFacilityRuleTest, TheToolsBuildPaysWhenTheGoldIsThereAndIsKeptAtTheNextSavePoint) {
    ASSERT_TRUE(PlayData::Load());
    const double price = ::FacilityBaseData::Get("scratcher")->unlockCost;
    for (const double gold : {price - 1, price + 10}) {
        SCOPED_TRACE(gold);
        auto& saved = PlayData::Data()->facilityDatas;
        saved.clear();
        Wallet::SetGold(gold);
        Settle();
        const auto record = Unbuilt("scratcher");
        const WriteCount writes;
        EXPECT_TRUE(rules::CanBuildFacility(record.get(), rules::BuildPrice::goldWhenHeld));
        ASSERT_TRUE(rules::BuildFacility(record, rules::BuildPrice::goldWhenHeld));
        EXPECT_EQ(record->level, 1);
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), gold < price ? gold : gold - price);
        EXPECT_EQ(writes.Commits(), 0u);
        EXPECT_EQ(SaveService::LastMarkReason(), SaveReason::facilityUnlock);
    }
}

TEST_F(BuildFacilityRuleTest, AGivenBuildPaysNothingAndIsKeptAtTheNextSavePoint) {
    ASSERT_TRUE(PlayData::Load());
    Wallet::SetGold(0);
    Settle();
    const auto record = Unbuilt("scratcher");
    const WriteCount writes;
    ASSERT_TRUE(rules::BuildFacility(record, rules::BuildPrice::waived));
    EXPECT_EQ(record->level, 1);
    EXPECT_EQ(SavedCount("scratcher"), 1u);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 0);
    EXPECT_EQ(writes.Commits(), 0u);
    EXPECT_TRUE(SaveService::IsMarked());
    EXPECT_EQ(SaveService::LastMarkReason(), SaveReason::facilityUnlock);
    EXPECT_EQ(followed, 1);
}

}  // namespace
