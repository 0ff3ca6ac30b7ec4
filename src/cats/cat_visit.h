#pragma once
// What the island hears of the cats' visits and invites: the moments other features act on.
#include "foundation/callback_list.h"

class Cat;

struct CatVisitEvents {
    // The invite ceremony's camera has come back and the whole tutorial is complete: the new
    // resident's rename window opens here (its owner subscribes).
    static CallbackList<Cat&>& onInviteEnd();
    // The invite ceremony has ended, on every path (its last step, or a stop part-way): the music,
    // the HUD, the meal place and the island's cats are back.
    static CallbackList<Cat&>& onInviteEventFinished();
};
