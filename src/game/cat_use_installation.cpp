#include "game/cat_use_installation.h"

#include <memory>
#include <vector>

#include "cats/cat_ai.h"
#include "cats/cat_event_move_manager.h"
#include "cats/cat_meal_manager.h"
#include "facilities/facility.h"
#include "facilities/facility_cats_port.h"
#include "quests/xmas_event_manager.h"
#include "records/action_deco_item.h"

namespace {

struct GameFacilityCats final : FacilityCats {
    void CallOpenCongratulationEvent(Facility& facility) override {
        if (CatEventMoveManager::HasInstance())
            CatEventMoveManager::Instance()->CallOpenCongratulationEvent(facility.openCongratulationSeats);
    }
};

// The meal place's seats: the cats eat until their eating animation ends.
struct GameCatMealGathering final : CatMealGathering {
    void CallCatMealEvent(const std::vector<engine::Transform*>& seats) override {
        if (!CatEventMoveManager::HasInstance()) return;
        std::vector<engine::Ref<engine::Transform>> list(seats.begin(), seats.end());
        CatEventMoveManager::Instance()->CallEventCat(list, CatAnimState::sit_event_eat, -1);
    }
};

// The Christmas bell: the free cats to the island's Christmas seats for 30 s.
struct GameXmasGathering final : XmasGathering {
    void CallCatXmasEvent() override {
        if (CatEventMoveManager::HasInstance()) CatEventMoveManager::Instance()->CallCatXmasEvent();
    }
};

// A seated cat whose decoration is picked up jumps off and runs.
struct GameSeatedCats final : SeatedCats {
    void DecoModified(engine::Component& holder) override {
        if (auto* ai = dynamic_cast<CatAI*>(&holder)) ai->UsingDecoModified();
    }
};

}  // namespace

void InstallCatUseLinks() {
    if (!XmasGatheringPort::IsInstalled()) XmasGatheringPort::Install(std::make_shared<GameXmasGathering>());
    if (!FacilityCatsPort::IsInstalled()) FacilityCatsPort::Install(std::make_shared<GameFacilityCats>());
    if (!CatMealGatheringPort::IsInstalled())
        CatMealGatheringPort::Install(std::make_shared<GameCatMealGathering>());
    if (!SeatedCatsPort::IsInstalled()) SeatedCatsPort::Install(std::make_shared<GameSeatedCats>());
}
