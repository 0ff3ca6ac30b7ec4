#pragma once
// The analytics services of the game: the app analytics service (typed parameters), a second
// service that also reports crashes, and an attribution service (both take text parameters).
//
// The local stand-in of every service appends each event, with its parameters, to one file in the
// data folder (<persistentDataPath>/analytics_events.jsonl unless set otherwise), one JSON object a
// line: {"service":"app","event":"name","params":{"key":"value",...},"utcTicks":...}.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// A parameter value: a whole number, a floating-point number or a text.
using AnalyticsValue = std::variant<int64_t, double, std::string>;

struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
};

enum class AnalyticsServiceKind { App = 0, Crash = 1, Attribution = 2 };

class AnalyticsService {
public:
    // The three services of the running engine.
    static AnalyticsService& App();
    static AnalyticsService& Crash();
    static AnalyticsService& Attribution();
    static std::vector<AnalyticsService*> All();

    AnalyticsServiceKind kind() const { return kind_; }
    // "app", "crash" or "attribution".
    const char* name() const;

    // Starts the service with its key (the edition's setting); the stand-in only keeps it.
    void Start(std::string key) {
        key_ = std::move(key);
        started_ = true;
    }
    bool started() const { return started_; }
    const std::string& key() const { return key_; }

    void SetCollectionEnabled(bool enabled) { collectionEnabled_ = enabled; }
    bool collectionEnabled() const { return collectionEnabled_; }

    // Sends one event; the stand-in appends it to the events file. Failures are logged.
    void LogEvent(const std::string& eventName, const std::vector<AnalyticsParameter>& parameters = {});

    // --- the local stand-in ---
    // The events file; empty means the default file in the data folder.
    static void set_eventsPath(std::string path);
    static std::string eventsPath();
    // Every event in the file, oldest first (tools and tests read them); broken lines are skipped.
    static std::vector<nlohmann::ordered_json> ReadEvents();

    explicit AnalyticsService(AnalyticsServiceKind kind) : kind_(kind) {}

private:
    AnalyticsServiceKind kind_;
    bool collectionEnabled_ = true;
    bool started_ = false;
    std::string key_;
};

// The cloud client that the app analytics service, the cloud sign-in and the document database
// share. Its dependency check answers on the main thread (through the main-thread queue, so at the
// next frame at the earliest). The stand-in answers what it is told (Available unless a test or a
// tool says otherwise).
enum class DependencyStatus { Available = 0, UnavailableDisabled, UnavailableInvalid, UnavailableMissing,
                              UnavailablePermission, UnavailableUpdating, UnavailableUpdaterequired,
                              UnavailableOther };
const char* DependencyStatusName(DependencyStatus status);

class CloudClient {
public:
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onMainThread);
    // What the stand-in's next checks answer.
    static void SetDependencyStatus(DependencyStatus status);
};

}  // namespace engine
