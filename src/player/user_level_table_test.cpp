/*
 * Checks the curve at points worked out by hand, then the table built from it: positions, running
 * totals, a repeated build and a new engine. The table belongs to the engine and starts empty, so
 * the tests that need entries call InitExpTable themselves.
 */
#include "player/user_level_table.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace {

using UserLevelTableTest = engine::testing::EngineTest;

TEST_F(UserLevelTableTest, RequiredExperienceFollowsTheCurve) {
    struct Case {
        int level;
        int32_t exp;
    };
    // 1.05^0 + 1 + 9; 1.05 + 2 + 9 = 12.05; 1.05^9 + 19 = 20.55; 1.05^82 + 92 = 146.6.
    for (const Case c : {Case{1, 11}, Case{2, 12}, Case{10, 21}, Case{83, 147}})
        EXPECT_EQ(UserLevelData::RequiredExp(c.level), c.exp) << c.level;
}

TEST_F(UserLevelTableTest, TheTableHoldsEightyFiveLevelsAtTheirPositions) {
    EXPECT_EQ(UserLevelData::MaxLevelInfo(), nullptr);
    UserLevelData::InitExpTable();
    const auto& levels = UserLevelData::levels();
    // Two seed entries plus levels 2 to 84 make 85; ASSERT stops the test before the fixed indexes
    // below are read.
    ASSERT_EQ(levels.size(), 85u);
    int32_t total = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].level, static_cast<int32_t>(i));
        total += levels[i].requiredExp;
        EXPECT_EQ(levels[i].accumulatedExp, total) << i;
    }
    EXPECT_EQ(levels[0].requiredExp, 0);
    EXPECT_EQ(levels[1].requiredExp, 0);
    EXPECT_EQ(levels[2].requiredExp, 11);
    EXPECT_EQ(levels[3].requiredExp, 12);
    EXPECT_EQ(levels[3].accumulatedExp, 23);
    ASSERT_NE(UserLevelData::MaxLevelInfo(), nullptr);
    EXPECT_EQ(UserLevelData::MaxLevelInfo()->level, 84);
    // Level 84 is priced from level 83, which gives 147.
    EXPECT_EQ(UserLevelData::MaxLevelInfo()->requiredExp, UserLevelData::RequiredExp(83));
}

TEST_F(UserLevelTableTest, ASecondInitAppendsASecondRunAndTheLastLevelStaysAtEightyFour) {
    UserLevelData::InitExpTable();
    UserLevelData::InitExpTable();
    EXPECT_EQ(UserLevelData::levels().size(), 170u);
    EXPECT_EQ(UserLevelData::MaxLevelInfo()->level, 84);
    // Position 85 is where the second run begins, again at level 0, so position equals level only
    // in the first run.
    EXPECT_EQ(UserLevelData::levels()[85].level, 0);
}

TEST_F(UserLevelTableTest, AFreshEngineStartsWithAnEmptyTable) {
    UserLevelData::InitExpTable();
    ASSERT_FALSE(UserLevelData::levels().empty());
    // The old engine is destroyed before the new one is made, so the two never exist at once.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    EXPECT_TRUE(UserLevelData::levels().empty());
}

}  // namespace
