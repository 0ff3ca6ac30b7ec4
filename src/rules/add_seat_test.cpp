#include "rules/add_seat.h"
#include "player/wallet.h"

#include <gtest/gtest.h>

#include <memory>

#include "player/save_commit.h"
#include "records/facility_data.h"
#include "rules/rule_events.h"
#include "rules/rule_test_support.h"

namespace {

using rule_test::RuleTest;
using rule_test::WriteCount;

class AddSeatRuleTest : public RuleTest {
protected:
    // The save is not loaded here, because the refusal test first needs the state without a
    // record. GoogleTest builds a new fixture for each test, so followed starts at 0 in both.
    AddSeatRuleTest() {
        RuleEvents::Get().seatAdded.Subscribe([this](const std::shared_ptr<FacilityData>&) { ++followed; });
        cafe = std::make_shared<FacilityData>("scratcher");
        cafe->level = 3;
        cafe->seatLevel = 1;
    }
    std::shared_ptr<FacilityData> cafe;
    int followed = 0;
};

TEST_F(AddSeatRuleTest, EachRefusalKeepsTheSeatsAndTheGold) {
    EXPECT_EQ(rules::CanAddSeat(cafe.get(), 3).refusal, Refusal::noRecord);
    ASSERT_TRUE(PlayData::Load());
    const double cost = cafe->AddSeatCost();
    ASSERT_GT(cost, 0) << "the table prices the scratcher's second seat";
    struct Case {
        const char* name;
        bool named;
        int seatLevel, seatPoints;
        double gold;
        Refusal refusal;
    };
    const Case cases[] = {
        {"no record named", false, 1, 3, 1e9, Refusal::nothingNamed},
        {"every seat the row offers is bought", true, 3, 5, 1e9, Refusal::atLimit},
        {"the building has no place for the seat", true, 1, 1, 1e9, Refusal::atLimit},
        {"the building has no seat places at all", true, 1, 0, 1e9, Refusal::atLimit},
        {"a coin short", true, 1, 3, cost - 1, Refusal::notEnoughGold},
        {"no gold, the building not asked", true, 1, -1, 0, Refusal::notEnoughGold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cafe->seatLevel = c.seatLevel;
        Wallet::SetGold(c.gold);
        Settle();
        const std::shared_ptr<FacilityData> record = c.named ? cafe : nullptr;
        EXPECT_EQ(rules::CanAddSeat(record.get(), c.seatPoints).refusal, c.refusal);
        EXPECT_EQ(rules::AddSeat(record, c.seatPoints).refusal, c.refusal);
        EXPECT_EQ(cafe->seatLevel, c.seatLevel);
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), c.gold);
        EXPECT_FALSE(SaveService::IsMarked());
        EXPECT_EQ(followed, 0);
    }
}

TEST_F(AddSeatRuleTest, ASeatIsPaidAddedAndKeptInOneWriteWithinAMoment) {
    ASSERT_TRUE(PlayData::Load());
    PlayData::Data()->facilityDatas.push_back(cafe);
    struct Case {
        const char* name;
        int seatLevel, seatPoints;
        bool exactGold;
    };
    const Case cases[] = {
        {"the second seat", 1, 3, false},
        {"the last seat the row offers", 2, 3, false},
        {"exactly the price held, the building not asked", 1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        followed = 0;
        cafe->seatLevel = c.seatLevel;
        const double cost = cafe->AddSeatCost();
        const double gold = c.exactGold ? cost : cost + 100;
        Wallet::SetGold(gold);
        Settle();
        const WriteCount writes;
        EXPECT_TRUE(rules::CanAddSeat(cafe.get(), c.seatPoints));
        ASSERT_TRUE(rules::AddSeat(cafe, c.seatPoints));
        EXPECT_EQ(cafe->seatLevel, c.seatLevel + 1);
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), gold - cost);
        EXPECT_EQ(followed, 1);
        EXPECT_EQ(writes.Commits(), 0u);
        EXPECT_TRUE(SaveCommit::IsPending());
        EXPECT_EQ(SaveService::LastMarkReason(), SaveReason::facilitySeat);
        SaveCommit::Tick(SaveCommit::DelaySeconds);
        EXPECT_EQ(writes.Commits(), 1u);
        const auto stored = rule_test::Stored();
        ASSERT_TRUE(stored.has_value());
        EXPECT_DOUBLE_EQ(stored->golds, gold - cost);
        int storedSeats = 0;
        for (const auto& f : stored->facilityDatas)
            if (f && f->key == "scratcher") storedSeats = f->seatLevel;
        EXPECT_EQ(storedSeats, c.seatLevel + 1);
    }
}

}  // namespace
