#pragma once
// The saved state of one facility: its level (0 while not built), bought seats, special levels and
// favourite-cat slots, the favourite cats and the seconds left until its next gold payout. The save
// owns the records of built facilities; the facility's scene component holds the same record. Every
// price, income and score of the facility is asked through the record with its own counters.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/data_rows.h"
#include "foundation/quest_events.h"
#include "platform/json/record.h"

// A row of a facility's favourite-cat list: a chosen cat, an empty entry, or the slot on offer.
struct FavoriteCatListItemData {
    std::string catKey;
    std::string facilityKey;
    bool isSlotAvailable = false;
    double cost = 0;
};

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
    // Raised after a counter changes; not saved. Several listeners (the building, its window, list
    // rows) subscribe and each removes its own subscription; the building clears the whole event
    // when it is destroyed.
    GoalEvent<> onUpgrade;

    // A record read from the save starts empty and takes the saved values.
    FacilityData() = default;
    explicit FacilityData(const std::string& facilityKey);
    explicit FacilityData(const ::FacilityBaseData& f);

    // The static row of the facility (logged when missing).
    const ::FacilityBaseData* FacilityBaseData() const;

    // ---- queries through the row (0, false or empty when the row is missing) ----
    std::string GetIcon() const { return "Facility." + key; }  // the sprite key
    int UsingTime() const;
    int ScorePoints() const;
    std::pair<ScoreType, int> Score() const;
    double GoldEarningPerSecond() const;
    double GoldEarningPerSecondWithoutTemporaryBonus() const;
    double GoldEarningPerSecondWithoutTemporaryBonusForCloud(const FacilitySaveFigures& save) const;
    double GoldEarningPerInterval() const;
    // The price of the next level.
    double UpgradeCost() const;
    int CurrentBonusLevel() const;
    int MaxBonusLevel() const;
    std::pair<int, int> NextMajorUpgradeLevel() const;
    // Entry specialLevel of the row's special prices; 0 (logged) past the list.
    double SpecialUpgradeCost() const;
    // The upgrade price at the level of entry seatLevel - 1 of the seat list; 0 (logged) past it.
    double AddSeatCost() const;
    bool IsMaxSeats() const;
    double nextLvGoldDelta() const;
    double nextLvEnvPointDelta() const;
    std::vector<FavoriteCatListItemData> GetFavoriteCats() const;

    // ---- changes (none pays or saves) ----
    // The full earning interval again; no event.
    void ResetRemainGoldEarningTime();
    void Upgrade(int amount);
    void AddSeat();
    // The caller appends the chosen cat's key to favoriteCats.
    void AddFavoriteCat();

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
    void RaiseUpgrade() { onUpgrade.Invoke(); }
};
