#include "rules/box_draw.h"
#include "player/wallet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/game_data.h"
#include "foundation/reward_box_data.h"
#include "rules/rule_events.h"
#include "rules/rule_test_support.h"

namespace {

using rule_test::Held;
using rule_test::RuleTest;
using rule_test::SetHeld;
using rule_test::WriteCount;

class BoxDrawRuleTest : public RuleTest {
protected:
    // The listener keeps the size of each reported draw, so the list tells both how many events
    // came and how many rewards each carried.
    BoxDrawRuleTest() {
        RuleEvents::Get().boxDrawn.Subscribe([this](const std::string&, const std::vector<RewardBoxData>& r) {
            drawnCalls.push_back(r.size());
        });
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failed load
        // is reported with EXPECT_TRUE.
        EXPECT_TRUE(PlayData::Load());
    }
    // Works on a copy of the catalogue row, so the test's price does not reach the catalogue. The
    // id must exist there, because the lookup's result is dereferenced directly.
    static ShopProductData Box(const char* id, int price) {
        ShopProductData row = *GameData::FindShopProduct(id);
        row.price = price;
        return row;
    }
    std::vector<size_t> drawnCalls;
};

TEST(BoxDrawCost, IsWorkedInSinglePrecisionAndCutTowardZero) {
    struct Case {
        int price, count;
        bool discount, daily;
        int cost;
    };
    // The row with 25 shows the cut, 12.5 to 12, and the last row both reductions at once: 10 x 31
    // x 0.5 = 155. A price of 0 stays 0.
    const Case cases[] = {
        {30, 1, false, false, 30}, {30, 11, true, false, 300}, {25, 1, false, true, 12},
        {30, 1, false, true, 15},  {0, 11, true, false, 0},    {31, 11, true, true, 155},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::BoxDrawCost(c.price, c.count, c.discount, c.daily), c.cost)
            << c.price << " x " << c.count << (c.discount ? " discounted" : "") << (c.daily ? " daily" : "");
}

// With 300 gems and a box at 30, an eleven-draw leaves no gems, eleven draws in one write and the
// mileage eleven up.
TEST_F(BoxDrawRuleTest, AnElevenDrawIsPaidOnceAndKeptByOneWrite) {
    const ShopProductData box = Box(rules::RareLuckyBox, 30);
    Wallet::SetGem(300);
    PlayData::Data()->mileage = 4;
    Settle();
    const WriteCount writes;
    rules::BoxDraw draw;
    draw.count = 11;
    draw.gemCost = rules::BoxDrawCost(box.price, 11, true, false);
    draw.gemReason = "In app purchase: " + box.ID;
    std::vector<RewardBoxData> rewards;
    ASSERT_TRUE(rules::DrawBox(box, draw, &rewards));
    EXPECT_EQ(Wallet::Gems().Value(), 0);
    EXPECT_EQ(rewards.size(), 11u);
    for (const auto& r : rewards) EXPECT_EQ(r.ID, box.ID);
    EXPECT_EQ(PlayData::Data()->mileage, 15);
    EXPECT_EQ(writes.Commits(), 1u) << "the last draw's mileage is in the one write";
    EXPECT_EQ(SaveService::LastCommitReason(), SaveReason::boxDraw);
    EXPECT_FALSE(SaveService::IsMarked());
    EXPECT_EQ(drawnCalls, std::vector<size_t>{11});
    const auto stored = rule_test::Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->gems, 0);
    EXPECT_EQ(stored->mileage, 15);
}

TEST_F(BoxDrawRuleTest, ARefusedDrawChangesNothing) {
    const ShopProductData box = Box(rules::RareLuckyBox, 30);
    ShopProductData noBox = box;
    noBox.ID = "no_such_box";
    struct Case {
        const char* name;
        const ShopProductData* row;
        int gems, cost, tickets;
        bool ticket;
        Refusal refusal;
    };
    const Case cases[] = {
        {"a gem short", &box, 299, 300, 0, false, Refusal::notEnoughGems},
        {"no reward box", &noBox, 300, 300, 0, false, Refusal::nothingNamed},
        {"no ticket", &box, 0, 0, 0, true, Refusal::notEnoughItems},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wallet::SetGem(c.gems);
        SetHeld(GameData::adTicket, c.tickets);
        PlayData::Data()->mileage = 0;
        Settle();
        const WriteCount writes;
        rules::BoxDraw draw;
        draw.count = 11;
        draw.gemCost = c.cost;
        draw.spendAdTicket = c.ticket;
        EXPECT_EQ(rules::DrawBox(*c.row, draw).refusal, c.refusal);
        EXPECT_EQ(Wallet::Gems().Value(), c.gems);
        EXPECT_EQ(PlayData::Data()->mileage, 0);
        EXPECT_EQ(writes.Commits(), 0u);
    }
    EXPECT_TRUE(drawnCalls.empty());
}

TEST_F(BoxDrawRuleTest, TheFreeBoxSpendsItsTicketStartsItsCooldownAndFillsNoMileage) {
    const ShopProductData* free = GameData::FindShopProduct(GameData::FreeLuckyBox);
    ASSERT_TRUE(free);
    SetHeld(GameData::adTicket, 1);
    Settle();
    const WriteCount writes;
    rules::BoxDraw draw;
    // The count stays at its default of 1 and the gem cost at 0, so the ticket is the whole
    // payment.
    draw.spendAdTicket = true;
    // The finish lies an hour ahead on the server's clock, so the free reward must be unavailable
    // when asked right after the draw.
    draw.freeCooldownFinish = PlayData::ServerUtcNow().AddHours(1).ticks;
    ASSERT_TRUE(rules::DrawBox(*free, draw));
    EXPECT_EQ(Held(GameData::adTicket), 0);
    EXPECT_FALSE(PlayData::CanGetFreeReward());
    // The free box has an ID of its own, which matches neither of the two that DrawBox counts.
    EXPECT_EQ(PlayData::Data()->mileage, 0);
    EXPECT_EQ(PlayData::Data()->costumeMileage, 0);
    EXPECT_EQ(writes.Commits(), 1u);
}

TEST_F(BoxDrawRuleTest, TheDailyDrawClearsItsFlagAndTheCostumeBoxFillsItsOwnMileage) {
    const ShopProductData box = Box(rules::CostumeBox, 25);
    PlayData::Data()->isDailyCostumeGachaAvailable = true;
    Wallet::SetGem(12);
    Settle();
    rules::BoxDraw draw;
    draw.gemCost = rules::BoxDrawCost(box.price, 1, false, true);
    draw.useDailyCostumeDraw = true;
    ASSERT_TRUE(rules::DrawBox(box, draw));
    EXPECT_EQ(Wallet::Gems().Value(), 0);
    EXPECT_FALSE(PlayData::Data()->isDailyCostumeGachaAvailable);
    EXPECT_EQ(PlayData::Data()->costumeMileage, 1);
    EXPECT_EQ(PlayData::Data()->mileage, 0);
}

// At twice the limit, the reward leaves one limit's worth, and is there again at once against the
// next level's limit.
TEST_F(BoxDrawRuleTest, TheMileageRewardTakesOneLimitsWorth) {
    GameData* data = GameData::Instance();
    SaveData* save = PlayData::Data();
    // The limits of levels 0 and 1 are read from the game data, so the test holds when the table's
    // numbers change.
    const int first = data->CurrentMaxMileage(0);
    const int second = data->CurrentMaxMileage(1);
    // Enough for exactly two rewards: the first takes the limit of level 0 and leaves that of
    // level 1, the second leaves 0, and a third try is refused.
    save->mileage = first + second;
    Settle();
    EXPECT_EQ(rules::CanTakeMileageReward().refusal, Refusal::none);
    RewardBoxData reward;
    ASSERT_TRUE(rules::TakeMileageReward(&reward));
    EXPECT_EQ(reward.ID, "mileage");
    EXPECT_EQ(save->mileage, second);
    EXPECT_EQ(save->mileageLevel, 1);
    // Called without a place for the reward, which also covers the default null argument.
    ASSERT_TRUE(rules::TakeMileageReward());
    EXPECT_EQ(save->mileage, 0);
    EXPECT_EQ(save->mileageLevel, 2);
    EXPECT_EQ(rules::TakeMileageReward().refusal, Refusal::notReady);
    const auto stored = rule_test::Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->mileageLevel, 2);
}

// With no mileage part to give, the costume mileage is left as it is (it was once taken first and
// lost).
TEST_F(BoxDrawRuleTest, TheCostumeMileageRewardLooksForAPartBeforeTakingTheMileage) {
    SaveData* save = PlayData::Data();
    const int limit = GameData::Instance()->CurrentMaxCostumeMileage(0);
    save->costumeMileage = limit;
    Settle();
    const WriteCount writes;
    EXPECT_EQ(rules::TakeCostumeMileageReward({}).refusal, Refusal::nothingNamed);
    EXPECT_EQ(save->costumeMileage, limit);
    EXPECT_EQ(save->costumeMileageLevel, 0);
    EXPECT_EQ(writes.Commits(), 0u);

    RewardBoxData reward;
    ASSERT_TRUE(rules::TakeCostumeMileageReward({"hat_mileage_01"}, &reward));
    EXPECT_EQ(save->costumeMileage, 0);
    EXPECT_EQ(save->costumeMileageLevel, 1);
    ASSERT_TRUE(reward.costumeDic.Find("hat_mileage_01"));
    EXPECT_EQ(*reward.costumeDic.Find("hat_mileage_01"), 1);
    ASSERT_TRUE(Wallet::FindCostumeItem("hat_mileage_01"));
    EXPECT_EQ(writes.Commits(), 1u);
}

}  // namespace
