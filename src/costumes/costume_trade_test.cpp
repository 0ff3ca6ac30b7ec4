// Giving and returning parts: the refusals in their order, the stock and the cat's lists moving one
// unit at a time, the bonus preview, and no unit lost or doubled by a stale or repeated confirmation.
#include "costumes/costume_trade.h"

#include <gtest/gtest.h>

#include "costumes/cat_costume.h"
#include "foundation/game_data.h"
#include "foundation/quest_events.h"
#include "models/models.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/save_service.h"
#include "records/cat_data.h"
#include "testing/test_support.h"

using namespace engine;
using namespace costume_trade;

namespace {

class CostumeTradeTest : public engine::testing::ShippedContentTest {
protected:
    // The content tables and the catalogue port are in place before the save is loaded. The cat
    // starts at grade 2 with no parts, and the preview test depends on both. The load is checked
    // with EXPECT_TRUE because fatal assertions cannot be used in a constructor.
    CostumeTradeTest() {
        GameData::Instance()->Initialize();
        CostumeCataloguePort::Install(std::make_shared<CostumeCatalogueAnswers>());
        EXPECT_TRUE(PlayData::Load());
        cat = std::make_shared<CatData>("coco");
        cat->type = CatType::resident;
        cat->grade = 2;
    }
    // The result is used unchecked by the tests, so each key passed here must exist in the
    // catalogue.
    static const CostumePartData* Part(const std::string& key) { return CostumeData::Instance()->Find(key); }
    std::shared_ptr<CatData> cat;
};

TEST_F(CostumeTradeTest, TheRefusalsComeInTheirOrder) {
    const CostumePartData& cap = *Part("[deliverySet]cap");
    struct Case {
        CatCostumeTradeMode mode;
        bool withCat, catHas;
        int stock;
        Refusal expected;
    };
    const Case cases[] = {
        {CatCostumeTradeMode::Give, false, false, 1, Refusal::NoCat},
        {CatCostumeTradeMode::Receive, true, false, 1, Refusal::CatHasNot},
        {CatCostumeTradeMode::Receive, true, true, 0, Refusal::None},
        {CatCostumeTradeMode::Give, true, true, 0, Refusal::NoStock},
        {CatCostumeTradeMode::Give, true, true, 2, Refusal::CatHas},
        {CatCostumeTradeMode::Give, true, false, 1, Refusal::None},
    };
    for (const Case& c : cases) {
        CatData record("coco");
        if (c.catHas) record.costumes.push_back(cap.name);
        Wallet::GetCostumeItem(cap.name)->value = c.stock;
        EXPECT_EQ(CheckSelect(c.mode, c.withCat ? &record : nullptr, cap), c.expected)
            << static_cast<int>(c.mode) << " " << c.withCat << c.catHas << c.stock;
    }
    EXPECT_STREQ(RefusalText(Refusal::NoStock), "Haven't item!");
    EXPECT_STREQ(RefusalText(Refusal::CatHas), "HaveCostume");
}

TEST_F(CostumeTradeTest, GivingMovesOneUnitAndReturningPutsItBack) {
    Wallet::AddCostumeItem("[deliverySet]cap", 1, "test");
    Wallet::AddCostumeItem("topHat", 2, "test");
    int events = 0;
    const auto id = QuestEvents::Get().onAddCostume.Subscribe([&] { ++events; });
    const uint64_t saves = SaveService::CommitCount();
    const auto listed = CostumeData::Instance()->OpenItems();
    EXPECT_EQ(GiveList(listed).size(), 2u);
    EXPECT_EQ(Give(*cat, {Part("[deliverySet]cap"), Part("topHat")}),
              (std::vector<std::string>{"[deliverySet]cap", "topHat"}));
    EXPECT_EQ(events, 2);
    EXPECT_EQ(SaveService::CommitCount(), saves + 1) << "one save for the move";
    EXPECT_EQ(StockCount("[deliverySet]cap"), 0);
    EXPECT_NE(Wallet::FindCostumeItem("[deliverySet]cap"), nullptr) << "the record stays at 0";
    EXPECT_EQ(StockCount("topHat"), 1);
    EXPECT_EQ(cat->costumes, (std::vector<std::string>{"[deliverySet]cap", "topHat"}));
    EXPECT_EQ(cat->costumeNormalCount, 1);
    EXPECT_EQ(cat->costumeRareCount, 1);
    EXPECT_EQ(GiveList(listed).size(), 1u) << "the last cap is gone from the list";
    EXPECT_EQ(ReturnList(*cat, listed).size(), 2u);

    EXPECT_EQ(Return(*cat, nullptr, {Part("[deliverySet]cap")}), (std::vector<std::string>{"[deliverySet]cap"}));
    EXPECT_EQ(StockCount("[deliverySet]cap"), 1);
    EXPECT_EQ(cat->costumes, (std::vector<std::string>{"topHat"}));
    EXPECT_EQ(events, 2) << "returning fires no quest event";
    QuestEvents::Get().onAddCostume.Unsubscribe(id);
}

TEST_F(CostumeTradeTest, ReturningAWornPartTakesItOffTheLiveCatFirst) {
    models::RegisterModelTemplates();
    Wallet::AddCostumeItem("beret", 1, "test");
    Give(*cat, {Part("beret")});
    GameObject* root = GameObject::Create("Cat");
    GameObject* skin = models::BuildCat("coco");
    skin->transform()->SetParent(root->transform());
    CatCostume* costume = root->AddComponent<CatCostume>();
    costume->Init(cat, skin->transform()->Find("Model"));
    costume->ApplyCostume(CostumeCategory::Hat, "beret");
    ASSERT_EQ(costume->InstancesOf("beret").size(), 1u);
    Return(*cat, costume, {Part("beret")});
    EXPECT_TRUE(costume->InstancesOf("beret").empty());
    EXPECT_TRUE(cat->equippedCostumes.empty());
    EXPECT_TRUE(cat->costumes.empty());
    EXPECT_EQ(StockCount("beret"), 1);
}

// A stale or repeated confirmation: the cat has the part by now, the last unit is gone, or the part
// is twice in the selection. Each is skipped, and no unit leaves the stock for a part not given.
TEST_F(CostumeTradeTest, AStaleOrDoubledConfirmationTakesStockOnlyForPartsGiven) {
    Wallet::AddCostumeItem("beret", 1, "test");
    Wallet::AddCostumeItem("topHat", 3, "test");
    cat->costumes.push_back("topHat");  // given meanwhile (another window, an earlier tap)
    LogCapture log;
    EXPECT_EQ(Give(*cat, {Part("beret"), Part("beret"), Part("topHat")}), (std::vector<std::string>{"beret"}));
    EXPECT_EQ(StockCount("beret"), 0) << "never negative";
    EXPECT_EQ(StockCount("topHat"), 3) << "no unit taken for a part the cat holds";
    EXPECT_EQ(log.Count(LogLevel::Error, "AddCostume: already have"), 0) << "the cat is never asked twice";
    // The same confirmation run again gives nothing.
    EXPECT_TRUE(Give(*cat, {Part("beret")}).empty());
    EXPECT_EQ(StockCount("beret"), 0);
    // Returning a part the cat does not hold puts nothing into the stock.
    EXPECT_TRUE(Return(*cat, nullptr, {Part("[deliverySet]cap")}).empty());
    EXPECT_EQ(Wallet::FindCostumeItem("[deliverySet]cap"), nullptr);
}

TEST_F(CostumeTradeTest, ThePreviewAddsTheRaritysShareOrTwoBelowTheGrade) {
    // grade 2: a Special of grade 3 is above it, a Rare of grade 2 within it.
    const auto under = Preview(*cat, {Part("[royalSet]crown")}, false);
    // The cat owns nothing, so the bonus starts at 0, and the part above its grade adds only 2.
    EXPECT_FLOAT_EQ(under.before, 0);
    EXPECT_FLOAT_EQ(under.after, 2);
    EXPECT_TRUE(under.underGrade);
    cat->grade = 3;
    const auto special = Preview(*cat, {Part("[royalSet]crown")}, false);
    EXPECT_NEAR(special.after, 15, 1e-4);
    EXPECT_FALSE(special.underGrade);
    // Only the counters are set and the list of owned names stays empty, so the preview must work
    // from the counters. One normal and one rare part give 4 + 8 = 12; taking the rare one away
    // leaves 4.
    cat->costumeNormalCount = 1;
    cat->costumeRareCount = 1;
    const auto back = Preview(*cat, {Part("topHat")}, true);
    EXPECT_NEAR(back.before, 12, 1e-4);
    EXPECT_NEAR(back.after, 4, 1e-4);
    // The flag chooses the spacing: false gives "12%", true puts a space before the sign.
    EXPECT_EQ(PercentText(back.before, false), "12%");
    EXPECT_EQ(PercentText(0, true), "0 %");
    // One part in the last count, the one for parts above the grade, gives the same 2 as the first
    // preview.
    EXPECT_EQ(PercentText(BonusPercent(0, 0, 0, 1), true), "2 %");
}

}  // namespace
