#include "rules/upgrade_facility.h"

#include <string>

#include "records/facility_data.h"
#include "platform/core/log.h"
#include "player/play_data.h"
#include "player/save_commit.h"
#include "rules/rule_events.h"

namespace rules {

RuleResult CanUpgradeFacility(const FacilityData* facility, int levelCap) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (!facility) return {Refusal::nothingNamed};
    if (levelCap > 0 && facility->level >= levelCap) return {Refusal::atLimit};
    if (!PlayData::HaveGold(facility->UpgradeCost())) return {Refusal::notEnoughGold};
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
    if (!PlayData::AddGold(-facility->UpgradeCost())) return {Refusal::notEnoughGold};
    facility->level += 1;
    SaveCommit::Soon(SaveReason::facilityUpgrade);
    RuleEvents::Get().facilityUpgraded.Invoke(facility);
    return {};
}

}  // namespace rules
