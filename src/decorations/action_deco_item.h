#pragma once
// ActionDecoItem: the seat of a placed action decoration (a cushion, a rocking chair), found on the
// placed object or below it. Cats pick one through DecoData::GetActionDeco, walk to its entry,
// take the seat, play its activity and leave through its exit.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

class ActionDecoItem : public engine::Component {
public:
    engine::Ref<engine::Transform> enterTransform;
    engine::Ref<engine::Transform> seatTransform;
    engine::Ref<engine::Transform> exitTransform;
    // The cat's animation state while seated ("sit_decoaction_cherryBlossom_cushionSeat").
    std::string activityAnim;
    bool occupied = false;

    bool CanTakeSeat() const { return !occupied; }
    engine::Transform* TakeSeat() {
        if (occupied) return nullptr;
        occupied = true;
        return seatTransform.get();
    }
    void ReturnSeat() { occupied = false; }
};
