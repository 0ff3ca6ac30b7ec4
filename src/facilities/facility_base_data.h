#pragma once
// The facility table row (foundation/facility_base_data.h: the row, its formulas and the links of
// their live values) and the facility kinds that invite conditions name.
#include <optional>
#include <string>

#include "foundation/facility_base_data.h"
#include "foundation/game_enums.h"

// The facility kinds invite conditions can name; a facility is of a kind when its key is the
// value's name.
enum class FacilityType : int {
    none = -1,
    fishingSpot = 0,
    catHouse = 1,
    sunbed = 2,
    tubelent = 3,
    drinkShop = 4,
    scratcher = 5,
    springride = 6,
    yogaBooth = 7
};

template <>
struct EnumInfo<FacilityType> {
    static constexpr std::pair<FacilityType, const char*> values[] = {
        {FacilityType::none, "none"},           {FacilityType::fishingSpot, "fishingSpot"},
        {FacilityType::catHouse, "catHouse"},   {FacilityType::sunbed, "sunbed"},
        {FacilityType::tubelent, "tubelent"},   {FacilityType::drinkShop, "drinkShop"},
        {FacilityType::scratcher, "scratcher"}, {FacilityType::springride, "springride"},
        {FacilityType::yogaBooth, "yogaBooth"}};
};
