#pragma once
// PlayData: the static front over the player's state. The live save record, the observable gold and
// gems, the five counted items, the inventory and costume lists, the reward grant, named cooldowns,
// the tutorial flags and gates, and the local save. Its state lives in an engine-static holder, so a
// fresh engine starts without a record.
//
// Every change is kept through the save service (player/save_service.h): committed at once or marked
// for the next save point; changes of gems, items and costumes also go to the economy event log
// (DBManager).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/observable.h"
#include "player/save_data.h"
#include "player/save_service.h"


class PlayData {
public:
    static constexpr int32_t gameVersion = 2;
    inline static const std::string SaveFileName = "savedata";
    // Where an unreadable local save is kept before anything can write over it.
    inline static const std::string UnreadableSaveKey = "savedata_unreadable";

    // The live record; nothing before the first load.
    static SaveData* Data();

    static engine::Observable<double>& Golds();
    static engine::Observable<int32_t>& Gems();
    // The holders of the counted items' inventory entries; they announce a new entry (load, reset),
    // not a change of count.
    static engine::Observable<std::shared_ptr<InvenItemData>>& Churu();
    static engine::Observable<std::shared_ptr<InvenItemData>>& AdTicket();
    static engine::Observable<std::shared_ptr<InvenItemData>>& Catnip();
    static engine::Observable<std::shared_ptr<InvenItemData>>& SeasonEventPoint();
    static engine::Observable<std::shared_ptr<InvenItemData>>& SandGlass();

    // ---- loading --------------------------------------------------------------------------------
    // Installs `forceChangeData`, or reads the local save and compares it with the cloud copy (a new
    // record on a first start); then migrates it and builds the observable values. False, with no
    // record, when nothing could be read or the migration failed: every save is then refused.
    static bool Load(std::optional<SaveData> forceChangeData = std::nullopt);
    // The local record (none when both the local and the cloud part failed); a newer cloud copy
    // opens the conflict and blocks every save until the player has chosen.
    static std::optional<SaveData> LoadFromDiskAndServer();
    static void LoadObservableValues();
    static void ResetSaveFile();
    static std::string GetRawJsonString();
    static bool IsLoaded();
    // The cloud copy is newer than the local one (strictly more playing time).
    static bool IsCloudNewer(const SaveData& local, const SaveData& cloud);
    // A newer cloud copy: saves blocked, the conflict window asked for.
    static void OnSaveConflict(const std::string& cloudText);

    // The full reset the migration schedules. The pending mark is kept durably beside the save, so
    // a run killed before the reset ran schedules it again at its next load.
    static void ScheduleFullReset();
    static bool IsFullResetPending();
    // Replaces the record with a new one, writes and syncs it, then clears the pending mark.
    static void CompleteFullReset();

    // ---- bytes and files ------------------------------------------------------------------------
    // The save text as bytes (UTF-8) and back.
    static std::vector<uint8_t> ToBytes();
    static bool LoadFromBytes(const std::vector<uint8_t>& bytes);
    static std::optional<SaveData> LoadDataFromBytes(const std::vector<uint8_t>& bytes);
    // The platform's saved game as a record; none when nothing is saved there.
    static std::optional<SaveData> GetCloudData();
    // The encrypted save file `filename` of the data folder, decrypted with the game data's password;
    // none (logged) when it is missing, the name leaves the folder, or it cannot be decrypted.
    static std::optional<std::vector<uint8_t>> LoadTempFile(const std::string& filename);
    static void TestSave() {}
    // The analytics check of negative inventory counts ("bug_item_over_5" to "bug_item_over_30").
    static void CheckItemCounts(const SaveData& data);

    // ---- saving -------------------------------------------------------------------------------
    static std::string ToJson();
    static bool isDataLoadedSuccesful();
    static bool isSaveRestricted();
    static void set_isSaveRestricted(bool value);
    static engine::TimeSpan TotalPlayingTime();
    static void AddPlayingTime(engine::TimeSpan delta);
    static void ResetPlayTime();

    // ---- currencies and counted items ---------------------------------------------------------
    static bool AddGold(double amount);
    static void SetGold(double amount);
    static bool HaveGold(double amount);
    static void AddGem(int amount, const std::string& reason);
    static void SetGem(int amount);
    static bool HaveGem(int amount);
    static void AddChuru(int amount, const std::string& reason);
    static bool HaveChuru(int amount);
    static void AddAdTicket(int amount, const std::string& reason);
    static bool HaveAdTicket(int amount);
    static void AddCatnip(int amount, const std::string& reason);
    static bool HaveCatnip(int amount);
    static void AddSeasonEventPoint(int amount, const std::string& reason);
    static void AddSandGlass(int amount, const std::string& reason);
    static bool HaveSandGlass(int amount);
    static int SeasonEventPointCount();

    // Entry getters: the entry of the key, created with count 0 when missing.
    static std::shared_ptr<InvenItemData> ChuruData();
    static std::shared_ptr<InvenItemData> AdTicketData();
    static std::shared_ptr<InvenItemData> CatnipData();
    static std::shared_ptr<InvenItemData> SeasonEventPointData();
    static std::shared_ptr<InvenItemData> SandGlassData();
    static std::shared_ptr<InvenItemData> WoodData();
    static std::shared_ptr<InvenItemData> ClothData();
    static std::shared_ptr<InvenItemData> SeedData();
    static std::shared_ptr<InvenItemData> ShootingStarData();

    // ---- inventory and costumes ---------------------------------------------------------------
    static std::shared_ptr<InvenItemData> FindInvenItem(const std::string& itemKey);
    static bool HaveInvenItem(const std::string& key, int amount);
    static void AddInvenItem(const std::string& key, int amount, const std::string& reason);
    static std::shared_ptr<InvenItemData> FindCostumeItem(const std::string& itemKey);
    static std::shared_ptr<InvenItemData> GetCostumeItem(const std::string& itemKey);
    static bool HaveCostumeItem(const std::string& key, int amount);
    static void AddCostumeItem(const std::string& key, int amount, const std::string& reason);
    static bool GotNewItem();
    static void set_GotNewItem(bool value);

    // ---- decoration resources -----------------------------------------------------------------
    static bool AddDecoResource(const std::string& key, int amount);
    // Pays amount x price of the first two entries, all or nothing; false when something is short.
    static bool PurchaseDecoResource(const std::vector<std::pair<std::string, int>>& resources, int amount);

    // ---- the reward grant ---------------------------------------------------------------------
    static void AddReward(const RewardBoxData* reward, const std::string& reason);
    static void AddReward(const std::optional<RewardBoxData>& reward, const std::string& reason) {
        AddReward(reward ? &*reward : nullptr, reason);
    }

    // ---- cooldowns (finish ticks of the server clock) ----------------------------------------
    static void SetCooldown(const std::string& id, int64_t finishDateTicks);
    static int64_t GetCooldown(const std::string& id);
    static bool IsCooldownFinished(const std::string& id);
    static bool IsCooldownFinished(const std::string& id, engine::DateTime time);
    static engine::TimeSpan LeftCooldown(const std::string& id);
    static bool CanGetFreeReward() { return IsFreeRewardAvailable(); }
    static bool IsFreeRewardAvailable();

    // ---- tutorial ------------------------------------------------------------------------------
    static bool IsTutorialComplete(TutorialProgress state);
    static bool IsTutorialCompleteAll();
    static void ResetTutorial();
    static void SetTutorialComplete(TutorialProgress state);
    static void PrintTutorialStatus();
    static bool IsMiniTutorialComplete(MiniTutorial tutorial);
    static void SetMiniTutorialComplete(MiniTutorial tutorial);
    static void ResetMiniTutorial();

    static bool CanOpenCatInfoPopup();
    static bool CanOpenFacilityInfoPopup();
    static bool CanUpgradeFacility();
    static bool CanShowInviteCondition();
    static bool CanOpenRewardBox();
    static bool CanShowDailyQuest();
    static bool CanShowFacilitFavoriteCat();

    // ---- quest summaries, attendance, versions, sign-in --------------------------------------
    static bool IsDailyQuestCompleteAll();
    static bool IsQuestRewardAvailable();
    static bool CheckAttendance();
    // The same against a given local date (the server clock's, so a changed device clock counts
    // for nothing).
    static bool CheckAttendance(engine::DateTime today);
    // True while the main scene is entered after an island transfer.
    static bool& showTransferEvent();
    static bool IsUpdateAvailable();
    static bool IsForceUpdateRequired();
    static void OnSignIn(bool isAuthenticated);

    // The server clock's current time (ServerClockPort, player/player_ports.h); the device's UTC
    // while the game has no synchronised clock. The player state's other services (the cloud
    // account, its windows, the features answering for the save) are ports there too.
    static engine::DateTime ServerUtcNow();

    // The steps of one local save, in order; a probe sees each before it runs (the kill test).
    enum class SaveStep { Serialize, Store, Sync, Done };
    static std::function<void(SaveStep)>& saveStepProbe();

private:
    friend class SaveService;
    static void Probe(SaveStep step);
    // Writes the record's text to the store, not yet synced (the save service syncs it); false
    // (logged) when there is no record, the storage refuses or a number is not finite.
    static bool WriteRecord();
};
