/*
 * Answers the static Application calls from one ApplicationState held in g_app: the facts, the
 * opened addresses and the two display settings. The folder getters work out a default path on
 * first use, write it back into the facts and create the folder on each call. Quit and isQuitting
 * go to the current Engine instead.
 */
#include "platform/app/application.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"

namespace engine {
namespace {

struct ApplicationState {
    ApplicationFacts facts;
    std::vector<std::string> openedUrls;
    int targetFrameRate = -1;
    int sleepTimeout = -2;  // the system's setting
};
EngineStatic<ApplicationState> g_app;

// Returns the path even when creation fails, so a caller sees the failure only in the log. A
// folder that exists already is no error.
std::string EnsureDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::Error("Could not create the folder '" + dir + "': " + ec.message());
    return dir;
}

}  // namespace

ApplicationFacts& Application::Facts() { return g_app->facts; }

int Application::sleepTimeout() { return g_app->sleepTimeout; }
void Application::set_sleepTimeout(int seconds) { g_app->sleepTimeout = seconds; }

int Application::targetFrameRate() { return g_app->targetFrameRate; }
void Application::set_targetFrameRate(int framesPerSecond) {
    // Zero and negatives all become -1, so readers have one value to test: 60 stays 60, 0 gives
    // -1.
    g_app->targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}

bool Application::isMobilePlatform() {
    return Facts().platform == RuntimePlatform::Android || Facts().platform == RuntimePlatform::IPhonePlayer;
}

std::string DefaultDataDirectory() {
    // A variable set to an empty string counts as unset. This one is taken as it stands, with no
    // "/velmora" added.
    if (const char* env = std::getenv("VELMORA_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/velmora";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/velmora";
    return (std::filesystem::temp_directory_path() / "velmora").string();
}

std::string Application::persistentDataPath() {
    auto& f = Facts();
    if (f.persistentDataPath.empty()) f.persistentDataPath = DefaultDataDirectory();
    return EnsureDir(f.persistentDataPath);
}

std::string Application::temporaryCachePath() {
    auto& f = Facts();
    // The default is fixed here: a later change of persistentDataPath does not move the cache.
    if (f.temporaryCachePath.empty()) f.temporaryCachePath = persistentDataPath() + "/cache";
    return EnsureDir(f.temporaryCachePath);
}

void Application::Quit() {
    // Without a current engine the call does nothing.
    if (Engine* e = Engine::Current()) e->NotifyQuit();
}

bool Application::isQuitting() {
    Engine* e = Engine::Current();
    return e && e->isQuitting();
}

void Application::OpenURL(const std::string& url) {
    Log::Info("Open URL: " + url);
    g_app->openedUrls.push_back(url);
}

const std::vector<std::string>& Application::openedUrls() { return g_app->openedUrls; }

}  // namespace engine
