#include "facilities/facility_template.h"

#include <string>

#include "facilities/facility.h"
#include "facilities/facility_collider.h"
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

}  // namespace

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
    facility->ActivityAnims = {CatAnimState::lie_idle_sleep_start};
    if (Transform* touch = root->Find("TouchCollider"))
        facility->facilityCollider =
            Ref<FacilityCollider>(touch->gameObject()->AddComponent<FacilityCollider>());
    else
        Log::Error("AttachFacility: " + building->name() + " has no TouchCollider");
    return facility;
}
