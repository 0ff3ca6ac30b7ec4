#include "devtools/admin.h"

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/static_state.h"
#include "platform/core/tween.h"
#include "player/play_data.h"

namespace {

struct AdminState {
    std::function<void()> onInit;
    bool resetScheduled = false;
};
engine::EngineStatic<AdminState> adminState;

}  // namespace

bool Admin::DevelopmentToolsEnabled() {
    return kDevelopmentToolsCompiled && engine::Application::isDevelopmentBuild();
}

std::function<void()>& Admin::onInit() {
    return adminState->onInit;
}

void Admin::RunOnInit() {
    if (!adminState->onInit) return;
    auto hook = adminState->onInit;
    hook();
}

void Admin::Init() {
    if (DevelopmentToolsEnabled()) {
        engine::Log::Info("Admin Init");
        adminToolsEnabled_ = true;
    } else {
        adminToolsEnabled_ = false;
    }
    if (PlayData::IsFullResetPending()) ResetAllData();
}

bool Admin::IsResetScheduled() {
    return adminState->resetScheduled;
}

void Admin::ResetAllData() {
    AdminState& s = *adminState;
    if (s.resetScheduled) return;
    s.resetScheduled = true;
    auto previous = s.onInit;
    s.onInit = [previous] {
        AdminState& st = *adminState;
        // One shot: the hook clears itself before anything else, and leaves what was there before.
        st.onInit = previous;
        st.resetScheduled = false;
        engine::Log::Warning("ResetAllData: the save is replaced with a new record");
        PlayData::CompleteFullReset();
        engine::SceneManager::LoadScene("main");
        engine::DOTween::KillAll();
        if (previous) previous();
    };
}
