/*
 * Checks the keyed tables and the count merge through a small local row type and one real data
 * row. The tables live in engine-scoped state, so the table tests fill them while the fixture's
 * engine is running, and a log capture counts the errors that duplicate or missing keys produce.
 */
#include "foundation/data_table.h"

#include <map>

#include <gtest/gtest.h>

#include "foundation/data_rows.h"
#include "foundation/keyed_maps.h"
#include "platform/core/log.h"
#include "testing/test_support.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// The key goes into the inherited ID, so the base GetID serves this row without an override.
struct Row : DataTable<Row> {
    int value = 0;
    Row(std::string id, int v) {
        ID = std::move(id);
        value = v;
    }
};

class DataTableTest : public engine::testing::EngineTest {};

TEST_F(DataTableTest, DuplicateKeysKeepTheFirstRow) {
    LogCapture logs;
    // The third row repeats "a" and is dropped, which leaves values 1 and 2 in list order.
    Row::InitTable({Row("a", 1), Row("b", 2), Row("a", 3)});
    EXPECT_EQ(Row::Count(), 2u);
    ASSERT_NE(Row::Get("a"), nullptr);
    EXPECT_EQ(Row::Get("a")->value, 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "already contains key: a"), 1);
    std::vector<int> order;
    for (const Row* r : Row::All()) order.push_back(r->value);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(DataTableTest, GetLogsAMissingKeyFindDoesNot) {
    FacilityBaseData f;
    f.key = "cafe";
    FacilityBaseData::InitTable({f});
    LogCapture logs;
    EXPECT_EQ(FacilityBaseData::Get("nowhere"), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Error, "[FacilityBaseData] No exist key(nowhere)"), 1);
    // Clearing drops the error from Get, so the final zero count covers only Find and IsExist.
    logs.Clear();
    EXPECT_EQ(FacilityBaseData::Find("nowhere"), nullptr);
    EXPECT_FALSE(FacilityBaseData::IsExist("nowhere"));
    EXPECT_TRUE(FacilityBaseData::IsExist("cafe"));
    EXPECT_EQ(logs.Entries().size(), 0u);
}

TEST_F(DataTableTest, RebuildingReplacesTheTableAndFindAllKeepsOrder) {
    Row::InitTable({Row("a", 1), Row("b", 2)});
    Row::InitTable({Row("c", 3), Row("d", 4), Row("e", 5)});
    EXPECT_FALSE(Row::IsExist("a"));
    auto odd = Row::FindAll([](const Row& r) { return r.value % 2 == 1; });
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_EQ(odd[0]->ID, "c");
    EXPECT_EQ(odd[1]->ID, "e");
}

TEST_F(DataTableTest, FreshEngineStartsWithEmptyTables) {
    Row::InitTable({Row("a", 1)});
    // The old engine is destroyed before its successor is built, so the two never exist together.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    EXPECT_EQ(Row::Count(), 0u);
}

TEST_F(DataTableTest, MergeAddsCountsInPlace) {
    std::map<std::string, int> lhs{{"a", 1}};
    const std::map<std::string, int> rhs{{"a", 2}, {"b", 3}};
    auto& result = DictionaryExtensionString::Merge(lhs, rhs);
    EXPECT_EQ(&result, &lhs);
    EXPECT_EQ(lhs, (std::map<std::string, int>{{"a", 3}, {"b", 3}}));
    EXPECT_EQ(rhs.at("a"), 2);

    KeyAndCount ordered{{"z", 1}};
    // "z" becomes 1 + 4 = 5 in its old place and "y" is appended behind it, although the right
    // side lists "y" first.
    Merge(ordered, KeyAndCount{{"y", 2}, {"z", 4}});
    EXPECT_EQ(ordered.Keys(), (std::vector<std::string>{"z", "y"}));
    EXPECT_EQ(*ordered.Find("z"), 5);
}

}  // namespace
