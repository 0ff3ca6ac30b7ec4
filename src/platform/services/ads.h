#pragma once
// The rewarded-video ads of the device's ads mediation SDK, behind the interface the game's ad
// platform talks to: initialise with the rewarded unit, request, ask whether one is loaded, show it,
// and the SDK's events (loaded, failed, expired, shown, clicked, failed to play, reward earned,
// closed, leaving the application) raised to the one listener the game sets.
//
// The local stand-in (LocalAdsSdk, the default) answers from a file in the data folder,
// <data>/ads_standin.json, read again at every request and show so it can change during a run:
//   {"fill": true,            a load succeeds (false: every load fails, "no fill")
//    "loadSeconds": 1,        seconds from the request to its answer
//    "watchSeconds": 2,       seconds the ad plays before it closes
//    "outcome": "complete",   complete | skip | failToPlay | rewardAfterClose
//    "failLoads": 0}          how many loads of this run fail before fill applies
// A missing file gives these defaults; a broken one is logged and the defaults apply. Every request,
// show and event is appended to <data>/ads_requests.jsonl, one JSON object a line.
//
// A device SDK raises its events on its own; the stand-in raises them from Update, which the ad
// platform calls once a frame with the unscaled frame time, so they arrive on the main thread.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

struct RewardedAdEvents {
    std::function<void(const std::string& unitId)> onLoaded;
    std::function<void(const std::string& unitId, const std::string& message)> onFailed;
    std::function<void(const std::string& unitId)> onExpired;
    std::function<void(const std::string& unitId)> onShown;
    std::function<void(const std::string& unitId)> onClicked;
    std::function<void(const std::string& unitId, const std::string& message)> onFailedToPlay;
    std::function<void(const std::string& unitId, const std::string& label, float amount)> onReceivedReward;
    std::function<void(const std::string& unitId)> onClosed;
    std::function<void(const std::string& unitId)> onLeavingApplication;
};

class AdsSdk {
public:
    virtual ~AdsSdk() = default;
    virtual void Initialize(const std::string& rewardedUnitId) = 0;
    virtual void SetRewardedEvents(RewardedAdEvents events) = 0;
    virtual void RequestRewardedVideo(const std::string& unitId) = 0;
    virtual bool HasRewardedVideo(const std::string& unitId) = 0;
    virtual void ShowRewardedVideo(const std::string& unitId) = 0;
    // Unscaled seconds pass for the SDK.
    virtual void Update(double unscaledSeconds) = 0;

    // The SDK of the running engine (the local stand-in unless one is installed).
    static AdsSdk& Current();
    static void Install(std::unique_ptr<AdsSdk> sdk);
};

// What the stand-in answers.
struct LocalAdsConfig {
    enum class Outcome { Complete, Skip, FailToPlay, RewardAfterClose };
    bool fill = true;
    double loadSeconds = 1.0;
    double watchSeconds = 2.0;
    Outcome outcome = Outcome::Complete;
    int failLoads = 0;

    static const char* OutcomeName(Outcome outcome);
    // Reads a config object; false (with `error`) for a value of the wrong kind or an unknown
    // outcome, and `config` is left as it was.
    static bool FromJson(const nlohmann::json& json, LocalAdsConfig& config, std::string& error);
};

class LocalAdsSdk final : public AdsSdk {
public:
    void Initialize(const std::string& rewardedUnitId) override;
    void SetRewardedEvents(RewardedAdEvents events) override { events_ = std::move(events); }
    void RequestRewardedVideo(const std::string& unitId) override;
    bool HasRewardedVideo(const std::string& unitId) override;
    void ShowRewardedVideo(const std::string& unitId) override;
    void Update(double unscaledSeconds) override;

    // The files in the data folder.
    static std::string ConfigPath();
    static std::string RequestLogPath();
    // Writes the config file (tests and the host's tools set the stand-in this way).
    static bool WriteConfig(const LocalAdsConfig& config);
    // The config as the next request reads it.
    static LocalAdsConfig ReadConfig();

private:
    enum class Phase { Idle, Loading, Loaded, Playing };
    void Log(const std::string& what, const std::string& unitId, const nlohmann::json& extra = {});
    void Finish();

    RewardedAdEvents events_;
    std::string unitId_;
    Phase phase_ = Phase::Idle;
    double timer_ = 0;
    bool loadFails_ = false;
    int failLoadsUsed_ = 0;
    LocalAdsConfig playing_;
};

}  // namespace engine
