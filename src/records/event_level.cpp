/*
 * Decides when a season event level is reached and pays its free and pass rewards. Points from the
 * save move a reward from NotReady to WaitForReward in RefreshRewardPhase, and a claim moves it on
 * to Completed before paying. The repeat level's free reward instead costs points and can open
 * again.
 */
#include "records/event_level.h"

#include "foundation/game_data.h"
#include "foundation/quest_events.h"
#include "foundation/reward_box_data.h"
#include "foundation/shared_record.h"
#include "platform/core/log.h"
#include "records/quest_links.h"

bool EventLevel::isRepeatLevel() const {
    GameData* data = GameData::Instance();
    return seasonEventLevelData && data &&
           seasonEventLevelData->level == data->RepeatSeasonEventLevelData.level;
}

bool EventLevel::isLevelReached() const {
    if (!seasonEventLevelData || !SavedRecordLinks::HasSave()) return false;
    const int points = SavedRecordLinks::SeasonEventPoints();
    // For a repeat row at level 11 this gives 220; the extra 30 below makes 250, which is 50 past
    // level 10's 200.
    const int threshold = GameData::pointPerEventLevel * seasonEventLevelData->level;
    // The repeat level sits 50 points above the last ladder level: 20 x level + 30.
    if (isRepeatLevel())
        return points >= threshold + (GameData::pointPerRepeatEventLevel - GameData::pointPerEventLevel);
    return points >= threshold;
}

// Lifts only NotReady, so a completed reward stays completed. Another call once the pass is held
// opens the pass reward of a level reached earlier.
void EventLevel::RefreshRewardPhase() {
    if (!isLevelReached()) return;
    if (freeRewardPhase == EventRewardPhase::NotReady) freeRewardPhase = EventRewardPhase::WaitForReward;
    if (SavedRecordLinks::HaveSeasonPass() && passRewardPhase == EventRewardPhase::NotReady)
        passRewardPhase = EventRewardPhase::WaitForReward;
}

namespace {

// A key without a reward box still reaches AddReward, as null, but shows no window.
void GrantAndShow(const std::string& rewardKey, const std::string& reason) {
    std::optional<RewardBoxData> reward = RewardBoxData::Find(rewardKey);
    SavedRecordLinks::AddReward(reward ? &*reward : nullptr, reason);
    if (reward) QuestServicesPort::Get().ShowRewards(*reward);
}

}  // namespace

void EventLevel::GiveFreeReward() {
    // Only a reward waiting for its claim is paid: a second tap before the window redraws pays nothing.
    if (freeRewardPhase != EventRewardPhase::WaitForReward) {
        engine::Log::Warning("GiveFreeReward: the free reward does not wait for its claim");
        return;
    }
    freeRewardPhase = EventRewardPhase::Completed;
    if (!seasonEventLevelData) {
        engine::Log::Error("GiveFreeReward: the level has no row");
        return;
    }
    GrantAndShow(seasonEventLevelData->freeReward, "seasonEventFreeReward");
    if (isRepeatLevel()) {
        // The order matters, since the refresh reads the points and lifts only NotReady. With a
        // repeat row at level 11, 310 points drop to 260, still at least 250, so the reward waits
        // again; 250 drop to 200 and it stays NotReady.
        SavedRecordLinks::AddSeasonEventPoints(-(GameData::pointPerRepeatEventLevel), "default");
        freeRewardPhase = EventRewardPhase::NotReady;
        RefreshRewardPhase();
    }
}

// Unlike the free reward, this takes no points and leaves the phase Completed on the repeat level
// too.
void EventLevel::GivePassReward() {
    if (!SavedRecordLinks::HaveSeasonPass()) return;
    if (passRewardPhase != EventRewardPhase::WaitForReward) {
        engine::Log::Warning("GivePassReward: the pass reward does not wait for its claim");
        return;
    }
    passRewardPhase = EventRewardPhase::Completed;
    if (!seasonEventLevelData) {
        engine::Log::Error("GivePassReward: the level has no row");
        return;
    }
    GrantAndShow(seasonEventLevelData->passReward, "seasonEventPassReward");
}
