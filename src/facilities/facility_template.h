#pragma once
// Makes a facility building of the model kit (models::BuildFacilityBuilding) a working facility:
// the Facility component on its root with the references to its named parts, the tap target on
// its "TouchCollider" child and the sign component on "unlockSign". The record names the key (the
// root's name); the facility manager replaces it with the saved or a fresh record.
namespace engine {
class GameObject;
}

class Facility;

Facility* AttachFacility(engine::GameObject* building);
