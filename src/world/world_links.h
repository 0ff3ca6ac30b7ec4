#pragma once
// WorldLinks: the calls the main-scene start-up, the island set-up and the focus handlers make into
// services below the world or not in the game yet (popups, the back key, sound, the server clock,
// drops, the renderer, the camera's start, the ads and the feature managers' start). The HUD, the
// facilities, the cats, the tutorial and the quests are ports (foundation/hud_port.h,
// world/world_ports.h). Each slot is filled by InstallGame (game/); an empty slot answers nothing
// (false, zero, no window) and the caller goes on. The slots live in an engine-static holder, so a
// fresh engine starts with none installed.
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/call_link.h"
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

struct WorldLinks {
    static WorldLinks& Get();

    // ---- start-up ------------------------------------------------------------------------------
    // The save load of start-up; PlayData::Load() when empty.
    std::function<void()> loadSave;
    std::function<void()> adminInit;         // developer tools
    // The developer tools' one-shot hook at the end of the island set-up (a scheduled full reset).
    std::function<void()> adminRunOnInit;
    // The signed-in account's id, for the bug report ("" when signed out).
    std::function<std::string()> userId;
    std::function<void()> gameServiceInit;   // the platform game service (once per run)
    std::function<void()> balanceAdminInit;  // the HUD's balance panel

    // ---- sound ---------------------------------------------------------------------------------
    std::function<void()> soundInitialize;
    std::function<void()> playMainBgm;       // the main music, started at once
    std::function<void()> playWaveAmbience;  // the looping waves, volume 1, started at once

    // ---- back key ------------------------------------------------------------------------------
    // Sets what the back key does when no window is left to close.
    std::function<void(std::function<void()>)> setBackNoMoreToClose;

    // ---- popups --------------------------------------------------------------------------------
    // Opens a confirmation; false when no window could be opened.
    std::function<bool(ConfirmRequest)> confirm;
    // Opens an alert; `onClose` runs when it closes.
    std::function<bool(std::string title, std::string message, std::function<void()> onClose)> alert;
    // Opens a message window; answers a handle for closeMessage (0: none opened).
    std::function<int(MessageRequest)> openMessage;
    std::function<void(int handle)> closeMessage;
    std::function<bool()> existPopup;
    std::function<bool()> isWaitingPopupOpen;
    // The offline reward window over these rewards (the drops collected while away).
    std::function<void(const std::vector<RewardBoxData>&)> openCollectedDropsReward;

    // ---- server clock --------------------------------------------------------------------------
    std::function<bool()> clockSynced;
    std::function<engine::DateTime()> clockNow;  // the synchronised UTC time
    // The one-shot callbacks of the next synchronisation (attendance; the deferred offline reward).
    std::function<void(std::function<void()>)> setOnSyncedAttendance;
    std::function<void(std::function<void()>)> setOnSyncedOfflineReward;
    std::function<void(int reason)> saveToServer;
    // The cloud read of the user's document has finished.
    std::function<bool()> cloudLoadFinished;

    // ---- offline income, gifts -----------------------------------------------------------------
    std::function<void()> showOfflineReward;
    std::function<void()> giftShowNoti;

    // ---- feature managers ----------------------------------------------------------------------
    std::function<void()> goldBuffInit;
    std::function<void()> seasonEventInit;
    std::function<void()> adCreateMediationManager;
    std::function<void()> adInit;
    std::function<void()> adCreateAndLoadAd;
    std::function<void()> resourceSearchInit;

    // ---- drops ---------------------------------------------------------------------------------
    std::function<std::vector<LiveDrop>()> currentDrops;
    std::function<void()> clearDrops;

    // ---- camera --------------------------------------------------------------------------------
    // Combines a new island piece for static batching (the renderer).
    std::function<void(engine::GameObject*)> combineStatic;
    // Takes an effect from the object pool of that template at a position; it goes back after the
    // lifetime (seconds).
    std::function<engine::GameObject*(const std::string& pool, glm::vec3 position, float lifetime)> poolSpawn;
    // The scene's ambient light: sky, equator and ground colours (the renderer).
    std::function<void(glm::vec4 sky, glm::vec4 equator, glm::vec4 ground)> setAmbientLight;
    // Sets the play callback of the animation event on the object or below it (a decoration's).
    std::function<void(engine::GameObject*, std::function<void()>)> bindAnimationEventPlay;
    std::function<void()> cameraInit;
    // Enters a camera event by name ("LogoStart", "EnterIsland02Event", ...) with a cut blend.
    std::function<void(const std::string& eventName)> enterCameraEvent;
    std::function<void()> prepareLogoCamera;
};
