#pragma once
// PlayData: the static front over the player's save. The live save record, its loading (the local
// save against the cloud copy, the migration), its bytes and files, the playing time, named
// cooldowns, the quest summaries, attendance and sign-in. Its state lives in an engine-static holder,
// so a fresh engine starts without a record.
//
// The record's parts have their own owners beside it: the wallet (player/wallet.h: currencies,
// counted items, inventory, costumes, the reward grant), progress (player/progress.h: the tutorial,
// the mini tutorials, the gates) and the save service (player/save_service.h: Mark and Commit, each
// with its reason), the one path by which the record is written.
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
#include "player/wallet.h"


class PlayData {
public:
    static constexpr int32_t gameVersion = 2;
    inline static const std::string SaveFileName = "savedata";
    // Where an unreadable local save is kept before anything can write over it.
    inline static const std::string UnreadableSaveKey = "savedata_unreadable";

    // The live record; nothing before the first load.
    static SaveData* Data();

    // ---- loading --------------------------------------------------------------------------------
    // Installs `forceChangeData`, or reads the local save and compares it with the cloud copy (a new
    // record on a first start); then migrates it and builds the observable values. False, with no
    // record, when nothing could be read or the migration failed: every save is then refused.
    static bool Load(std::optional<SaveData> forceChangeData = std::nullopt);
    // The local record (none when both the local and the cloud part failed); a newer cloud copy
    // opens the conflict and blocks every save until the player has chosen.
    static std::optional<SaveData> LoadFromDiskAndServer();
    // The wallet's observables told the record's values (Wallet::LoadFromRecord).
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

    // ---- cooldowns (finish ticks of the server clock) ----------------------------------------
    static void SetCooldown(const std::string& id, int64_t finishDateTicks);
    static int64_t GetCooldown(const std::string& id);
    static bool IsCooldownFinished(const std::string& id);
    static bool IsCooldownFinished(const std::string& id, engine::DateTime time);
    static engine::TimeSpan LeftCooldown(const std::string& id);
    static bool CanGetFreeReward() { return IsFreeRewardAvailable(); }
    static bool IsFreeRewardAvailable();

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
