#pragma once
// Whether a fresh server time is known (Synced), and the callbacks features leave for the next
// successful answer. While synced it asks again every 30 s of unscaled time; while not synced it
// asks at once, backing off after failures (1 s doubling up to 30 s) so a failing server is not
// asked every frame. Every successful answer also sets the server clock of NetworkManager.
#include <array>
#include <functional>
#include <string>

#include "foundation/singleton.h"
#include "platform/core/datetime.h"

// The features that wait for the next successful answer, in the order their callbacks run.
enum class SyncedCallback {
    Shop,
    BuffManager,
    MarinaInitButtons,
    MarinaReward,
    Attendance,
    OfflineReward,
    // The main scene's deferred offline offer when focus came back unsynchronised; the offline
    // income's own callback supersedes it.
    OfflineRewardByGameManager,
};

// One ordered list of what runs after each successful answer: one callback per owner, a later
// registration replacing the earlier one (several starts before the clock synchronises give one
// run). Each owner clears its own callback when it has run; the list clears none but the deferred
// offline offer, which an offline income callback makes unneeded.
class SyncedCallbacks {
public:
    static constexpr int Count = static_cast<int>(SyncedCallback::OfflineRewardByGameManager) + 1;

    void Set(SyncedCallback owner, std::function<void()> callback) { At(owner) = std::move(callback); }
    void Clear(SyncedCallback owner) { At(owner) = nullptr; }
    bool IsSet(SyncedCallback owner) const { return static_cast<bool>(callbacks_[Index(owner)]); }
    // Runs every callback that is set, in order. A callback may clear or replace itself while the
    // list runs; its replacement runs at the next answer.
    void Run();

private:
    static size_t Index(SyncedCallback owner) { return static_cast<size_t>(owner); }
    std::function<void()>& At(SyncedCallback owner) { return callbacks_[Index(owner)]; }
    std::array<std::function<void()>, Count> callbacks_;
};

class NetworkTimeSynchronizer : public PersistentSingleton<NetworkTimeSynchronizer> {
public:
    static constexpr float MaxRetryDelaySeconds = 30.0f;

    // The answer of the online-time request.
    struct OnlineTimeResult {
        bool success = false;
        std::string error;
        long errorResponseCode = 0;
        double utcSeconds = 0;  // seconds since 1970-01-01 UTC
        engine::DateTime utcDateTime;
    };

    static bool Synced();
    static void set_Synced(bool value);

    // The time server (a setting of the edition: "timeServerUrl").
    std::string RequestUrl;
    float syncIntervalTime = 30.0f;
    bool isPending = false;
    // Seconds to wait before the next attempt after a failure, and the unscaled time waited so far.
    float retryDelay = 0;
    float retryWaited = 0;

    // What runs after each successful answer.
    static SyncedCallbacks& onSynced();
    static double lastOnlineSecondsUtc();
    static float timeElapsedFromLastSynced();

    // The server clock of NetworkManager.
    static engine::DateTime GetCurrentTime();
    void SyncOnlineTime();
    void OnOnlineTimeReceived(const OnlineTimeResult& result);

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // The address the settings name (the device clock when none is set).
    static std::string DefaultRequestUrl();

protected:
    void OnCreated() override;
};
