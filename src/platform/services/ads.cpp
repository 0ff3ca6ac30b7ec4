#include "platform/services/ads.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"

namespace engine {

namespace {

struct Installed {
    std::unique_ptr<AdsSdk> sdk;
};
EngineStatic<Installed> installed;

// Lines of every engine's stand-in go to one file; keep them whole.
std::mutex& LogMutex() {
    // Shared by the whole process, unlike the per-engine holder above, because separate engines
    // may write to the same log file. C++ makes the first initialisation of a local static
    // thread-safe.
    static std::mutex m;
    return m;
}

std::string DataFile(const char* name) {
    return (std::filesystem::path(Application::persistentDataPath()) / name).string();
}

}  // namespace

AdsSdk& AdsSdk::Current() {
    if (!installed->sdk) installed->sdk = std::make_unique<LocalAdsSdk>();
    return *installed->sdk;
}

void AdsSdk::Install(std::unique_ptr<AdsSdk> sdk) { installed->sdk = std::move(sdk); }

// These names are what WriteConfig writes and what FromJson compares against, so changing one
// changes the file format. The return after the switch only serves a value outside the enum.
const char* LocalAdsConfig::OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Complete: return "complete";
        case Outcome::Skip: return "skip";
        case Outcome::FailToPlay: return "failToPlay";
        case Outcome::RewardAfterClose: return "rewardAfterClose";
    }
    return "complete";
}

bool LocalAdsConfig::FromJson(const nlohmann::json& json, LocalAdsConfig& config, std::string& error) {
    if (!json.is_object()) {
        error = "the file is not a JSON object";
        return false;
    }
    // Values are gathered in a copy that replaces config only at the end, so an error in a late
    // key discards the earlier ones too. Keys that are absent keep what the caller passed in.
    LocalAdsConfig read = config;
    // An absent key counts as success and leaves out untouched. Zero is accepted; negative numbers
    // and other JSON types set error.
    auto number = [&](const char* key, double& out) {
        if (!json.contains(key)) return true;
        const auto& v = json[key];
        if (!v.is_number() || v.get<double>() < 0) {
            error = std::string("\"") + key + "\" is not a number of seconds";
            return false;
        }
        out = v.get<double>();
        return true;
    };
    if (json.contains("fill")) {
        if (!json["fill"].is_boolean()) {
            error = "\"fill\" is not true or false";
            return false;
        }
        read.fill = json["fill"].get<bool>();
    }
    if (!number("loadSeconds", read.loadSeconds) || !number("watchSeconds", read.watchSeconds)) return false;
    if (json.contains("failLoads")) {
        // Needs a JSON integer: 1.5 is refused, and so is 2.0, which the parser stores as a
        // floating-point number.
        if (!json["failLoads"].is_number_integer() || json["failLoads"].get<int>() < 0) {
            error = "\"failLoads\" is not a count";
            return false;
        }
        read.failLoads = json["failLoads"].get<int>();
    }
    if (json.contains("outcome")) {
        const auto& v = json["outcome"];
        const std::string name = v.is_string() ? v.get<std::string>() : "";
        bool known = false;
        for (Outcome o : {Outcome::Complete, Outcome::Skip, Outcome::FailToPlay, Outcome::RewardAfterClose})
            if (name == OutcomeName(o)) {
                read.outcome = o;
                known = true;
            }
        if (!known) {
            error = "\"outcome\" is none of complete, skip, failToPlay, rewardAfterClose";
            return false;
        }
    }
    config = read;
    return true;
}

std::string LocalAdsSdk::ConfigPath() { return DataFile("ads_standin.json"); }
std::string LocalAdsSdk::RequestLogPath() { return DataFile("ads_requests.jsonl"); }

bool LocalAdsSdk::WriteConfig(const LocalAdsConfig& config) {
    const nlohmann::json json = {{"fill", config.fill},
                                 {"loadSeconds", config.loadSeconds},
                                 {"watchSeconds", config.watchSeconds},
                                 {"outcome", LocalAdsConfig::OutcomeName(config.outcome)},
                                 {"failLoads", config.failLoads}};
    const std::string path = ConfigPath();
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out) {
            Log::Error("The ads stand-in's file could not be written: " + path);
            return false;
        }
        out << json.dump(2) << "\n";
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) Log::Error("The ads stand-in's file could not be written: " + path + ": " + ec.message());
    return !ec;
}

LocalAdsConfig LocalAdsSdk::ReadConfig() {
    LocalAdsConfig config;
    const std::string path = ConfigPath();
    std::ifstream in(path);
    if (!in) return config;  // no file: the defaults
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad text yields a discarded value instead of a throw.
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    std::string error;
    if (json.is_discarded()) error = "the file is not JSON";
    // FromJson runs only on text that parsed, and it leaves config alone on failure. One bad value
    // therefore brings back the defaults as a whole: {"fill": false, "watchSeconds": -3} still
    // reads as fill true and 2 seconds.
    if (!error.empty() || !LocalAdsConfig::FromJson(json, config, error))
        Log::Error("The ads stand-in's file " + path + " is not read (" + error + "); the defaults apply");
    return config;
}

// Writes one JSON object per line with the event and unit first, the extra fields next and the
// time last; the ordered JSON type keeps that order. When extra is left out it is null and adds
// nothing. The lock is taken only once the line is built, and a failure to open the file costs the
// log line but not the ad flow.
void LocalAdsSdk::Log(const std::string& what, const std::string& unitId, const nlohmann::json& extra) {
    nlohmann::ordered_json line = {{"event", what}, {"unitId", unitId}};
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it) line[it.key()] = it.value();
    line["utcTicks"] = DeviceClock::UtcNow().ticks;
    std::lock_guard<std::mutex> lock(LogMutex());
    std::ofstream out(RequestLogPath(), std::ios::app);
    if (!out) {
        engine::Log::Warning("The ads stand-in could not log to " + RequestLogPath());
        return;
    }
    out << line.dump() << "\n";
}

void LocalAdsSdk::Initialize(const std::string& rewardedUnitId) {
    unitId_ = rewardedUnitId;
    Log("initialize", rewardedUnitId);
}

void LocalAdsSdk::RequestRewardedVideo(const std::string& unitId) {
    const LocalAdsConfig config = ReadConfig();
    // Logged before the phase check, so ignored requests appear as well. The phase number tells
    // them apart: 0 idle, 1 loading, 2 loaded, 3 playing.
    Log("request", unitId,
        {{"fill", config.fill}, {"outcome", LocalAdsConfig::OutcomeName(config.outcome)}, {"phase", static_cast<int>(phase_)}});
    // One load at a time; a loaded or playing ad is not replaced.
    if (phase_ != Phase::Idle) return;
    unitId_ = unitId;
    phase_ = Phase::Loading;
    // Even 0 seconds does not answer here; the result comes with the next Update.
    timer_ = config.loadSeconds;
    // Offline nothing loads, as on a device (the request is logged all the same).
    const bool offline = Application::internetReachability() == NetworkReachability::NotReachable;
    // The result is fixed now and only announced when the timer runs out, so later changes to the
    // file or the network do not affect this load.
    loadFails_ = offline || !config.fill || failLoadsUsed_ < config.failLoads;
    // Counted after the test above: with failLoads = 2, requests see 0 and 1 used and fail, and
    // the third sees 2 and may load. Requests with fill off do not use up the count.
    if (config.fill && failLoadsUsed_ < config.failLoads) ++failLoadsUsed_;
}

// A loaded ad answers only for the unit it was requested for.
bool LocalAdsSdk::HasRewardedVideo(const std::string& unitId) {
    return phase_ == Phase::Loaded && unitId == unitId_;
}

void LocalAdsSdk::ShowRewardedVideo(const std::string& unitId) {
    // Finish takes the outcome from this copy, so the file is not read again when the ad ends.
    playing_ = ReadConfig();
    Log("show", unitId, {{"outcome", LocalAdsConfig::OutcomeName(playing_.outcome)}, {"loaded", HasRewardedVideo(unitId)}});
    if (!HasRewardedVideo(unitId)) {
        if (events_.onFailedToPlay) events_.onFailedToPlay(unitId, "no ad loaded");
        return;
    }
    if (playing_.outcome == LocalAdsConfig::Outcome::FailToPlay) {
        // The loaded ad is used up even though it did not play; a new request is needed before the
        // next show.
        phase_ = Phase::Idle;
        Log("failedToPlay", unitId);
        if (events_.onFailedToPlay) events_.onFailedToPlay(unitId, "the stand-in was told to fail");
        return;
    }
    phase_ = Phase::Playing;
    timer_ = playing_.watchSeconds;
    Log("shown", unitId);
    if (events_.onShown) events_.onShown(unitId);
}

// Ends the ad and raises its closing events in the order the outcome asks for: reward then closed,
// closed then reward, or closed alone for a skip. The unit and outcome are copied first because a
// listener may request another ad from inside a callback, which overwrites unitId_.
void LocalAdsSdk::Finish() {
    const std::string unit = unitId_;
    phase_ = Phase::Idle;
    const auto outcome = playing_.outcome;
    if (outcome == LocalAdsConfig::Outcome::Complete) {
        Log("receivedReward", unit);
        if (events_.onReceivedReward) events_.onReceivedReward(unit, "reward", 1.0f);
    }
    Log("closed", unit);
    if (events_.onClosed) events_.onClosed(unit);
    if (outcome == LocalAdsConfig::Outcome::RewardAfterClose) {
        Log("receivedReward", unit, {{"late", true}});
        if (events_.onReceivedReward) events_.onReceivedReward(unit, "reward", 1.0f);
    }
}

// Time counts only while loading or playing; a loaded ad waits without limit. One call makes at
// most one step and drops the surplus: a frame of 2 seconds against a load of 0.5 ends in Loaded
// with nothing carried over.
void LocalAdsSdk::Update(double unscaledSeconds) {
    if (phase_ != Phase::Loading && phase_ != Phase::Playing) return;
    timer_ -= unscaledSeconds;
    if (timer_ > 0) return;
    if (phase_ == Phase::Loading) {
        if (loadFails_) {
            phase_ = Phase::Idle;
            Log("failed", unitId_);
            // Reports the same message whether the load failed by fill, by the failure count or
            // for lack of a network.
            if (events_.onFailed) events_.onFailed(unitId_, "no fill");
        } else {
            phase_ = Phase::Loaded;
            Log("loaded", unitId_);
            if (events_.onLoaded) events_.onLoaded(unitId_);
        }
        return;
    }
    Finish();
}

}  // namespace engine
