#pragma once
// What a cat asks of the island's decorations: an installed action decoration (a cushion, a rocking
// chair, a photo zone) whose seat it may use. The decorations answer it and game/ installs their
// answer; until then every call reaches NullActionDecoSeats, which has no decoration, so the cats'
// decoration activity ends at once.
#include "foundation/port.h"

class ActionDecoItem;

struct ActionDecoSeats {
    virtual ~ActionDecoSeats() = default;
    // The seat of a uniformly random installed decoration of the action type, or nothing.
    virtual ActionDecoItem* GetActionDeco() = 0;
};

struct NullActionDecoSeats final : ActionDecoSeats {
    ActionDecoItem* GetActionDeco() override { return nullptr; }
};

using ActionDecoPort = Port<ActionDecoSeats, NullActionDecoSeats>;
