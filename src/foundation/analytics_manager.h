#pragma once
// The single road by which the game reports what players do: every event goes to the app analytics
// service, the second analytics service and the attribution service, its name cut to 40 characters.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "foundation/singleton.h"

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

class AnalyticsManager : public PersistentSingleton<AnalyticsManager> {
public:
    static constexpr size_t MaxEventNameLength = 40;

    // Start-up: logging on (in every build), the readable copy in development builds, ready.
    void Init();
    bool IsInitialized() const;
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
};
