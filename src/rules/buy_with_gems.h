#pragma once
// A reward box bought with gems in the game's own windows (the workshop's resource offers): the
// price in gems buys the box's contents. The execute checks again, spends the gems, grants the box
// and commits once (reason `reward`), then raises `RuleEvents::boughtWithGems`; the window shows the
// reward.
#include <string>

#include "rules/rule_result.h"

class RewardBoxData;

namespace rules {

// Refusals: noRecord, nothingNamed (no reward box of the key, or a price below 1), notEnoughGems.
RuleResult CanBuyWithGems(const std::string& rewardKey, int gemPrice);
// `granted`, when given, receives the box granted (its random prize drawn once), for the window.
RuleResult BuyWithGems(const std::string& rewardKey, int gemPrice, RewardBoxData* granted = nullptr);

}  // namespace rules
