#pragma once
// The ad platform behind AdManager: requests rewarded videos of the ads SDK, shows them, listens to
// the SDK's events and turns them into the game's callbacks. The SDK's events only set flags and ask
// for ads; the reward reaches the game in Tick, once a frame on the main thread, which is also where
// a watched ad counts for the watchAd quest goal.
//
// Each ShowRewardedAd is one request with its own token. A reward is delivered only to the request
// whose ad earned it, once, after that ad closed; both callbacks are then cleared. A reward the SDK
// reports after the ad closed (or for no request) is dropped and logged, so it can never reward the
// next feature that asks. A request that cannot be shown at once is answered at once with
// onError("ad_not_ready" or "ad_no_fill"), so the caller's waiting window closes. When the ad closes,
// Tick closes the waiting window that was open when that request was made, and no other.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/popup.h"
#include "platform/core/object.h"

namespace engine {
class AdsSdk;
}

class AdMediationPlatform {
public:
    static constexpr const char* AD_NOT_READY = "ad_not_ready";
    static constexpr const char* AD_NO_FILL = "ad_no_fill";
    static constexpr float WaitTimeInSec = 1.0f;

    virtual ~AdMediationPlatform() = default;

    bool autoInitializeOnStart = false;
    bool isTestMode = false;
    bool isInitialized = false;
    bool IsRewardAdLoaded = false;
    bool IsOnRequestingRewardedAd = false;
    bool IsWaitingRewardAdLoad = false;
    int RewardedAdFailedCount = 0;
    bool isUserEarnedReward = false;
    bool shouldCloseWaitingPopup = false;
    std::function<void()> onInterstitialClosed;
    float requestAdWaitTimeInSec = -1;
    float autoRequestTime = 3;

    virtual void Initialize() {}
    // The per-frame step (unscaled seconds since the last frame).
    void Tick(float unscaledDeltaTime);
    virtual void RequestInterstitial() {}
    virtual bool IsReadyInterstitial() { return false; }
    virtual void CreateAndLoadAd() {}
    virtual void ShowInterstitialAd(std::function<void()> onClose) { (void)onClose; }
    // Returns the request's token (0 when the platform takes no request).
    virtual uint64_t ShowRewardedAd(std::function<void()> onSuccessRewardedVideo,
                                    std::function<void(const std::string&)> onError) {
        (void)onSuccessRewardedVideo;
        (void)onError;
        return 0;
    }
    void ReserveRequestAd();

    // ---- the requests ----
    struct Request {
        uint64_t token = 0;
        std::function<void()> onSuccess;
        std::function<void(const std::string&)> onError;
        // The waiting window open when the request was made (the caller's), closed with the ad.
        engine::Ref<Popup> waitingWindow;
    };
    // The request whose ad is being shown or has just closed; none between requests.
    const std::optional<Request>& currentRequest() const { return request_; }
    // The token of the request whose ad earned its reward (0: none).
    uint64_t rewardedToken() const { return rewardedToken_; }
    // Rewards dropped because no shown ad of a request was open for them.
    int droppedRewardCount() const { return droppedRewards_; }

protected:
    // A new request replacing any earlier one (whose callbacks are dropped, logged).
    Request& BeginRequest(std::function<void()> onSuccess, std::function<void(const std::string&)> onError);
    // Answers the current request with the error and forgets it.
    void FailRequest(const std::string& code);
    // The SDK's time passes (the local stand-in raises its events here).
    virtual void UpdateSdk(float unscaledDeltaTime) { (void)unscaledDeltaTime; }

    std::optional<Request> request_;
    // The request whose ad is on screen (0: none).
    uint64_t shownToken_ = 0;
    // The request whose ad closed and waits for Tick (0: none).
    uint64_t closedToken_ = 0;
    uint64_t rewardedToken_ = 0;
    uint64_t nextToken_ = 0;
    int droppedRewards_ = 0;
};

// The platform over the device's ads mediation SDK (the local stand-in on the desktop).
class AdMopub : public AdMediationPlatform {
public:
    // The SDK talked to (the engine's current one unless given).
    explicit AdMopub(engine::AdsSdk* sdk = nullptr);

    std::function<void(const std::string&)> onFailedRewardedVideo;

    void Initialize() override;
    void CreateAndLoadAd() override;
    uint64_t ShowRewardedAd(std::function<void()> onSuccessRewardedVideo,
                            std::function<void(const std::string&)> onError) override;
    void ShowInterstitialAd(std::function<void()> onClose) override;

    // The edition's rewarded unit id.
    static std::string MoPubRewardedAdUnitId();

    // ---- the SDK's rewarded-video events ----
    void OnRewardedVideoLoadedEvent();
    void OnRewardedVideoFailedEvent(const std::string& message);
    void OnRewardedVideoExpiredEvent();
    void OnRewardedVideoShownEvent();
    void OnRewardedVideoClickedEvent();
    void OnRewardedVideoFailedToPlayEvent(const std::string& message);
    void OnRewardedVideoReceivedRewardEvent(const std::string& label, float amount);
    void OnRewardedVideoClosedEvent();
    void OnRewardedVideoLeavingApplicationEvent();

protected:
    void UpdateSdk(float unscaledDeltaTime) override;

private:
    engine::AdsSdk& Sdk();
    void RequestRewarded();
    engine::AdsSdk* sdk_ = nullptr;
    std::string unitId_;
};

// A platform that never initialises and shows no ads.
class AdGoogle : public AdMediationPlatform {};

// A platform that only logs; nothing in the game creates it.
class AdEditor : public AdMediationPlatform {
public:
    void Initialize() override;
    void CreateAndLoadAd() override;
    void ShowInterstitialAd(std::function<void()> onClose) override;
    uint64_t ShowRewardedAd(std::function<void()> onSuccessRewardedVideo,
                            std::function<void(const std::string&)> onError) override;
};
