#include "game/main_scene_links.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "accounts/account_popups.h"
#include "accounts/account_windows_port.h"
#include "accounts/authentication_manager.h"
#include "accounts/game_service_manager.h"
#include "cats/cats_popup.h"
#include "cats/hair_ball.h"
#include "costumes/costume_book_popup.h"
#include "costumes/inventory_popup.h"
#include "costumes/trade_popup.h"
#include "decorations/deco_ports.h"
#include "decorations/edit_mode_popup.h"
#include "decorations/floating_edit_popup.h"
#include "devtools/admin.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_window.h"
#include "facilities/island_info_popup.h"
#include "foundation/back_button_handler.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/popup.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "foundation/sound_manager.h"
#include "foundation/widgets.h"
#include "game/ads_installation.h"
#include "game/gift_installation.h"
#include "game/scene_lookup.h"
#include "hud/hud_windows_port.h"
#include "hud/main_ui.h"
#include "hud/settings_popup.h"
#include "hud/settings_services.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/static_state.h"
#include "platform/core/tween.h"
#include "player/saved_cooldowns.h"
#include "player/network_time_synchronizer.h"
#include "player/offline_reward_manager.h"
#include "player/offline_reward_popup.h"
#include "player/play_data.h"
#include "player/player_ports.h"
#include "player/reward_popup.h"
#include "player/world_drop.h"
#include "quests/gift_popup.h"
#include "quests/season_event_popup.h"
#include "quests/quest_popup.h"
#include "shop/shop_popup.h"
#include "tutorial/tutorial_manager.h"
#include "world/camera_controller.h"
#include "world/camera_event.h"
#include "world/game_manager.h"
#include "world/graphic_setting_manager.h"
#include "world/input_manager.h"
#include "world/logo_manager.h"
#include "world/world_ports.h"
#include "world/world_services.h"

using engine::Log;
using engine::Ref;

namespace {

// ---- popups, the back key, the player state's windows ------------------------------------------

void InstallPopupLinks() {
    struct GameWindowSound final : WindowSound {
        void PlayWindowSound(int clip) override { SoundManager::PlaySfx(static_cast<SfxClip>(clip)); }
    };
    if (!WindowSoundPort::IsInstalled()) WindowSoundPort::Install(std::make_shared<GameWindowSound>());
    InstallSavedCooldowns();
}

// ---- the HUD and the camera -------------------------------------------------------------------

// The HUD's buttons: each window opened by its own feature's opener.
struct GameHudWindows final : HudWindows {
    void Open(HudWindow window) override {
        PopupManager* popups = Popups();
        switch (window) {
            case HudWindow::Quests:
                QuestPopup::Open();
                return;
            case HudWindow::Cats:
                if (popups) CatsPopup::Open();
                return;
            case HudWindow::IslandInfo:
                IslandInfoPopup::Open();
                return;
            case HudWindow::Marina:
                if (FacilityManager* facilities = SceneManagerOf<FacilityManager>())
                    OpenFacilityWindow(facilities->Marina());
                return;
            case HudWindow::EditMode:
                if (popups) EditModePopup::Open();
                return;
            case HudWindow::Trade:
                if (popups) TradePopup::Open(TradeMode::Buy);
                return;
            case HudWindow::Inventory:
                if (popups) InventoryPopup::Open();
                return;
            case HudWindow::CostumeBook:
                if (popups) CostumeBookPopup::Open(CostumeBookMode::All);
                return;
            case HudWindow::Gift:
                GiftPopup::Open();
                return;
            case HudWindow::Shop:
                // After the clock's check, once the shop's reads have answered.
                ShopPopup::Open();
                return;
            case HudWindow::SeasonEvent:
                SeasonEventPopup::Open();
                return;
            case HudWindow::DecoResourceSearch:
                DecoResourceSearchPort::Get().OpenDecoResourceSearchPopup();
                return;
        }
    }
};

// The check lets a test put its own HudWindows in place before the game is installed and keep it.
void InstallHudLinks() {
    if (!HudWindowsPort::IsInstalled()) HudWindowsPort::Install(std::make_shared<GameHudWindows>());
}

// ---- rewards, drops, offline income, settings -----------------------------------------------------

// The settings window's services: the account and its links, the game's sound, graphics quality, bug
// report, the platform's saved games, the notices and the coupon window.
class GameSettingsServices final : public SettingsServices {
public:
    bool IsLinked() override {
        return !AuthenticationManager::applicationIsQuitting() && AuthenticationManager::Instance()->IsLinked();
    }
    void LinkPlatformAccount() override {
        if (AuthenticationManager::applicationIsQuitting()) return;
        if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer)
            AuthenticationManager::Instance()->LinkToGameCenter();
        else
            AuthenticationManager::Instance()->AuthenticateFirebaseAndLinkToGooglePlay();
    }
    void OpenAuthSelectPopup() override { AuthSelectPopup::Open(); }
    void ShowNotices() override { ShowNoticesFromSettings(); }
    void OpenCouponPopup() override { OpenCouponWindow(); }
    void SendBugReport() override {
        if (GameManager* game = SceneManagerOf<GameManager>()) game->SendBugReport();
    }
    bool IsIOSReview() override { return GameManager::Is_iOS_Review(); }
    void SetMusic(bool on) override {
        SoundManager* sound = SoundManager::Instance();
        if (!sound) return;
        if (on)
            sound->PlayBGM(BGMClip::BGM_main, SoundStartMode::Immediately);
        else
            sound->StopBGM();
    }
    void SetSound(bool on) override {
        if (SoundManager* sound = SoundManager::Instance()) {
            if (on)
                sound->PlayLoopingSFx(SfxClip::waveEmbient, 1.0f, SoundStartMode::Immediately);
            else
                sound->StopLoopingSFx();
        }
        for (LocalAudioSource* source : engine::FindObjectsOfType<LocalAudioSource>()) source->PlaySound(on);
    }
    void ChangeGraphicSetting(GraphicSetting level) override {
        if (GraphicSettingManager* quality = GraphicSettingManager::Instance())
            quality->ChangeGraphicSetting(level);
    }
    bool HasGameService() override {
        GameServiceManager* games = GameServiceManager::Instance();
        games->Init();
        return games->Platform() && std::string(games->Platform()->Name()) != "PlatformBase";
    }
    void GameServiceAuthenticate(std::function<void(bool, const std::string&)> done) override {
        GameServiceManager::Instance()->Init();
        GameServiceManager::Instance()->Authenticate(std::move(done));
    }
    void CheckSave() override {
        GameServiceManager* games = GameServiceManager::Instance();
        games->Init();
        if (PlatformBase* platform = games->Platform()) platform->CheckSave();
    }
    // The platform answers when it has read its backup (a frame or more later): the backup window
    // opens then, or the no-data alert. The settings window is told it is handled.
    bool LoadCloudData() override {
        GameServiceManager* games = GameServiceManager::Instance();
        games->Init();
        PlatformBase* platform = games->Platform();
        if (!platform) return false;
        platform->LoadCloudData([](const std::optional<std::vector<uint8_t>>& data) {
            if (data) {
                SaveBackupPopup::Open(false);
            } else if (PopupManager* popups = Popups()) {
                popups->Alert(Locale::Get("ui.popup.cloud.noclouddata.title"),
                              Locale::Get("ui.popup.cloud.noclouddata.msg"));
            }
        });
        return true;
    }
    void OpenLoadBackupPopup() override {}
};

// The offline income's services: the server clock, its windows and the hair balls of an absence.
// The notices are fetched when its window closes.
struct GameOfflineRewardServices final : OfflineRewardServices {
    bool ClockSynced() override { return NetworkTimeSynchronizer::Synced(); }
    bool SetOnSynced(std::function<void()> action) override {
        NetworkTimeSynchronizer::onSynced().Set(SyncedCallback::OfflineReward, std::move(action));
        return true;
    }
    void OpenOfflineRewardPopup() override { OpenOfflineRewardWindow(); }
    void OpenAdditionalOfferPopup(const std::string& title, const std::string& message,
                                  std::function<void()> onConfirm, std::function<void()> onWatchAd,
                                  const std::string& incomeText) override {
        OpenAdditionalOfflineRewardOffer(title, message, std::move(onConfirm), std::move(onWatchAd),
                                         incomeText);
    }
    void AlertError(const std::string& code, const std::string& titleKey) override {
        if (PopupManager* popups = Popups()) popups->AlertError(code, nullptr, titleKey);
    }
    void ShowGoldReward(double gold) override {
        if (Popups()) RewardPopup::Open(gold);
    }
    bool ShowRewardedAd(std::function<void()> onSuccess, std::function<void(const std::string&)> onError) override {
        return ShowGameRewardedAd(std::move(onSuccess), std::move(onError));
    }
    void OnShowRewardedAd() override { QuestEvents::Raise(&QuestEvents::onShowRewardedAd); }
    void MakeOfflineHairBall(float minutes) override {
        if (HairBallManager* hairBalls = SceneManagerOf<HairBallManager>())
            hairBalls->MakeOfflineHairBall(minutes);
    }
    void RefreshNoticeData() override { RefreshNotices(); }
};

// A gift box's taps and reward: the input, the decoration editor's floating window, the reward
// window and the tutorial's first-box marks.
struct GameWorldDropServices final : WorldDropServices {
    bool IsInputOverUI() override { return InputManager::IsPointerOverUIObject(); }
    bool FloatingEditPreventTouch() override { return FloatingEditPopup::IsOn(); }
    void ShowRewards(const RewardBoxData& reward, std::function<void()> onClose) override {
        // Without a popup manager no window opens and onClose is not called.
        if (Popups()) RewardPopup::Open(reward, std::move(onClose));
    }
    void OnFirstTimeOpenedReward() override {
        // A scene without a TutorialManager simply leaves the first-box mark unset; the reward
        // itself does not depend on it.
        if (TutorialManager* tutorial = SceneManagerOf<TutorialManager>())
            tutorial->OnFirstTimeOpenedReward();
    }
    void OnFirstTimeRewardPopupClosed() override {
        if (TutorialManager* tutorial = SceneManagerOf<TutorialManager>())
            tutorial->OnFirstTimeRewardPopupClosed();
    }
};

void InstallRewardLinks() {
    // Each of these two ports is tested by itself, so a test may replace one and still get the
    // game's own object for the other.
    if (!WorldDropServicesPort::IsInstalled())
        WorldDropServicesPort::Install(std::make_shared<GameWorldDropServices>());
    if (!OfflineRewardServicesPort::IsInstalled())
        OfflineRewardServicesPort::Install(std::make_shared<GameOfflineRewardServices>());

    SettingsServicesPort::Install(std::make_shared<GameSettingsServices>());
}

}  // namespace

// ---- the cloud save choice ------------------------------------------------------------------------

void OpenCloudChoice(const std::string& serverDataString, bool force) {
    // Failure is only logged, and the block on saving is deliberately not lifted here: saving
    // without an answer could let the local state overwrite the cloud copy.
    if (!CloudPopup::Open(serverDataString, force))
        Log::Error("The cloud save choice could not be opened; saving stays blocked");
}

// The three installers do not use one another's results, so their order is free. What matters is
// that they run before the scene's objects start calling the ports.
void InstallMainSceneLinks() {
    InstallPopupLinks();
    InstallHudLinks();
    InstallRewardLinks();
}
