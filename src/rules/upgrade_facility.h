#pragma once
// Raising a facility one level: the next level's cost in gold, up to the current island's level cap.
// The execute checks again, spends the gold, raises the level and keeps both with one write within
// a moment (reason `facilityUpgrade`), then raises `RuleEvents::facilityUpgraded`; the facility on
// the island follows with its sound, effects and add-ons.
#include <memory>

#include "rules/rule_result.h"

class FacilityData;

namespace rules {

// `levelCap`: the island's highest level (0 or less: no cap known). Refusals: noRecord,
// nothingNamed (no record given), atLimit (at the cap or above it), notEnoughGold.
RuleResult CanUpgradeFacility(const FacilityData* facility, int levelCap);
RuleResult UpgradeFacility(const std::shared_ptr<FacilityData>& facility, int levelCap);

// Raising a facility's special level (the cat house's extension): the row's price of the next
// special level in gold, up to `specialCap`. Kept like an upgrade (one write within a moment, reason
// `facilityUpgrade`); raises `RuleEvents::specialLevelRaised`. Refusals: noRecord, nothingNamed,
// atLimit (at the cap, or the row prices no further level), notEnoughGold.
RuleResult CanRaiseSpecialLevel(const FacilityData* facility, int specialCap);
RuleResult RaiseSpecialLevel(const std::shared_ptr<FacilityData>& facility, int specialCap);

}  // namespace rules
