/*
 * Lends a decoration's seat to one cat at a time, with usingCatAI as the record of who holds it;
 * taking the seat hides its object and returning it shows the object again.
 */
#include "decorations/action_deco_item.h"

#include "decorations/deco_ports.h"
#include "decorations/floating_edit_popup.h"
#include "platform/core/game_object.h"

using namespace engine;

void ActionDecoItem::Awake() {
    if (Transform* parent = transform()->parent()) actionDecoName = parent->gameObject()->name();
}

bool ActionDecoItem::CanTakeSeat() const {
    if (FloatingEditPopup::IsOn()) return false;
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
    // Cleared before the port is told, so code the port runs no longer finds this cat on the seat.
    usingCatAI = {};
    DecoCatsPort::Get().UsingDecoModified(*cat);
}
