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

}  // namespace rules
