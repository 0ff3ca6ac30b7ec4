#pragma once
// The saved state of one facility: its level (0 while not built), bought seats, special levels and
// favourite-cat slots, the favourite cats and the seconds left until its next gold payout. The save
// owns the records of built facilities; the facility's scene component holds the same record.
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/data_rows.h"
#include "platform/json/record.h"

class FacilityData {
public:
    std::string key;
    int level = 0;
    int seatLevel = 1;
    int specialLevel = 0;
    int favoriteLevel = 1;
    int maxFavoriteLevel = 10;
    float remainGoldEarningTime = 0;
    std::vector<std::string> favoriteCats;
    // Raised after a counter changes; not saved.
    std::function<void()> onUpgrade;

    // A record read from the save starts empty and takes the saved values.
    FacilityData() = default;
    explicit FacilityData(const std::string& facilityKey);
    explicit FacilityData(const ::FacilityBaseData& f);

    // The static row of the facility (logged when missing).
    const ::FacilityBaseData* FacilityBaseData() const;

    // The full earning interval again; no event.
    void ResetRemainGoldEarningTime();
    void Upgrade(int amount);
    void AddSeat();
    void UpgradeSpecialLevel();
    // The caller appends the chosen cat's key to favoriteCats.
    void AddFavoriteCat();
    // One level down, never below 0; no event.
    void Downgrade();

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("key", &FacilityData::key),
                          Field("level", &FacilityData::level),
                          Field("seatLevel", &FacilityData::seatLevel),
                          Field("specialLevel", &FacilityData::specialLevel),
                          Field("favoriteLevel", &FacilityData::favoriteLevel),
                          Field("maxFavoriteLevel", &FacilityData::maxFavoriteLevel),
                          Field("remainGoldEarningTime", &FacilityData::remainGoldEarningTime),
                          Field("favoriteCats", &FacilityData::favoriteCats)};
    }

private:
    void RaiseUpgrade() {
        if (onUpgrade) onUpgrade();
    }
};
