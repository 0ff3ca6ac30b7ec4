#pragma once
// WorldLinks: the calls the main-scene start-up, the island set-up and the focus handlers make into
// managers that live elsewhere (the HUD, the camera, popups, sound, the server clock, facilities,
// cats and the feature managers). Each slot is empty until its owner installs itself at start-up;
// an empty slot answers nothing (false, zero, no window) and the caller goes on. The slots live in an
// engine-static holder, so a fresh engine starts with none installed.
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/datetime.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "foundation/reward_box_data.h"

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
    std::function<void()> gameServiceInit;   // the platform game service (once per run)
    std::function<void()> balanceAdminInit;  // the HUD's balance panel

    // ---- sound ---------------------------------------------------------------------------------
    std::function<void()> soundInitialize;
    std::function<void()> playMainBgm;       // the main music, started at once
    std::function<void()> playWaveAmbience;  // the looping waves, volume 1, started at once

    // ---- main HUD ------------------------------------------------------------------------------
    std::function<void()> mainUIInit;
    std::function<void(bool visible, float time)> mainUIShowUI;  // top UI included, not forced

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
    std::function<void()> tutorialInit;
    std::function<void(int progress)> startTutorial;
    // The running mini tutorial's number (MiniTutorial), -1 for none.
    std::function<int()> runningMiniTutorial;
    std::function<void()> catMealInit;
    std::function<void()> questInit;
    std::function<bool(const std::string& questId)> isQuestCompleted;
    std::function<void()> goldBuffInit;
    std::function<void()> seasonEventInit;
    std::function<void()> adCreateMediationManager;
    std::function<void()> adInit;
    std::function<void()> adCreateAndLoadAd;
    std::function<void()> resourceSearchInit;

    // ---- facilities and cats -------------------------------------------------------------------
    std::function<void()> facilityInit;
    std::function<void()> showNextUnlockableFacility;
    std::function<void()> hideNextUnlockableFacility;
    std::function<bool(const std::string& key, bool showEffect, bool admin)> unlockFacility;
    std::function<double(int seconds)> goldEarning;
    std::function<void()> initCatHouseWorldUI;
    std::function<void()> catInit;
    std::function<void()> spawnTutorialCat;
    std::function<void()> destroyHairBalls;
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

// Calls a slot when installed; answers the default value otherwise.
template <class R, class... P, class... A>
R CallLink(const std::function<R(P...)>& slot, A&&... args) {
    if (slot) return slot(std::forward<A>(args)...);
    if constexpr (!std::is_void_v<R>) return R{};
}
