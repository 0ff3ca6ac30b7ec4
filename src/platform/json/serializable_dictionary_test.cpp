/*
 * Checks the dictionary through its public calls, both in small maps, where a key is found by
 * scanning, and in one map that grows and shrinks across kIndexFrom, where a hash index takes
 * over. Expected results cover order, return values and what a failed call leaves alone. Each case
 * builds its own maps and shares no state with the others, so they can run in any order.
 */
#include "platform/json/serializable_dictionary.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using engine::SerializableDictionary;

TEST(SerializableDictionaryTest, KeepsInsertionOrderAndTheFirstOfARepeatedKey) {
    SerializableDictionary<std::string, int> map;
    EXPECT_TRUE(map.Add("c", 3));
    EXPECT_TRUE(map.Add("a", 1));
    EXPECT_TRUE(map.Add("b", 2));
    EXPECT_FALSE(map.Add("a", 100));
    EXPECT_EQ(map.Count(), 3);
    EXPECT_EQ(map.Keys(), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(map.Values(), (std::vector<int>{3, 1, 2}));
    std::string order;
    for (const auto& [key, value] : map) order += key + std::to_string(value);
    EXPECT_EQ(order, "c3a1b2");
}

TEST(SerializableDictionaryTest, LookupAndChange) {
    // The initializer list goes through Add, so the second 5 is dropped and "five" stays: two
    // entries from three items.
    SerializableDictionary<int, std::string> map{{5, "five"}, {6, "six"}, {5, "again"}};
    EXPECT_EQ(map.Count(), 2);
    EXPECT_TRUE(map.ContainsKey(5));
    EXPECT_FALSE(map.ContainsKey(7));

    std::string value = "untouched";
    EXPECT_FALSE(map.TryGetValue(7, value));
    EXPECT_EQ(value, "untouched");
    EXPECT_TRUE(map.TryGetValue(5, value));
    EXPECT_EQ(value, "five");

    ASSERT_NE(map.Find(6), nullptr);
    *map.Find(6) = "SIX";
    EXPECT_EQ(map[6], "SIX");
    EXPECT_EQ(map.Find(8), nullptr);

    // operator[] adds a default value at the end.
    map[9] += "nine";
    EXPECT_EQ(map.Keys(), (std::vector<int>{5, 6, 9}));
    EXPECT_EQ(map[9], "nine");

    EXPECT_TRUE(map.Remove(6));
    EXPECT_FALSE(map.Remove(6));
    EXPECT_EQ(map.Keys(), (std::vector<int>{5, 9}));
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_FALSE(map.ContainsKey(5));
}

TEST(SerializableDictionaryTest, EnumerationKeys) {
    enum class Island { North, South };
    SerializableDictionary<Island, int> map;
    // South goes in first although North has the lower value, so keys kept in sorted order would
    // fail the check below.
    map[Island::South] = 2;
    map[Island::North] = 1;
    EXPECT_EQ(map.Keys(), (std::vector<Island>{Island::South, Island::North}));
    const auto& constMap = map;
    ASSERT_NE(constMap.Find(Island::North), nullptr);
    EXPECT_EQ(*constMap.Find(Island::North), 1);
}

TEST(SerializableDictionaryTest, LargeMapsStayConsistentThroughTheIndex) {
    // Past kIndexFrom entries lookups go through a hash index; every change must keep it right.
    using Map = SerializableDictionary<std::string, int>;
    Map map;
    // Three times 16 gives 48 entries. Removing the even ones leaves 24, still enough for the
    // index, so each Remove has to renumber the positions behind the gap.
    const int n = static_cast<int>(Map::kIndexFrom) * 3;
    for (int i = 0; i < n; ++i) EXPECT_TRUE(map.Add("k" + std::to_string(i), i));
    EXPECT_FALSE(map.Add("k5", -1));
    EXPECT_EQ(map["k5"], 5);
    for (int i = 0; i < n; i += 2) EXPECT_TRUE(map.Remove("k" + std::to_string(i)));
    EXPECT_EQ(map.Count(), n / 2);
    for (int i = 0; i < n; ++i) {
        const std::string key = "k" + std::to_string(i);
        int value = -1;
        EXPECT_EQ(map.TryGetValue(key, value), i % 2 == 1) << key;
        if (i % 2 == 1) {
            EXPECT_EQ(value, i);
        }
    }
    // Order is still insertion order, and a removed key can come back at the end.
    EXPECT_EQ(map.Keys().front(), "k1");
    map["k0"] = 100;
    EXPECT_EQ(map.Keys().back(), "k0");
    EXPECT_EQ(*map.Find("k0"), 100);
    // Shrinking below the index size and growing again.
    while (map.Count() > 2) EXPECT_TRUE(map.Remove(map.Keys().front()));
    EXPECT_TRUE(map.ContainsKey("k0"));
    // Only k47 and k0 are left here, found by scanning. The 48 adds bring the map to 50 and
    // rebuild the index on the way, at the sixteenth entry.
    for (int i = 0; i < n; ++i) map.Add("again" + std::to_string(i), i);
    EXPECT_EQ(map["again7"], 7);
    EXPECT_TRUE(map.ContainsKey("k0"));
    Map copy = map;
    EXPECT_EQ(copy, map);
    // Equality compares the entries alone, so it is this lookup that exercises the copied index.
    EXPECT_EQ(*copy.Find("again9"), 9);
    map.Clear();
    EXPECT_FALSE(map.ContainsKey("again7"));
    map.Add("x", 1);
    EXPECT_EQ(map.Count(), 1);
}

}  // namespace
