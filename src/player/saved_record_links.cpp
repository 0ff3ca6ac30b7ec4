// The player state answers the saved records' links (foundation/shared_record.h).
#include "foundation/analytics_manager.h"
#include "foundation/shared_record.h"
#include "player/play_data.h"

void InstallSavedRecordLinks() {
    SavedRecordLinks& links = SavedRecordLinks::Get();
    links.markDirty = [] { SaveService::Mark(SaveReason::recordChange); };
    links.saveToDisk = [] { SaveService::Commit(SaveReason::recordChange); };
    links.addReward = [](const RewardBoxData* reward, const std::string& reason) {
        PlayData::AddReward(reward, reason);
    };
    links.hasSave = [] { return PlayData::Data() != nullptr; };
    links.residentCats = [] {
        SaveData* save = PlayData::Data();
        return save ? save->residentCatDatas : SharedList<CatData>{};
    };
    links.facilities = [] {
        SaveData* save = PlayData::Data();
        return save ? save->facilityDatas : SharedList<FacilityData>{};
    };
    links.dailyQuests = [] {
        SaveData* save = PlayData::Data();
        return save ? save->dailyQuests : SharedList<QuestStatus>{};
    };
    links.currentIslandIndex = [] {
        SaveData* save = PlayData::Data();
        return save ? save->currentIslandIndex : 0;
    };
    links.haveSeasonPass = [] {
        SaveData* save = PlayData::Data();
        return save && save->haveSeasonPass;
    };
    links.seasonEventPoints = [] { return PlayData::SeasonEventPointCount(); };
    links.addSeasonEventPoints = [](int amount, const std::string& reason) {
        PlayData::AddSeasonEventPoint(amount, reason);
    };
    links.logAnalyticsEvent = [](const std::string& name) { AnalyticsManager::LogEvent(name); };
}
