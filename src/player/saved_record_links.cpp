// The player state answers the saved records' port (foundation/shared_record.h).
#include <memory>

#include "foundation/analytics_manager.h"
#include "foundation/shared_record.h"
#include "player/play_data.h"
#include "player/wallet.h"

namespace {

struct PlayerSavedRecords final : SavedRecordServices {
    void Mark() override { SaveService::Mark(SaveReason::recordChange); }
    void Commit() override { SaveService::Commit(SaveReason::recordChange); }
    void AddReward(const RewardBoxData* reward, const std::string& reason) override {
        Wallet::AddReward(reward, reason);
    }
    bool HasSave() override { return PlayData::Data() != nullptr; }
    SharedList<CatData> ResidentCats() override {
        SaveData* save = PlayData::Data();
        return save ? save->residentCatDatas : SharedList<CatData>{};
    }
    SharedList<FacilityData> Facilities() override {
        SaveData* save = PlayData::Data();
        return save ? save->facilityDatas : SharedList<FacilityData>{};
    }
    SharedList<QuestStatus> DailyQuests() override {
        SaveData* save = PlayData::Data();
        return save ? save->dailyQuests : SharedList<QuestStatus>{};
    }
    int CurrentIslandIndex() override {
        SaveData* save = PlayData::Data();
        return save ? save->currentIslandIndex : 0;
    }
    bool HaveSeasonPass() override {
        SaveData* save = PlayData::Data();
        return save && save->haveSeasonPass;
    }
    int SeasonEventPoints() override { return Wallet::SeasonEventPointCount(); }
    void AddSeasonEventPoints(int amount, const std::string& reason) override {
        Wallet::AddSeasonEventPoint(amount, reason);
    }
    void LogAnalyticsEvent(const std::string& name) override { AnalyticsManager::LogEvent(name); }
};

}  // namespace

void InstallSavedRecordLinks() {
    SavedRecordPort::Install(std::make_shared<PlayerSavedRecords>());
}
