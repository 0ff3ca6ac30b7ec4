/*
 * Checks reward lookup, random prizes and record arithmetic against small tables built in memory.
 * The fixture fills the item and grade data and both box tables, so a test that asks for a reward
 * by key runs the whole path: the row is copied, its random box drawn and the prize added to the
 * copy. Other tests build a record or a box by hand and check one operation on it. Since draws are
 * random, checks rest on ranges, wide margins or boxes with a single prize kind.
 */
#include "foundation/reward_box_data.h"

#include <map>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "foundation/costume_catalogue_port.h"
#include "foundation/game_data.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "testing/test_support.h"

namespace {

class RewardBoxTest : public engine::testing::EngineTest {
protected:
    RewardBoxTest() {
        // A Rare cat item for the full-item prize, an add-on, and the invite costs of the three grades.
        GameData* data = GameData::Instance();
        InvenItemInfo wool;
        wool.name = "woolBall_00";
        wool.grade = Grade::Rare;
        wool.category = InvenItemCategory::CatItem;
        wool.isOpen = true;
        wool.isRandomBox = true;
        InvenItemInfo addOn;
        addOn.name = "lantern_addon";
        addOn.category = InvenItemCategory::FacilityAddOn;
        data->invenItems = {wool, addOn};
        data->catGradeStatDatas.assign(3, CatGradeStatData{});
        for (int i = 0; i < 3; ++i) {
            // The index doubles as the grade value, so Rare, expected to cost 5, is the row at
            // index 1: 3 + 2 * 1.
            data->catGradeStatDatas[static_cast<size_t>(i)].grade = static_cast<Grade>(i);
            data->catGradeStatDatas[static_cast<size_t>(i)].inviteItemCost = 3 + 2 * i;  // 3, 5, 7
        }

        // Each box holds one prize kind with weight 1 and a sum of 1, so the kind drawn is
        // certain; in this box only the amount varies.
        RandomBoxData churuBox;
        churuBox.ID = "churuBox";
        churuBox.churuCount_min = 3;
        churuBox.churuCount_max = 6;
        churuBox.ratioDict.Add(RandomItems::churu, 1);
        churuBox.sum = 1;
        RandomBoxData costumeBox;
        costumeBox.ID = "costumeBox";
        costumeBox.costumeCount = 1;
        costumeBox.ratioDict.Add(RandomItems::costume_Rare, 1);
        costumeBox.sum = 1;
        // catItemCount stays 0 here: the size of a full-item prize must come from the grade's
        // invite cost, not from the box.
        RandomBoxData itemBox;
        itemBox.ID = "itemBox";
        itemBox.ratioDict.Add(RandomItems::catItem_RareFull, 1);
        itemBox.sum = 1;
        RandomBoxData::InitTable({churuBox, costumeBox, itemBox});

        // The costume stands both as authoring text and in the map, so a test can tell that a
        // lookup copies the map and drops the text.
        RewardBoxData daily;
        daily.ID = "DailyQuestReward_completeAll";
        daily.gem = 5;
        daily.randomBox = "churuBox";
        daily.costume = {"hat_01#1"};
        daily.AddCostumeItem("hat_01", 1);
        // This row and the next two start as copies of daily, so gem 5 and one hat_01 are their
        // fixed contents and only the key and the random box differ.
        RewardBoxData costume = daily;
        costume.ID = "costume_box_01";
        costume.randomBox = "costumeBox";
        RewardBoxData broken = daily;
        broken.ID = "broken";
        broken.randomBox = "noSuchBox";
        RewardBoxData full = daily;
        full.ID = "fullBox";
        full.randomBox = "itemBox";
        RewardBoxData search;
        search.ID = "decoResourceSearchResult_success_great_wood";
        search.gold = 1;
        RewardBoxData::InitTable({daily, costume, broken, full, search});
    }
};

TEST_F(RewardBoxTest, FindGivesAFreshCopyWithItsOwnDrawEveryTime) {
    engine::Random::Seed(7);
    auto a = RewardBoxData::Find("DailyQuestReward_completeAll");
    auto b = RewardBoxData::Find("DailyQuestReward_completeAll");
    ASSERT_TRUE(a && b);
    for (const auto* r : {&*a, &*b}) {
        EXPECT_GE(r->churu, 3);
        EXPECT_LT(r->churu, 6);
        EXPECT_EQ(r->gem, 5);
        EXPECT_TRUE(r->costume.empty());  // the authoring texts are not copied
        EXPECT_EQ(*r->costumeDic.Find("hat_01"), 1);
    }
    // Changes to one copy must reach neither the other copy nor the table row.
    a->gem = 99;
    a->AddCostumeItem("hat_01", 4);
    EXPECT_EQ(b->gem, 5);
    EXPECT_EQ(*b->costumeDic.Find("hat_01"), 1);
    // The base class lookup gives the stored row itself, without a draw; its churu is still 0
    // because the prizes went to the copies.
    const RewardBoxData* row = DataTable<RewardBoxData>::Find("DailyQuestReward_completeAll");
    EXPECT_EQ(row->churu, 0);
    EXPECT_EQ(row->gem, 5);
}

TEST_F(RewardBoxTest, ChuruPrizeStaysBelowTheUpperBound) {
    // The upper bound is exclusive: with 3 and 6 a draw gives 3, 4 or 5. 200 draws make it very
    // unlikely that one of them is missed.
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(RewardBoxData::Find("DailyQuestReward_completeAll")->churu);
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
}

TEST_F(RewardBoxTest, AMissingKeyAnswersNothingWithAWarning) {
    engine::LogCapture log;
    EXPECT_FALSE(RewardBoxData::Find("nope"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "nope is not in RewardBoxData"), 1);
}

TEST_F(RewardBoxTest, APrizeWithoutCandidateOrBoxIsLeftOutButTheFixedContentsStay) {
    engine::LogCapture log;
    auto noCandidate = RewardBoxData::Find("costume_box_01");  // no costume catalogue installed
    ASSERT_TRUE(noCandidate);
    // Just hat_01 from the row: the failed costume draw added no entry.
    EXPECT_EQ(noCandidate->costumeDic.Count(), 1);
    EXPECT_EQ(noCandidate->gem, 5);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no candidate"), 1);

    auto noBox = RewardBoxData::Find("broken");
    ASSERT_TRUE(noBox);
    EXPECT_EQ(noBox->gem, 5);
    EXPECT_EQ(noBox->churu, 0);
    EXPECT_GE(log.Count(engine::LogLevel::Error, "noSuchBox"), 1);

    // Answers one key for Rare and none for other grades, so the costume_Rare prize can only be
    // cape_rare.
    struct CapeCatalogue final : CostumeCatalogue {
        std::optional<CostumePart> PartOf(const std::string&) override { return std::nullopt; }
        std::vector<std::string> RandomBoxGroup(Grade g) override {
            return g == Grade::Rare ? std::vector<std::string>{"cape_rare"} : std::vector<std::string>{};
        }
    };
    // Must come after the first lookup, which needs the catalogue to be absent.
    CostumeCataloguePort::Install(std::make_shared<CapeCatalogue>());
    auto withCatalogue = RewardBoxData::Find("costume_box_01");
    EXPECT_EQ(*withCatalogue->costumeDic.Find("cape_rare"), 1);
}

TEST_F(RewardBoxTest, AFullItemPrizeGivesTheInviteCostOfItsGrade) {
    // The box's prize is a full set of Rare items: as many as inviting a Rare cat costs (5).
    auto reward = RewardBoxData::Find("fullBox");
    ASSERT_TRUE(reward);
    // Stops the test on a missing item, since the next check dereferences the pointer.
    ASSERT_NE(reward->invenItemDic.Find("woolBall_00"), nullptr);
    EXPECT_EQ(*reward->invenItemDic.Find("woolBall_00"), 5);
    EXPECT_EQ(reward->gem, 5);  // the fixed contents stay
}

TEST_F(RewardBoxTest, PickItemWalksTheWeightsInStoredOrderSkippingZero) {
    RandomBoxData box;
    // The zero weight stands first, where a walk that failed to skip it would pick it.
    box.ratioDict.Add(RandomItems::churu, 0);
    box.ratioDict.Add(RandomItems::gold, 5);
    box.ratioDict.Add(RandomItems::costume_Rare, 5);
    box.sum = 10;
    std::map<RandomItems, int> counts;
    for (int i = 0; i < 400; ++i) counts[box.PickItem()]++;
    EXPECT_EQ(counts.count(RandomItems::churu), 0u);
    // Weights 5 and 5 out of 10 give about 200 of the 400 draws each, so 100 leaves a wide margin.
    EXPECT_GT(counts[RandomItems::gold], 100);
    EXPECT_GT(counts[RandomItems::costume_Rare], 100);

    box.sum = 20;  // more than the weights: some draws fail
    engine::LogCapture log;
    int failed = 0;
    // Weights cover 10 of the 20, so about half the draws fall past them; each one must log
    // exactly one error.
    for (int i = 0; i < 200; ++i) failed += box.PickItem() == RandomItems::none;
    EXPECT_GT(failed, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "PickItem() failed."), failed);
}

TEST_F(RewardBoxTest, AllItemsListsMapsThenAmountsInOrder) {
    RewardBoxData r;
    r.catnip = 5;
    // Amounts of zero are listed too, so an otherwise empty record still gives nine lines.
    EXPECT_EQ(r.ToString(),
              "gold: 0\ngoldSecond: 0\ngem: 0\nadTicket: 0\nchuru: 0\ncatnip: 5\nseasonEventPass: 0\n"
              "seasonEventPoint: 0\nsandGlass: 0\n");
    r.AddInvenItem("woolBall_00", 2);
    r.AddInvenItem("woolBall_00", 3);
    r.AddInvenItem("churu", 4);
    r.churu = 1;
    auto all = r.AllItems();
    EXPECT_EQ(all.Keys().front(), "woolBall_00");
    EXPECT_EQ(*all.Find("woolBall_00"), 5);
    EXPECT_EQ(*all.Find("churu"), 5);  // an item keyed like a counted item is summed
    // woolBall_00 plus the nine amounts; the churu item shares its entry with the churu amount, 4
    // + 1 = 5.
    EXPECT_EQ(all.Count(), 10);
    // Both churu and catnip are set; churu comes first in the choice of image.
    EXPECT_EQ(r.RewardImageKey(), "Resource.churu");
}

TEST_F(RewardBoxTest, InitItemsBuildsTheMapsFromTheAuthoringTexts) {
    RewardBoxData r;
    // "bad" has no "#count" part: it logs an error, and the other entries are still built.
    r.catItem = {"woolBall_00#20", "fish#3", "bad"};
    r.costume = {"hat_01#1"};
    engine::LogCapture log;
    r.InitItems();
    EXPECT_EQ(*r.invenItemDic.Find("woolBall_00"), 20);
    EXPECT_EQ(*r.invenItemDic.Find("fish"), 3);
    EXPECT_EQ(*r.costumeDic.Find("hat_01"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "bad"), 1);
}

TEST_F(RewardBoxTest, ResourceSearchBoxesAreNamedByResultAndResource) {
    auto r = RewardBoxData::GetResourceRewardData(DecoResource::wood, SearchResult::success_great);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ID, "decoResourceSearchResult_success_great_wood");
}

TEST_F(RewardBoxTest, PlusAddsAmountsAndKeepsThePassAFlag) {
    RewardBoxData a, b;
    a.gold = 1;
    a.seasonEventPass = 1;
    b.gold = 2;
    b.seasonEventPass = 1;
    b.catItem = {"x#1"};
    // The sum is written into the left operand, so the result can be dropped. The gold adds up to
    // 1 + 2 = 3, while two passes stay 1.
    a + b;
    EXPECT_EQ(a.gold, 3);
    EXPECT_EQ(a.seasonEventPass, 1);
    EXPECT_EQ(a.catItem.size(), 1u);
}

}  // namespace
