/*
 * Looks the atelier facility up afresh on each call and plays an animation state on its event
 * points, with particles for a craft; without a facility manager or an atelier both public calls
 * do nothing.
 */
#include "decorations/atelier_work.h"

#include <algorithm>

#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/core.h"
#include "platform/render/particle_system.h"

using namespace engine;

namespace {

Facility* Atelier() {
    FacilityManager* facilities = FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
    return facilities ? facilities->Atelier() : nullptr;
}

ParticleSystem* Sparkles(Facility* atelier) {
    return atelier->facilityParticle ? atelier->facilityParticle->GetComponentInChildren<ParticleSystem>(true)
                                     : nullptr;
}

void PlayAll(Facility* atelier, const std::string& state, size_t points) {
    // The count is capped by the points that exist, so asking for 2 with one point set plays one;
    // an empty point or one without an Animator is passed over.
    for (size_t i = 0; i < std::min(points, atelier->eventPoints.size()); ++i)
        if (Transform* point = atelier->eventPoints[i].get())
            if (auto* animator = point->GetComponent<Animator>()) animator->Play(state);
}

}  // namespace

void PlayAtelierAnimation(const std::string& animationName) {
    Facility* atelier = Atelier();
    if (!atelier) return;
    PlayAll(atelier, animationName, 2);
    if (animationName == "craft")
        if (ParticleSystem* ps = Sparkles(atelier)) ps->Play();
}

void StopAtelierWork() {
    Facility* atelier = Atelier();
    if (!atelier) return;
    // Idle goes to every point, not just the first two that PlayAtelierAnimation uses.
    PlayAll(atelier, "Idle", atelier->eventPoints.size());
    if (ParticleSystem* ps = Sparkles(atelier)) ps->Stop();
}
