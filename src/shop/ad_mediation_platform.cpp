/*
 * Runs rewarded ads as numbered requests, with at most one open at a time. The SDK's close and
 * reward events only record tokens and flags; the next Tick matches them to the open request,
 * closes its waiting window, pays the reward and loads another ad. Failures are answered at once
 * through FailRequest. In the tokens 0 means none, and shownToken_ names the request whose ad is
 * on screen until it closes or fails to play.
 */
#include "shop/ad_mediation_platform.h"

#include <utility>

#include "foundation/analytics_manager.h"
#include "foundation/edition_settings.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/services/ads.h"

using engine::Log;

// ---- the base --------------------------------------------------------------------------------------

void AdMediationPlatform::ReserveRequestAd() {
    // A wait already running is not restarted, so several failures in a row lead to one load and
    // can't keep pushing it back.
    if (requestAdWaitTimeInSec > 0) return;
    requestAdWaitTimeInSec = WaitTimeInSec;
}

// Opens a request under a new token and drops an open one without answering it. The returned
// reference points into request_, so it is good only until that is reset or replaced.
AdMediationPlatform::Request& AdMediationPlatform::BeginRequest(std::function<void()> onSuccess,
                                                               std::function<void(const std::string&)> onError) {
    if (request_)
        Log::Warning("An ad request (" + std::to_string(request_->token) +
                     ") is replaced by a new one before its ad was shown; its callbacks are dropped");
    Request r;
    r.token = ++nextToken_;
    r.onSuccess = std::move(onSuccess);
    r.onError = std::move(onError);
    // Remembers the waiting window open right now, so a caller has to open it before asking for
    // the ad if Tick is to close it.
    if (PopupManager::HasInstance()) r.waitingWindow = PopupManager::Instance()->CurrentWaitingPopup;
    request_ = std::move(r);
    return *request_;
}

void AdMediationPlatform::FailRequest(const std::string& code) {
    if (!request_) return;
    // Forget the request before answering: the answer may ask for the next ad.
    Request r = std::move(*request_);
    // Moving the value out leaves the optional filled, so it has to be reset as well.
    request_.reset();
    if (r.onError) r.onError(code);
}

// Does nothing until the platform is initialised. The SDK is stepped first, so flags set by an
// event during that step are handled in the same frame.
void AdMediationPlatform::Tick(float unscaledDeltaTime) {
    if (!isInitialized) return;
    UpdateSdk(unscaledDeltaTime);
    if (requestAdWaitTimeInSec > 0) {
        requestAdWaitTimeInSec -= unscaledDeltaTime;
        // With 0.5 s left and a frame of 0.6 s the rest is -0.1: a load is due, and -1 marks that
        // no wait is running.
        if (requestAdWaitTimeInSec <= 0) {
            IsWaitingRewardAdLoad = true;
            requestAdWaitTimeInSec = -1;
        }
    }
    if (IsWaitingRewardAdLoad) {
        IsWaitingRewardAdLoad = false;
        // An event may have asked for a load while a wait was running; ending the wait here avoids
        // a second load soon after.
        requestAdWaitTimeInSec = -1;
        CreateAndLoadAd();
    }
    // A reward that arrived before the close stays flagged until the close is seen, so it is paid
    // only after the ad is gone.
    if (!shouldCloseWaitingPopup) return;
    shouldCloseWaitingPopup = false;
    const uint64_t closed = std::exchange(closedToken_, 0);
    std::optional<Request> done;
    // If ad 4 closed and request 5 was opened before this Tick, the tokens differ: request 5 stays
    // open with its window, and a reward for 4 is dropped below.
    if (request_ && request_->token == closed) {
        done = std::move(request_);
        request_.reset();
    }
    // Only the waiting window of the request whose ad closed, and only while it is still open.
    if (done && done->waitingWindow && PopupManager::HasInstance()) {
        PopupManager* popups = PopupManager::Instance();
        if (popups->CurrentWaitingPopup == done->waitingWindow) popups->HideWaitingPopup();
    }
    // An ad closed without a reward ends its request here, with neither callback run.
    if (!isUserEarnedReward) return;
    isUserEarnedReward = false;
    const uint64_t rewarded = std::exchange(rewardedToken_, 0);
    if (!done || rewarded != done->token) {
        ++droppedRewards_;
        Log::Warning("A rewarded ad's reward (request " + std::to_string(rewarded) +
                     ") belongs to no open request and is dropped");
        return;
    }
    // The request is already forgotten, so the callback may ask for another ad. It is empty for
    // the editor's instant success, which paid earlier; the quest event is still raised.
    if (done->onSuccess) done->onSuccess();
    QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
}

// ---- the mediation SDK -------------------------------------------------------------------------------

AdMopub::AdMopub(engine::AdsSdk* sdk) : sdk_(sdk) {}

// The SDK given to the constructor wins; otherwise the current one is looked up at each call.
engine::AdsSdk& AdMopub::Sdk() { return sdk_ ? *sdk_ : engine::AdsSdk::Current(); }

std::string AdMopub::MoPubRewardedAdUnitId() {
    const std::string& id = engine::Application::identifier();
    if (id == EditionSettings::Publisher().appId()) return EditionSettings::Publisher().Get("ads.rewardedAdUnitAndroid");
    if (id == EditionSettings::Studio().appId()) return EditionSettings::Studio().Get("ads.rewardedAdUnitAndroid");
    return {};
}

// Fixes the ad unit used by the later calls and connects the SDK's events to the handlers below.
// The handlers capture a plain this, so the platform must outlive their use by the SDK.
// isInitialized is set last, which is what lets Tick start working.
void AdMopub::Initialize() {
    unitId_ = MoPubRewardedAdUnitId();
    engine::AdsSdk& sdk = Sdk();
    sdk.Initialize(unitId_);
    engine::RewardedAdEvents events;
    events.onLoaded = [this](const std::string&) { OnRewardedVideoLoadedEvent(); };
    events.onFailed = [this](const std::string&, const std::string& m) { OnRewardedVideoFailedEvent(m); };
    events.onExpired = [this](const std::string&) { OnRewardedVideoExpiredEvent(); };
    events.onShown = [this](const std::string&) { OnRewardedVideoShownEvent(); };
    events.onClicked = [this](const std::string&) { OnRewardedVideoClickedEvent(); };
    events.onFailedToPlay = [this](const std::string&, const std::string& m) { OnRewardedVideoFailedToPlayEvent(m); };
    events.onReceivedReward = [this](const std::string&, const std::string& label, float amount) {
        OnRewardedVideoReceivedRewardEvent(label, amount);
    };
    events.onClosed = [this](const std::string&) { OnRewardedVideoClosedEvent(); };
    events.onLeavingApplication = [this](const std::string&) { OnRewardedVideoLeavingApplicationEvent(); };
    sdk.SetRewardedEvents(std::move(events));
    Log::Warning("OnSdkInitializedEvent");
    isInitialized = true;
}

void AdMopub::UpdateSdk(float unscaledDeltaTime) { Sdk().Update(unscaledDeltaTime); }

// The flag stays on until the loaded or the failed event clears it; meanwhile a show that finds no
// ad reports AD_NOT_READY instead of AD_NO_FILL.
void AdMopub::RequestRewarded() {
    Sdk().RequestRewardedVideo(unitId_);
    IsOnRequestingRewardedAd = true;
}

void AdMopub::CreateAndLoadAd() { RequestRewarded(); }

uint64_t AdMopub::ShowRewardedAd(std::function<void()> onSuccess, std::function<void(const std::string&)> onError) {
    // The development editor's instant success (never in a build for players): the reward at once;
    // the next Tick closes this request's waiting window, counts the ad and asks for the next one.
    if (engine::Application::isEditor() && engine::Application::isDevelopmentBuild()) {
        // Opened without callbacks because the reward is given directly below; otherwise Tick
        // would give it a second time.
        Request& r = BeginRequest(nullptr, nullptr);
        // Both tokens carry this request, so the next Tick sees a matching close and reward and
        // drops nothing.
        closedToken_ = rewardedToken_ = r.token;
        shouldCloseWaitingPopup = isUserEarnedReward = IsWaitingRewardAdLoad = true;
        if (onSuccess) onSuccess();
        return r.token;
    }
    // An ad on screen already belongs to its request; this one cannot be shown now.
    if (shownToken_ != 0) {
        Log::Warning(std::string("reward video show error: ") + AD_NOT_READY + " (an ad is on screen)");
        if (onError) onError(AD_NOT_READY);
        return 0;
    }
    Request& r = BeginRequest(std::move(onSuccess), nullptr);
    // Copied because r points into request_, which FailRequest empties before the last return.
    const uint64_t token = r.token;
    onFailedRewardedVideo = std::move(onError);
    r.onError = onFailedRewardedVideo;
    engine::AdsSdk& sdk = Sdk();
    if (sdk.HasRewardedVideo(unitId_)) {
        // Set before the SDK call, so an event raised inside it already finds the token.
        shownToken_ = token;
        sdk.ShowRewardedVideo(unitId_);
        return token;
    }
    // Chosen before the callback runs, since that may start a load and change the flag.
    const std::string code = IsOnRequestingRewardedAd ? AD_NOT_READY : AD_NO_FILL;
    AnalyticsManager::LogEvent(code);
    Log::Warning("reward video show error: " + code);
    // The caller's waiting window closes now: no ad will come for this request.
    onFailedRewardedVideo = nullptr;
    FailRequest(code);
    // Tested again after the callback: if no load is under way, one starts now and another is
    // booked after the wait.
    if (!IsOnRequestingRewardedAd) {
        ReserveRequestAd();
        RequestRewarded();
    }
    return token;
}

void AdMopub::ShowInterstitialAd(std::function<void()> onClose) {
    // No interstitial unit in this game: the close runs at once.
    onInterstitialClosed = nullptr;
    if (onClose) onClose();
}

// A loaded ad is only kept ready; nothing is shown until the next request. The failure count
// starts over, so it counts failures since the last load.
void AdMopub::OnRewardedVideoLoadedEvent() {
    RewardedAdFailedCount = 0;
    IsRewardAdLoaded = true;
    IsOnRequestingRewardedAd = false;
    Log::Info("OnRewardedVideoLoadedEvent");
}

// Loads also run while an ad plays. If ad 7 is on screen and the load of the next one fails,
// shownToken_ equals the open request's token and 7 keeps its callbacks; a request not on screen
// gets AD_NO_FILL.
void AdMopub::OnRewardedVideoFailedEvent(const std::string& message) {
    IsOnRequestingRewardedAd = false;
    RewardedAdFailedCount += 1;
    // A request not yet on screen hears of the failure; one on screen keeps its ad.
    if (request_ && shownToken_ != request_->token) FailRequest(AD_NO_FILL);
    IsRewardAdLoaded = false;
    onFailedRewardedVideo = nullptr;
    ReserveRequestAd();
    Log::Error("OnRewardedVideoFailedEvent event received with message: " + message +
               ", failed: " + std::to_string(RewardedAdFailedCount));
    Log::Warning(std::string("Rewarded ad is not ready yet. status: ") + AD_NO_FILL);
}

void AdMopub::OnRewardedVideoExpiredEvent() {
    IsRewardAdLoaded = false;
    ReserveRequestAd();
    Log::Warning("OnRewardedVideoExpiredEvent");
}

void AdMopub::OnRewardedVideoShownEvent() {
    IsRewardAdLoaded = false;
    // Loads the next ad while this one plays; shownToken_ is left alone, so the ad on screen keeps
    // its request.
    RequestRewarded();
    Log::Warning("OnRewardedVideoShownEvent");
}

void AdMopub::OnRewardedVideoClickedEvent() {
    IsRewardAdLoaded = false;
    ReserveRequestAd();
    Log::Warning("OnRewardedVideoClickedEvent");
}

void AdMopub::OnRewardedVideoFailedToPlayEvent(const std::string& message) {
    const std::string code = IsOnRequestingRewardedAd ? AD_NOT_READY : AD_NO_FILL;
    IsRewardAdLoaded = false;
    // Cleared before the request is failed, so a callback that asks for another ad isn't refused
    // as if one were still on screen.
    shownToken_ = 0;
    onFailedRewardedVideo = nullptr;
    FailRequest(code);
    ReserveRequestAd();
    Log::Warning("OnRewardedVideoFailedToPlayEvent event received with message: " + message);
    Log::Warning("Rewarded ad is not ready yet. status: " + code);
}

// Records the reward without paying it; Tick pays once the close has been seen. A late reward
// still asks for the next load.
void AdMopub::OnRewardedVideoReceivedRewardEvent(const std::string& label, float amount) {
    Log::Info("OnRewardedVideoReceivedRewardEvent adUnitId: " + unitId_ + ", label: " + label +
              ", amount: " + std::to_string(amount));
    IsWaitingRewardAdLoad = true;
    // Only the ad on screen earns its request's reward; one that comes after its ad closed is late.
    if (shownToken_ == 0) {
        ++droppedRewards_;
        Log::Warning("A rewarded ad's reward arrived after its ad closed and is dropped");
        return;
    }
    // Copied now because the close event sets shownToken_ back to 0.
    rewardedToken_ = shownToken_;
    isUserEarnedReward = true;
}

void AdMopub::OnRewardedVideoClosedEvent() {
    // Hands the token over to Tick and frees the screen in one step, so a new ad can be shown from
    // here on.
    closedToken_ = std::exchange(shownToken_, 0);
    shouldCloseWaitingPopup = true;
    IsRewardAdLoaded = false;
    IsWaitingRewardAdLoad = true;
    onFailedRewardedVideo = nullptr;
    RequestRewarded();
    Log::Warning("OnRewardedVideoClosedEvent");
}

void AdMopub::OnRewardedVideoLeavingApplicationEvent() {
    IsRewardAdLoaded = false;
    ReserveRequestAd();
    Log::Warning("OnRewardedVideoLeavingApplicationEvent");
}

// ---- the logging platform --------------------------------------------------------------------------

void AdEditor::Initialize() { Log::Info("AdEditor Initialize"); }
void AdEditor::CreateAndLoadAd() { Log::Info("AdEditor CreateAndLoadAd"); }
void AdEditor::ShowInterstitialAd(std::function<void()> onClose) {
    Log::Info("AdEditor ShowInterstitialAd");
    if (onClose) onClose();
}
// Opens a request and returns its token; nothing here shows an ad or marks one closed or rewarded,
// and the error callback is not kept.
uint64_t AdEditor::ShowRewardedAd(std::function<void()> onSuccess, std::function<void(const std::string&)>) {
    Log::Info("AdEditor ShowRewardedAd");
    return BeginRequest(std::move(onSuccess), nullptr).token;
}
