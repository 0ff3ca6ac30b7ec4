#include "game/deco_edit_installation.h"

#include <memory>
#include <vector>

#include "cats/action_deco_links.h"
#include "cats/cat_manager.h"
#include "decorations/deco_ports.h"
#include "decorations/edit_mode_popup.h"
#include "facilities/facility_unlock_popup.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "player/play_data.h"
#include "world/input_manager.h"

namespace {

// The cats' side of the edit mode. (A seated cat whose decoration moves is told through
// SeatedCatsPort, which InstallCatUseLinks answers with the cat's jump off.)
struct GameDecoCats final : DecoCats {
    void ShowCatEmoticon(bool show) override {
        if (CatManager::HasInstance()) CatManager::Instance()->ShowCatEmoticon(show);
    }
};

// The island's world signs while edit mode is open: every world-space canvas switched off, and
// those it switched off switched on again (their owners show and hide them by their objects, so the
// two switches never cross); the sign over the next facility to build goes and comes back too.
struct GameDecoWorldSigns final : DecoWorldSigns {
    std::vector<engine::Ref<engine::Canvas>> hidden;
    // The unlock sign's layer, whatever the sign's own state (as the screenshot mode hides it).
    static void ShowUnlockSignLayer(bool show) {
        if (UnlockFacilityUI::HasInstance()) UnlockFacilityUI::Instance()->SetVisibleInPicture(show);
    }
    void ShowWorldSigns(bool show) override {
        if (show) {
            for (const auto& c : hidden)
                if (c) c->set_enabled(true);
            hidden.clear();
            ShowUnlockSignLayer(true);
            return;
        }
        ShowUnlockSignLayer(false);
        for (engine::Canvas* c : engine::FindObjectsOfType<engine::Canvas>()) {
            if (!c->enabled() || !c->isRootCanvas() || c->renderMode != engine::RenderMode::WorldSpace)
                continue;
            c->set_enabled(false);
            hidden.emplace_back(c);
        }
    }
};

// The cats' search for a seat: one of the placed action decorations standing on the island, drawn
// at random (DecoData::GetActionDeco), or none.
struct GameActionDecoSeats final : ActionDecoSeats {
    ActionDecoItem* GetActionDeco() override {
        SaveData* data = PlayData::Data();
        return data ? data->decoData.GetActionDeco() : nullptr;
    }
};

// The island's input asks whether the edit mode is open.
struct GameDecoEditMode final : DecoEditMode {
    bool IsOpen() override { return EditModePopup::IsEditMode(); }
};

}  // namespace

void InstallDecoEditLinks() {
    if (!ActionDecoPort::IsInstalled()) ActionDecoPort::Install(std::make_shared<GameActionDecoSeats>());
    if (!DecoEditModePort::IsInstalled()) DecoEditModePort::Install(std::make_shared<GameDecoEditMode>());
    if (!DecoCatsPort::IsInstalled()) DecoCatsPort::Install(std::make_shared<GameDecoCats>());
    if (!DecoWorldSignsPort::IsInstalled())
        DecoWorldSignsPort::Install(std::make_shared<GameDecoWorldSigns>());
}
