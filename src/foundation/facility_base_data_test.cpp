#include "foundation/facility_base_data.h"

#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "foundation/game_data.h"
#include "platform/core/log.h"
#include "testing/test_support.h"

namespace {

// The formulas' sources as a test sets them: the items held, the cats' bonus and the buff.
struct SetFormulaSources final : FacilityFormulaSources {
    std::map<std::string, int> items;
    float catBonus = 0;
    float buff = 1;
    float TotalCatGoldBonus() override { return catBonus; }
    float GoldBuffFactor() override { return buff; }
    // operator[] adds an unknown key with 0, so an item no test has set counts as not held.
    int InvenItemCount(const std::string& key) override { return items[key]; }
};

class FacilityBaseDataTest : public engine::testing::EngineTest {
protected:
    FacilityBaseDataTest() {
        row.key = "cafe";
        row.unlockCost = 100;
        row.goldEarningInterval = 5;
        row.costBase = 20;
        row.costLevelCoefficient = 6;
        row.costExpCoefficient = 10;
        row.costExpFactor = 1.08f;
        row.goldBase = 12;
        row.goldLevelCoefficient = 1.5f;
        row.goldExpCoefficient = 1;
        row.goldExpFactor = 1.05f;
        row.scorePoint = 0.25f;
        row.levelBonuses = {{"first", 10, 1.5f}, {"second", 25, 2.0f}};
        // The income test raises this shared coefficient to 2, so it is put back to 1 before each
        // test.
        GameData::Instance()->goldEarningCoefficient = 1;
        FacilityFormulaPort::Install(sources);
    }
    FacilityBaseData row;
    std::shared_ptr<SetFormulaSources> sources = std::make_shared<SetFormulaSources>();
    // Refers to the map inside `sources`, so `sources` must stay declared above it. Writing here
    // changes what the port answers.
    std::map<std::string, int>& items = sources->items;
};

TEST_F(FacilityBaseDataTest, TheUpgradePriceFollowsItsCurveInSinglePrecisionSteps) {
    // Level 1: the linear term is 0 and the power is 1.
    EXPECT_DOUBLE_EQ(row.GetUpgradeCost(1), 20.0 + 10.0);
    // Level 10 means nine steps above level 1. The products are float and only the sums are
    // double, as in GetUpgradeCost.
    const float n = 9.0f;
    const double expected =
        (20.0 + static_cast<double>(6.0f * n)) + static_cast<double>(10.0f * std::pow(1.08f, n));
    EXPECT_DOUBLE_EQ(row.GetUpgradeCost(10), expected);
}

TEST_F(FacilityBaseDataTest, ScorePointsRoundHalvesToTheEvenNeighbour) {
    struct Case {
        float scorePoint;
        int level;
        int points;
    };
    // 0.25 and 0.5 are exact in binary, so the halves are true ones: 0.25 x 18 = 4.5 gives 4, 0.25
    // x 14 = 3.5 gives 4, 0.25 x 10 = 2.5 gives 2 and 0.5 x 11 = 5.5 gives 6. The last two
    // products are whole.
    for (const Case& c : {Case{0.25f, 8, 4}, Case{0.25f, 4, 4}, Case{0.25f, 0, 2}, Case{0.5f, 1, 6},
                          Case{0.25f, 2, 3}, Case{1.0f, 5, 15}}) {
        row.scorePoint = c.scorePoint;
        EXPECT_EQ(row.GetScorePoints(c.level), c.points) << c.scorePoint << " x (" << c.level << " + 10)";
    }
}

TEST_F(FacilityBaseDataTest, MajorLevelsAtTenAndTwentyFive) {
    struct Case {
        int level;
        std::pair<int, int> section;
        float accumulated, current, next;
        int bonusLevel;
    };
    // Levels 9 and 10, then 24 and 25, stand on either side of a threshold. At 25 the accumulated
    // bonus is 1.5 x 2 = 3, and with no next level the next bonus is 1 and the section ends in -1.
    for (const Case& c : {Case{1, {1, 10}, 1, 1, 1.5f, 0}, Case{9, {1, 10}, 1, 1, 1.5f, 0},
                          Case{10, {10, 25}, 1.5f, 1.5f, 2, 1}, Case{24, {10, 25}, 1.5f, 1.5f, 2, 1},
                          Case{25, {25, -1}, 3, 2, 1, 2}, Case{80, {25, -1}, 3, 2, 1, 2}}) {
        EXPECT_EQ(row.GetNextBonusLevelSection(c.level), c.section) << c.level;
        EXPECT_FLOAT_EQ(row.GetAccumulatedGoldBonus(c.level), c.accumulated) << c.level;
        EXPECT_FLOAT_EQ(row.GetCurrentGoldBonus(c.level), c.current) << c.level;
        EXPECT_FLOAT_EQ(row.GetNextGoldBonus(c.level), c.next) << c.level;
        EXPECT_EQ(row.GetCurrentBonusLevel(c.level), c.bonusLevel) << c.level;
    }
    EXPECT_EQ(row.GetMaxBonusLevel(), 2);
}

TEST_F(FacilityBaseDataTest, ARowWithoutMajorLevels) {
    row.levelBonuses.clear();
    EXPECT_FLOAT_EQ(row.GetAccumulatedGoldBonus(50), 1);
    EXPECT_FLOAT_EQ(row.GetCurrentGoldBonus(50), 1);
    EXPECT_FLOAT_EQ(row.GetNextGoldBonus(50), 1);
    // With no major level the section is {1, 1}, not the open {level, -1} of a row past its last
    // one.
    EXPECT_EQ(row.GetNextBonusLevelSection(50), (std::pair<int, int>{1, 1}));
    EXPECT_EQ(row.GetMaxBonusLevel(), 0);
}

TEST_F(FacilityBaseDataTest, IncomeMultipliesTheCurveAndAddsTheFlatAddOnBonusOutside) {
    // Level 12 is eleven steps above level 1 and past the major level at 10, hence the 1.5 in the
    // expected income.
    const float n = 11.0f;
    const float base = (12.0f + 1.5f * n) + 1.0f * std::pow(1.05f, n);
    EXPECT_DOUBLE_EQ(row.GetGoldsEarningPerSecondWithoutTemporaryBonus(12),
                     static_cast<double>(0.0f + (((1.5f * base) * 1.0f) * 1.0f) / 10.0f));
    // Cats and decorations add a fraction; two S1 items and one S2 item add 0.9 gold per second that
    // nothing multiplies.
    sources->catBonus = 0.25f;
    GameData::Instance()->goldEarningCoefficient = 2;
    items["cafeS1"] = 2;
    items["cafeS2"] = 1;
    EXPECT_FLOAT_EQ(row.GetSpecialAddOnBonus(), 0.9f);
    const float x = (((1.5f * base) * 2.0f) * 1.25f) / 10.0f;
    EXPECT_DOUBLE_EQ(row.GetGoldsEarningPerSecondWithoutTemporaryBonus(12), static_cast<double>(0.9f + x));
}

TEST_F(FacilityBaseDataTest, TheGoldBuffDoublesIncomeAddOnBonusIncluded) {
    items["cafeS1"] = 1;
    // Taken while the buff factor is 1, so it equals the income without the buff and serves as the
    // base for the doubled figures. The interval figure adds the row's 5 seconds.
    const double plain = row.GetGoldsEarningPerSecond(3);
    EXPECT_DOUBLE_EQ(plain, row.GetGoldsEarningPerSecondWithoutTemporaryBonus(3));
    sources->buff = 2.0f;
    EXPECT_DOUBLE_EQ(row.GetGoldsEarningPerSecond(3), plain * 2);
    EXPECT_DOUBLE_EQ(row.GetGoldsEarningPerInterval(3), plain * 2 * 5);
}

TEST_F(FacilityBaseDataTest, WithoutAddOnItemsTheFlatBonusIsZero) {
    items["cafeS3"] = 4;  // not one of the two
    items["cafeS1"] = 0;
    EXPECT_FLOAT_EQ(row.GetSpecialAddOnBonus(), 0);
    EXPECT_EQ(FacilityBaseData::SpecialAddOnItemKey("cafe", 2), "cafeS2");
}

TEST_F(FacilityBaseDataTest, TheCloudPreviewReadsTheSavesFiguresAndShipsEarnNothingThere) {
    FacilitySaveFigures save;
    save.catGoldBonus = 0.5f;
    save.decoGoldBonus = 0.25f;
    // Only S2 is held, one piece, so the flat part is 0.3. The curve part is 13 x 1.75 / 10 =
    // 2.275.
    save.invenItemCount = [](const std::string& key) { return key == "cafeS2" ? 1 : 0; };
    const float n = 0.0f;
    const float base = (12.0f + 1.5f * n) + 1.0f * std::pow(1.05f, n);
    const float x = (((1.0f * base) * 1.0f) * ((0.5f + 1.0f) + 0.25f)) / 10.0f;
    EXPECT_DOUBLE_EQ(row.GetGoldsEarningPerSecondWithoutTemporaryBonusForCloud(save, 1),
                     static_cast<double>(0.3f + x));
    // The save still carries both bonuses; the ship keys alone bring the result to 0.
    for (const char* ship : {"ship01", "ship02"}) {
        row.key = ship;
        EXPECT_EQ(row.GetGoldsEarningPerSecondWithoutTemporaryBonusForCloud(save, 1), 0) << ship;
    }
    // The live income makes no such exception.
    EXPECT_GT(row.GetGoldsEarningPerSecondWithoutTemporaryBonus(1), 0);
}

// One formula: the live income, and a save record with the same bonus and items, give one figure at
// every level (the buff aside).
TEST_F(FacilityBaseDataTest, TheLiveIncomeAndASavesIncomeAreOneFormula) {
    sources->catBonus = 0.5f;
    sources->buff = 2.0f;
    items["cafeS1"] = 3;
    FacilitySaveFigures save;
    save.catGoldBonus = 0.5f;
    save.invenItemCount = [](const std::string& key) { return key == "cafeS1" ? 3 : 0; };
    for (int level : {1, 9, 10, 24, 25, 60}) {
        EXPECT_DOUBLE_EQ(row.GetGoldsEarningPerSecondWithoutTemporaryBonusForCloud(save, level),
                         row.GetGoldsEarningPerSecondWithoutTemporaryBonus(level))
            << level;
        EXPECT_DOUBLE_EQ(row.GetGoldsEarningPerSecond(level), row.IncomePerSecond(level, row.LiveBonuses(true)));
    }
}

TEST_F(FacilityBaseDataTest, TheAuthoringTextsConvertIntoTheirArrays) {
    // The blank before 300 shows that a piece may have leading blanks.
    row.specialUpgradeCost = "1.5,20, 300";
    row.seatNumberUpgradeCost = "5,15";
    row.favoriteCatUpgradeCost = "";
    row.favoriteCatUpgradeCosts = {7};
    ASSERT_TRUE(row.Initialize());
    EXPECT_EQ(row.specialUpgradeCosts, (std::vector<double>{1.5, 20, 300}));
    EXPECT_EQ(row.addSeatCosts, (std::vector<int>{5, 15}));
    EXPECT_EQ(row.favoriteCatUpgradeCosts, std::vector<int>{7});  // an empty text keeps the stored list

    // Each text fails for its own reason: an empty middle piece, an empty last piece, no digits,
    // and a fraction in an integer list. The seats converted earlier must survive each refusal.
    for (const char* bad : {"5,,6", "5,", "five", "1.5"}) {
        engine::LogCapture log;
        row.seatNumberUpgradeCost = bad;
        EXPECT_FALSE(row.Initialize()) << bad;
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "seatNumberUpgradeCost"), 1) << bad;
        EXPECT_EQ(row.addSeatCosts, (std::vector<int>{5, 15})) << bad;
    }
    // A price beyond any number the game holds, or no number at all, is refused the same way.
    row.seatNumberUpgradeCost = "5,15";
    // strtod reads all four without complaint, the first two as infinities, so the refusal rests
    // on the check for a finite number.
    for (const char* bad : {"1e999", "-1e999", "nan", "inf"}) {
        engine::LogCapture log;
        row.specialUpgradeCost = bad;
        EXPECT_FALSE(row.Initialize()) << bad;
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "specialUpgradeCost"), 1) << bad;
        EXPECT_EQ(row.specialUpgradeCosts, (std::vector<double>{1.5, 20, 300})) << bad;
    }
}

}  // namespace
