#pragma once
// The gem reward of a cat's intimacy grade: ready once the cat reaches the grade, claimed once. The
// execute checks again, marks the grade's reward received, grants the gems and commits once (reason
// `gradeReward`), then raises `RuleEvents::gradeRewardClaimed`; the grade window follows.
#include <memory>

#include "rules/rule_result.h"

class CatData;

namespace rules {

// The gems the claim grants (0 for a grade without a reward).
int GradeRewardGems(const CatData& cat, int grade);

// Refusals: noRecord, nothingNamed (no cat record, or a grade the record keeps no reward status
// for), alreadyClaimed, notReady (the cat has not reached the grade, or the grade has no reward).
RuleResult CanClaimGradeReward(const CatData* cat, int grade);
RuleResult ClaimGradeReward(const std::shared_ptr<CatData>& cat, int grade);

}  // namespace rules
