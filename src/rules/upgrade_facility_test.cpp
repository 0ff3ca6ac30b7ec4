#include "rules/upgrade_facility.h"

#include <gtest/gtest.h>

#include <memory>

#include "records/facility_data.h"
#include "foundation/game_data.h"
#include "platform/core/log.h"
#include "player/play_data.h"
#include "player/save_commit.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "rules/rule_events.h"
#include "testing/test_support.h"

namespace {

// Shares a cafe at level 3 and a counter of upgrade events. The cafe starts outside the save's
// list, which is enough for refusals; a test that reads the save back has to put it there or use
// the saved record. No play data is loaded here, so a test can first ask for the noRecord refusal.
class UpgradeFacilityRuleTest : public engine::testing::ShippedContentTest {
protected:
    UpgradeFacilityRuleTest() {
        GameData::Instance()->Initialize();
        RuleEvents::Get().facilityUpgraded.Subscribe([this](const std::shared_ptr<FacilityData>&) { ++followed; });
        cafe = std::make_shared<FacilityData>();
        cafe->key = "cafe";
        cafe->level = 3;
    }
    std::shared_ptr<FacilityData> cafe;
    int followed = 0;
};

TEST_F(UpgradeFacilityRuleTest, EachRefusalKeepsTheLevelAndTheGold) {
    EXPECT_EQ(rules::CanUpgradeFacility(cafe.get(), 30).refusal, Refusal::noRecord);
    ASSERT_TRUE(PlayData::Load());
    const double cost = cafe->UpgradeCost();
    ASSERT_GT(cost, 0) << "the table prices the cafe's next level";
    struct Case {
        const char* name;
        bool named;
        int level, cap;
        double gold;
        Refusal refusal;
    };
    const Case cases[] = {
        {"no record named", false, 3, 30, 1e9, Refusal::nothingNamed},
        {"at the cap", true, 30, 30, 1e9, Refusal::atLimit},
        {"above the cap", true, 31, 30, 1e9, Refusal::atLimit},
        {"a coin short", true, 3, 30, cost - 1, Refusal::notEnoughGold},
        {"no gold", true, 3, 0, 0, Refusal::notEnoughGold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cafe->level = c.level;
        Wallet::SetGold(c.gold);
        ASSERT_TRUE(SaveService::Commit(SaveReason::localSave));
        const std::shared_ptr<FacilityData> record = c.named ? cafe : nullptr;
        EXPECT_EQ(rules::CanUpgradeFacility(record.get(), c.cap).refusal, c.refusal);
        EXPECT_EQ(rules::UpgradeFacility(record, c.cap).refusal, c.refusal);
        EXPECT_EQ(cafe->level, c.level);
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), c.gold);
        EXPECT_FALSE(SaveService::IsMarked());
        EXPECT_EQ(followed, 0);
    }
}

TEST_F(UpgradeFacilityRuleTest, AnUpgradeSpendsRaisesAndKeepsBothInOneWrite) {
    ASSERT_TRUE(PlayData::Load());
    // The save's own cafe record, or this one added (the save keeps one record per facility).
    bool saved = false;
    for (const auto& f : PlayData::Data()->facilityDatas)
        if (f && f->key == "cafe") {
            cafe = f;
            saved = true;
        }
    if (!saved) PlayData::Data()->facilityDatas.push_back(cafe);
    struct Case {
        const char* name;
        int level, cap;
        bool exactGold;
    };
    const Case cases[] = {
        {"below the cap", 3, 30, false},
        {"the last level below the cap", 29, 30, false},
        {"no cap known", 40, 0, false},
        {"exactly the cost held", 5, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        followed = 0;
        cafe->level = c.level;
        const double cost = cafe->UpgradeCost();
        const double gold = c.exactGold ? cost : cost + 1000;
        Wallet::SetGold(gold);
        ASSERT_TRUE(SaveService::Commit(SaveReason::localSave));
        EXPECT_TRUE(rules::CanUpgradeFacility(cafe.get(), c.cap));
        ASSERT_TRUE(rules::UpgradeFacility(cafe, c.cap));
        EXPECT_EQ(cafe->level, c.level + 1);
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), gold - cost);
        EXPECT_EQ(followed, 1);
        EXPECT_TRUE(SaveCommit::IsPending());
        EXPECT_EQ(SaveService::LastMarkReason(), SaveReason::facilityUpgrade);
        SaveCommit::Tick(SaveCommit::DelaySeconds);
        EXPECT_FALSE(SaveService::IsMarked());
        const auto stored = PlayData::LoadFromDiskAndServer();
        ASSERT_TRUE(stored.has_value());
        int storedLevel = -1;
        for (const auto& f : stored->facilityDatas)
            if (f && f->key == "cafe") storedLevel = f->level;
        EXPECT_EQ(storedLevel, c.level + 1);
        EXPECT_DOUBLE_EQ(stored->golds, gold - cost);
    }
}

}  // namespace

namespace {

TEST_F(UpgradeFacilityRuleTest, TheCatHouseExtensionIsPaidUpToItsCap) {
    EXPECT_EQ(rules::CanRaiseSpecialLevel(cafe.get(), 2).refusal, Refusal::noRecord);
    ASSERT_TRUE(PlayData::Load());
    int raised = 0;
    RuleEvents::Get().specialLevelRaised.Subscribe([&](const std::shared_ptr<FacilityData>&) { ++raised; });
    auto house = std::make_shared<FacilityData>("catHouse");
    house->level = 5;
    PlayData::Data()->facilityDatas.push_back(house);
    struct Case {
        const char* name;
        bool named;
        int special, cap;
        double goldOver;  // gold held beyond the price (negative: short)
        Refusal refusal;
    };
    const Case cases[] = {
        {"no record named", false, 0, 2, 100, Refusal::nothingNamed},
        {"at the cap", true, 2, 2, 100, Refusal::atLimit},
        {"past the row's prices", true, 5, 9, 100, Refusal::atLimit},
        {"a coin short", true, 1, 2, -1, Refusal::notEnoughGold},
        {"the first room", true, 0, 2, 100, Refusal::none},
        {"the second room, exactly paid", true, 1, 2, 0, Refusal::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raised = 0;
        house->specialLevel = c.special;
        const double price = c.special < 2 ? house->SpecialUpgradeCost() : 0;  // the row prices two rooms
        const double gold = price + c.goldOver;
        Wallet::SetGold(gold);
        ASSERT_TRUE(SaveService::Commit(SaveReason::localSave));
        const std::shared_ptr<FacilityData> record = c.named ? house : nullptr;
        EXPECT_EQ(rules::CanRaiseSpecialLevel(record.get(), c.cap).refusal, c.refusal);
        EXPECT_EQ(rules::RaiseSpecialLevel(record, c.cap).refusal, c.refusal);
        const bool done = c.refusal == Refusal::none;
        EXPECT_EQ(house->specialLevel, done ? c.special + 1 : c.special);
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), done ? gold - price : gold);
        EXPECT_EQ(raised, done ? 1 : 0);
        EXPECT_EQ(SaveCommit::IsPending(), done);
        if (done) {
            EXPECT_EQ(SaveService::LastMarkReason(), SaveReason::facilityUpgrade);
            SaveCommit::Tick(SaveCommit::DelaySeconds);
            const auto stored = PlayData::LoadFromDiskAndServer();
            ASSERT_TRUE(stored.has_value());
            int storedSpecial = -1;
            for (const auto& f : stored->facilityDatas)
                if (f && f->key == "catHouse") storedSpecial = f->specialLevel;
            EXPECT_EQ(storedSpecial, c.special + 1);
        }
    }
}

}  // namespace
