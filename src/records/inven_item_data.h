#pragma once
// One inventory entry of the save: what is counted, the count, and whether the entry is bookkeeping
// that is never listed to the player (shop purchase counters, hidden items).
#include <cstdint>
#include <string>
#include <tuple>

#include "platform/json/record.h"

struct InvenItemData {
    std::string key;
    int32_t value = 0;
    bool isHidden = false;

    InvenItemData() = default;
    InvenItemData(std::string itemKey, int32_t count, bool hidden = false)
        : key(std::move(itemKey)), value(count), isHidden(hidden) {}

    bool operator==(const InvenItemData&) const = default;

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("key", &InvenItemData::key), Field("value", &InvenItemData::value),
                          Field("isHidden", &InvenItemData::isHidden)};
    }
};
