#pragma once
// One more seat in a facility: the price of the facility's next seat in gold, while the row offers
// another seat and the building has a place to put it. The execute checks again, spends, adds the
// seat and keeps both with one write within a moment (reason `facilitySeat`), then raises
// `RuleEvents::seatAdded`; the facility on the island shows the seat with its effect.
#include <memory>

#include "rules/rule_result.h"

class FacilityData;

namespace rules {

// `seatPoints`: the places for seats the building has (a negative count: the building is not asked,
// only the row). Refusals: noRecord, nothingNamed (no record given), atLimit (the row offers no
// further seat, or the building has no place for it), notEnoughGold.
RuleResult CanAddSeat(const FacilityData* facility, int seatPoints);
RuleResult AddSeat(const std::shared_ptr<FacilityData>& facility, int seatPoints);

}  // namespace rules
