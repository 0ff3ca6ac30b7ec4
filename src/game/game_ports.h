#pragma once
// The implementations game/ installs in the ports of the layers below (InstallGame). Each looks its
// manager up when it is called, so a reloaded scene is found afresh. Tests that want the real one
// over a recorder install it themselves.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "world/world_ports.h"
#include "world/world_services.h"

// The island's facilities: the scene's FacilityManager, its sign and its boats.
class GameIslandFacilities final : public IslandFacilities {
public:
    void Init() override;
    void ShowNextUnlockable() override;
    void HideNextUnlockable() override;
    void FadeUnlockSign(float alpha, float seconds) override;
    bool Unlock(const std::string& key, bool showEffect, bool admin) override;
    double GoldEarning(int seconds) override;
    void InitCatHouseWorldUI() override;
    engine::Transform* Marina() override;
    engine::Transform* Atelier() override;
    void StopAtelierWork() override;
    engine::Transform* LastBoat() override;
};

// The cat roster: the scene's CatManager, CatMealManager and HairBallManager (the island transfer
// takes the hair balls away). The camera tracks a followed cat by its spine bone.
class GameCatRoster final : public CatRoster {
public:
    void Init() override;
    void InitCatMeals() override;  // game/cat_care_installation.cpp
    void SpawnTutorialCat() override;
    void DestroyHairBalls() override;
    int CatCount() override;
    engine::Transform* CatAt(int index) override;
    engine::Transform* AnyCat() override { return CatAt(0); }
    engine::Transform* SpineBone(engine::Transform* cat) override;
};

// ---- the world's services (world/world_services.h) ------------------------------------------------

// The scene's popup manager and back key.
class GameWorldWindows final : public WorldWindows {
public:
    void SetBackNoMoreToClose(std::function<void()> action) override;
    bool Confirm(ConfirmRequest request) override;
    bool Alert(const std::string& title, const std::string& message, std::function<void()> onClose) override;
    int OpenMessage(const MessageRequest& request) override;
    void CloseMessage(int handle) override;
    bool ExistPopup() override;
    bool IsWaitingPopupOpen() override;
    bool OpenCollectedDropsReward(const std::vector<RewardBoxData>& rewards) override;
};

// The developer tools, the account, the sound, the offline income, the gift box, the season, the
// gold buff, the ads, the resource search and the balance panel. The platform game service is not in
// the game yet: that call does nothing.
class GameWorldServices final : public WorldServices {
public:
    bool LoadSave() override { return false; }
    void AdminInit() override;
    void AdminRunOnInit() override;
    bool AdminRestartPending() override;
    std::string UserId() override;
    void GameServiceInit() override {}
    // The balance panel: game/devtools_installation.cpp (development builds only).
    void BalanceAdminInit() override;
    void SoundInitialize() override;
    void PlayMainBgm() override;
    void PlayWaveAmbience() override;
    void ShowOfflineReward() override;
    // The gift box: game/gift_installation.cpp.
    void GiftShowNoti() override;
    void GoldBuffInit() override;
    void SeasonEventInit() override;
    // The gold buff and the ads: game/ads_installation.cpp.
    void AdCreateMediationManager() override;
    void AdInit() override;
    void AdCreateAndLoadAd() override;
    void ResourceSearchInit() override;
};

// The server clock, the player state's server save and the account's cloud read.
class GameWorldClock final : public WorldClock {
public:
    bool Synced() override;
    std::optional<engine::DateTime> Now() override;
    void SetOnSyncedAttendance(std::function<void()> action) override;
    void SetOnSyncedOfflineReward(std::function<void()> action) override;
    bool SaveToServer(int reason) override;
    bool CloudLoadFinished() override;
};

// The world drops lying on the island.
class GameWorldDrops final : public WorldDrops {
public:
    std::vector<LiveDrop> CurrentDrops() override;
    void ClearDrops() override;
};

// The renderer's batching and ambient light, the animation-event relay and the world camera.
class GameWorldScene final : public WorldScene {
public:
    void CombineStatic(engine::GameObject* go) override;
    engine::GameObject* PoolSpawn(const std::string&, glm::vec3, float) override { return nullptr; }
    void SetAmbientLight(glm::vec4 sky, glm::vec4 equator, glm::vec4 ground) override;
    void BindAnimationEventPlay(engine::GameObject* go, std::function<void()> play) override;
    void CameraInit() override;
    void EnterCameraEvent(const std::string& eventName) override;
    void PrepareLogoCamera() override;
};

// Installs the five where nobody (a test) installed one.
void InstallWorldServices();
