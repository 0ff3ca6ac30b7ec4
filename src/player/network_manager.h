#pragma once
// The server clock and the gate of time-sensitive actions.
//
// NetworkManager owns the one clock every timed feature reads: the UTC time of the last answer of
// the time server plus the real time that has run since. The real time comes from a monotonic
// clock, so time spent in the background counts and capped frame steps lose nothing. The clock is
// set from every successful answer, its own and those of the synchroniser.
//
// SyncAction refreshes the clock behind a waiting window before it runs the caller's action; without
// a connection it shows the connection alert instead.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/singleton.h"
#include "platform/core/datetime.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

class NetWaitingPopup;

class NetworkManager : public PersistentSingleton<NetworkManager> {
public:
    static constexpr int DefaultTimeoutSeconds = 10;

    enum class ResultType : int {
        Success = 0,
        NetworkNotAvailable = 1,
        ErrorByCode = 2,
        FailToParseDateTime = 3,
        FailToFindDateTime = 4,
        Exception = 5
    };
    enum class ActionType : int { Normal = 0, Silent = 1 };

    engine::Ref<NetWaitingPopup> netWaitingPopup;
    std::string timeUri;
    bool timeUriValid = false;
    engine::DateTime onlineTimeUtc;
    // Seconds of the request timeout (tests shorten it).
    double timeoutSeconds = DefaultTimeoutSeconds;

    // The game clock in UTC.
    engine::DateTime GetCurrentTime() const;
    // Real seconds since onlineTimeUtc was set.
    double deltaTimeAfterSync() const;
    // A successful answer: the clock reads `utc` from now on.
    void SetOnlineTime(engine::DateTime utc);

    // Runs onSuccess after refreshing the clock, at once where no refresh is wanted; offline, the
    // connection alert and onFailed instead.
    void SyncAction(std::function<void()> onSuccess, std::function<void()> onFailed = {});
    // Refreshes the clock without window or callbacks.
    void SyncActionSilently();
    void OnFailed(ResultType result, const std::string& failString, std::function<void()> onClose);

    // Parses the Date header of an answer (fixed positions of the HTTP date); false, logged, with
    // the zero date-time when it makes no date.
    static bool TryGetDate(const std::string& source, engine::DateTime& date);

    // Requests under way (both kinds).
    int pendingRequests() const { return pendingRequests_; }

protected:
    void OnCreated() override;
    void Start() override;

private:
    engine::Routine RequestRoutine(std::function<void()> onSuccess, std::function<void()> onFailed,
                                   ActionType actionType);
    void ResetToDeviceClock();
    // Reads the time server's address and makes the waiting window, once: at the first frame, or
    // earlier when an action is gated before it (a manager made in the same frame as the action).
    void Prepare();

    double syncMarkSeconds_ = 0;
    bool prepared_ = false;
    int pendingRequests_ = 0;
};

// The waiting window of SyncAction: a backdrop that darkens, with a spinner, after three seconds.
class NetWaitingPopup : public engine::Component {
public:
    static constexpr float SpinnerTimeOut = 3.0f;

    engine::Ref<engine::Image> backImage;
    engine::Ref<engine::GameObject> spinner;
    float onSpinnerTimeOut = SpinnerTimeOut;

    // Builds the window (an overlay canvas above everything, hidden) under the persistent scene.
    static NetWaitingPopup* Create();

    void Show();
    void Hide();
    void Reset();
    void SetBackImagAlpha(float alpha);
    bool isShown() const;

    void Update() override;
};

// A once-a-second poll of the internet reachability.
class NetworkChecker : public Singleton<NetworkChecker> {
public:
    float timer = 0;
    bool isConnected = false;
    float checkInterval = 1.0f;

    void Update() override;
};

// The development overlay with the server and device UTC times.
class TimeChecker : public engine::Component {
public:
    engine::Ref<engine::Text> timeText;
    engine::Ref<engine::GameObject> panel;  // the backdrop of the text, when there is one

    // The height of the overlay's band along the bottom edge of the screen.
    static constexpr float BandHeight = 34;

    // Builds the overlay (one line along the bottom edge of the screen, under the HUD's buttons and
    // clear of every window's title, kept across scenes); it never takes a tap.
    static TimeChecker* CreateOverlay();

    void Start() override;
    void Update() override;
    // The overlay's text for this frame.
    static std::string CurrentText();
    // The same on one line, as the band shows it.
    static std::string OverlayLine();
};
