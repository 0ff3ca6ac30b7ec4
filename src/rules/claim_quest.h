#pragma once
// Claiming a quest's reward (a main or a daily quest) and the day's all-clear reward. A claim is
// taken once, and only of a reached goal. The execute checks again, marks the record claimed, grants
// the reward and commits once (reason `questComplete` or `dailyAllClear`), then raises
// `RuleEvents::questClaimed` or `RuleEvents::dailyAllClearClaimed`; the quest window follows.
//
// A main claim also starts the next link of the main chain (the quest manager puts it into the
// save); the claimed record is not touched after that.
#include <memory>

#include "rules/rule_result.h"

class QuestStatus;

namespace rules {

// Refusals: noRecord, nothingNamed (no record given), alreadyClaimed, notReady (the goal is not
// reached).
RuleResult CanClaimQuest(const QuestStatus* quest);
RuleResult ClaimQuest(const std::shared_ptr<QuestStatus>& quest);

// The reward of the day's three dailies: refusals noRecord, nothingNamed (the save holds no
// all-clear record), alreadyClaimed, notReady.
RuleResult CanClaimDailyAllClear();
RuleResult ClaimDailyAllClear();

}  // namespace rules
