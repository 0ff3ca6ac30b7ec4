/*
 * Starts the analytics services and passes each event on to three of them: app, crash and
 * attribution. Init runs the StartUp routine, which opens the logging gate, starts the services
 * and then waits for the cloud client's dependency check before it reports itself initialized.
 * Events are let through as soon as the gate is open, so they can go out before that point. The
 * state that gates logging is shared by all manager objects, while the result of the dependency
 * check belongs to each one.
 */
#include "foundation/analytics_manager.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/edition_settings.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/text_format.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/services/analytics.h"

namespace {

struct Flags {
    bool initialized = false;
    bool isLogEnabled = false;
    bool showDebugLog = false;
    // The cloud account is started once a run, however often the start-up runs.
    bool cloudAccountStarted = false;
};
engine::EngineStatic<Flags> flags;

// Tries 1 to 17 significant digits and returns the first text that parses back to the same value:
// 0.1 gives "0.1", where 17 digits would give "0.10000000000000001". Seventeen digits are enough
// for any finite double, so the long form is left for NaN, which never equals itself.
std::string NumberText(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    // The shortest form that reads back the same.
    for (int precision = 1; precision <= 17; ++precision) {
        char shorter[32];
        std::snprintf(shorter, sizeof shorter, "%.*g", precision, v);
        if (std::strtod(shorter, nullptr) == v) return shorter;
    }
    return buffer;
}

// Writes one JSON-like line with every value in quotes, numbers included, such as
// {"eventName":"open","level":"3"}. A null `params` means an event without parameters.
void DebugLine(const std::string& eventName, const std::vector<EventParam>* params) {
    if (!flags->showDebugLog || !engine::Application::isDevelopmentBuild()) return;
    std::string line = "{\"eventName\":\"" + eventName + "\"";
    if (params)
        for (const auto& p : *params) line += ",\"" + p.name + "\":\"" + p.ValueText() + "\"";
    line += "}";
    engine::Log::Info("<color=green>" + line + "</color>");
}

}  // namespace

// Afterwards the name is empty and ValueText returns an empty text. The flag turns a second call
// into a no-op.
void EventParam::Dispose() {
    if (disposed) return;
    name.clear();
    value = std::monostate{};
    disposed = true;
}

std::string EventParam::ValueText() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // The bool and double cases must come before the last branch: std::to_string would
            // turn true into "1" and cut a double to six decimals.
            if constexpr (std::is_same_v<T, std::monostate>) return {};
            else if constexpr (std::is_same_v<T, bool>) return v ? "True" : "False";
            else if constexpr (std::is_same_v<T, double>) return NumberText(v);
            else if constexpr (std::is_same_v<T, std::string>) return v;
            else return std::to_string(v);
        },
        value);
}

std::string EventParam::ToString() const { return "{ name: " + name + ", value: " + ValueText() + " }"; }

// A start-up still under way is stopped and begun again; once one has finished, the new routine
// returns at its first line.
void AnalyticsManager::Init() {
    if (startUp_) StopRoutine(startUp_);
    startUp_ = StartRoutine(StartUp());
}

namespace {

double SecondsSinceStart() { return engine::Time::realtimeSinceStartup(); }

// The edition's setting at `path`, or empty for an application identifier of neither edition.
std::string EditionKey(const std::string& path) {
    const std::string& id = engine::Application::identifier();
    if (id == EditionSettings::Publisher().appId()) return EditionSettings::Publisher().Get(path);
    if (id == EditionSettings::Studio().appId()) return EditionSettings::Studio().Get(path);
    return {};
}

}  // namespace

std::string AnalyticsManager::FLURRY_API_KEY_ANDROID() { return EditionKey("analytics.flurryApiKeyAndroid"); }
std::string AnalyticsManager::FLURRY_API_KEY_IOS() { return EditionKey("analytics.flurryApiKeyIOS"); }
std::string AnalyticsManager::APPSFLYER_DEV_KEY() { return EditionKey("analytics.appsFlyerDevKey"); }

engine::Routine AnalyticsManager::StartUp() {
    if (flags->initialized) co_return;
    engine::Log::Info(engine::Format("AnalyticsManager Init Started: {0}", SecondsSinceStart()));
    flags->isLogEnabled = true;
    flags->showDebugLog = engine::Application::isDevelopmentBuild();
    InitFirebase();
    InitFlurry();
    InitAppsFlyer();
    // Ends only when the dependency check reports Available. On another status the routine keeps
    // waiting and IsInitialized stays false, though LogEvent already passes events on.
    co_await engine::WaitUntil([this] { return firebaseInitialized; });
    engine::AnalyticsService::App().SetCollectionEnabled(flags->isLogEnabled);
    engine::Log::Info(engine::Format("AnalyticsManager Init Finished: {0}", SecondsSinceStart()));
    flags->initialized = true;
}

void AnalyticsManager::InitFirebase() {
    // Cleared before the check is requested, so StartUp cannot get past its wait on the result of
    // an earlier run.
    firebaseInitialized = false;
    // The answer may come after this object is destroyed, so the callback holds a reference it can
    // test, not a bare `this`.
    engine::Ref<AnalyticsManager> self(this);
    engine::CloudClient::CheckAndFixDependenciesAsync([self](engine::DependencyStatus status) {
        if (status != engine::DependencyStatus::Available) {
            engine::Log::Error(std::string("Could not resolve all cloud client dependencies: ") +
                               engine::DependencyStatusName(status));
            return;
        }
        engine::Log::Info("The cloud client's dependencies are available");
        if (!self) return;
        // Set before the early return below, so a repeated start-up also gets past its wait
        // although the cloud account is not started again.
        self->firebaseInitialized = true;
        if (flags->cloudAccountStarted) return;
        flags->cloudAccountStarted = true;
        AnalyticsStartUpPort::Get().StartCloudAccount();
    });
}

void AnalyticsManager::InitFlurry() { engine::AnalyticsService::Crash().Start(FLURRY_API_KEY_ANDROID()); }

void AnalyticsManager::InitAppsFlyer() {
    engine::AnalyticsService::Attribution().Start(APPSFLYER_DEV_KEY() + ":" + engine::Application::identifier());
}

bool AnalyticsManager::IsInitialized() const { return flags->initialized; }
bool AnalyticsManager::isLogEnabled() { return flags->isLogEnabled; }
bool AnalyticsManager::showDebugLog() { return flags->showDebugLog; }

// A name exactly at the limit stays whole. Longer names that agree up to the limit become the same
// event.
std::string AnalyticsManager::TrimEventName(const std::string& eventName) {
    // Names are ASCII identifiers; the cut counts characters, not bytes of a longer encoding.
    if (eventName.size() <= MaxEventNameLength) return eventName;
    return eventName.substr(0, MaxEventNameLength);
}

// Events logged before StartUp opens the gate are dropped, not queued.
void AnalyticsManager::LogEvent(const std::string& eventName) {
    if (!flags->isLogEnabled) return;
    const std::string name = TrimEventName(eventName);
    engine::AnalyticsService::App().LogEvent(name);
    DebugLine(name, nullptr);
    engine::AnalyticsService::Crash().LogEvent(name);
    engine::AnalyticsService::Attribution().LogEvent(name);
}

// Uses up the caller's parameters: after sending, each is disposed and left without name or value,
// so the list must not be sent again. If logging is off, the call returns before touching them.
void AnalyticsManager::LogEvent(const std::string& eventName, std::vector<EventParam>& eventParams) {
    if (!flags->isLogEnabled) return;
    const std::string name = TrimEventName(eventName);
    std::vector<engine::AnalyticsParameter> typed;
    std::vector<engine::AnalyticsParameter> texts;
    for (const auto& p : eventParams) {
        // Each parameter starts as text, and whole and real numbers then replace it with their own
        // type for the app service. Bools stay "True" or "False". The other two services get text
        // for everything.
        engine::AnalyticsParameter t{p.name, p.ValueText()};
        if (const auto* whole = std::get_if<int64_t>(&p.value)) t.value = *whole;
        if (const auto* real = std::get_if<double>(&p.value)) t.value = *real;
        typed.push_back(std::move(t));
        texts.push_back({p.name, p.ValueText()});
    }
    engine::AnalyticsService::App().LogEvent(name, typed);
    engine::AnalyticsService::Crash().LogEvent(name, texts);
    engine::AnalyticsService::Attribution().LogEvent(name, texts);
    // Has to run before the disposal below, which would leave it only empty names and values to
    // print.
    DebugLine(name, &eventParams);
    for (auto& p : eventParams) p.Dispose();
}
