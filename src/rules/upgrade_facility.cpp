#include "rules/upgrade_facility.h"

#include <string>

#include "foundation/facility_base_data.h"
#include "platform/core/log.h"
#include "player/play_data.h"
#include "player/save_commit.h"
#include "player/save_hold.h"
#include "player/wallet.h"
#include "records/facility_data.h"
#include "rules/rule_events.h"

namespace rules {

RuleResult CanUpgradeFacility(const FacilityData* facility, int levelCap) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (!facility) return {Refusal::nothingNamed};
    if (levelCap > 0 && facility->level >= levelCap) return {Refusal::atLimit};
    if (!Wallet::HaveGold(facility->UpgradeCost())) return {Refusal::notEnoughGold};
    return {};
}

RuleResult UpgradeFacility(const std::shared_ptr<FacilityData>& facility, int levelCap) {
    const RuleResult check = CanUpgradeFacility(facility.get(), levelCap);
    if (check.refusal == Refusal::atLimit) {
        engine::Log::Warning("Facility.Upgrade: " + facility->key + " is at the island's level cap " +
                             std::to_string(levelCap));
    } else if (check.refusal == Refusal::noRecord || check.refusal == Refusal::nothingNamed) {
        engine::Log::Error(std::string("Facility.Upgrade: nothing is upgraded (") + RefusalName(check.refusal) + ")");
    }
    // Too little gold is the everyday refusal of a held button: the button shows it, the log does not.
    if (!check) return check;
    if (!Wallet::AddGold(-facility->UpgradeCost())) return {Refusal::notEnoughGold};
    facility->level += 1;
    SaveCommit::Soon(SaveReason::facilityUpgrade);
    RuleEvents::Get().facilityUpgraded.Invoke(facility);
    return {};
}

RuleResult CanRaiseSpecialLevel(const FacilityData* facility, int specialCap) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (!facility) return {Refusal::nothingNamed};
    const ::FacilityBaseData* row = facility->FacilityBaseData();
    if (facility->specialLevel >= specialCap || !row || facility->specialLevel < 0 ||
        static_cast<size_t>(facility->specialLevel) >= row->specialUpgradeCosts.size())
        return {Refusal::atLimit};
    if (!Wallet::HaveGold(facility->SpecialUpgradeCost())) return {Refusal::notEnoughGold};
    return {};
}

RuleResult RaiseSpecialLevel(const std::shared_ptr<FacilityData>& facility, int specialCap) {
    const RuleResult check = CanRaiseSpecialLevel(facility.get(), specialCap);
    if (!check) {
        LogRefusal("RaiseSpecialLevel", facility ? facility->key : std::string("(no facility)"),
                   check.refusal);
        return check;
    }
    {
        SaveHold hold;
        if (!Wallet::AddGold(-facility->SpecialUpgradeCost())) return {Refusal::notEnoughGold};
        facility->specialLevel += 1;
    }
    SaveCommit::Soon(SaveReason::facilityUpgrade);
    RuleEvents::Get().specialLevelRaised.Invoke(facility);
    return {};
}

}  // namespace rules
