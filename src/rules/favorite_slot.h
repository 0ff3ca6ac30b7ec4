#pragma once
// A facility's favourite cats. A new slot is bought in gold (the favourite-cat tutorial's first
// slot is free: the window passes the price it shows) and takes the chosen cat at once; a cat in a
// slot can be put in another's place for nothing. Buying checks again, spends, opens the slot with
// its cat and keeps both with one write within a moment (reason `favoriteSlot`); a change is kept at
// the next save point. Both raise `RuleEvents::favoriteCatsChanged`, which the facility window
// follows.
#include <memory>
#include <string>

#include "rules/rule_result.h"

class FacilityData;

namespace rules {

// Refusals: noRecord, nothingNamed (no facility record, no cat named), atLimit (every slot the
// facility can have is open, or the game's four favourites are chosen), notEnoughGold. A price of 0 or less
// is free.
RuleResult CanBuyFavoriteSlot(const FacilityData* facility, const std::string& catKey, double goldPrice);
RuleResult BuyFavoriteSlot(const std::shared_ptr<FacilityData>& facility, const std::string& catKey,
                           double goldPrice);

// Refusals: noRecord, nothingNamed (no facility record, no cat named, or `oldCatKey` is no favourite
// of the facility).
RuleResult CanChangeFavoriteCat(const FacilityData* facility, const std::string& oldCatKey,
                                const std::string& catKey);
RuleResult ChangeFavoriteCat(const std::shared_ptr<FacilityData>& facility, const std::string& oldCatKey,
                             const std::string& catKey);

}  // namespace rules
