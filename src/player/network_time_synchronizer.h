#pragma once
// Whether a fresh server time is known (Synced), and the callbacks features leave for the next
// successful answer. While synced it asks again every 30 s of unscaled time; while not synced it
// asks at once, backing off after failures (1 s doubling up to 30 s) so a failing server is not
// asked every frame. Every successful answer also sets the server clock of NetworkManager.
#include <functional>
#include <string>

#include "foundation/singleton.h"
#include "platform/core/datetime.h"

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

    static std::function<void()>& onSyncedShop();
    static std::function<void()>& onSyncedBuffManager();
    static std::function<void()>& onSyncedMarinaInitButtons();
    static std::function<void()>& onSyncedMarinaReward();
    static std::function<void()>& onSyncedAttendance();
    static std::function<void()>& onSyncedOfflineReward();
    static std::function<void()>& onSyncedOfflineRewardByGameManager();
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
