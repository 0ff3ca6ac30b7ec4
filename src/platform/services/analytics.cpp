#include "platform/services/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// The events file, kept open between events (opening it for each one cost more than the rest of
// an event). Each line goes out in one appending write, so lines of other processes on the same
// folder never interleave with ours. A file removed since it was opened is made anew.
class EventsFile {
public:
    ~EventsFile() { Close(); }
    bool Append(const std::string& path, const std::string& line) {
        if (fd_ < 0 || path != path_ || !StillThere()) {
            Close();
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
            fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            if (fd_ < 0) return false;
            path_ = path;
        }
        size_t written = 0;
        while (written < line.size()) {
            const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
            if (n < 0) {
                if (errno == EINTR) continue;
                Close();
                return false;
            }
            written += static_cast<size_t>(n);
        }
        return true;
    }

private:
    // Removed (a cleared data folder) while open: no name links to it any more.
    bool StillThere() const {
        struct stat st {};
        return ::fstat(fd_, &st) == 0 && st.st_nlink > 0;
    }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
    std::string path_;
};

EventsFile& OpenEventsFile() {
    static EventsFile file;
    return file;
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

void AnalyticsService::LogEvent(const std::string& eventName, const std::vector<AnalyticsParameter>& parameters) {
    if (!collectionEnabled_) return;
    nlohmann::ordered_json line;
    line["service"] = name();
    line["event"] = eventName;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& p : parameters) {
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    }
    line["params"] = std::move(params);
    line["utcTicks"] = DeviceClock::UtcNow().ticks;

    const std::string path = eventsPath();
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text.push_back('\n');
    std::lock_guard lock(FileMutex());
    if (!OpenEventsFile().Append(path, text)) Log::Error("Analytics: cannot write " + path);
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
