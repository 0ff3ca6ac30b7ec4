#include "rules/grade_reward.h"

#include <string>

#include "player/play_data.h"
#include "player/save_hold.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "records/cat_data.h"
#include "rules/rule_events.h"

namespace rules {

int GradeRewardGems(const CatData& cat, int grade) {
    return cat.GradeUpGemReward(grade);
}

RuleResult CanClaimGradeReward(const CatData* cat, int grade) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    // Both ends are checked because grade indexes the list below: -1 or a grade equal to the size
    // would read outside it.
    if (!cat || grade < 0 || grade >= static_cast<int>(cat->gradeRewardStatus.size()))
        return {Refusal::nothingNamed};
    switch (cat->gradeRewardStatus[grade]) {
        case GradeRewardStatus::Available:
            return {};
        case GradeRewardStatus::Received:
            return {Refusal::alreadyClaimed};
        default:
            return {Refusal::notReady};
    }
}

RuleResult ClaimGradeReward(const std::shared_ptr<CatData>& cat, int grade) {
    const RuleResult check = CanClaimGradeReward(cat.get(), grade);
    if (!check) {
        LogRefusal("ClaimGradeReward",
                   (cat ? cat->key : std::string("(no cat)")) + " grade " + std::to_string(grade),
                   check.refusal);
        return check;
    }
    {
        SaveHold hold;
        cat->gradeRewardStatus[grade] = GradeRewardStatus::Received;
        const int gems = GradeRewardGems(*cat, grade);
        if (gems > 0) Wallet::AddGem(gems, "gradeUpReward");
    }
    SaveService::Commit(SaveReason::gradeReward);
    RuleEvents::Get().gradeRewardClaimed.Invoke(cat, grade);
    return {};
}

}  // namespace rules
