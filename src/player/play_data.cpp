/*
 * Keeps the player's save record in memory and is the way in for loading, changing and writing it.
 * Load takes a record from the device, compares it with the cloud save, migrates it and fills the
 * live values that the game observes. Gold and gems then live in those observables and are copied
 * back when the record is turned into text, while the counted items share their entries with the
 * record's inventory. Changes ask for a save in one of three ways: at once, within a moment, or by
 * a mark that waits for the next save point. Most calls expect that a load has succeeded; many
 * answer false, 0 or null when it has not.
 */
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

namespace {

using ItemHolder = engine::Observable<std::shared_ptr<InvenItemData>>;

// The live side of the save. Gold and gems here are newer than the record's own fields until
// ToJson copies them over.
struct State {
    // The saved records reach the player state through their links; made with the state, so a
    // record of this engine always finds them.
    State() { InstallSavedRecordLinks(); }

    std::unique_ptr<SaveData> data;
    engine::Observable<double> golds;
    engine::Observable<int32_t> gems;
    // These hold the same shared entries as the record's inventory list, so a count changed
    // through a holder is already in the record.
    ItemHolder churu, adTicket, catnip, seasonEventPoint, sandGlass;
    bool isDataLoadedSuccesful = false;
    bool isSaveRestricted = false;
    bool gotNewItem = false;
    // The playing time without the current scene; TotalPlayingTime adds the scene's part.
    engine::TimeSpan playingTimeSpan;
    // MinValue stands for not loaded yet, which is what IsLoaded tests.
    engine::DateTime loadedTime = engine::DateTime::MinValue();
    std::function<void(PlayData::SaveStep)> saveStepProbe;
    bool showTransferEvent = false;
};
engine::EngineStatic<State> state;

// The sign of the amount picks the event: 5 is logged as an add, -5 as a remove. Without a
// database manager nothing is logged.
void LogDB(DBLogEventType add, DBLogEventType remove, int amount, std::vector<DBLogParam> params) {
    if (DBManager* db = DBManager::Instance()) db->LogEvent(amount > 0 ? add : remove, std::move(params));
}

void LogItem(const std::string& key, int amount, const std::string& reason) {
    LogDB(DBLogEventType::ItemAdd, DBLogEventType::ItemRemove, amount,
          {key, static_cast<int64_t>(amount), reason});
}

// Returns the stored entry itself, not a copy, so a change to it reaches the save. Null entries
// are skipped, and the first match wins.
std::shared_ptr<InvenItemData> FindIn(const SharedList<InvenItemData>& list, const std::string& key) {
    for (const auto& entry : list)
        if (entry && entry->key == key) return entry;
    return nullptr;
}

// The entry of a counted item or resource, created with count 0 (and its log entry) when missing.
std::shared_ptr<InvenItemData> EnsureEntry(const std::string& key) {
    // Looks the entry up again after adding, so the caller gets the stored one. Without a loaded
    // record AddInvenItem does nothing and the result is null.
    if (!PlayData::FindInvenItem(key)) PlayData::AddInvenItem(key, 0, "default");
    return PlayData::FindInvenItem(key);
}

int CountOf(const ItemHolder& holder) { return holder.Value() ? holder.Value()->value : 0; }

// Changes the shared entry in place, which updates the holder and the inventory together. Call it
// with a record loaded, since that is where a missing entry is created.
void AddCounted(ItemHolder& holder, const std::string& key, int amount) {
    if (!holder.Value()) holder.set_Value(EnsureEntry(key));
    holder.Value()->value += amount;
}

engine::DateTime ServerNow() {
    return PlayData::ServerUtcNow();
}

// Without the game data no key counts as a shop product, so a new entry is then not hidden on that
// ground.
bool IsShopProduct(const std::string& key) {
    GameData* data = GameData::Instance();
    if (!data) return false;
    return std::any_of(data->shopProducts.begin(), data->shopProducts.end(),
                       [&](const ShopProductData& p) { return p.ID == key; });
}

// The steps serve as bits of tutorialProgress, and SetTutorialComplete compares their numbers, so
// a later step needs a larger number than the ones before it.
constexpr TutorialProgress kTutorialOrder[] = {
    TutorialProgress::NotStarted,      TutorialProgress::CatVisit,        TutorialProgress::FacilityBuild,
    TutorialProgress::UseFacilityAndReward, TutorialProgress::FacilityUpgrade, TutorialProgress::CatHouseBuild,
    TutorialProgress::CatHouseUpgrade, TutorialProgress::InviteCat,       TutorialProgress::NameEdit,
    TutorialProgress::Complete};

// The item table's hidden flag wins over the entry's own.
void ApplyHidden(const InvenItemInfo& info, InvenItemData& entry) { entry.isHidden = info.isHidden; }

}  // namespace

// The state owns the record. Load and ResetSaveFile replace it, so do not keep the pointer across
// either; it is null while no record is loaded.
SaveData* PlayData::Data() { return state->data.get(); }
engine::Observable<double>& PlayData::Golds() { return state->golds; }
engine::Observable<int32_t>& PlayData::Gems() { return state->gems; }
ItemHolder& PlayData::Churu() { return state->churu; }
ItemHolder& PlayData::AdTicket() { return state->adTicket; }
ItemHolder& PlayData::Catnip() { return state->catnip; }
ItemHolder& PlayData::SeasonEventPoint() { return state->seasonEventPoint; }
ItemHolder& PlayData::SandGlass() { return state->sandGlass; }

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

// The fresh record is put in the store before the pending flag is removed. A kill between the two
// saves leaves the flag set, so the reset runs again instead of being lost.
void PlayData::CompleteFullReset() {
    ResetSaveFile();
    DeveloperChanges::Clear();  // a fresh record is nobody's test save
    engine::PlayerPrefs::Save();
    engine::PlayerPrefs::DeleteKey(kResetPendingKey);
    engine::PlayerPrefs::Save();
}

// Must run whenever the record is replaced, or the holders would go on pointing at the old
// record's entries. The getters add missing entries, so each holder ends up with one. Needs a
// record in place.
void PlayData::LoadObservableValues() {
    State& s = *state;
    s.golds.set_Value(s.data->golds);
    s.gems.set_Value(s.data->gems);
    s.churu.set_Value(ChuruData());
    s.adTicket.set_Value(AdTicketData());
    s.catnip.set_Value(CatnipData());
    s.seasonEventPoint.set_Value(SeasonEventPointData());
    s.sandGlass.set_Value(SandGlassData());
}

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

// Copies the playing time, gold and gems into the record first, since their current values live
// outside it. Item counts need no copying, as the holders share the record's entries. Without a
// record the text is empty.
std::string PlayData::ToJson() {
    SaveData* data = Data();
    if (!data) return {};
    data->playingTime = static_cast<double>(TotalPlayingTime().ticks) / engine::TimeSpan::TicksPerMillisecond;
    data->golds = state->golds.Value();
    data->gems = state->gems.Value();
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
// Currencies and counted items

bool PlayData::AddGold(double amount) {
    // Returns false and changes nothing when the step is refused. With 100 gold, -150 is refused
    // and -100 leaves 0.
    const double current = state->golds.Value();
    if (amount < 0 && current + amount < 0) {
        engine::Log::Info(engine::Format("AddGold() no coin: {0}", amount));
        return false;
    }
    // A step that would leave the finite numbers (or the most gold a save holds) keeps the last
    // finite value.
    const double next = current + amount;
    // Also catches an amount that is not a number, which passes the test for too little gold
    // because its comparisons are false.
    if (!std::isfinite(next) || next > SaveBounds::MaxGold) {
        engine::Log::Error("AddGold(): adding " + std::to_string(amount) + " to " + std::to_string(current) +
                           " leaves what gold can hold; the gold stays as it was");
        return false;
    }
    state->golds.set_Value(next);
    // Gold spent is written within a moment; gold earned waits for the next save point.
    if (amount < 0)
        SaveCommit::Soon(SaveReason::currency);
    else
        SaveService::Mark(SaveReason::currency);
    return true;
}

// Sets the gold outright and asks for no save, unlike AddGold, so the caller has to see to that.
// An amount out of range leaves the old value.
void PlayData::SetGold(double amount) {
    if (!std::isfinite(amount) || amount < 0 || amount > SaveBounds::MaxGold) {
        engine::Log::Error("SetGold(): " + std::to_string(amount) +
                           " is no amount of gold; the gold stays as it was");
        return;
    }
    state->golds.set_Value(amount);
}
// Gold equal to the price is enough.
bool PlayData::HaveGold(double amount) { return amount <= state->golds.Value(); }

// A negative amount spends. The balance is not tested here, so ask HaveGem first, as
// AddDecoResource does. The change is committed at once.
void PlayData::AddGem(int amount, const std::string&) {
    state->gems.set_Value(state->gems.Value() + amount);
    SaveService::Commit(SaveReason::currency);
    LogDB(DBLogEventType::GemAdd, DBLogEventType::GemRemove, amount, {std::string("gem"), static_cast<int64_t>(amount)});
}

void PlayData::SetGem(int amount) { state->gems.set_Value(amount); }
bool PlayData::HaveGem(int amount) { return state->gems.Value() >= amount; }

// ---- the counted items -----------------------------------------------------------------------
// Each is an inventory entry under its key, held observably. Churu changes all the time (treats,
// boxes) and shares a write within a moment; the others are rarer and dearer and are written at once.

namespace {

enum class SavePolicy { CommitSoon, SaveNow };

// A plain function, so that its address can stand in the constant table below; the port is looked
// up when it is called.
void SeasonEventPointsChanged() {
    PlayerFeaturesPort::Get().SeasonEventPointsChanged();
}
// The values are row numbers in kCountedItems, so a new item needs its row at the same place.
enum class Counted { Churu, AdTicket, Catnip, SeasonEventPoint, SandGlass };

struct CountedItem {
    Counted item;
    // A pointer to a member and not to an object, so that one constant table works with whichever
    // State is current.
    ItemHolder State::*holder;
    // The address of the key, so that the table can be constant while the string itself is read
    // when it is used.
    const std::string* key;
    SavePolicy save;
    void (*afterChange)();  // told before the save, when set
};

constexpr CountedItem kCountedItems[] = {
    {Counted::Churu, &State::churu, &GameData::churu, SavePolicy::CommitSoon, nullptr},
    {Counted::AdTicket, &State::adTicket, &GameData::adTicket, SavePolicy::SaveNow, nullptr},
    {Counted::Catnip, &State::catnip, &GameData::catnip, SavePolicy::SaveNow, nullptr},
    {Counted::SeasonEventPoint, &State::seasonEventPoint, &GameData::seasonEventPoint, SavePolicy::SaveNow,
     &SeasonEventPointsChanged},
    {Counted::SandGlass, &State::sandGlass, &GameData::sandGlass, SavePolicy::SaveNow, nullptr},
};

// Runs while compiling and compares each row with its index: row 2, for one, must be Catnip, which
// comes after Churu and AdTicket.
constexpr bool InItemOrder() {
    for (size_t i = 0; i < std::size(kCountedItems); ++i)
        if (static_cast<size_t>(kCountedItems[i].item) != i) return false;
    return true;
}
static_assert(InItemOrder(), "one row per counted item, in the order of Counted");

// Indexes without a search, which relies on the row order asserted above.
const CountedItem& RowOf(Counted item) {
    return kCountedItems[static_cast<size_t>(item)];
}

// Changes the count, tells whoever depends on it, then saves and logs, so the save includes what
// the hook changed. A negative amount spends; it is not tested against the count, so ask
// HaveCountedItem first.
void AddCountedItem(Counted item, int amount, const std::string& reason) {
    const CountedItem& row = RowOf(item);
    State& s = *state;
    AddCounted(s.*row.holder, *row.key, amount);
    if (row.afterChange) row.afterChange();
    if (row.save == SavePolicy::SaveNow)
        SaveService::Commit(SaveReason::counterItem);
    else
        SaveCommit::Soon(SaveReason::counterItem);
    LogItem(*row.key, amount, reason);
}

// A missing entry counts as 0 and is not created by asking.
bool HaveCountedItem(Counted item, int amount) {
    return CountOf(state.Get().*RowOf(item).holder) >= amount;
}

}  // namespace

void PlayData::AddChuru(int amount, const std::string& reason) { AddCountedItem(Counted::Churu, amount, reason); }
bool PlayData::HaveChuru(int amount) { return HaveCountedItem(Counted::Churu, amount); }
void PlayData::AddAdTicket(int amount, const std::string& reason) {
    AddCountedItem(Counted::AdTicket, amount, reason);
}
bool PlayData::HaveAdTicket(int amount) { return HaveCountedItem(Counted::AdTicket, amount); }
void PlayData::AddCatnip(int amount, const std::string& reason) { AddCountedItem(Counted::Catnip, amount, reason); }
bool PlayData::HaveCatnip(int amount) { return HaveCountedItem(Counted::Catnip, amount); }
void PlayData::AddSeasonEventPoint(int amount, const std::string& reason) {
    AddCountedItem(Counted::SeasonEventPoint, amount, reason);
}
int PlayData::SeasonEventPointCount() { return CountOf(state->seasonEventPoint); }
void PlayData::AddSandGlass(int amount, const std::string& reason) {
    AddCountedItem(Counted::SandGlass, amount, reason);
}
bool PlayData::HaveSandGlass(int amount) { return HaveCountedItem(Counted::SandGlass, amount); }

// These getters may change the record: each adds a missing entry with count 0. They return null
// when no record is loaded.
std::shared_ptr<InvenItemData> PlayData::ChuruData() { return EnsureEntry(GameData::churu); }
std::shared_ptr<InvenItemData> PlayData::AdTicketData() { return EnsureEntry(GameData::adTicket); }
std::shared_ptr<InvenItemData> PlayData::CatnipData() { return EnsureEntry(GameData::catnip); }
std::shared_ptr<InvenItemData> PlayData::SeasonEventPointData() { return EnsureEntry(GameData::seasonEventPoint); }
std::shared_ptr<InvenItemData> PlayData::SandGlassData() { return EnsureEntry(GameData::sandGlass); }
std::shared_ptr<InvenItemData> PlayData::WoodData() { return EnsureEntry(GameData::wood); }
std::shared_ptr<InvenItemData> PlayData::ClothData() { return EnsureEntry(GameData::cloth); }
std::shared_ptr<InvenItemData> PlayData::SeedData() { return EnsureEntry(GameData::seed); }
std::shared_ptr<InvenItemData> PlayData::ShootingStarData() { return EnsureEntry(GameData::shootingStar); }

// ---------------------------------------------------------------------------------------------
// Inventory and costumes

std::shared_ptr<InvenItemData> PlayData::FindInvenItem(const std::string& itemKey) {
    // Only looks: a missing item gives null and is not added, unlike the getters above.
    return Data() ? FindIn(Data()->invenItems, itemKey) : nullptr;
}

// An item that has no entry is not held even for an amount of 0.
bool PlayData::HaveInvenItem(const std::string& key, int amount) {
    auto entry = FindInvenItem(key);
    return entry && entry->value >= amount;
}

// Adds to the item's entry, creating it when needed. An amount of 0 is used to create the entry
// alone, and then no save is asked for.
void PlayData::AddInvenItem(const std::string& key, int amount, const std::string& reason) {
    SaveData* data = Data();
    if (!data) return;
    auto entry = FindIn(data->invenItems, key);
    const InvenItemInfo* info = GameData::FindItem(key);
    if (!entry) {
        engine::Log::Warning("No item: " + key + ", create new one");
        entry = std::make_shared<InvenItemData>(key, 0, false);
        // A new entry for a shop product starts hidden; if the item table also has the key, its
        // flag replaces this below.
        if (IsShopProduct(key)) {
            engine::Log::Warning("shopProduct: " + key);
            entry->isHidden = true;
        }
        data->invenItems.push_back(entry);
    }
    entry->value += amount;
    if (amount != 0) SaveCommit::Soon(SaveReason::counterItem);
    LogItem(key, amount, reason);
    // Applied on each add and not just on creation, so an older entry takes on the table's current
    // flag. Facility add-ons are announced after the count has changed.
    if (info) {
        ApplyHidden(*info, *entry);
        if (info->category == InvenItemCategory::FacilityAddOn) PlayerFeaturesPort::Get().FacilityAddOnAdded();
    }
}

std::shared_ptr<InvenItemData> PlayData::FindCostumeItem(const std::string& itemKey) {
    return Data() ? FindIn(Data()->costumeItems, itemKey) : nullptr;
}

// Creates the costume's entry with count 0 when missing, then looks it up again to return the
// stored one; null without a record.
std::shared_ptr<InvenItemData> PlayData::GetCostumeItem(const std::string& itemKey) {
    if (!FindCostumeItem(itemKey)) AddCostumeItem(itemKey, 0, "default");
    return FindCostumeItem(itemKey);
}

bool PlayData::HaveCostumeItem(const std::string& key, int amount) {
    auto entry = FindCostumeItem(key);
    if (!entry) {
        engine::Log::Warning("No item: " + key);
        return false;
    }
    return entry->value >= amount;
}

// Works like AddInvenItem on the costume list, with its own log events and without the hidden flag
// or the add-on notice.
void PlayData::AddCostumeItem(const std::string& key, int amount, const std::string& reason) {
    SaveData* data = Data();
    if (!data) return;
    auto entry = FindIn(data->costumeItems, key);
    if (!entry) {
        engine::Log::Warning("No item: " + key + ", create new one");
        entry = std::make_shared<InvenItemData>(key, 0, false);
        data->costumeItems.push_back(entry);
    }
    entry->value += amount;
    if (amount != 0) SaveCommit::Soon(SaveReason::counterItem);
    engine::Log::Warning("item: " + key + ", amount: " + std::to_string(entry->value));
    LogDB(DBLogEventType::CostumeAdd, DBLogEventType::CostumeRemove, amount,
          {key, static_cast<int64_t>(amount), reason});
}

// AddReward raises this flag when it grants an item; it stays up until someone sets it back.
bool PlayData::GotNewItem() { return state->gotNewItem; }
void PlayData::set_GotNewItem(bool value) { state->gotNewItem = value; }

// ---------------------------------------------------------------------------------------------
// Decoration resources

bool PlayData::AddDecoResource(const std::string& key, int amount) {
    // Gems are not inventory entries and go through AddGem. A cost of -30 asks for 30 gems; a gain
    // of 30 asks for -30, which any balance from 0 up meets.
    if (key == GameData::gem) {
        if (!HaveGem(-amount)) return false;
        AddGem(amount, "");
        return true;
    }
    SaveData* data = Data();
    if (!data) return false;
    auto entry = FindIn(data->invenItems, key);
    if (!entry) {
        engine::Log::Warning("No item: " + key + ", create new one");
        entry = std::make_shared<InvenItemData>(key, 0, false);
        data->invenItems.push_back(entry);
        // A gain still arrives: the new entry takes it (a cost can never be paid from nothing).
        if (amount <= 0) return false;
    }
    // With 5 held, -8 is refused and the entry stays at 5, while -5 leaves 0.
    if (amount < 0 && entry->value + amount < 0) {
        engine::Log::Warning("PurchaseDecoResource not enough resource: " + key + " - " + std::to_string(amount));
        return false;
    }
    entry->value += amount;
    SaveCommit::Soon(SaveReason::decoration);
    LogDB(DBLogEventType::ItemAdd, DBLogEventType::ItemRemove, amount, {key, static_cast<int64_t>(amount)});
    return true;
}

// All or nothing: the costs are added up for each resource, then tested, and charged only when
// each one can be paid. Needs a loaded record.
bool PlayData::PurchaseDecoResource(const std::vector<std::pair<std::string, int>>& resources, int amount) {
    if (resources.empty()) {
        engine::Log::Error("no resource data to decoitem!");
        return false;
    }
    // The cost per resource key: two entries naming one resource must both be paid.
    std::vector<std::pair<std::string, int64_t>> costs;
    // At most the first two entries are charged.
    const size_t charged = std::min<size_t>(resources.size(), 2);
    for (size_t i = 0; i < charged; ++i) {
        const std::string& key = resources[i].first;
        // Widened before multiplying, since a price of 50000 times 50000 no longer fits in 32
        // bits.
        const int64_t cost = static_cast<int64_t>(resources[i].second) * amount;
        // Adds to a cost already listed under the key. Wood at 3 and wood at 4, bought twice,
        // become one cost of 14; tested apart, 6 and 8 would both pass with only 8 held.
        auto it = std::find_if(costs.begin(), costs.end(), [&](const auto& c) { return c.first == key; });
        if (it == costs.end())
            costs.emplace_back(key, cost);
        else
            it->second += cost;
    }
    // The loop goes on after a shortage, so that each missing resource is logged.
    bool enough = true;
    for (const auto& [key, cost] : costs) {
        if (key == GameData::gem) {
            if (state->gems.Value() < cost) enough = false;
            continue;
        }
        auto entry = FindInvenItem(key);
        // The entry is created with count 0, so the test below has something to read and a
        // positive cost fails there.
        if (!entry) {
            engine::Log::Warning("No item: " + key + ", create new one");
            Data()->invenItems.push_back(std::make_shared<InvenItemData>(key, 0, false));
            entry = FindInvenItem(key);
        }
        if (entry->value < cost) {
            engine::Log::Warning("PurchaseDecoResource not enough resource: " + key + " - " + std::to_string(-cost));
            enough = false;
        }
    }
    if (!enough) return false;
    // The costs were tested above, so no charge is expected to be refused halfway.
    for (const auto& [key, cost] : costs) AddDecoResource(key, static_cast<int>(-cost));
    return true;
}

// ---------------------------------------------------------------------------------------------
// The reward grant

void PlayData::AddReward(const RewardBoxData* reward, const std::string& reason) {
    // Hands out each part of the reward that is above 0 and commits once at the end. A null reward
    // is logged and grants nothing.
    if (engine::Application::isDevelopmentBuild()) {
        engine::Log::Info("addreward() " + (reward ? reward->ID : std::string("null")) + " by " + reason);
        if (reason == "catDropOffline") engine::Log::Info("CollectDrop() with " + reason);
    }
    if (!reward) {
        engine::Log::Warning("no collecatble rewards!");
        return;
    }
    std::vector<EventParam> params{EventParam("key", reward->ID), EventParam("reason", reason)};
    AnalyticsManager::LogEvent("i_get_reward", params);

    // For the parts whose own method writes no database entry: gold, goldSecond and the season
    // pass. The others log themselves, so logging them here would count them twice.
    auto logGrant = [&](const char* key, int amount) {
        if (DBManager* db = DBManager::Instance())
            db->LogEvent(DBLogEventType::ItemAdd, {std::string(key), static_cast<int64_t>(amount), reason});
    };
    if (reward->gold > 0) {
        AddGold(reward->gold);
        logGrant("gold", reward->gold);
    }
    if (reward->goldSecond > 0) {
        // The gold granted is worked out by the player features from goldSecond, while the log
        // keeps the number as it stands in the reward.
        AddGold(PlayerFeaturesPort::Get().GoldEarningWithoutBonus(reward->goldSecond));
        logGrant("goldSecond", reward->goldSecond);
    }
    if (reward->gem > 0) AddGem(reward->gem, reason);
    if (reward->churu > 0) {
        AddChuru(reward->churu, reason);
        // Raised for items that land in the inventory or among the costumes; gold, gems, the
        // season pass and its points do not raise it.
        state->gotNewItem = true;
    }
    if (reward->adTicket > 0) {
        AddAdTicket(reward->adTicket, reason);
        state->gotNewItem = true;
    }
    if (reward->catnip > 0) {
        AddCatnip(reward->catnip, reason);
        state->gotNewItem = true;
    }
    if (reward->seasonEventPass > 0) {
        Data()->haveSeasonPass = true;
        logGrant("seasonEventPass", 1);
    }
    if (reward->seasonEventPoint > 0) AddSeasonEventPoint(reward->seasonEventPoint, reason);
    if (reward->sandGlass > 0) {
        AddSandGlass(reward->sandGlass, reason);
        state->gotNewItem = true;
    }
    for (const auto& [key, count] : reward->invenItemDic) {
        // A bad count is logged and skipped, and the rest of the reward is still granted.
        if (count <= 0) {
            engine::Log::Error("addreward() " + key + " count: " + std::to_string(count));
            continue;
        }
        AddInvenItem(key, count, reason);
        state->gotNewItem = true;
    }
    for (const auto& [key, count] : reward->costumeDic) {
        if (count <= 0) {
            engine::Log::Error("addreward() " + key + " count: " + std::to_string(count));
            continue;
        }
        AddCostumeItem(key, count, reason);
        state->gotNewItem = true;
    }
    // Needed although some parts save themselves: earned gold is only marked, inventory items are
    // only scheduled, and the season pass asks for no save at all.
    SaveService::Commit(SaveReason::reward);
}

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

bool PlayData::IsCooldownFinished(const std::string& id) { return IsCooldownFinished(id, ServerNow()); }

bool PlayData::IsCooldownFinished(const std::string& id, engine::DateTime time) {
    // The cooldown is over at the finish tick itself, not one tick later.
    return time.ticks - GetCooldown(id) >= 0;
}

// An unknown id gives zero. A cooldown already over gives a negative span: finish 100 and now 130
// make -30 ticks, so test the sign before showing it.
engine::TimeSpan PlayData::LeftCooldown(const std::string& id) {
    SaveData* data = Data();
    if (!data || !data->cooldowns.ContainsKey(id)) return {};
    return {GetCooldown(id) - ServerNow().ticks};
}

bool PlayData::IsFreeRewardAvailable() { return IsCooldownFinished(GameData::FreeLuckyBox); }

// ---------------------------------------------------------------------------------------------
// Tutorial

bool PlayData::IsTutorialComplete(TutorialProgress state_) {
    SaveData* data = Data();
    // Tests one bit, so a step can be complete whatever the other bits say.
    return data && (static_cast<int>(state_) & data->tutorialProgress) != 0;
}

// Looks at the Complete bit alone; SetTutorialComplete sets it together with the earlier steps.
bool PlayData::IsTutorialCompleteAll() { return IsTutorialComplete(TutorialProgress::Complete); }

void PlayData::ResetTutorial() {
    if (SaveData* data = Data()) data->tutorialProgress = 0;
}

void PlayData::SetTutorialComplete(TutorialProgress state_) {
    SaveData* data = Data();
    if (!data) return;
    // Rebuilt from 0, so the call can also move the player back. If steps were numbered 1, 2 and
    // 4, completing 2 would give 1 + 2 = 3, whatever was set before.
    data->tutorialProgress = 0;
    for (TutorialProgress step : kTutorialOrder)
        if (static_cast<int>(step) <= static_cast<int>(state_)) data->tutorialProgress |= static_cast<int>(step);
}

void PlayData::PrintTutorialStatus() {
    for (TutorialProgress step : kTutorialOrder)
        if (IsTutorialComplete(step)) engine::Log::Warning(Enums::Name(step) + " is Lock");
}

bool PlayData::IsMiniTutorialComplete(MiniTutorial tutorial) {
    SaveData* data = Data();
    if (!data) return false;
    const auto& list = data->miniTutorialProgress;
    return std::find(list.begin(), list.end(), tutorial) != list.end();
}

// Added only when not yet there, so the list holds no tutorial twice through this call.
void PlayData::SetMiniTutorialComplete(MiniTutorial tutorial) {
    if (!IsMiniTutorialComplete(tutorial) && Data()) Data()->miniTutorialProgress.push_back(tutorial);
}

void PlayData::ResetMiniTutorial() {
    if (SaveData* data = Data()) data->miniTutorialProgress.clear();
}

// A finished tutorial opens this and the three checks below; before that, a flag in the record can
// open one of them early.
bool PlayData::CanOpenCatInfoPopup() { return IsTutorialCompleteAll() || (Data() && Data()->canOpenCatInfoPopup); }
bool PlayData::CanOpenFacilityInfoPopup() {
    return IsTutorialCompleteAll() || (Data() && Data()->canOpenFacilityInfoPopup);
}
bool PlayData::CanUpgradeFacility() { return IsTutorialCompleteAll() || (Data() && Data()->canUpgradeFacility); }
bool PlayData::CanShowInviteCondition() {
    return IsTutorialCompleteAll() || (Data() && Data()->canShowInviteCondition);
}
// Opens earlier than the checks above: the one tutorial step is enough, with no need for the whole
// tutorial.
bool PlayData::CanOpenRewardBox() {
    return IsTutorialComplete(TutorialProgress::UseFacilityAndReward) || (Data() && Data()->canOpenRewardBox);
}
// This and the next rest on their flags alone, so finishing the tutorial does not open them.
bool PlayData::CanShowDailyQuest() { return Data() && Data()->canShowDailyQuest; }
bool PlayData::CanShowFacilitFavoriteCat() { return Data() && Data()->canShowFacilitFavoriteCat; }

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
