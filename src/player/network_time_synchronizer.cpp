/*
 * Keeps the server time fresh by asking a time server from Update, either when the last answer has
 * aged past the interval or, while unsynced, as soon as the back-off allows. An answer's Date
 * header becomes a result for OnOnlineTimeReceived, which updates the shared state, sets
 * NetworkManager's clock and then runs the waiting callbacks. That state is static and serves the
 * static accessors without an instance, while the pending flag and the retry timing belong to the
 * component.
 */
#include "player/network_time_synchronizer.h"

#include <algorithm>
#include <memory>

#include "foundation/edition_settings.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"
#include "platform/net/time_request.h"
#include "player/network_manager.h"

namespace {

struct SyncState {
    bool synced = false;
    SyncedCallbacks onSynced;
    double lastOnlineSecondsUtc = 0;
    // Counts only while synced and returns to zero at a successful answer, so it measures the age
    // of the current time.
    float timeElapsedFromLastSynced = 0;
};
engine::EngineStatic<SyncState> syncState;

}  // namespace

bool NetworkTimeSynchronizer::Synced() {
    return syncState->synced;
}
// Setting false makes a later Update ask again, subject to any retry delay still running; setting
// true only starts or continues the wait for the interval.
void NetworkTimeSynchronizer::set_Synced(bool value) {
    syncState->synced = value;
}
SyncedCallbacks& NetworkTimeSynchronizer::onSynced() {
    return syncState->onSynced;
}

// IsSet is checked when each owner's turn comes, so a callback that clears a later owner stops it
// within the same pass, and one that sets a later owner has it run in this pass.
void SyncedCallbacks::Run() {
    for (int i = 0; i < Count; ++i) {
        const auto owner = static_cast<SyncedCallback>(i);
        if (!IsSet(owner)) continue;
        auto run = At(owner);  // the callback may clear or replace itself
        run();
        // Works within the same pass because the cleared owner comes later in the enum; swapping
        // the two would let both run.
        if (owner == SyncedCallback::OfflineReward) Clear(SyncedCallback::OfflineRewardByGameManager);
    }
}

double NetworkTimeSynchronizer::lastOnlineSecondsUtc() {
    return syncState->lastOnlineSecondsUtc;
}
float NetworkTimeSynchronizer::timeElapsedFromLastSynced() {
    return syncState->timeElapsedFromLastSynced;
}

std::string NetworkTimeSynchronizer::DefaultRequestUrl() {
    const std::string url = EditionSettings::Current().Find("timeServerUrl");
    return url.empty() ? std::string(engine::kDeviceClockTimeSource) : url;
}

// Usable before NetworkManager exists; the device's UTC time is returned until then.
engine::DateTime NetworkTimeSynchronizer::GetCurrentTime() {
    return NetworkManager::HasInstance() ? NetworkManager::Instance()->GetCurrentTime()
                                         : engine::DeviceClock::UtcNow();
}

void NetworkTimeSynchronizer::OnCreated() {
    PersistentSingleton<NetworkTimeSynchronizer>::OnCreated();
    if (RequestUrl.empty()) RequestUrl = DefaultRequestUrl();
}

void NetworkTimeSynchronizer::Start() {
    SyncOnlineTime();
}

// Time keeps counting while a request is open, and SyncOnlineTime drops the repeated calls. When
// offline, retryDelay may be 0, so reachability is then looked at each frame and the request goes
// out in the first frame with a connection.
void NetworkTimeSynchronizer::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    if (syncState->synced) {
        syncState->timeElapsedFromLastSynced += dt;
        if (syncState->timeElapsedFromLastSynced < syncIntervalTime) return;
    } else if (retryDelay > 0) {
        retryWaited += dt;
        if (retryWaited < retryDelay) return;
    }
    SyncOnlineTime();
}

// Runs for pause and resume alike. isPending is left alone, so a request already under way is not
// doubled and its answer still counts.
void NetworkTimeSynchronizer::OnApplicationPause(bool paused) {
    engine::Log::Info("NetworkTimeSynchronizer OnApplicationPause: " +
                      std::string(paused ? "True" : "False"));
    syncState->synced = false;
    // Back in front: ask at once.
    retryDelay = 0;
    retryWaited = 0;
}

void NetworkTimeSynchronizer::SyncOnlineTime() {
    if (isPending) return;
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
        syncState->synced = false;
        return;
    }
    // Set before the request goes out, so that no answer can clear it first and leave it stuck at
    // true, which would block all later requests.
    isPending = true;
    engine::WebRequestOptions options;
    options.timeoutSeconds = NetworkManager::DefaultTimeoutSeconds;
    // The answer may come after this component is gone, so the reference is tested before it is
    // used.
    engine::Ref<NetworkTimeSynchronizer> self(this);
    engine::RequestServerTime(
        RequestUrl, engine::TimeRequestMethod::Get, options, [self](const engine::WebResponse& r) {
            OnlineTimeResult result;
            result.errorResponseCode = r.status;
            engine::DateTime date;
            if (r.isError) {
                result.error = r.error;
            } else if (!NetworkManager::TryGetDate(r.GetHeader("Date"), date)) {
                result.error = "no readable Date header";
            } else {
                result.success = true;
                result.utcDateTime = date;
                // Whole seconds since 1970: a header of 2 January 1970 00:00:00 gives 86400.
                result.utcSeconds = static_cast<double>(date.ticks - engine::DateTime::UnixEpochTicks) /
                                    engine::TimeSpan::TicksPerSecond;
            }
            if (self) self->OnOnlineTimeReceived(result);
        });
}

void NetworkTimeSynchronizer::OnOnlineTimeReceived(const OnlineTimeResult& result) {
    engine::Log::Info("OnOnlineTimeReceived: " + std::string(result.success ? "True" : "False"));
    SyncState& s = *syncState;
    s.synced = result.success;
    isPending = false;
    if (!result.success) {
        // The first failure gives 1 s, later ones double it: 2, 4, 8, 16, then 32 cut to 30. The
        // early return leaves the callbacks registered and the last good time untouched.
        retryDelay = retryDelay <= 0 ? 1.0f : std::min(retryDelay * 2, MaxRetryDelaySeconds);
        retryWaited = 0;
        return;
    }
    retryDelay = 0;
    retryWaited = 0;
    s.lastOnlineSecondsUtc = result.utcSeconds;
    s.timeElapsedFromLastSynced = 0;
    engine::Log::Info(engine::Format("result.success: {0}", result.utcSeconds));
    // Every answer moves the one clock.
    if (NetworkManager* manager = NetworkManager::Instance()) manager->SetOnlineTime(result.utcDateTime);

    // Last, so that callbacks already see Synced() as true and read the new server time.
    s.onSynced.Run();
}
