#pragma once
// The game's front over the game service of the platform it runs on: the platform's sign-in (which
// the cloud account builds on), a backup of the save in the platform's saved games, leaderboards and
// achievements.
//
// The platform objects: PlatformBase is the editor's and the desktop's (the backup is the file
// savefile.json of the data folder; its sign-in never answers while it is not signed in) and the base
// of the others; GooglePlayPlatform (Android, and a desktop whose data folder holds the game
// services' account file) and GameCenterPlatform (iOS) go through the platform's game services.
//
// Each saved-game request carries its own direction (save or load) and its own callback: a request
// made while another is under way is refused (a save pressed while a load's picker is open must never
// write over the game the player is choosing to load). A sign-in asked for while one is under way is
// answered false at once, so nobody waits for an answer that never comes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/singleton.h"

namespace engine {
struct SavedGameMeta;
enum class SavedGameStatus;
enum class SelectUIStatus;
}  // namespace engine

class PlatformBase {
public:
    using AuthCallback = std::function<void(bool success, const std::string& error)>;
    using LoadCallback = std::function<void(const std::optional<std::vector<uint8_t>>& data)>;

    PlatformBase();
    virtual ~PlatformBase() = default;

    bool IsOnAuthenticating() const { return isOnAuthenticating_; }
    virtual bool IsAuthenticated() const { return authenticated; }
    virtual void Authenticate(AuthCallback callback);
    virtual void SignOut();
    virtual void CheckSave();
    virtual void Save();
    virtual void OnSave(bool success);
    virtual void LoadCloudData(LoadCallback onLoad);
    virtual std::optional<std::vector<uint8_t>> GetBytes() const { return loadedData; }
    // Applies the backup as the player's save (the save it replaces is kept first) and reloads.
    void LoadFromCloud();
    virtual void ShowLeaderboard() {}
    virtual void ShowAchievements() {}
    virtual void RequestUserReview() {}
    virtual const char* Name() const { return "PlatformBase"; }

    bool authenticated = false;
    std::string savefilePath;
    LoadCallback onDataLoaded;

protected:
    bool isOnAuthenticating_ = false;
    std::optional<std::vector<uint8_t>> loadedData;
};

class GooglePlayPlatform : public PlatformBase {
public:
    static constexpr const char* AutoSaveName = "Autosaved";
    static constexpr int MaxSavedGamesShown = 4;

    GooglePlayPlatform();
    bool IsAuthenticated() const override;
    void Authenticate(AuthCallback callback) override;
    void SignOut() override;
    void CheckSave() override { Save(); }
    void Save() override;
    void LoadCloudData(LoadCallback onLoad) override;
    void ShowLeaderboard() override;
    void ShowAchievements() override;
    void RequestUserReview() override;
    const char* Name() const override { return "GooglePlayPlatform"; }

    // Writes the save to the saved game `filename` (the picker when it is empty). False when another
    // request is under way or nobody is signed in.
    bool SaveToCloud(const std::string& filename);
    // A saved-game request is under way.
    bool Busy() const { return static_cast<bool>(request_); }
    // The name a nameless save is written under: "save" and the date as its serialised number.
    static std::string NamelessSaveName(int64_t serialisedDate);

private:
    struct Request {
        bool save = false;
        LoadCallback onLoad;  // loads only
        uint64_t id = 0;
    };
    void SavedGameSelected(uint64_t id, engine::SelectUIStatus status, const engine::SavedGameMeta& game);
    void SavedGameOpened(uint64_t id, engine::SavedGameStatus status, const engine::SavedGameMeta& game);
    void SavedGameWritten(uint64_t id, engine::SavedGameStatus status, const engine::SavedGameMeta& game);
    void SavedGameLoaded(uint64_t id, engine::SavedGameStatus status, const std::vector<uint8_t>& data);
    bool Current(uint64_t id) const { return request_ && request_->id == id; }
    void Finish() { request_.reset(); }

    std::optional<Request> request_;
    uint64_t nextId_ = 0;
};

class GameCenterPlatform : public PlatformBase {
public:
    bool IsAuthenticated() const override;
    void Authenticate(AuthCallback callback) override;
    void Save() override {}
    void LoadCloudData(LoadCallback onLoad) override { onDataLoaded = std::move(onLoad); }
    void OnSaved(bool success, const std::string& errorString);
    void OnLoaded(const std::string& gameData, const std::string& errorString);
    const char* Name() const override { return "GameCenterPlatform"; }
};

class GameServiceManager : public PersistentSingleton<GameServiceManager> {
public:
    // Makes the platform object of the platform the game runs on (once).
    void Init();
    bool Initialized() const { return initialized_; }
    PlatformBase* Platform() const { return platform_.get(); }
    static bool IsAuthenticated();
    // Signs in; the save records the answer.
    void Authenticate(PlatformBase::AuthCallback callback);
    // The cloud account's sign-in: the same, without touching the save.
    void AuthenticateByFirebase(PlatformBase::AuthCallback callback);
    void SignOut();
    void SaveToCloud();
    void LoadFromCloud();
    void ShowLeaderboard();
    void ShowAchievements();
    void RequestUserReview() {}

private:
    bool initialized_ = false;
    std::unique_ptr<PlatformBase> platform_;
};
