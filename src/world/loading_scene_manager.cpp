/*
 * Runs the launch screen as one coroutine begun in Start. It brings up the services, starts the
 * scene load with activation held back, and then polls it once a frame. From progress 0.9 on,
 * either ready services or an elapsed grace time lifts the hold, and the loop ends when the load
 * reports done.
 */
#include "world/loading_scene_manager.h"

#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/text_format.h"
#include "world/game_manager.h"
#include "world/world_services.h"

void LoadingSceneManager::Start() {
    engine::Application::set_sleepTimeout(engine::Application::SleepTimeoutNeverSleep);
    if (versionText)
        versionText->set_text("Version " + engine::Application::version() + " (" + GameData::Publisher() +
                              ")");
    StartRoutine(LoadRoutine());
}

// Rounds to whole percents, so 0.456 gives 46% and 0.899 gives 90%. From 0.9, where the wait for
// the services begins, it shows 100%.
std::string LoadingSceneManager::ProgressLabel(float progress) {
    if (progress >= 0.9f) return "100%";
    return engine::Format("{0:0}%", static_cast<double>(progress) * 100.0);
}

engine::Routine LoadingSceneManager::LoadRoutine() {
    co_await engine::NextFrame{};
    // Asking for the analytics service makes it, and it starts itself on its first frame.
    AnalyticsManager::Instance();
    WorldServicesPort::Get().GameServiceInit();
    WorldServicesPort::Get().AdCreateMediationManager();
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync("main");
    if (!op) {
        engine::Log::Error("LoadingSceneManager: the main scene could not be loaded");
        co_return;
    }
    // Set before the first wait of the loop, so the scene cannot enter before the conditions below
    // are checked.
    op->allowSceneActivation = false;
    while (!op->isDone()) {
        const float progress = op->progress();
        if (progressText) progressText->set_text(ProgressLabel(progress));
        if (progress >= 0.9f) {
            // Grows only from 0.9 on, so a slow load does not use up the grace time.
            elapsedTime += engine::Time::deltaTime();
            AnalyticsManager* analytics = AnalyticsManager::Instance();
            if (analytics && analytics->IsInitialized() && WorldClockPort::Get().CloudLoadFinished())
                op->allowSceneActivation = true;
            // Chosen anew each frame: if the network drops after 4 s, the limit falls from 6 to 3
            // and the scene is let in at once.
            const float grace = GameManager::IsNetworkAvailable() ? OnlineGraceSeconds : OfflineGraceSeconds;
            if (elapsedTime > grace) op->allowSceneActivation = true;
        }
        co_await engine::NextFrame{};
    }
    co_await engine::NextFrame{};
}
