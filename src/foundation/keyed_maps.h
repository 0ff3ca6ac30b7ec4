#pragma once
// The small keyed maps that the save record and the static data keep: insertion-ordered
// dictionaries that save as parallel key and value lists.
#include <cstdint>
#include <string>

#include "foundation/game_enums.h"
#include "platform/json/serializable_dictionary.h"

// Named cooldowns of the save: cooldown name -> finish time in ticks.
using StringLongMap = engine::SerializableDictionary<std::string, int64_t>;
// The weights of the prize kinds of one random box, in stored order.
using RatioDctionary = engine::SerializableDictionary<RandomItems, int>;
// Item or costume key -> count, in insertion order.
using KeyAndCount = engine::SerializableDictionary<std::string, int32_t>;
// Display-cat animations of the shop offers.
using AnimIntMap = engine::SerializableDictionary<CatAnimState, int>;

// Merging of counts for SerializableDictionary (the std::map forms are in data_table.h).
template <class K, class V>
engine::SerializableDictionary<K, V>& Merge(engine::SerializableDictionary<K, V>& lhs,
                                            const engine::SerializableDictionary<K, V>& rhs) {
    for (const auto& [key, count] : rhs) {
        if (V* found = lhs.Find(key))
            *found += count;
        else
            lhs.Add(key, count);
    }
    return lhs;
}
