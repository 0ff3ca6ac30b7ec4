#pragma once
// The game's front to the rewarded ads: makes the edition's mediation manager object once per
// process, owns the ad platform, counts every attempt ("ad_attempts") and forwards the requests. The
// platform's per-frame step runs in this service's Update.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/port.h"
#include "foundation/singleton.h"
#include "shop/ad_mediation_platform.h"

class AdManager : public PersistentSingleton<AdManager> {
public:
    // The ad types of the rewarded features (analytics "ad_reward" and "ad_reward_" + type).
    static constexpr const char* FreeChuru = "freechuru";
    static constexpr const char* FreeChuru2 = "freechuru2";
    static constexpr const char* GoldBuff = "goldbuff";
    static constexpr const char* Marina = "marina";
    static constexpr const char* OfflineReward = "offlinereward";
    static constexpr const char* SearchDeco = "searchdeco";
    // The reason a spent ticket writes to the event log, by ad type ("default" for an unknown type).
    static std::string TicketReason(const std::string& adType);

    bool InitializeOnStart = false;
    bool useGoogleAds = false;
    bool initialzed = false;

    // Once per process: the edition's mediation manager object, named "MoPubManager".
    static void CreateMoPubManager();
    static bool mopubManagerCreated();

    // Once: the platform of the edition (none for an unknown application identifier).
    void Init();
    void CreateAndLoadAd();
    // With a platform: "ad_attempts", the held upgrade button let go, and the request forwarded;
    // the token of the request (0 without a platform, which calls neither callback).
    uint64_t ShowRewardedAd(std::function<void()> onSuccessWatchRewardVideo, std::function<void(const std::string&)> onError);
    void ShowInterstitialAd(std::function<void()> onClose);

    AdMediationPlatform* platform() const { return adPlatform.get(); }
    // Tests put their own platform in (before Init).
    void SetPlatform(std::unique_ptr<AdMediationPlatform> platform) { adPlatform = std::move(platform); }

    void Start() override;
    void Update() override;

private:
    std::unique_ptr<AdMediationPlatform> adPlatform;
};

// The held upgrade button of the main screen, which an ad lets go (installed by the game).
struct AdScreen {
    virtual ~AdScreen() = default;
    virtual void StopUpgrade() = 0;
};
struct NullAdScreen final : AdScreen {
    void StopUpgrade() override {}
};
using AdScreenPort = Port<AdScreen, NullAdScreen>;
