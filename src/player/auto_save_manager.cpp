/*
 * Drives periodic saving from the frame update and makes at most one interval or owed commit per
 * frame, after the SaveCommit countdown has been ticked.
 */
#include "player/auto_save_manager.h"

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "player/play_data.h"
#include "player/save_commit.h"

namespace {

bool IsNetworkAvailable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace

void AutoSaveManager::Update() {
    // What was spent or granted a moment ago is written first, whatever the interval.
    SaveCommit::Tick(engine::Time::unscaledDeltaTime());
    // Scaled time, unlike the unscaled tick above, so the interval follows the game's time scale.
    timer += engine::Time::deltaTime();
    const bool online = IsNetworkAvailable();
    // Checked before the interval, so a frame where both are due commits once and restarts the
    // timer.
    if (online && serverSaveOwed) {
        serverSaveOwed = false;
        timer = 0;
        SaveService::Commit(SaveReason::autoSave);
        return;
    }
    if (timer <= saveTime) return;
    timer = 0;
    if (online) {
        SaveService::Commit(SaveReason::autoSave);
    } else {
        SaveService::Commit(SaveReason::autoSaveOffline);
        serverSaveOwed = true;
    }
}

void AutoSaveManager::OnApplicationQuit() {
    SaveService::Commit(SaveReason::quit);
}
