#pragma once
// Makes a facility building of the model kit (models::BuildFacilityBuilding) a working facility:
// the Facility component on its root with the references to its named parts, the tap target on
// its "TouchCollider" child and the sign component on "unlockSign". The record names the key (the
// root's name); the facility manager replaces it with the saved or a fresh record.
#include <string>
#include <vector>

#include "foundation/cat_anim_state.h"

namespace engine {
class GameObject;
}

class Facility;

Facility* AttachFacility(engine::GameObject* building);

// The states a cat plays on the facility's seats (one is drawn per use): the fishing spot's rod
// cast, the scratcher, the sunbeds' two ways of lying, the cafe's meal and drink, the ships' look
// out to sea, and for the scripted facilities the state of their ride.
std::vector<CatAnimState> FacilitySeatStates(const std::string& key);
