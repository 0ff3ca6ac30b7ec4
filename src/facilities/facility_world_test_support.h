#pragma once
// For the facility tests on the main scene: the world tests' recorders give way to the facilities
// themselves, whose manager installs the links when the main scene makes it.
#include "world/world_links.h"

inline void UseRealFacilityLinks() {
    WorldLinks& l = WorldLinks::Get();
    l.facilityInit = nullptr;
    l.unlockFacility = nullptr;
    l.goldEarning = nullptr;
    l.showNextUnlockableFacility = nullptr;
    l.hideNextUnlockableFacility = nullptr;
}
