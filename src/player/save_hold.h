#pragma once
// One action, one write. While a hold is open (a rule opens one around its spends and grants), a
// commit the wallet asks for (a gem, a ticket, a reward) is kept as a mark with its reason; the rule
// then commits once, with its own reason, after the hold is closed. Holds nest; only the outermost
// one ends the holding. The save service keeps the count (player/save_service.cpp).
#include <cstdint>

class SaveHold {
public:
    SaveHold();
    ~SaveHold();
    SaveHold(const SaveHold&) = delete;
    SaveHold& operator=(const SaveHold&) = delete;

    // A hold is open (the commits asked for now are marks).
    static bool IsHolding();
    // How many commits were kept as marks by the holds of this engine (the tests read it).
    static uint64_t HeldCount();
};
