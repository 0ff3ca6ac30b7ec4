/*
 * Stands between the game and the ad platform in use: Init picks the platform once, and later
 * calls are passed on to it. Without a platform the requests do nothing, and a rewarded request
 * returns 0. The mediation manager object is made separately, under a flag of its own. Update
 * drives the platform's Tick, where closed ads are settled and rewards are paid.
 */
#include "shop/ad_manager.h"

#include "foundation/analytics_manager.h"
#include "foundation/edition_settings.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"

using engine::Log;

namespace {

struct ProcessFlags {
    bool mopubManagerCreated = false;
};
engine::EngineStatic<ProcessFlags> processFlags;

bool IsKnownEdition() {
    const std::string& id = engine::Application::identifier();
    return id == EditionSettings::Studio().appId() || id == EditionSettings::Publisher().appId();
}

}  // namespace

// The logged reason is not always the type itself: offlinereward gives addoffgold and searchdeco
// gives resourcesearch.
std::string AdManager::TicketReason(const std::string& adType) {
    if (adType == FreeChuru) return "freechuru";
    if (adType == GoldBuff) return "goldbuff";
    if (adType == Marina) return "marina";
    if (adType == OfflineReward) return "addoffgold";
    if (adType == SearchDeco) return "resourcesearch";
    return "default";
}

bool AdManager::mopubManagerCreated() { return processFlags->mopubManagerCreated; }

void AdManager::CreateMoPubManager() {
    if (processFlags->mopubManagerCreated) return;
    // Set before the search below, so finding an existing manager also ends the matter for later
    // calls.
    processFlags->mopubManagerCreated = true;
    const std::string& id = engine::Application::identifier();
    if (engine::GameObject::Find("MoPubManager")) {
        Log::Warning("!!!Duplicate MoPubManager Create call! " + id);
        return;
    }
    // The edition's manager object: it starts the SDK with the edition's own settings.
    const std::string templateName =
        id == EditionSettings::Publisher().appId() ? "MoPubManagerPellaroGP" : "MoPubManagerOrlevakGP";
    engine::GameObject* manager = engine::GameObject::Create(templateName);
    engine::DontDestroyOnLoad(manager);
    Log::Warning("!!!MoPubManager Created! " + id);
    Log::Warning("<color=green>created " + manager->name() + "</color>");
    // Renamed last, so the log above shows which template was used while the search by name finds
    // either edition's object.
    manager->set_name("MoPubManager");
}

// A platform set beforehand wins over the choice below and is initialised only if it isn't yet.
void AdManager::Init() {
    if (initialzed) return;
    initialzed = true;
    if (adPlatform) {
        if (!adPlatform->isInitialized) adPlatform->Initialize();
        return;
    }
    if (IsKnownEdition()) {
        Log::Warning("AdManager Initialize: the mediation platform");
        adPlatform = std::make_unique<AdMopub>();
    }
    // Replaces a mediation platform chosen just above; that one was never initialised, as
    // Initialize runs only once the choice is final.
    if (useGoogleAds) {
        Log::Warning("Initialize: google");
        adPlatform = std::make_unique<AdGoogle>();
    }
    if (adPlatform) adPlatform->Initialize();
}

void AdManager::CreateAndLoadAd() {
    if (adPlatform) adPlatform->CreateAndLoadAd();
}

uint64_t AdManager::ShowRewardedAd(std::function<void()> onSuccess, std::function<void(const std::string&)> onError) {
    if (!adPlatform) return 0;
    AnalyticsManager::LogEvent("ad_attempts");
    // Lets the held button go before the ad is asked for.
    AdScreenPort::Get().StopUpgrade();
    return adPlatform->ShowRewardedAd(std::move(onSuccess), std::move(onError));
}

void AdManager::ShowInterstitialAd(std::function<void()> onClose) {
    if (adPlatform) adPlatform->ShowInterstitialAd(std::move(onClose));
}

void AdManager::Start() {
    if (InitializeOnStart) Init();
}

void AdManager::Update() {
    // Unscaled time keeps the platform's waits running while game time is slowed or stopped.
    if (adPlatform) adPlatform->Tick(engine::Time::unscaledDeltaTime());
}
