#pragma once
// The workshop: buying a decoration's recipe (its unlock price, in gems or resources; the first copy
// comes with it) and making copies of an owned recipe (its craft price in resources, per copy). A
// player never holds more copies than the decoration's limit, placed and stored together. The
// execute checks again, pays, adds the recipe and the copies and commits once (reason `recipeBuy` or
// `craft`), then raises `RuleEvents::recipeBought` or `RuleEvents::decoCrafted`; the workshop
// window follows with its reveal.
#include <string>

#include "rules/rule_result.h"

namespace rules {

// Refusals: noRecord, nothingNamed (no decoration of the name), alreadyOwned (the recipe is held),
// atLimit (no room for the copy it brings), notEnoughGems, notEnoughItems (a resource short, or a
// row without a price).
RuleResult CanBuyRecipe(const std::string& decoName);
RuleResult BuyRecipe(const std::string& decoName);

// Refusals: noRecord, nothingNamed (no decoration of the name, or fewer than one copy asked),
// notOwned (the recipe is not held), atLimit (the copies would pass the limit), notEnoughGems,
// notEnoughItems.
RuleResult CanCraftDeco(const std::string& decoName, int amount);
RuleResult CraftDeco(const std::string& decoName, int amount);

}  // namespace rules
