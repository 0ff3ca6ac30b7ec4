/*
 * Changes the counters of one facility's record and refills its payout countdown from the table
 * row; a raised counter is stored before onUpgrade runs, so a listener reads the new value.
 */
#include "facilities/facility_data.h"

namespace {

// A key without a table row gives an interval of 0.
float GoldEarningInterval(const FacilityBaseData* row) { return row ? row->goldEarningInterval : 0.0f; }

}  // namespace

FacilityData::FacilityData(const std::string& facilityKey) : key(facilityKey) { ResetRemainGoldEarningTime(); }

FacilityData::FacilityData(const ::FacilityBaseData& f) : key(f.key) { ResetRemainGoldEarningTime(); }

// The leading :: is needed because this method hides the type of the same name.
const ::FacilityBaseData* FacilityData::FacilityBaseData() const { return ::FacilityBaseData::Get(key); }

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

void FacilityData::UpgradeSpecialLevel() {
    specialLevel += 1;
    RaiseUpgrade();
}

void FacilityData::AddFavoriteCat() {
    favoriteLevel += 1;
    RaiseUpgrade();
}

void FacilityData::Downgrade() {
    if (level > 0) level -= 1;
}
