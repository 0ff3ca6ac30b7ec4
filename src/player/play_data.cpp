#include "player/play_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "foundation/analytics_manager.h"
#include "foundation/cache_file.h"
#include "foundation/game_data.h"
#include "foundation/numbers.h"
#include "foundation/prefs_access.h"
#include "platform/app/application.h"
#include "platform/core/checked_number.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"
#include "platform/storage/storage_fault.h"
#include "player/db_manager.h"
#include "player/developer_changes.h"
#include "player/kept_aside.h"
#include "player/player_ports.h"
#include "player/save_bounds.h"
#include "player/save_commit.h"
#include "player/wallet.h"

namespace {

struct State {
    std::unique_ptr<SaveData> data;
    bool isDataLoadedSuccesful = false;
    bool isSaveRestricted = false;
    // The playing time without the current scene; TotalPlayingTime adds the scene's part.
    engine::TimeSpan playingTimeSpan;
    // MinValue stands for not loaded yet, which is what IsLoaded tests.
    engine::DateTime loadedTime = engine::DateTime::MinValue();
    std::function<void(PlayData::SaveStep)> saveStepProbe;
    bool showTransferEvent = false;
};
engine::EngineStatic<State> state;

}  // namespace

SaveData* PlayData::Data() { return state->data.get(); }

// Falls back to the device's UTC clock when the server clock has no time to give.
engine::DateTime PlayData::ServerUtcNow() {
    return ServerClockPort::Get().Now().value_or(engine::DeviceClock::UtcNow());
}
bool& PlayData::showTransferEvent() { return state->showTransferEvent; }

// ---------------------------------------------------------------------------------------------
// Loading

std::string PlayData::GetRawJsonString() { return engine::PlayerPrefs::GetString(SaveFileName, ""); }

namespace {

// The record counts milliseconds and the span counts ticks; a fraction of a tick is dropped. A
// value that cannot become ticks is logged and counted as 0, so it does not stop the load.
engine::TimeSpan PlayingTimeOf(const SaveData& data) {
    const double ticks = std::floor(data.playingTime * engine::TimeSpan::TicksPerMillisecond);
    const std::optional<int64_t> checked = engine::CheckedNumber<int64_t>(ticks, int64_t{0});
    if (!checked)
        engine::Log::Error("PlayData: the playing time " + std::to_string(data.playingTime) +
                           " is no time; counted as 0");
    return {checked.value_or(0)};
}

// Empty text counts as blank too. The characters are taken as unsigned because isspace is
// undefined for negative values, which bytes of non-English text can have.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// The pending full reset, kept in the same store as the save so that it survives a kill between
// the migrated record being written and the reset running.
const char* const kResetPendingKey = "savedata_reset_pending";

}  // namespace

std::function<void(PlayData::SaveStep)>& PlayData::saveStepProbe() { return state->saveStepProbe; }
bool PlayData::IsLoaded() { return state->loadedTime != engine::DateTime::MinValue(); }

// Loads in a fixed order: get a record, migrate it, publish its values, then commit what was
// marked. On failure it returns false and leaves no record, and with none WriteRecord refuses to
// write.
bool PlayData::Load(std::optional<SaveData> forceChangeData) {
    State& s = *state;
    // Marks left by an earlier record are dropped first, because reading the save may set a new
    // one that CommitMarked acts on below.
    SaveService::ForgetMark();
    s.isDataLoadedSuccesful = false;
    // A forced record is taken as it is, with neither the stored save nor the cloud looked at, but
    // it is still migrated and published like a loaded one.
    if (forceChangeData) {
        s.data = std::make_unique<SaveData>(std::move(*forceChangeData));
        s.playingTimeSpan = PlayingTimeOf(*s.data);
    } else {
        std::optional<SaveData> loaded = LoadFromDiskAndServer();
        s.data = loaded ? std::make_unique<SaveData>(std::move(*loaded)) : nullptr;
    }
    if (!s.data) {
        engine::Log::Error("PlayData.Load: no save record could be read; nothing will be saved this run");
        return false;
    }
    try {
        // Migration comes before the live values are filled, so that the game observes the
        // migrated numbers and not the old ones.
        s.data->Migration();
        Numbers::SetNumberFormatMode(s.data->numberFormatMode);
        LoadObservableValues();
        // A resident cat that the game data does not know is only logged; it stays in the record.
        if (GameData* game = GameData::Instance()) {
            for (const auto& cat : s.data->residentCatDatas) {
                if (!cat) continue;
                const bool known = std::any_of(game->catBaseDatas.begin(), game->catBaseDatas.end(),
                                               [&](const CatBaseData& row) { return row.key == cat->key; });
                if (!known)
                    engine::Log::Error("PlayData " + cat->key + " is not in the gameData. please Reset Save or migrate");
            }
        }
        // A full reset that an earlier run scheduled but never carried out is scheduled again.
        if (IsFullResetPending()) PlayerFeaturesPort::Get().ScheduleFullReset();
        // Commits after migration, so that a new record marked during loading is written in its
        // migrated form. The success flag is set last and stays false if anything above throws.
        SaveService::CommitMarked(SaveReason::load);
        s.isDataLoadedSuccesful = true;
    } catch (const std::exception& e) {
        // A migration that threw may have changed half of the record, so the record is dropped; it
        // can then not be written over the stored save.
        engine::Log::Error(std::string("MigrationError:") + e.what());
        s.data.reset();
        return false;
    }
    return true;
}

namespace {
// Where an unreadable cloud save text is kept (the account's keeper uses the same key).
constexpr const char* UnreadableCloudSaveKey = "savedata_cloud_unreadable";
}  // namespace

// Reads the local save, then the cloud's, and returns the local one even when the cloud is ahead:
// that choice is left to the window OnSaveConflict opens. It returns nothing when both texts exist
// and neither can be read.
std::optional<SaveData> PlayData::LoadFromDiskAndServer() {
    State& s = *state;
    engine::Log::Warning("<color=green>-----LoadFromDiskAndServer</color>");
    bool localFailed = false;
    bool cloudFailed = false;
    std::optional<SaveData> local;
    const std::string text = GetRawJsonString();
    // Three outcomes: a text that reads is used, a text that does not is kept aside and replaced
    // by an empty record, and a blank one means a new player, whose record is marked to be saved.
    if (!IsBlank(text)) {
        int repaired = 0;
        local = LoadSaveText(text, &repaired);
        if (local && repaired > 0) {
            // Read in part: the text as it was is kept before the repaired record is written over it.
            engine::Log::Error(
                "LocalSaveLoadError: " + std::to_string(repaired) +
                " values of the stored save were defaulted, clamped or left out; the text is kept in " +
                KeptAsideSaves::Location());
            KeptAsideSaves::Keep(text);
        }
        if (!local) {
            // Never write over a save we could not read: keep its text aside, start afresh.
            engine::Log::Error("LocalSaveLoadError: the stored save is unreadable; kept in " +
                               KeptAsideSaves::Location());
            KeptAsideSaves::Keep(text);
            // With a playing time of 0, a readable cloud save with more than that counts as newer
            // below, so the player is offered it.
            local.emplace();
            local->playingTime = 0;
            localFailed = true;
        }
    } else {
        local.emplace();
        local->createDate = engine::DeviceClock::Now();
        SaveService::Mark(SaveReason::load);
    }
    // Setting the loaded time is what makes IsLoaded answer true. The record that stands in for an
    // unreadable text does not set it here.
    if (!localFailed) {
        s.loadedTime = engine::DeviceClock::Now();
        s.playingTimeSpan = PlayingTimeOf(*local);
    }

    CloudSaveAccount& cloud = CloudSaveAccountPort::Get();
    // No value skips this block, an empty text only reports that loading is done, and any other
    // text is parsed and compared.
    if (const std::optional<std::string> cloudRead = cloud.LoadedData()) {
        const std::string& cloudText = *cloudRead;
        if (!cloudText.empty()) {
            engine::Log::Info("Parse json from server.");
            std::optional<SaveData> server = SaveData::LoadFromString(cloudText);
            if (!server) {
                // No conflict: the player goes on with the local save. The cloud text is kept on
                // this device before the next cloud save replaces it.
                engine::Log::Error(std::string("ServerSaveLoadError: the cloud save is unreadable; it is kept in ") +
                                   UnreadableCloudSaveKey);
                engine::PlayerPrefs::SetString(UnreadableCloudSaveKey, cloudText);
                engine::PlayerPrefs::Save();
                cloudFailed = true;
                cloud.ServerDataUseChecked();
            } else {
                // The longer playing time counts as the newer save: 5000 ms here against 8000 ms
                // in the cloud is a conflict, while equal times are not.
                if (local->playingTime < server->playingTime) {
                    engine::Log::Warning("<color=red>!!!!!Save conflict detected, opening cloud popup</color>");
                    engine::Log::Warning(engine::Format(
                        "Server.playingTime: {0}, Local.playingTime: {1}",
                        engine::FormatTimeSpan(engine::TimeSpan::FromMilliseconds(server->playingTime)),
                        engine::FormatTimeSpan(engine::TimeSpan::FromMilliseconds(local->playingTime))));
                    OnSaveConflict(cloudText);
                } else {
                    engine::Log::Warning("<color=blue>Save is normal</color>");
                }
                cloud.ServerDataUseChecked();
            }
        }
        cloud.OnPlayDataLoaded();
    }
    // One readable side is enough to go on. An unreadable local save with no failed cloud text
    // still gives the fresh record.
    if (localFailed && cloudFailed) return std::nullopt;
    CheckItemCounts(*local);
    return local;
}

// Saving is flagged as restricted before the window opens, since the player has not yet chosen
// between the two saves.
void PlayData::OnSaveConflict(const std::string& cloudText) {
    state->isSaveRestricted = true;
    // Load sets the record's number format only after this point, so the window needs one set
    // here.
    Numbers::SetNumberFormatFirstTime();
    PlayerWindowsPort::Get().OpenCloudChoice(cloudText, false);
}

// The same test as in loading: equal playing times do not make the cloud newer.
bool PlayData::IsCloudNewer(const SaveData& local, const SaveData& cloud) { return local.playingTime < cloud.playingTime; }

// The flag is stored before the reset is scheduled. If the game is killed in between, the next
// Load finds the flag and schedules the reset again.
void PlayData::ScheduleFullReset() {
    engine::PlayerPrefs::SetInt(kResetPendingKey, 1);
    engine::PlayerPrefs::Save();
    PlayerFeaturesPort::Get().ScheduleFullReset();
}

bool PlayData::IsFullResetPending() { return engine::PlayerPrefs::GetInt(kResetPendingKey, 0) == 1; }

void PlayData::CompleteFullReset() {
    ResetSaveFile();
    DeveloperChanges::ForgetSaveChanged();  // a fresh record is nobody's test save
    engine::PlayerPrefs::Save();
    engine::PlayerPrefs::DeleteKey(kResetPendingKey);
    engine::PlayerPrefs::Save();
}

void PlayData::LoadObservableValues() { Wallet::LoadFromRecord(); }

// Replaces the record, clears the time carried over and refills the live values before committing,
// because the commit writes those live values back into the record.
void PlayData::ResetSaveFile() {
    state->data = std::make_unique<SaveData>();
    state->playingTimeSpan = {};
    LoadObservableValues();
    SaveService::Commit(SaveReason::fullReset);
}

// ---------------------------------------------------------------------------------------------
// Saving

engine::TimeSpan PlayData::TotalPlayingTime() {
    // Adds the time since the level was loaded to the stored span: 10 minutes carried over and 30
    // seconds in this scene give 10:30. Without an engine the scene's part is 0.
    double sceneSeconds = 0;
    if (engine::Engine* e = engine::Engine::Current()) sceneSeconds = e->timeSinceLevelLoad();
    return engine::TimeSpan{state->playingTimeSpan.ticks + engine::TimeSpan::FromSeconds(sceneSeconds).ticks};
}

// Moves time into the stored span. TotalPlayingTime depends on this, because its scene part starts
// again from 0 with a new level.
void PlayData::AddPlayingTime(engine::TimeSpan delta) { state->playingTimeSpan.ticks += delta.ticks; }
void PlayData::ResetPlayTime() { state->playingTimeSpan = {}; }

std::string PlayData::ToJson() {
    SaveData* data = Data();
    if (!data) return {};
    data->playingTime = static_cast<double>(TotalPlayingTime().ticks) / engine::TimeSpan::TicksPerMillisecond;
    return data->ToJsonText();
}

// Returns true only when the text was handed to the store. The refusals come before that, so a
// failed write leaves the stored save as it was.
bool PlayData::WriteRecord() {
    SaveData* data = Data();
    if (!data) {
        engine::Log::Error("PlayData.WriteRecord: no save record loaded; nothing written");
        return false;
    }
    if (engine::storage::IsSavingRefused()) {
        engine::Log::Warning("PlayData.WriteRecord: the storage cannot be written this run; nothing written");
        return false;
    }
    Probe(SaveStep::Serialize);
    // Set before the text is made, so that the saved text carries this date.
    data->saveDate = engine::DeviceClock::Now();
    const std::string text = ToJson();
    if (engine::Application::isDevelopmentBuild()) engine::Log::Warning("PlayerData.SaveData(): " + text);
    Probe(SaveStep::Store);
    // The text's numbers are all finite (the writer would write 0 for one that is not): a record that
    // still held one is not written over the stored save.
    for (double value : {data->golds, data->playingTime, data->additionalRewardGold}) {
        // Checked after ToJson, because that call is what brings the live gold and the playing
        // time into these fields.
        if (!std::isfinite(value)) {
            engine::Log::Error(
                "PlayData.WriteRecord: the record holds a number that is not finite; nothing written");
            return false;
        }
    }
    engine::PlayerPrefs::SetString(SaveFileName, text);
    // The caches leave room for a save of this size (and more).
    cache_file::KeepRoomForSave(text.size());
    // Reported only after the text is stored; the early returns above never get this far.
    SaveService::OnWritten();
    return true;
}

void PlayData::Probe(SaveStep step) {
    if (state->saveStepProbe) state->saveStepProbe(step);
}

bool PlayData::isDataLoadedSuccesful() { return state->isDataLoadedSuccesful; }
bool PlayData::isSaveRestricted() { return state->isSaveRestricted; }
void PlayData::set_isSaveRestricted(bool value) { state->isSaveRestricted = value; }

// ---------------------------------------------------------------------------------------------
// Cooldowns

void PlayData::SetCooldown(const std::string& id, int64_t finishDateTicks) {
    // Stores the finish time, not a duration, and asks for no save. An earlier finish time under
    // the same id is replaced.
    if (SaveData* data = Data()) data->cooldowns[id] = finishDateTicks;
}

// An unknown id gives 0, which lies before any real date, so IsCooldownFinished takes it as
// finished.
int64_t PlayData::GetCooldown(const std::string& id) {
    SaveData* data = Data();
    if (!data) return 0;
    const int64_t* ticks = data->cooldowns.Find(id);
    return ticks ? *ticks : 0;
}

bool PlayData::IsCooldownFinished(const std::string& id) { return IsCooldownFinished(id, ServerUtcNow()); }

bool PlayData::IsCooldownFinished(const std::string& id, engine::DateTime time) {
    // The cooldown is over at the finish tick itself, not one tick later.
    return time.ticks - GetCooldown(id) >= 0;
}

engine::TimeSpan PlayData::LeftCooldown(const std::string& id) {
    SaveData* data = Data();
    if (!data || !data->cooldowns.ContainsKey(id)) return {};
    return {GetCooldown(id) - ServerUtcNow().ticks};
}

bool PlayData::IsFreeRewardAvailable() { return IsCooldownFinished(GameData::FreeLuckyBox); }

// ---------------------------------------------------------------------------------------------
// Quest summaries, attendance, versions, sign-in

bool PlayData::IsDailyQuestCompleteAll() {
    SaveData* data = Data();
    if (!data) return false;
    // Counts the quests whose phase lies beyond WaitForReward, so a finished quest with its reward
    // still waiting does not count. Two are too few; three or more complete the day.
    const auto done = std::count_if(data->dailyQuests.begin(), data->dailyQuests.end(), [](const auto& q) {
        return q && static_cast<int>(q->questPhase) > static_cast<int>(QuestPhase::WaitForReward);
    });
    return done > 2;
}

bool PlayData::IsQuestRewardAvailable() {
    SaveData* data = Data();
    if (!data) return false;
    // Accepts a null quest as not waiting, so the main quest and the quest for all dailies may be
    // absent.
    auto waiting = [](const std::shared_ptr<QuestStatus>& q) { return q && q->questPhase == QuestPhase::WaitForReward; };
    return waiting(data->mainQuest) || std::any_of(data->dailyQuests.begin(), data->dailyQuests.end(), waiting) ||
           waiting(data->dailyAllQuest);
}

bool PlayData::CheckAttendance() { return CheckAttendance(engine::DeviceClock::Now()); }

bool PlayData::CheckAttendance(engine::DateTime now) {
    SaveData* data = Data();
    if (!data) return false;
    const engine::DateTime today = now.Date();
    // Only the dates count: attended on the 27th at 23:50, a call on the 28th at 00:05 returns
    // true, and a second one that day returns false. A clock set back before the stored day also
    // gives false.
    std::optional<engine::DateTime> last = engine::ParseDateTime(data->lastAttendDate);
    if (!last) engine::Log::Warning("CheckAttendance: unreadable lastAttendDate " + data->lastAttendDate);
    // An unreadable date passes as not attended, and the next line replaces it with a readable
    // one.
    if (last && last->Date() >= today) return false;
    data->lastAttendDate = engine::FormatDateTime(today);
    SaveService::Commit(SaveReason::attendance);
    return true;
}

// An equal version is up to date; only a larger number in the remote config counts as an update.
bool PlayData::IsUpdateAvailable() { return static_cast<int64_t>(gameVersion) < GameData::RemoteConfigGameVersion(); }

bool PlayData::IsForceUpdateRequired() {
    return static_cast<int64_t>(gameVersion) < GameData::RemoteConfigForceUpdateGameVersion();
}

void PlayData::OnSignIn(bool isAuthenticated) {
    SaveData* data = Data();
    // An unchanged state returns early and so marks nothing. A change is only marked and waits for
    // the next save point.
    if (!data || data->isAuthenticated == isAuthenticated) return;
    data->isAuthenticated = isAuthenticated;
    SaveService::Mark(SaveReason::signIn);
}
