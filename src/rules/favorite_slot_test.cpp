#include "rules/favorite_slot.h"
#include "player/wallet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/save_commit.h"
#include "records/facility_data.h"
#include "rules/rule_events.h"
#include "rules/rule_test_support.h"

namespace {

using rule_test::RuleTest;
using Keys = std::vector<std::string>;

class FavoriteSlotRuleTest : public RuleTest {
protected:
    // The handler counts the events raised, which lets a case tell one from none. The count lasts
    // through the whole test, so table cases that expect an event set it back to 0 first.
    FavoriteSlotRuleTest() {
        RuleEvents::Get().favoriteCatsChanged.Subscribe(
            [this](const std::shared_ptr<FacilityData>&) { ++followed; });
        facility = std::make_shared<FacilityData>("scratcher");
        facility->level = 2;
    }
    // Level and cats are set separately because the buy query goes by favoriteLevel and not by the
    // length of the list: a case can have level 10 with one cat.
    void Reset(int favoriteLevel, Keys cats) {
        facility->favoriteLevel = favoriteLevel;
        facility->favoriteCats = std::move(cats);
    }
    std::shared_ptr<FacilityData> facility;
    int followed = 0;
};

TEST_F(FavoriteSlotRuleTest, EachRefusalOfASlotKeepsTheSlotsAndTheGold) {
    EXPECT_EQ(rules::CanBuyFavoriteSlot(facility.get(), "coco", 0).refusal, Refusal::noRecord);
    EXPECT_EQ(rules::CanChangeFavoriteCat(facility.get(), "coco", "miso").refusal, Refusal::noRecord);
    ASSERT_TRUE(PlayData::Load());
    struct Case {
        const char* name;
        bool named;
        std::string cat;
        int level;
        double gold, price;
        Refusal refusal;
    };
    const Case cases[] = {
        {"no facility named", false, "coco", 2, 500, 10, Refusal::nothingNamed},
        {"no cat named", true, "", 2, 500, 10, Refusal::nothingNamed},
        {"every slot the facility can have open", true, "coco", 10, 500, 10, Refusal::atLimit},
        {"the game's four favourites chosen", true, "coco", 5, 500, 10, Refusal::atLimit},
        {"a coin short", true, "coco", 2, 9, 10, Refusal::notEnoughGold},
        {"no gold", true, "coco", 2, 0, 10, Refusal::notEnoughGold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.level, {"nabi"});
        Wallet::SetGold(c.gold);
        Settle();
        const std::shared_ptr<FacilityData> record = c.named ? facility : nullptr;
        EXPECT_EQ(rules::CanBuyFavoriteSlot(record.get(), c.cat, c.price).refusal, c.refusal);
        EXPECT_EQ(rules::BuyFavoriteSlot(record, c.cat, c.price).refusal, c.refusal);
        EXPECT_EQ(facility->favoriteLevel, c.level);
        EXPECT_EQ(facility->favoriteCats, Keys{"nabi"});
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), c.gold);
        EXPECT_FALSE(SaveService::IsMarked());
        EXPECT_EQ(followed, 0);
    }
}

TEST_F(FavoriteSlotRuleTest, ASlotIsPaidOpenedWithItsCatAndKeptInOneWriteWithinAMoment) {
    ASSERT_TRUE(PlayData::Load());
    PlayData::Data()->facilityDatas.push_back(facility);
    struct Case {
        const char* name;
        double price, gold;
    };
    const Case cases[] = {
        {"a paid slot", 10, 25}, {"exactly the price held", 10, 10}, {"the tutorial's free slot", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        followed = 0;
        Reset(2, {"nabi"});
        Wallet::SetGold(c.gold);
        Settle();
        ASSERT_TRUE(rules::CanBuyFavoriteSlot(facility.get(), "coco", c.price));
        ASSERT_TRUE(rules::BuyFavoriteSlot(facility, "coco", c.price));
        EXPECT_EQ(facility->favoriteLevel, 3);
        EXPECT_EQ(facility->favoriteCats, (Keys{"nabi", "coco"}));
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), c.gold - c.price);
        EXPECT_EQ(followed, 1);
        EXPECT_TRUE(SaveCommit::IsPending());
        EXPECT_EQ(SaveService::LastMarkReason(), SaveReason::favoriteSlot);
        SaveCommit::Tick(SaveCommit::DelaySeconds);
        const auto stored = rule_test::Stored();
        ASSERT_TRUE(stored.has_value());
        EXPECT_DOUBLE_EQ(stored->golds, c.gold - c.price);
        Keys storedCats;
        for (const auto& f : stored->facilityDatas)
            if (f && f->key == "scratcher") storedCats = f->favoriteCats;
        EXPECT_EQ(storedCats, (Keys{"nabi", "coco"}));
    }
}

TEST_F(FavoriteSlotRuleTest, ACatTakesAnothersSlotForNothing) {
    ASSERT_TRUE(PlayData::Load());
    struct Case {
        const char* name;
        bool named;
        std::string oldCat, cat;
        Refusal refusal;
        Keys after;
    };
    const Case cases[] = {
        {"no facility named", false, "nabi", "coco", Refusal::nothingNamed, {"nabi", "miso"}},
        {"no cat named", true, "nabi", "", Refusal::nothingNamed, {"nabi", "miso"}},
        {"the old cat is no favourite", true, "butter", "coco", Refusal::nothingNamed, {"nabi", "miso"}},
        {"nothing named as the old cat", true, "", "coco", Refusal::nothingNamed, {"nabi", "miso"}},
        {"the second slot changes", true, "miso", "coco", Refusal::none, {"nabi", "coco"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        followed = 0;
        Reset(3, {"nabi", "miso"});
        Wallet::SetGold(7);
        Settle();
        const std::shared_ptr<FacilityData> record = c.named ? facility : nullptr;
        EXPECT_EQ(rules::CanChangeFavoriteCat(record.get(), c.oldCat, c.cat).refusal, c.refusal);
        EXPECT_EQ(rules::ChangeFavoriteCat(record, c.oldCat, c.cat).refusal, c.refusal);
        EXPECT_EQ(facility->favoriteCats, c.after);
        EXPECT_EQ(facility->favoriteLevel, 3);
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 7);
        const bool done = c.refusal == Refusal::none;
        EXPECT_EQ(SaveService::IsMarked(), done);
        EXPECT_EQ(followed, done ? 1 : 0);
    }
}

}  // namespace
