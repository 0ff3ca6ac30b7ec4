#pragma once
// For the facility tests on the main scene: the world tests' recorders give way to the facilities
// themselves, as the game installs them.
#include <memory>

#include "game/game_ports.h"

inline void UseRealFacilityLinks() {
    IslandFacilitiesPort::Install(std::make_shared<GameIslandFacilities>());
}
