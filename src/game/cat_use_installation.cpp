#include "game/cat_use_installation.h"

#include <memory>

#include "cats/cat_ai.h"
#include "cats/cat_event_move_manager.h"
#include "decorations/action_deco_item.h"
#include "facilities/facility.h"
#include "facilities/facility_cats_port.h"

namespace {

struct GameFacilityCats final : FacilityCats {
    void CallOpenCongratulationEvent(Facility& facility) override {
        if (CatEventMoveManager::HasInstance())
            CatEventMoveManager::Instance()->CallOpenCongratulationEvent(facility.openCongratulationSeats);
    }
};

}  // namespace

void InstallCatUseLinks() {
    if (!FacilityCatsPort::IsInstalled()) FacilityCatsPort::Install(std::make_shared<GameFacilityCats>());
    if (!ActionDecoItem::usingDecoModified())
        ActionDecoItem::usingDecoModified() = [](engine::Component& holder) {
            if (auto* ai = dynamic_cast<CatAI*>(&holder)) ai->UsingDecoModified();
        };
}
