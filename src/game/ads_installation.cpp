/*
 * Joins ads, the gold buff and the analytics start-up to the main screen and the cloud account.
 * Small port objects pass calls on to whatever MainUI or manager exists at that moment, and do
 * nothing when there is none. The GameWorldServices methods at the end run the scene's start-up
 * steps for the buff and the ads.
 */
#include "game/ads_installation.h"

#include <memory>
#include <utility>

#include "accounts/authentication_manager.h"
#include "facilities/marina_ports.h"
#include "foundation/analytics_manager.h"
#include "game/game_ports.h"
#include "game/scene_lookup.h"
#include "hud/main_ui.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "shop/ad_confirm_popup.h"
#include "shop/ad_manager.h"
#include "shop/gold_buff_manager.h"

namespace {

// An ad lets go of the held upgrade button.
struct GameAdScreen final : AdScreen {
    void StopUpgrade() override {
        if (MainUI* hud = SceneManagerOf<MainUI>()) hud->StopUpgrade();
    }
};

// The buff's coin and button on the main screen.
struct GameGoldBuffScreen final : GoldBuffScreen {
    void UpdateGoldBuffUI() override {
        if (MainUI* hud = SceneManagerOf<MainUI>()) hud->UpdateGoldBuffUI();
    }
    void PlayGoldBuffFX() override {
        if (MainUI* hud = SceneManagerOf<MainUI>()) hud->PlayGoldBuffFX();
    }
};

// The analytics start-up starts the cloud account once the cloud client is ready.
struct GameAnalyticsStartUp final : AnalyticsStartUp {
    void StartCloudAccount() override {
        if (AuthenticationManager* account = AuthenticationManager::Instance()) account->Init();
    }
};

}  // namespace

// The result tells whether the request reached the ad manager, not whether the ad was watched;
// that comes through the callbacks.
bool ShowGameRewardedAd(std::function<void()> onSuccess, std::function<void(const std::string&)> onError) {
    AdManager* ads = AdManager::Instance();
    if (!ads || !ads->platform()) {
        engine::Log::Warning("No ad platform in this run: the ad is refused");
        // A refusal is reported twice, through onError and the false result, and onError runs
        // before this function returns.
        if (onError) onError(MarinaAdUnavailable);
        return false;
    }
    ads->ShowRewardedAd(std::move(onSuccess), std::move(onError));
    return true;
}

bool OpenGameAdConfirmPopup(const std::string& title, const std::string& message, std::function<void()> onConfirm,
                            std::function<void()> onWatchAd) {
    // True means that the popup opened, not that the player chose anything.
    return AdConfirmPopup::OpenTexts(title, message, std::move(onConfirm), std::move(onWatchAd)) != nullptr;
}

void InstallAdsLinks() {
    // Runs on each call, while the ports below are set only when empty.
    RegisterAdConfirmPopup();
    if (!AnalyticsStartUpPort::IsInstalled()) AnalyticsStartUpPort::Install(std::make_shared<GameAnalyticsStartUp>());
    if (!AdScreenPort::IsInstalled()) AdScreenPort::Install(std::make_shared<GameAdScreen>());
    if (!GoldBuffScreenPort::IsInstalled()) GoldBuffScreenPort::Install(std::make_shared<GameGoldBuffScreen>());
}

// ---- the main scene's start-up -----------------------------------------------------------------------

void GameWorldServices::GoldBuffInit() {
    GoldBuffManager* buff = SceneManagerOf<GoldBuffManager>();
    if (!buff) return;
    // The buff starts before the main screen is looked up, so it runs even in a scene without one.
    buff->Init();
    MainUI* hud = SceneManagerOf<MainUI>();
    if (!hud) return;
    buff->goldBuffFillImage = hud->goldBuffFillImage;
    if (engine::Button* button = hud->GoldBuffBtn.get()) {
        // The button is the buff's alone; a new main scene joins it afresh.
        button->onClick.RemoveAllListeners();
        // The handler captures nothing and finds the manager at the click, so it cannot hold a
        // pointer to one from an earlier scene.
        button->onClick.AddListener([] {
            if (GoldBuffManager* manager = SceneManagerOf<GoldBuffManager>()) manager->GoldBuffButtonClick();
        });
    }
    // Comes last, once the fill image and the button are joined.
    hud->UpdateGoldBuffUI();
}

void GameWorldServices::AdCreateMediationManager() { AdManager::CreateMoPubManager(); }

void GameWorldServices::AdInit() {
    // Does nothing while there is no ad manager, and the same holds for loading an ad below.
    if (AdManager* ads = AdManager::Instance()) ads->Init();
}

void GameWorldServices::AdCreateAndLoadAd() {
    if (AdManager* ads = AdManager::Instance()) ads->CreateAndLoadAd();
}
