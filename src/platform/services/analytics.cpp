/*
 * Records analytics events as JSON lines in one file shared by three services and reads them back,
 * and answers dependency checks through the main thread queue. LogEvent builds its line first and
 * then appends it under a process-wide lock that ReadEvents takes too, so a reader does not meet a
 * half-written line. The services, the file path and the dependency status live together in one
 * per-engine state.
 */
#include "platform/services/analytics.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/static_state.h"
#include "platform/json/record_types.h"

namespace engine {

namespace {

// An empty eventsPath means that the default file in the data folder is used.
struct Services {
    AnalyticsService app{AnalyticsServiceKind::App};
    AnalyticsService crash{AnalyticsServiceKind::Crash};
    AnalyticsService attribution{AnalyticsServiceKind::Attribution};
    std::string eventsPath;
    DependencyStatus dependencyStatus = DependencyStatus::Available;
};
EngineStatic<Services> services;

// Services of every engine append to the same file; keep their lines whole.
std::mutex& FileMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

AnalyticsService& AnalyticsService::App() { return services->app; }
AnalyticsService& AnalyticsService::Crash() { return services->crash; }
AnalyticsService& AnalyticsService::Attribution() { return services->attribution; }

// The pointers lead into the engine's own state, so callers must neither delete them nor keep them
// beyond it.
std::vector<AnalyticsService*> AnalyticsService::All() { return {&App(), &Crash(), &Attribution()}; }

const char* AnalyticsService::name() const {
    switch (kind_) {
        case AnalyticsServiceKind::App: return "app";
        case AnalyticsServiceKind::Crash: return "crash";
        case AnalyticsServiceKind::Attribution: return "attribution";
    }
    return "unknown";
}

void AnalyticsService::set_eventsPath(std::string path) { services->eventsPath = std::move(path); }

// Works the default out on each call instead of storing it, so it follows the data folder if that
// changes.
std::string AnalyticsService::eventsPath() {
    if (!services->eventsPath.empty()) return services->eventsPath;
    return (std::filesystem::path(Application::persistentDataPath()) / "analytics_events.jsonl").string();
}

// With collection switched off the event is dropped, not queued for later. A file that cannot be
// opened loses the event with an error in the log, and the caller is not told.
void AnalyticsService::LogEvent(const std::string& eventName, const std::vector<AnalyticsParameter>& parameters) {
    if (!collectionEnabled_) return;
    nlohmann::ordered_json line;
    line["service"] = name();
    line["event"] = eventName;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& p : parameters) {
        // Each value keeps its own JSON type, so a number is not turned into text. If two
        // parameters share a name, the later one wins.
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    }
    line["params"] = std::move(params);
    line["utcTicks"] = DeviceClock::UtcNow().ticks;

    const std::string path = eventsPath();
    std::lock_guard lock(FileMutex());
    std::error_code ec;
    // The error code is not checked here because a folder that could not be made shows up when the
    // file fails to open.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (!out) {
        Log::Error("Analytics: cannot write " + path);
        return;
    }
    // The indent of -1 keeps the object on one line, which ReadEvents depends on. Bytes that are
    // not valid UTF-8 are replaced, where the default setting would throw.
    out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

// Skips lines that do not parse and returns the rest in file order; a file that cannot be opened
// gives an empty list.
std::vector<nlohmann::ordered_json> AnalyticsService::ReadEvents() {
    std::vector<nlohmann::ordered_json> out;
    std::lock_guard lock(FileMutex());
    std::ifstream in(eventsPath(), std::ios::binary);
    std::string text;
    while (std::getline(in, text)) {
        if (auto j = json::ParseJsonAs<nlohmann::ordered_json>(text)) out.push_back(std::move(*j));
    }
    return out;
}

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

void CloudClient::SetDependencyStatus(DependencyStatus status) { services->dependencyStatus = status; }

// The status is taken now, so a later SetDependencyStatus does not change an answer already
// posted. The answer is handed to the main thread queue and not called directly from here, and an
// empty callback is allowed.
void CloudClient::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onMainThread) {
    const DependencyStatus status = services->dependencyStatus;
    MainThreadQueue::Post([status, onMainThread = std::move(onMainThread)] {
        if (onMainThread) onMainThread(status);
    });
}

}  // namespace engine
