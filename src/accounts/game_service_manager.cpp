/*
 * Signs the player in to the device's game service and moves the save to and from a backup there,
 * or in a plain file where there is no such service. GameServiceManager picks one platform object
 * in Init and passes its calls on to it. On Google Play a save or load is a chain of callbacks,
 * from choosing and opening a saved game to writing or reading it, and each step first checks that
 * its request is still the current one. Loading has two stages: LoadCloudData fetches the bytes
 * into loadedData, and a later LoadFromCloud makes them the running save.
 */
#include "accounts/game_service_manager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "accounts/account_windows_port.h"
#include "accounts/saves_kept_by_account.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/services/game_services.h"
#include "platform/storage/player_prefs.h"
#include "player/play_data.h"
#include "player/save_service.h"

namespace {

// A platform's sign-in, one at a time: a second caller while one is under way hears false at once
// rather than never; the answer is logged with the platform's own failure text.
void AuthenticateOnce(bool& busy, std::string (*failureText)(const std::string& error),
                      PlatformBase::AuthCallback callback) {
    if (busy) {
        engine::Log::Warning("A sign-in is already under way");
        if (callback) callback(false, "sign-in already in progress");
        return;
    }
    // Set before the request goes out. If it were set afterwards, an answer given within the call
    // would be overwritten and each later sign-in refused.
    busy = true;
    engine::GameServices::Instance().AuthenticateAsync(
        [&busy, failureText, callback](bool success, const std::string& error) {
            // The flag is a member of the platform object, held by reference, so that object has
            // to live until the answer arrives. It is cleared before the callback, which may
            // therefore start another sign-in.
            busy = false;
            if (success)
                engine::Log::Info("Login successful!");
            else
                engine::Log::Warning(failureText(error));
            if (callback) callback(success, error);
        });
}


std::string NowText() {
    return engine::FormatDateTime(engine::DeviceClock::Now());
}

}  // namespace

// ---- PlatformBase ----------------------------------------------------------------------------------

PlatformBase::PlatformBase() : savefilePath(engine::Application::persistentDataPath() + "/savefile.json") {}

void PlatformBase::Authenticate(AuthCallback callback) {
    // Nothing signs this object in: while it is not, the request is never answered.
    if (authenticated && callback) callback(true, "");
}

void PlatformBase::SignOut() {
    authenticated = false;
    engine::PlayerPrefs::SetString("signedIn", "");
}

// The bytes themselves are not looked at. LoadCloudData of this class calls back even when there
// is no file, so the window also opens for a first backup.
void PlatformBase::CheckSave() {
    LoadCloudData([](const std::optional<std::vector<uint8_t>>&) { AccountWindowsPort::Get().OpenSaveBackup(true); });
}

void PlatformBase::Save() {
    std::vector<uint8_t> bytes = PlayData::ToBytes();
    // Written beside and renamed over: a failed write leaves the last backup as it was.
    const std::string temp = savefilePath + ".tmp";
    bool ok = false;
    {
        // The inner block closes the file before it is renamed, since Windows does not rename a
        // file that is open in the usual way.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ok = static_cast<bool>(out);
    }
    std::error_code ec;
    // Replaces an existing backup in one step. With the error code given, a failure is reported
    // below and does not throw.
    if (ok) std::filesystem::rename(temp, savefilePath, ec);
    if (!ok || ec) {
        engine::Log::Error("The backup could not be written to " + savefilePath);
        std::filesystem::remove(temp, ec);
        OnSave(false);
        return;
    }
    engine::Log::Warning("saved: " + savefilePath);
    OnSave(true);
}

// The one place where the player hears how a backup went, shared by the file and both phone
// platforms.
void PlatformBase::OnSave(bool success) {
    AccountWindowsPort::Get().Alert("ui.settings.cloud",
                                    success ? "platform.popup.msg.saved" : "platform.popup.msg.save_failed", nullptr);
}

// Without a file loadedData is left alone, so the callback gets the bytes of an earlier load, or
// an empty optional if there was none. Here it runs before the function returns.
void PlatformBase::LoadCloudData(LoadCallback onLoad) {
    std::ifstream in(savefilePath, std::ios::binary);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        const std::string bytes = text.str();
        loadedData = std::vector<uint8_t>(bytes.begin(), bytes.end());
    } else {
        engine::Log::Warning("No cloud savefile");
    }
    // Also kept as a member, because GameCenterPlatform::OnLoaded delivers its answer through it.
    onDataLoaded = onLoad;
    if (onLoad) onLoad(loadedData);
}

// Reads nothing itself: it uses what LoadCloudData left in loadedData and tells the player when
// there is nothing. The bytes are parsed completely before the current save is touched.
void PlatformBase::LoadFromCloud() {
    if (!loadedData) {
        engine::Log::Error("No data saved to the cloud yet...");
        AccountWindowsPort::Get().Alert("ui.settings.cloud", "platform.popup.msg.load_failed", nullptr);
        return;
    }
    std::optional<SaveData> record = PlayData::LoadDataFromBytes(*loadedData);
    if (!record) {
        // Nothing is replaced by a backup that cannot be read.
        engine::Log::Error("The backup holds no readable save; the current save stays");
        AccountWindowsPort::Get().Alert("ui.settings.cloud", "platform.popup.msg.load_failed", nullptr);
        return;
    }
    // The order matters. The current save is put aside while it is still the current one, and only
    // then does the backup's record replace it.
    SavesKeptByAccount::KeepBeforeCloud();
    // An open choice between two saves would make the commit below be cancelled. Loading a backup
    // settles that choice.
    PlayData::set_isSaveRestricted(false);
    if (!PlayData::Load(std::move(*record))) return;
    // Comes after the load, so what is written is the record from the backup.
    SaveService::Commit(SaveReason::localSave);
    AccountWindowsPort::Get().Alert("ui.settings.cloud", "platform.popup.msg.loaded",
                                    [] { AccountWindowsPort::Get().ReloadMain(); });
}

// ---- GooglePlayPlatform ----------------------------------------------------------------------------

GooglePlayPlatform::GooglePlayPlatform() = default;

bool GooglePlayPlatform::IsAuthenticated() const {
    return engine::GameServices::Instance().IsAuthenticated();
}

void GooglePlayPlatform::Authenticate(AuthCallback callback) {
    // The service's error text is left out of the log here in favour of a fixed sentence, but the
    // caller's callback still receives it.
    AuthenticateOnce(isOnAuthenticating_,
                     [](const std::string&) { return std::string("Failed to sign in with Google Play Games."); },
                     std::move(callback));
}

void GooglePlayPlatform::SignOut() {
    engine::GameServices::Instance().SignOut();
}

void GooglePlayPlatform::Save() {
    // Without a sign-in nothing happens and the player gets no message.
    if (IsAuthenticated()) SaveToCloud(AutoSaveName);
}

std::string GooglePlayPlatform::NamelessSaveName(int64_t serialisedDate) {
    return "save" + std::to_string(serialisedDate);
}

// True only means that the request was started; the result is told later through OnSave. An empty
// file name lets the player pick the saved game, any other name is opened directly.
bool GooglePlayPlatform::SaveToCloud(const std::string& filename) {
    if (!IsAuthenticated()) return false;
    // Saves and loads share one slot, because the later steps read their kind and callback from
    // request_. A second request would change these under the first.
    if (request_) {
        engine::Log::Warning(std::string("A saved-game request is under way (a ") +
                             (request_->save ? "save" : "load") + "); the save is refused");
        OnSave(false);
        return false;
    }
    engine::Log::Info("Saving progress to the cloud...");
    // Filled in before the service is called, so that an answer coming back at once already finds
    // its request. The growing id lets a late answer be told from the request that followed.
    request_ = Request{true, nullptr, ++nextId_};
    const uint64_t id = request_->id;
    auto& services = engine::GameServices::Instance();
    if (!filename.empty()) {
        services.OpenWithAutomaticConflictResolution(
            filename, [this, id](engine::SavedGameStatus s, const engine::SavedGameMeta& g) { SavedGameOpened(id, s, g); });
    } else {
        services.ShowSelectSavedGameUI("Save game progress", MaxSavedGamesShown, true, true,
                                       [this, id](engine::SelectUIStatus s, const engine::SavedGameMeta& g) {
                                           SavedGameSelected(id, s, g);
                                       });
    }
    return true;
}

// A refused load never calls onLoad. The member callback is set after this check, so the request
// under way keeps its own.
void GooglePlayPlatform::LoadCloudData(LoadCallback onLoad) {
    if (request_) {
        engine::Log::Warning(std::string("A saved-game request is under way (a ") +
                             (request_->save ? "save" : "load") + "); the load is refused");
        return;
    }
    onDataLoaded = onLoad;
    engine::Log::Info("Loading game progress from the cloud.");
    // Moves the callback away, so the copy into onDataLoaded has to be made before this line.
    request_ = Request{false, std::move(onLoad), ++nextId_};
    const uint64_t id = request_->id;
    engine::GameServices::Instance().ShowSelectSavedGameUI(
        "Select saved game to load", MaxSavedGamesShown, false, false,
        [this, id](engine::SelectUIStatus s, const engine::SavedGameMeta& g) { SavedGameSelected(id, s, g); });
}

void GooglePlayPlatform::SavedGameSelected(uint64_t id, engine::SelectUIStatus status,
                                           const engine::SavedGameMeta& game) {
    // An answer to a request that has ended is dropped here. The later steps begin with the same
    // check, since request_ may be empty or belong to another request by then.
    if (!Current(id)) return;
    // Closing the picker also ends up here. The request is ended so that the next one is not
    // refused, and neither OnSave nor the load callback is called.
    if (status != engine::SelectUIStatus::SavedGameSelected) {
        engine::Log::Warning(std::string("Error selecting save game: ") + engine::SelectUIStatusName(status));
        Finish();
        return;
    }
    std::string name = game.name;
    engine::Log::Info("opening saved game:  " + name);
    // A new saved game has no name yet, so one is made from the time. A load keeps the name as it
    // came.
    if (request_->save && name.empty()) {
        const engine::DateTime now = engine::DeviceClock::Now();
        // The kind of date sits in the top two bits and the ticks in the 62 below. Kind 1 with 5
        // ticks gives 4611686018427387909, so equal ticks of different kinds still lead to
        // different names.
        name = NamelessSaveName((static_cast<int64_t>(now.kind) << 62) | now.ticks);
    }
    engine::GameServices::Instance().OpenWithAutomaticConflictResolution(
        name, [this, id](engine::SavedGameStatus s, const engine::SavedGameMeta& g) { SavedGameOpened(id, s, g); });
}

void GooglePlayPlatform::SavedGameOpened(uint64_t id, engine::SavedGameStatus status,
                                         const engine::SavedGameMeta& game) {
    if (!Current(id)) return;
    if (status != engine::SavedGameStatus::Success) {
        engine::Log::Warning(std::string("Error opening game: ") + engine::SavedGameStatusName(status));
        // Copied first, because the request is gone after Finish.
        const bool save = request_->save;
        Finish();
        if (save) OnSave(false);
        return;
    }
    auto& services = engine::GameServices::Instance();
    if (request_->save) {
        // The save is taken at this point, not when it was asked for, so progress made while the
        // picker was open is included. The playing time goes along in whole milliseconds.
        services.CommitUpdate(game, PlayData::ToBytes(),
                              static_cast<int64_t>(PlayData::TotalPlayingTime().TotalMilliseconds()),
                              "Saved Game at " + NowText(),
                              [this, id](engine::SavedGameStatus s, const engine::SavedGameMeta& g) {
                                  SavedGameWritten(id, s, g);
                              });
    } else {
        services.ReadBinaryData(game, [this, id](engine::SavedGameStatus s, const std::vector<uint8_t>& data) {
            SavedGameLoaded(id, s, data);
        });
    }
}

void GooglePlayPlatform::SavedGameWritten(uint64_t id, engine::SavedGameStatus status,
                                          const engine::SavedGameMeta& game) {
    if (!Current(id)) return;
    // Ended before the player is told, so a new save can be started from there.
    Finish();
    const bool ok = status == engine::SavedGameStatus::Success;
    if (ok)
        engine::Log::Info("Game " + game.description + " written");
    else
        engine::Log::Warning(std::string("Error saving game: ") + engine::SavedGameStatusName(status));
    OnSave(ok);
}

void GooglePlayPlatform::SavedGameLoaded(uint64_t id, engine::SavedGameStatus status,
                                         const std::vector<uint8_t>& data) {
    if (!Current(id)) return;
    // Taken out of the request before Finish ends it. If the read failed, the callback is not
    // called and loadedData keeps its earlier content.
    LoadCallback onLoad = std::move(request_->onLoad);
    Finish();
    if (status != engine::SavedGameStatus::Success) {
        engine::Log::Warning(std::string("Error reading game: ") + engine::SavedGameStatusName(status));
        return;
    }
    engine::Log::Info(std::string("SaveGameLoaded, success=") + engine::SavedGameStatusName(status));
    loadedData = data;
    if (onLoad) onLoad(loadedData);
}

void GooglePlayPlatform::ShowLeaderboard() { engine::GameServices::Instance().ShowLeaderboardUI(); }
void GooglePlayPlatform::ShowAchievements() { engine::GameServices::Instance().ShowAchievementsUI(); }
void GooglePlayPlatform::RequestUserReview() { engine::GameServices::Instance().RequestReview(); }

// ---- GameCenterPlatform ----------------------------------------------------------------------------

bool GameCenterPlatform::IsAuthenticated() const {
    return engine::GameServices::Instance().IsAuthenticated();
}

void GameCenterPlatform::Authenticate(AuthCallback callback) {
    // Here the service's own error text goes into the log, unlike on Google Play.
    AuthenticateOnce(isOnAuthenticating_, [](const std::string& error) { return "Failed to sign in: " + error; },
                     std::move(callback));
}

void GameCenterPlatform::OnSaved(bool success, const std::string& errorString) {
    if (!success) engine::Log::Warning("Save failed: " + errorString);
    OnSave(success);
}

// An error text ends the load with an alert and no callback. Empty data without an error does
// reach the callback, as an empty optional, while loadedData keeps what an earlier load left.
void GameCenterPlatform::OnLoaded(const std::string& gameData, const std::string& errorString) {
    if (!errorString.empty()) {
        AccountWindowsPort::Get().AlertText("ui.settings.cloud", errorString);
        return;
    }
    std::optional<std::vector<uint8_t>> bytes;
    if (!gameData.empty()) {
        bytes = std::vector<uint8_t>(gameData.begin(), gameData.end());
        loadedData = bytes;
    }
    if (onDataLoaded) onDataLoaded(bytes);
}

// ---- GameServiceManager ----------------------------------------------------------------------------

void GameServiceManager::Init() {
    // The platform is chosen once. An account file that appears later does not change it.
    if (initialized_) return;
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android:
            platform_ = std::make_unique<GooglePlayPlatform>();
            break;
        case engine::RuntimePlatform::IPhonePlayer:
            platform_ = std::make_unique<GameCenterPlatform>();
            break;
        case engine::RuntimePlatform::Editor:
            platform_ = std::make_unique<PlatformBase>();
            break;
        case engine::RuntimePlatform::Desktop: {
            // A desktop whose data folder holds the game services' account plays a phone with them.
            std::error_code ec;
            // Only the presence of the file counts, not what it says. An error while looking is
            // taken as absent and does not throw.
            const bool services = std::filesystem::exists(
                engine::Application::persistentDataPath() + "/" + engine::GameServices::kAccountFile, ec);
            if (services)
                platform_ = std::make_unique<GooglePlayPlatform>();
            else
                platform_ = std::make_unique<PlatformBase>();
            break;
        }
    }
    initialized_ = true;
}

// Asks for the instance only if there is one, so a mere question does not create the manager.
bool GameServiceManager::IsAuthenticated() {
    if (!HasInstance()) return false;
    PlatformBase* platform = Instance()->Platform();
    return platform && platform->IsAuthenticated();
}

void GameServiceManager::Authenticate(PlatformBase::AuthCallback callback) {
    engine::Log::Info("Try Authenticate .. ");
    // Does not call Init itself: before that, the caller is told false at once.
    if (!platform_) {
        if (callback) callback(false, "no game service on this platform");
        return;
    }
    platform_->Authenticate([callback](bool success, const std::string& error) {
        // PlayData learns the result first, so the caller's callback already finds it updated.
        PlayData::OnSignIn(success);
        if (callback) callback(success, error);
        engine::Log::Info(std::string("Authenticate result: ") + (success ? "True" : "False") + ", error: " + error);
    });
}

void GameServiceManager::AuthenticateByFirebase(PlatformBase::AuthCallback callback) {
    engine::Log::Info("Try AuthenticateByFirebase .. ");
    // Unlike Authenticate this sets the platform up when needed, and it leaves PlayData out, so a
    // sign-in made on behalf of the cloud account is not reported there.
    if (!platform_) Init();
    if (!platform_) {
        if (callback) callback(false, "no game service on this platform");
        return;
    }
    platform_->Authenticate([callback](bool success, const std::string& error) {
        if (callback) callback(success, error);
        engine::Log::Info(std::string("Authenticate result: ") + (success ? "True" : "False") + ", error: " + error);
    });
}

void GameServiceManager::SignOut() {
    if (platform_) platform_->SignOut();
}
void GameServiceManager::SaveToCloud() {
    // Before Init there is no platform, and this call, like the similar ones around it, does
    // nothing.
    if (platform_) platform_->Save();
}
void GameServiceManager::LoadFromCloud() {
    if (platform_) platform_->LoadFromCloud();
}
void GameServiceManager::ShowLeaderboard() {
    if (platform_) platform_->ShowLeaderboard();
}
void GameServiceManager::ShowAchievements() {
    if (platform_) platform_->ShowAchievements();
}
