#pragma once
// One saved suggestion offer: the product and when its 24 hours started (device UTC ticks).
#include <cstdint>
#include <string>
#include <tuple>

#include "platform/core/datetime.h"
#include "platform/json/record.h"

class SuggestionShopData {
public:
    std::string id;
    int64_t startDateTick = 0;

    // A new offer starts now (device UTC).
    SuggestionShopData();
    explicit SuggestionShopData(std::string productId);

    engine::DateTime startDate() const { return {startDateTick, engine::DateTimeKind::Utc}; }
    engine::DateTime endDate() const { return startDate().AddHours(24); }
    // Starts the 24 hours again from now.
    void ResetDate();

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("id", &SuggestionShopData::id),
                          Field("startDateTick", &SuggestionShopData::startDateTick)};
    }
};
