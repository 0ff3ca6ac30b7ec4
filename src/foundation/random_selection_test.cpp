/*
 * Tests weighted picks and the cumulative probability table. Exact draws are passed in to check
 * the boundaries, and captured logs confirm that each refusal or empty pick warns.
 */
#include "foundation/random_selection.h"

#include <map>

#include <gtest/gtest.h>

#include "foundation/game_enums.h"
#include "platform/core/log.h"
#include "testing/test_support.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

class RandomSelectionTest : public engine::testing::EngineTest {};

TEST_F(RandomSelectionTest, WeightedWalkThresholds) {
    const std::vector<WeightedEntity<char>> list{{'a', 1}, {'b', 0}, {'c', 3}};
    // The running totals are 1 for 'a' and 4 for 'c', with 'b' skipped, so draw 0 gives 'a' and
    // draws 1 to 3 give 'c'.
    EXPECT_EQ(RandomExtensions::PickWeighted(list, 0), 'a');
    for (int r : {1, 2, 3}) EXPECT_EQ(RandomExtensions::PickWeighted(list, r), 'c') << r;
    // A fixed seed keeps the 400 draws the same on each run.
    engine::Random::Seed(7);
    std::map<char, int> counts;
    for (int i = 0; i < 400; ++i) ++counts[*RandomExtensions::GetRandom(list)];
    EXPECT_EQ(counts['b'], 0) << "a weight of 0 is never chosen";
    EXPECT_GT(counts['c'], counts['a']);
}

TEST_F(RandomSelectionTest, EmptyListsAndZeroWeightsGiveNothing) {
    LogCapture logs;
    EXPECT_FALSE(RandomExtensions::GetRandom(std::vector<int>{}).has_value());
    EXPECT_FALSE(RandomExtensions::GetRandom(std::vector<WeightedEntity<int>>{}).has_value());
    EXPECT_FALSE(RandomExtensions::GetRandom(std::vector<WeightedEntity<int>>{{1, 0}, {2, 0}}).has_value());
    // One warning comes from each of the three failed picks above.
    EXPECT_EQ(logs.Count(LogLevel::Warning), 3);
    EXPECT_EQ(RandomExtensions::GetRandom(std::vector<int>{42}), 42);
}

TEST_F(RandomSelectionTest, ProbabilityTableThresholds) {
    RandomGenerator<Grade> visit;
    EXPECT_TRUE(visit.Add(Grade::Normal, 0.6f));
    EXPECT_TRUE(visit.Add(Grade::Rare, 0.3f));
    // A chance of 0 takes the rest, so the thresholds are 0.6, about 0.9 and 1.
    EXPECT_TRUE(visit.Add(Grade::Special, 0));
    struct Case {
        float draw;
        Grade grade;
    };
    // A draw equal to a threshold belongs to the next item, so 0.6 is already Rare. Draw 1.0 has
    // no threshold above it and falls back to the last item.
    for (const Case& c : {Case{0.0f, Grade::Normal}, Case{0.59f, Grade::Normal}, Case{0.6f, Grade::Rare},
                          Case{0.95f, Grade::Special}, Case{1.0f, Grade::Special}})
        EXPECT_EQ(visit.Get(c.draw), c.grade) << c.draw;

    RandomGenerator<char> ab;
    ab.Add('A', 0.5f);
    ab.Add('B', 0);
    EXPECT_EQ(ab.Get(0.5f), 'B');
    EXPECT_EQ(ab.Get(0.49f), 'A');
}

TEST_F(RandomSelectionTest, ProbabilityTableRefusals) {
    RandomGenerator<int> table;
    LogCapture logs;
    EXPECT_TRUE(table.Add(1, 0.7f));
    // 0.7 + 0.4 exceeds 1, and the refusal leaves the sum at 0.7.
    EXPECT_FALSE(table.Add(2, 0.4f));
    EXPECT_EQ(logs.Count(LogLevel::Warning, "cannot assign possibility! check value again"), 1);
    EXPECT_EQ(table.Get(0.1f), 1);
    EXPECT_EQ(table.Get(0.9f), 1) << "at or past the largest threshold: its item";
    // 0.7 + 0.1 still fits, so this refusal comes from the duplicate check.
    EXPECT_FALSE(table.Add(1, 0.1f));
    EXPECT_EQ(logs.Count(LogLevel::Warning, "1 already in table!"), 1);

    RandomGenerator<Grade> grades;
    grades.Add(Grade::Rare, 0.2f);
    EXPECT_FALSE(grades.Add(Grade::Rare, 0.2f));
    EXPECT_TRUE(logs.Contains("Rare already in table!"));

    table.Clear();
    EXPECT_EQ(table.sum(), 0.0f);
    // Drops the earlier warnings before the empty table is drawn from.
    logs.Clear();
    EXPECT_FALSE(table.Get(0.5f).has_value());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "no element in table!!!"), 1);
}

}  // namespace
