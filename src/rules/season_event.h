#pragma once
// The season event's spends and grants: a sand glass bought for gems, a sand glass spent on a new
// quest set, and the wallet cleared for a new season. Each is one write of the save.
#include <functional>
#include <string>

#include "rules/rule_result.h"

class RewardBoxData;

namespace rules {

inline constexpr int SandGlassGemPrice = 300;

// Refusals: noRecord, nothingNamed (the box "sandGlass_01" is not in the game data), notEnoughGems.
// The box is looked up before anything is taken, so a missing box costs nothing.
RuleResult CanBuySandGlass();
// `granted`, when given, receives the box granted, for the reward window.
RuleResult BuySandGlass(RewardBoxData* granted = nullptr);

// Refusals: noRecord, notEnoughItems (no sand glass held).
RuleResult CanUseSandGlass();
// Spends one sand glass; `andThen` (the new quest set) runs inside the same write.
RuleResult UseSandGlass(const std::function<void()>& andThen);

// A new season: season points and sand glasses set to 0 and the pass product's purchase count to 0,
// directly (no grant, no event-log entry); `andThen` (the rest of the reset) runs inside the same
// write. Refusal: noRecord.
RuleResult ResetSeasonWallet(const std::function<void()>& andThen);

// The developer command of the season window's admin group: `amount` sand glasses (reason
// "default"). Refusal: noRecord.
RuleResult GiveSandGlasses(int amount);

}  // namespace rules
