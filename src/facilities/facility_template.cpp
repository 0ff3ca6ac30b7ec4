#include "facilities/facility_template.h"

#include <map>
#include <string>

#include "facilities/facility.h"
#include "facilities/facility_collider.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

using namespace engine;

namespace {

// The numbered children "<prefix>0", "<prefix>1", ... in order, up to the first missing one.
std::vector<Ref<Transform>> Numbered(Transform* root, const std::string& prefix) {
    std::vector<Ref<Transform>> out;
    for (int i = 0;; ++i) {
        Transform* t = root->Find(prefix + std::to_string(i));
        if (!t) break;
        out.emplace_back(t);
    }
    return out;
}

// The first object of that name anywhere below `root`.
Transform* FindBelow(Transform* root, const std::string& name) {
    for (Transform* child : root->children()) {
        if (child->gameObject()->name() == name) return child;
        if (Transform* below = FindBelow(child, name)) return below;
    }
    return nullptr;
}

}  // namespace

std::vector<CatAnimState> FacilitySeatStates(const std::string& key) {
    using S = CatAnimState;
    static const std::map<std::string, std::vector<S>> states = {
        {"fishingSpot", {S::sit_facility_fishing}},
        {"scratcher", {S::sit_facility_scratcher}},
        {"sunbed", {S::lie_facility_sunbed01, S::lie_facility_sunbed02}},
        {"cafe", {S::sit_facility_fancyRestaurant_start, S::sit_facility_drinkshop_start}},
        // On deck the cats look out to sea.
        {"ship01", {S::sit_facility_waterfallObservatory_start}},
        {"ship02", {S::sit_facility_waterfallObservatory_start}},
        {"ship03", {S::sit_facility_waterfallObservatory_start}},
        // The scripted facilities play their own states; these are what a plain seat would show.
        {"tubelent", {S::stand_facility_tube_loop}},
        {"springride", {S::sit_facility_springride_loop}},
        {"cave", {S::sit_facility_cave}},
        {"stoneMountainObservatory", {S::sit_facility_stoneMountainObservatory00_start}},
        {"balloonRider", {S::sit_facility_balloonRider_loop}},
        {"lightHouse", {S::sit_facility_lightHouse_start}},
        {"hotAirBalloon", {S::sit_facility_hotAirBalloon_loop}},
        {"catTree", {S::sit_facility_catTree01_start, S::sit_facility_catTree02_start}},
        {"drinkShop", {S::sit_facility_drinkshop_start}},
        {"yogaBooth", {S::sit_facility_yogaBooth_start}},
        {"fancyRestaurant", {S::sit_facility_fancyRestaurant_start}},
        {"waterfallObservatory", {S::sit_facility_waterfallObservatory_start}},
        {"butterflyField", {S::sit_facility_butterflyField}},
        {"filmingSite", {S::sit_facility_filmingSite}},
        {"sandPlay", {S::sit_facility_sandPlay01, S::sit_facility_sandPlay02}},
    };
    const auto it = states.find(key);
    // The cat house, the marina and the workshop are no seats for cats.
    return it != states.end() ? it->second : std::vector<S>{S::sit_idle_wait};
}

Facility* AttachFacility(GameObject* building) {
    if (!building) return nullptr;
    Transform* root = building->transform();
    Transform* main = root->Find("building/facilityObject_main");
    if (!main) {
        Log::Error("AttachFacility: " + building->name() + " has no building/facilityObject_main");
        return nullptr;
    }
    // The components wake once their references are set.
    BuildScope scope;
    auto* facility = building->AddComponent<Facility>();
    facility->data = std::make_shared<FacilityData>();
    facility->data->key = building->name();
    facility->facilityObject_main = Ref<GameObject>(main->gameObject());
    if (Transform* sign = root->Find("unlockSign")) {
        facility->unlockSign = Ref<GameObject>(sign->gameObject());
        sign->gameObject()->AddComponent<FacilitySign>();
    }
    facility->uiTransform = Ref<Transform>(root->Find("uiTransform"));
    facility->fxTransform = Ref<Transform>(root->Find("fxTransform"));
    facility->enterTransform = Ref<Transform>(root->Find("enterTransform"));
    facility->exitTransform = Ref<Transform>(root->Find("exitTransform"));
    facility->availableSeats = Numbered(root, "seat");
    facility->waitingSeats = Numbered(root, "waitingSeat");
    facility->openCongratulationSeats = Numbered(root, "congratulationSeat");
    // The workshop's figures and its working effect stand under the building's main part; the cat
    // house's ceremony points stand in front of the building.
    facility->eventPoints = Numbered(main, "eventPoint");
    if (facility->eventPoints.empty()) facility->eventPoints = Numbered(root, "eventPoint");
    if (Transform* particle = main->Find("facilityParticle"))
        facility->facilityParticle = Ref<GameObject>(particle->gameObject());
    // The rides' seat objects (the first may move with the ride) and the facility's own animator.
    for (int i = 0;; ++i) {
        Transform* seat = FindBelow(main, "seatObject" + std::to_string(i));
        if (!seat) break;
        facility->facilityObject_seat.emplace_back(seat->gameObject());
    }
    if (Transform* animated = main->Find("facilityAnimator"))
        facility->facilityAnimator = Ref<Animator>(animated->GetComponent<Animator>());
    facility->ActivityAnims = FacilitySeatStates(building->name());
    if (Transform* touch = root->Find("TouchCollider"))
        facility->facilityCollider =
            Ref<FacilityCollider>(touch->gameObject()->AddComponent<FacilityCollider>());
    else
        Log::Error("AttachFacility: " + building->name() + " has no TouchCollider");
    return facility;
}
