/*
 * Lends one seat to one cat at a time: TakeSeat records the holder and hides the seat, ReturnSeat
 * undoes both, and StartDecoModify frees it by dropping the holder.
 */
#include "records/action_deco_item.h"

#include "platform/core/game_object.h"
#include "platform/core/static_state.h"

using namespace engine;

bool& ActionDecoItem::seatsHeld() {
    static EngineStatic<bool> held;
    return *held;
}

void ActionDecoItem::Awake() {
    if (Transform* parent = transform()->parent()) actionDecoName = parent->gameObject()->name();
}

bool ActionDecoItem::CanTakeSeat() const {
    if (seatsHeld()) return false;
    return !usingCatAI;
}

Transform* ActionDecoItem::TakeSeat(Component* catAI) {
    if (!catAI || !CanTakeSeat()) return nullptr;
    usingCatAI = Ref<Component>(catAI);
    if (availableSeat) availableSeat->gameObject()->SetActive(false);
    return availableSeat.get();
}

void ActionDecoItem::ReturnSeat() {
    usingCatAI = {};
    if (availableSeat) availableSeat->gameObject()->SetActive(true);
}

void ActionDecoItem::StartDecoModify() {
    if (!usingCatAI) return;
    Component* cat = usingCatAI.get();
    // Cleared before the cats are told, so their handler already finds the seat without a holder.
    usingCatAI = {};
    SeatedCatsPort::Get().DecoModified(*cat);
}
