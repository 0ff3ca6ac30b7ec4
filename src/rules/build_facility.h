#pragma once
// Building a facility: its row's unlock price in gold makes it level 1 and puts its record among
// the save's facilities. The execute checks again, spends, builds and commits once (reason
// `facilityUnlock`, which the cloud copy follows), then raises `RuleEvents::facilityBuilt`; the
// facility on the island follows with its parts, effect and add-ons. A build the game or the
// developer tools give (the marina, a tool's unlock) is kept at the next save point.
#include <memory>

#include "rules/rule_result.h"

class FacilityData;

namespace rules {

// Who pays: the player in gold; nobody (the marina, which the game builds itself); or the developer
// tools' unlock, which pays when the gold is there and builds for free otherwise.
enum class BuildPrice { gold, waived, goldWhenHeld };

// Refusals: noRecord, nothingNamed (no record given), alreadyOwned (built, or a record of its key
// among the saved facilities), notEnoughGold.
RuleResult CanBuildFacility(const FacilityData* facility, BuildPrice price = BuildPrice::gold);
RuleResult BuildFacility(const std::shared_ptr<FacilityData>& facility, BuildPrice price = BuildPrice::gold);

}  // namespace rules
