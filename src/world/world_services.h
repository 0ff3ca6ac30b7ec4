#pragma once
// What the main-scene start-up, the island set-up and the focus handlers ask of services above the
// world or beside it: windows and the back key, the start-up's services and feature managers, the
// server clock and the server save, the drops lying on the island, and the scene's renderer and
// camera. Each is a port (foundation/port.h): declared here, answered by game/ (InstallGame), and
// until then a null object that answers nothing (false, zero, no window) while the caller goes on.
// The HUD, the facilities, the cats, the tutorial and the quests are ports of their own
// (foundation/hud_port.h, world/world_ports.h).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/port.h"
#include "foundation/reward_box_data.h"
#include "platform/core/datetime.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

// A drop still lying on the island (a cat's gift box): its reward and its scene object.
struct LiveDrop {
    std::optional<RewardBoxData> rewardBox;
    engine::Ref<engine::GameObject> object;
};

// A yes/no window: texts are already localised; empty button texts mean the window's own labels.
struct ConfirmRequest {
    std::string title;
    std::string message;
    std::string confirmText;
    std::string cancelText;
    std::function<void()> onConfirm;
    // Runs whichever way the window closes.
    std::function<void()> onClose;
};

struct MessageRequest {
    std::string text;
    float delay = 0;  // 0: stays until closed; otherwise closes itself after that time
    float topMargin = 0;
    float bottomMargin = 0;
    bool showNext = false;
};

// ---- windows and the back key ----------------------------------------------------------------
struct WorldWindows {
    virtual ~WorldWindows() = default;
    // What the back key does when no window is left to close.
    virtual void SetBackNoMoreToClose(std::function<void()> action) = 0;
    // A confirmation; false when no window could be opened.
    virtual bool Confirm(ConfirmRequest request) = 0;
    // An alert; `onClose` runs when it closes. False when no window could be opened.
    virtual bool Alert(const std::string& title, const std::string& message,
                       std::function<void()> onClose) = 0;
    // A message window; answers a handle for CloseMessage (0: none opened).
    virtual int OpenMessage(const MessageRequest& request) = 0;
    virtual void CloseMessage(int handle) = 0;
    virtual bool ExistPopup() = 0;
    virtual bool IsWaitingPopupOpen() = 0;
    // The offline reward window over these rewards (the drops collected while away); false when no
    // window could be opened.
    virtual bool OpenCollectedDropsReward(const std::vector<RewardBoxData>& rewards) = 0;
};
struct NullWorldWindows final : WorldWindows {
    void SetBackNoMoreToClose(std::function<void()>) override {}
    bool Confirm(ConfirmRequest) override { return false; }
    bool Alert(const std::string&, const std::string&, std::function<void()>) override { return false; }
    int OpenMessage(const MessageRequest&) override { return 0; }
    void CloseMessage(int) override {}
    bool ExistPopup() override { return false; }
    bool IsWaitingPopupOpen() override { return false; }
    bool OpenCollectedDropsReward(const std::vector<RewardBoxData>&) override { return false; }
};
using WorldWindowsPort = Port<WorldWindows, NullWorldWindows>;

// ---- the start-up's services and the feature managers ----------------------------------------
struct WorldServices {
    virtual ~WorldServices() = default;
    // Loads the save for the start-up; false when this service does not load it (the start-up then
    // reads the local save itself).
    virtual bool LoadSave() = 0;
    virtual void AdminInit() = 0;  // developer tools
    // The developer tools' one-shot hooks at the end of the island set-up (the second phase of a
    // prepared state, a scheduled full reset); each clears itself before it runs.
    virtual void AdminRunOnInit() = 0;
    // A hook waiting for the island set-up will replace the record and start the scene again (a
    // prepared state of the developer tools).
    virtual bool AdminRestartPending() = 0;
    // The signed-in account's id, for the bug report ("" when signed out).
    virtual std::string UserId() = 0;
    virtual void GameServiceInit() = 0;   // the platform game service (once per run)
    virtual void BalanceAdminInit() = 0;  // the HUD's balance panel
    virtual void SoundInitialize() = 0;
    virtual void PlayMainBgm() = 0;       // the main music, started at once
    virtual void PlayWaveAmbience() = 0;  // the looping waves, volume 1, started at once
    virtual void ShowOfflineReward() = 0;
    virtual void GiftShowNoti() = 0;
    virtual void GoldBuffInit() = 0;
    virtual void SeasonEventInit() = 0;
    virtual void AdCreateMediationManager() = 0;
    virtual void AdInit() = 0;
    virtual void AdCreateAndLoadAd() = 0;
    virtual void ResourceSearchInit() = 0;
};
struct NullWorldServices final : WorldServices {
    bool LoadSave() override { return false; }
    void AdminInit() override {}
    void AdminRunOnInit() override {}
    bool AdminRestartPending() override { return false; }
    std::string UserId() override { return {}; }
    void GameServiceInit() override {}
    void BalanceAdminInit() override {}
    void SoundInitialize() override {}
    void PlayMainBgm() override {}
    void PlayWaveAmbience() override {}
    void ShowOfflineReward() override {}
    void GiftShowNoti() override {}
    void GoldBuffInit() override {}
    void SeasonEventInit() override {}
    void AdCreateMediationManager() override {}
    void AdInit() override {}
    void AdCreateAndLoadAd() override {}
    void ResourceSearchInit() override {}
};
using WorldServicesPort = Port<WorldServices, NullWorldServices>;

// ---- the server clock and the server save ------------------------------------------------------
struct WorldClock {
    virtual ~WorldClock() = default;
    virtual bool Synced() = 0;
    // The synchronised UTC time; none without a clock.
    virtual std::optional<engine::DateTime> Now() = 0;
    // The one-shot callbacks of the next synchronisation (attendance; the deferred offline reward).
    // None clears the callback.
    virtual void SetOnSyncedAttendance(std::function<void()> action) = 0;
    virtual void SetOnSyncedOfflineReward(std::function<void()> action) = 0;
    // Saves locally and to the server for that reason; false when there is no server save (the
    // caller then keeps the save on this device).
    virtual bool SaveToServer(int reason) = 0;
    // The cloud read of the user's document has finished.
    virtual bool CloudLoadFinished() = 0;
};
struct NullWorldClock final : WorldClock {
    bool Synced() override { return false; }
    std::optional<engine::DateTime> Now() override { return std::nullopt; }
    void SetOnSyncedAttendance(std::function<void()>) override {}
    void SetOnSyncedOfflineReward(std::function<void()>) override {}
    bool SaveToServer(int) override { return false; }
    bool CloudLoadFinished() override { return false; }
};
using WorldClockPort = Port<WorldClock, NullWorldClock>;

// ---- the drops lying on the island -------------------------------------------------------------
struct WorldDrops {
    virtual ~WorldDrops() = default;
    virtual std::vector<LiveDrop> CurrentDrops() = 0;
    virtual void ClearDrops() = 0;
};
struct NullWorldDrops final : WorldDrops {
    std::vector<LiveDrop> CurrentDrops() override { return {}; }
    void ClearDrops() override {}
};
using WorldDropsPort = Port<WorldDrops, NullWorldDrops>;

// ---- the scene's renderer and camera -------------------------------------------------------------
struct WorldScene {
    virtual ~WorldScene() = default;
    // Combines a new island piece for static batching.
    virtual void CombineStatic(engine::GameObject* go) = 0;
    // Takes an effect from the object pool of that template at a position; it goes back after the
    // lifetime (seconds). None without pools: the caller makes the effect itself.
    virtual engine::GameObject* PoolSpawn(const std::string& pool, glm::vec3 position, float lifetime) = 0;
    // The scene's ambient light: sky, equator and ground colours.
    virtual void SetAmbientLight(glm::vec4 sky, glm::vec4 equator, glm::vec4 ground) = 0;
    // Sets the play callback of the animation event on the object or below it (a decoration's).
    virtual void BindAnimationEventPlay(engine::GameObject* go, std::function<void()> play) = 0;
    virtual void CameraInit() = 0;
    // Enters a camera event by name ("LogoStart", "EnterIsland02Event", ...) with a cut blend.
    virtual void EnterCameraEvent(const std::string& eventName) = 0;
    virtual void PrepareLogoCamera() = 0;
};
struct NullWorldScene final : WorldScene {
    void CombineStatic(engine::GameObject*) override {}
    engine::GameObject* PoolSpawn(const std::string&, glm::vec3, float) override { return nullptr; }
    void SetAmbientLight(glm::vec4, glm::vec4, glm::vec4) override {}
    void BindAnimationEventPlay(engine::GameObject*, std::function<void()>) override {}
    void CameraInit() override {}
    void EnterCameraEvent(const std::string&) override {}
    void PrepareLogoCamera() override {}
};
using WorldScenePort = Port<WorldScene, NullWorldScene>;
