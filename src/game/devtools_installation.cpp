#include "game/devtools_installation.h"

#include "game/game_ports.h"
#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <memory>

#include "devtools/admin.h"
#include "devtools/admin_popup.h"
#include "devtools/balance_admin.h"
#include "devtools/pose_reroll_port.h"
#include "hud/main_ui.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace {

// The console's re-roll of a cat's poses: the record's own draw (a pose the cat lacks, in the
// slot, shown in the reward window); false when the cat has every pose and nothing changed.
struct GamePoseReroll final : PoseReroll {
    bool AddPose(CatData& cat, const PoseSlotInfo& slot) override {
        const std::vector<PoseData> before = cat.poseDatas;
        cat.AddPose(slot);
        if (before.size() != cat.poseDatas.size()) return true;
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i].poseSlotInfo.key != cat.poseDatas[i].poseSlotInfo.key ||
                before[i].anim != cat.poseDatas[i].anim)
                return true;
        return false;
    }
};

}  // namespace
#endif

void InstallDeveloperTools() {
#if VELMORA_DEVELOPMENT_BUILD
    AdminPopup::RegisterTemplates();
    if (!DevItemsSwitchPort::IsInstalled()) DevItemsSwitchPort::Install(std::make_shared<AdminDevItemsSwitch>());
    if (!PoseRerollPort::IsInstalled()) PoseRerollPort::Install(std::make_shared<GamePoseReroll>());
#endif
}

// The last step of the main scene's start-up. A build for players has no balance panel at all.
void GameWorldServices::BalanceAdminInit() {
#if VELMORA_DEVELOPMENT_BUILD
    // One panel per main scene (its HUD's scene), on a canvas of its own over the HUD and under the
    // windows; a scene without the HUD gets none.
    if (!MainUI::HasInstance()) return;
    BalanceAdmin* panel = engine::FindObjectOfType<BalanceAdmin>(true);
    if (!panel) {
        using namespace engine;
        GameObject* root = GameObject::CreateWith<RectTransform>("BalanceAdminCanvas");
        auto* canvas = root->AddComponent<Canvas>();
        canvas->sortingOrder = 15;  // the HUD is at 10, its overlay at 20, the windows at 100
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1080, 1920};
        scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
        root->AddComponent<GraphicRaycaster>();
        panel = BalanceAdmin::CreatePanel(root);
    }
    if (panel) panel->Init();
#endif
}
