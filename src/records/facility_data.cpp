#include "records/facility_data.h"

#include "platform/core/log.h"

namespace {

float GoldEarningInterval(const FacilityBaseData* row) {
    return row ? row->goldEarningInterval : 0.0f;
}

}  // namespace

// The key is set before the body runs, because the reset finds the earning interval through it; an
// unknown key leaves 0 seconds.
FacilityData::FacilityData(const std::string& facilityKey) : key(facilityKey) {
    ResetRemainGoldEarningTime();
}

FacilityData::FacilityData(const ::FacilityBaseData& f) : key(f.key) {
    ResetRemainGoldEarningTime();
}

// Inside the class the method hides the row type of the same name, hence the leading :: on the
// type.
const ::FacilityBaseData* FacilityData::FacilityBaseData() const {
    return ::FacilityBaseData::Get(key);
}

void FacilityData::ResetRemainGoldEarningTime() {
    remainGoldEarningTime = GoldEarningInterval(::FacilityBaseData::Get(key));
}

void FacilityData::Upgrade(int amount) {
    level += amount;
    RaiseUpgrade();
}

void FacilityData::AddSeat() {
    seatLevel += 1;
    RaiseUpgrade();
}

void FacilityData::AddFavoriteCat() {
    favoriteLevel += 1;
    RaiseUpgrade();
}

// ---- queries ---------------------------------------------------------------------------------

namespace {

// T is named by the caller, so the missing-row answer T{} (0 for the numbers asked here) has the
// same type as the row's answer.
template <class T, class F>
T FromRow(const FacilityData& d, F f) {
    const ::FacilityBaseData* row = d.FacilityBaseData();
    return row ? f(*row) : T{};
}

}  // namespace

int FacilityData::UsingTime() const {
    return FromRow<int>(*this, [](const auto& r) { return r.usingTime; });
}

int FacilityData::ScorePoints() const {
    return FromRow<int>(*this, [this](const auto& r) { return r.GetScorePoints(level); });
}

std::pair<ScoreType, int> FacilityData::Score() const {
    const ::FacilityBaseData* row = FacilityBaseData();
    return {row ? row->scoreType : ScoreType::none, row ? row->GetScorePoints(level) : 0};
}

double FacilityData::GoldEarningPerSecond() const {
    return FromRow<double>(*this, [this](const auto& r) { return r.GetGoldsEarningPerSecond(level); });
}

double FacilityData::GoldEarningPerSecondWithoutTemporaryBonus() const {
    return FromRow<double>(
        *this, [this](const auto& r) { return r.GetGoldsEarningPerSecondWithoutTemporaryBonus(level); });
}

double FacilityData::GoldEarningPerSecondWithoutTemporaryBonusForCloud(
    const FacilitySaveFigures& save) const {
    return FromRow<double>(*this, [&](const auto& r) {
        return r.GetGoldsEarningPerSecondWithoutTemporaryBonusForCloud(save, level);
    });
}

double FacilityData::GoldEarningPerInterval() const {
    return FromRow<double>(*this, [this](const auto& r) { return r.GetGoldsEarningPerInterval(level); });
}

double FacilityData::UpgradeCost() const {
    return FromRow<double>(*this, [this](const auto& r) { return r.GetUpgradeCost(level); });
}

int FacilityData::CurrentBonusLevel() const {
    return FromRow<int>(*this, [this](const auto& r) { return r.GetCurrentBonusLevel(level); });
}

int FacilityData::MaxBonusLevel() const {
    return FromRow<int>(*this, [](const auto& r) { return r.GetMaxBonusLevel(); });
}

std::pair<int, int> FacilityData::NextMajorUpgradeLevel() const {
    // A missing row gives {1, 1} here, not zeros.
    const ::FacilityBaseData* row = FacilityBaseData();
    return row ? row->GetNextBonusLevelSection(level) : std::pair<int, int>{1, 1};
}

namespace {

// An entry of a price list indexed by a saved counter; a counter outside the list is logged and
// prices nothing, so a row short of entries never reads past its list.
template <class T>
bool InList(const std::vector<T>& list, int index, const std::string& key, const char* what) {
    // Seat level 0 would ask for entry -1; the sign test turns it away before the cast to an
    // unsigned type.
    if (index >= 0 && static_cast<size_t>(index) < list.size()) return true;
    engine::Log::Error("[FacilityData] " + key + " has no " + what + " entry " + std::to_string(index));
    return false;
}

}  // namespace

double FacilityData::SpecialUpgradeCost() const {
    const ::FacilityBaseData* row = FacilityBaseData();
    if (!row || !InList(row->specialUpgradeCosts, specialLevel, key, "special price")) return 0;
    return row->specialUpgradeCosts[specialLevel];
}

// The list holds facility levels, not prices: at seat level 1, entry 0 is read, and if it says 25
// the seat costs what the upgrade at level 25 costs.
double FacilityData::AddSeatCost() const {
    const ::FacilityBaseData* row = FacilityBaseData();
    if (!row || !InList(row->addSeatCosts, seatLevel - 1, key, "seat price")) return 0;
    return row->GetUpgradeCost(row->addSeatCosts[seatLevel - 1]);
}

// With 3 entries, seat levels 1 to 3 still have a price and 4 is full (3 < 4). A missing row
// counts as full.
bool FacilityData::IsMaxSeats() const {
    const ::FacilityBaseData* row = FacilityBaseData();
    return !row || static_cast<int>(row->addSeatCosts.size()) < seatLevel;
}

double FacilityData::nextLvGoldDelta() const {
    return FromRow<double>(*this, [this](const auto& r) {
        return r.GetGoldsEarningPerInterval(level + 1) - r.GetGoldsEarningPerInterval(level);
    });
}

double FacilityData::nextLvEnvPointDelta() const {
    return FromRow<double>(*this, [this](const auto& r) {
        return static_cast<double>(r.GetScorePoints(level + 1) - r.GetScorePoints(level));
    });
}

std::vector<FavoriteCatListItemData> FacilityData::GetFavoriteCats() const {
    std::vector<FavoriteCatListItemData> rows;
    // An empty entry becomes a default row without a facility key, which sets it apart from the
    // slot on offer: that one also has an empty cat but carries the key and isSlotAvailable.
    for (const std::string& cat : favoriteCats) {
        if (cat.empty())
            rows.push_back({});
        else
            rows.push_back({cat, key, false, 0});
    }
    if (favoriteLevel < maxFavoriteLevel) {
        const ::FacilityBaseData* row = FacilityBaseData();
        double cost = 0;
        if (row && InList(row->favoriteCatUpgradeCosts, favoriteLevel, key, "favourite slot price"))
            cost = row->GetUpgradeCost(row->favoriteCatUpgradeCosts[favoriteLevel]);
        rows.push_back({"", key, true, cost});
    }
    return rows;
}
