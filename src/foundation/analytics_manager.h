#pragma once
// The single road by which the game reports what players do: every event goes to the app analytics
// service, the second analytics service and the attribution service, its name cut to 40 characters.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "foundation/port.h"
#include "foundation/singleton.h"
#include "platform/core/routine.h"

// One event parameter. A 64-bit integer reaches the app analytics service as an integer and a double
// as a floating-point number; anything else (32-bit integers, texts, flags) as its text.
class EventParam {
public:
    using Value = std::variant<std::monostate, int32_t, int64_t, double, bool, std::string>;

    std::string name;
    Value value;
    bool disposed = false;

    EventParam() = default;
    explicit EventParam(std::string paramName) : name(std::move(paramName)) {}
    EventParam(std::string paramName, Value paramValue) : name(std::move(paramName)), value(std::move(paramValue)) {}
    EventParam(std::string paramName, const char* text) : name(std::move(paramName)), value(std::string(text)) {}

    // The first call clears the name and the value; later calls do nothing.
    void Dispose();
    // The value's text form ("" for none).
    std::string ValueText() const;
    // "{ name: <name>, value: <value> }"
    std::string ToString() const;
};

// What the analytics start-up starts once the cloud client is ready: the cloud account (sign-in and
// the read of the player's document). Installed by the game.
struct AnalyticsStartUp {
    virtual ~AnalyticsStartUp() = default;
    virtual void StartCloudAccount() = 0;
};
struct NullAnalyticsStartUp final : AnalyticsStartUp {
    void StartCloudAccount() override {}
};
using AnalyticsStartUpPort = Port<AnalyticsStartUp, NullAnalyticsStartUp>;

class AnalyticsManager : public PersistentSingleton<AnalyticsManager> {
public:
    static constexpr size_t MaxEventNameLength = 40;

    // The start-up routine (stopping one already running): logging on in every build, the readable
    // copy in development builds, the cloud client's dependency check, the second and attribution
    // services with the edition's keys; once the check has answered Available, the cloud account is
    // started and the service is ready. A failed check leaves it not ready for the run (events are
    // still sent; the loading scene then goes on after its grace time).
    void Init();
    bool IsInitialized() const;
    // The cloud client's dependency check answered Available.
    bool firebaseInitialized = false;

    // The edition's keys of the second and the attribution service (empty for an unknown edition).
    static std::string FLURRY_API_KEY_ANDROID();
    static std::string FLURRY_API_KEY_IOS();
    static std::string APPSFLYER_DEV_KEY();
    // The service starts itself on its first frame.
    void Start() override { Init(); }

    static void LogEvent(const std::string& eventName);
    // Sends the event with its parameters, then disposes every parameter.
    static void LogEvent(const std::string& eventName, std::vector<EventParam>& eventParams);
    static void LogEvent(const std::string& eventName, std::vector<EventParam>&& eventParams) {
        LogEvent(eventName, eventParams);
    }
    static std::string TrimEventName(const std::string& eventName);

    static bool isLogEnabled();
    static bool showDebugLog();

private:
    engine::Routine StartUp();
    void InitFirebase();
    void InitFlurry();
    void InitAppsFlyer();
    engine::RoutineHandle startUp_;
};
