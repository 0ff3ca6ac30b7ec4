#pragma once
// The gold buff paid with an ad ticket: one ticket spent (reason "goldbuff", kept by the ticket's
// commit) and counted as a watched ad. The buff itself is the gold buff manager's.
#include "rules/rule_result.h"

namespace rules {

// Refusals: noRecord, notEnoughItems (no ticket).
RuleResult CanSpendGoldBuffTicket();
RuleResult SpendGoldBuffTicket();

}  // namespace rules
