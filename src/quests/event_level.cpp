/*
 * Decides when a season level counts as reached and moves its rewards from not ready to waiting.
 */
#include "quests/event_level.h"

#include "foundation/game_data.h"
#include "player/play_data.h"

bool EventLevel::isRepeatLevel() const {
    GameData* data = GameData::Instance();
    return seasonEventLevelData && data && seasonEventLevelData->level == data->RepeatSeasonEventLevelData.level;
}

bool EventLevel::isLevelReached() const {
    if (!seasonEventLevelData || !PlayData::Data()) return false;
    const int points = PlayData::SeasonEventPointCount();
    // With a repeat level of 31, this gives 620 and the extra 30 makes 650, which is 50 past level
    // 30's 600.
    const int threshold = GameData::pointPerEventLevel * seasonEventLevelData->level;
    // The repeat level sits 50 points above the last ladder level: 20 x level + 30.
    if (isRepeatLevel()) return points >= threshold + (GameData::pointPerRepeatEventLevel - GameData::pointPerEventLevel);
    return points >= threshold;
}

void EventLevel::RefreshRewardPhase() {
    if (!isLevelReached()) return;
    if (freeRewardPhase == EventRewardPhase::NotReady) freeRewardPhase = EventRewardPhase::WaitForReward;
    // Checked separately from the free reward, so a pass bought later still opens this one at the
    // next refresh.
    if (PlayData::Data()->haveSeasonPass && passRewardPhase == EventRewardPhase::NotReady)
        passRewardPhase = EventRewardPhase::WaitForReward;
}
