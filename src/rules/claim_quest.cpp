#include "rules/claim_quest.h"

#include <optional>
#include <string>

#include "foundation/analytics_manager.h"
#include "foundation/reward_box_data.h"
#include "player/play_data.h"
#include "player/save_hold.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "records/quest_status.h"
#include "rules/rule_events.h"

namespace rules {
namespace {

// Only WaitForReward passes; Completed gets its own refusal, and the remaining phases count as not
// ready.
RuleResult ClaimOf(const QuestStatus& quest) {
    if (quest.questPhase == QuestPhase::Completed) return {Refusal::alreadyClaimed};
    if (quest.questPhase != QuestPhase::WaitForReward) return {Refusal::notReady};
    return {};
}

}  // namespace

RuleResult CanClaimQuest(const QuestStatus* quest) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (!quest) return {Refusal::nothingNamed};
    return ClaimOf(*quest);
}

RuleResult ClaimQuest(const std::shared_ptr<QuestStatus>& quest) {
    const RuleResult check = CanClaimQuest(quest.get());
    if (!check) {
        LogRefusal("ClaimQuest", quest ? quest->questId : std::string("(no quest)"), check.refusal);
        return check;
    }
    {
        // The record's claim marks it completed before it grants: the one write below holds both.
        SaveHold hold;
        quest->CompleteQuest();
    }
    SaveService::Commit(SaveReason::questComplete);
    RuleEvents::Get().questClaimed.Invoke(quest);
    return {};
}

RuleResult CanClaimDailyAllClear() {
    const SaveData* save = PlayData::Data();
    if (!save) return {Refusal::noRecord};
    if (!save->dailyAllQuest) return {Refusal::nothingNamed};
    return ClaimOf(*save->dailyAllQuest);
}

RuleResult ClaimDailyAllClear() {
    const RuleResult check = CanClaimDailyAllClear();
    if (!check) {
        LogRefusal("ClaimDailyAllClear", "the all-clear reward", check.refusal);
        return check;
    }
    const std::optional<RewardBoxData> reward = RewardBoxData::Find("DailyQuestReward_completeAll");
    {
        SaveHold hold;
        PlayData::Data()->dailyAllQuest->questPhase = QuestPhase::Completed;
        Wallet::AddReward(reward, "quest complete daily all");
        AnalyticsManager::LogEvent("daqc_DailyAllQuest");
    }
    SaveService::Commit(SaveReason::dailyAllClear);
    RuleEvents::Get().dailyAllClearClaimed.Invoke(reward ? *reward : RewardBoxData{});
    return {};
}

}  // namespace rules
