#include "game/devtools_installation.h"

#include "game/game_ports.h"
#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include "devtools/admin_popup.h"
#include "devtools/balance_admin.h"
#include "hud/main_ui.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#endif

void InstallDeveloperTools() {
#if VELMORA_DEVELOPMENT_BUILD
    AdminPopup::RegisterTemplates();
#endif
}

// The last step of the main scene's start-up. A build for players has no balance panel at all.
void GameWorldServices::BalanceAdminInit() {
#if VELMORA_DEVELOPMENT_BUILD
    MainUI* hud = MainUI::HasInstance() ? MainUI::Instance() : nullptr;
    if (!hud) return;
    BalanceAdmin* panel = hud->GetComponentInChildren<BalanceAdmin>(true);
    if (!panel) {
        // With the HUD's top group, so it fades with the HUD (camera events, the screenshot mode).
        engine::GameObject* parent = hud->gameObject();
        if (!hud->UICanvasGroups.empty() && hud->UICanvasGroups.front())
            parent = hud->UICanvasGroups.front()->gameObject();
        panel = BalanceAdmin::CreatePanel(parent);
    }
    if (panel) panel->Init();
#endif
}
