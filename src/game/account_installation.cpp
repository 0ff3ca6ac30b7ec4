/*
 * Connects the account code to the game through two ports, one for windows and one for saved
 * games. Requests from the account code become popups, refresh flags or a scene load, while the
 * player state pulls backup bytes from the platform object.
 */
#include "game/account_installation.h"

#include <memory>

#include "accounts/account_popups.h"
#include "accounts/account_windows_port.h"
#include "accounts/game_service_manager.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "game/scene_lookup.h"
#include "hud/settings_popup.h"
#include "platform/core/scene.h"
#include "platform/core/tween.h"
#include "player/player_ports.h"

namespace {

struct GameAccountWindows final : AccountWindows {
    // Only raises flags and opens or redraws nothing itself.
    void RefreshAccountWindows() override {
        SettingsPopup::shouldRefresh() = true;
        AuthSelectPopup::shouldRefresh() = true;
    }
    void Toast(const std::string& key, float seconds) override {
        // Without a popup manager the message is dropped. The alerts below do the same, and then
        // onClose is not called.
        if (PopupManager* popups = Popups()) popups->OpenMessagePopup(Locale::Get(key), seconds, engine::TextAnchor::MiddleCenter);
    }
    void AlertError(const std::string& code, const std::string& titleKey) override {
        if (PopupManager* popups = Popups()) popups->AlertError(code, nullptr, titleKey);
    }
    void Alert(const std::string& titleKey, const std::string& messageKey, std::function<void()> onClose) override {
        if (PopupManager* popups = Popups()) popups->Alert(Locale::Get(titleKey), Locale::Get(messageKey), std::move(onClose));
    }
    void AlertText(const std::string& titleKey, const std::string& text) override {
        if (PopupManager* popups = Popups()) popups->Alert(Locale::Get(titleKey), text);
    }
    void OpenSaveBackup(bool toSave) override { SaveBackupPopup::Open(toSave); }
    void ReloadMain() override {
        // Tweens are stopped before the load so none goes on driving objects of the old scene. The
        // false leaves them where they are instead of jumping to their end values.
        engine::DOTween::KillAll(false);
        engine::SceneManager::LoadScene("main");
    }
};

// The platform's saved game as the player state reads it: the backup the platform object last read.
struct GamePlatformSavedGames final : PlatformSavedGames {
    std::optional<std::vector<uint8_t>> SavedGame() override {
        // No service manager, no platform object and no bytes read all give the same empty answer.
        if (!GameServiceManager::HasInstance()) return std::nullopt;
        PlatformBase* platform = GameServiceManager::Instance()->Platform();
        return platform ? platform->GetBytes() : std::nullopt;
    }
};

}  // namespace

void InstallAccountLinks() {
    // Each port is checked separately, so one already installed does not keep the other from being
    // set.
    if (!AccountWindowsPort::IsInstalled()) AccountWindowsPort::Install(std::make_shared<GameAccountWindows>());
    if (!PlatformSavedGamesPort::IsInstalled())
        PlatformSavedGamesPort::Install(std::make_shared<GamePlatformSavedGames>());
}
