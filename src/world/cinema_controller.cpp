/*
 * Turns three function keys into new targets for one virtual camera. Boat and cat are asked from
 * their ports at the moment of the key press, and when there is none an error is logged and the
 * camera keeps its target.
 */
#include "world/cinema_controller.h"

#if VELMORA_DEVELOPMENT_BUILD

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/tween.h"
#include "platform/input/input.h"
#include "world/world_ports.h"

using namespace engine;

// Sets both targets together, so the camera turns towards and travels with the same object;
// without a camera it does nothing.
void cinemaController::Aim(Transform* target) {
    if (VirtualCamera* v = vcamera.get()) {
        v->set_LookAt(target);
        v->set_Follow(target);
    }
}

void cinemaController::Update() {
    if (Input::GetKeyDown(KeyCode::F1)) {
        // With no boat at sea there is nothing to follow.
        Transform* boat = IslandFacilitiesPort::Get().LastBoat();
        if (boat) {
            Aim(boat);
        } else {
            Log::Error("cinemaController: no boat to follow");
        }
    }
    if (Input::GetKeyDown(KeyCode::F2)) {
        CatRoster& cats = CatRosterPort::Get();
        const int count = cats.CatCount();
        // The range is checked before the roster is asked: with 3 cats, 0 to 2 pass, while -1 and
        // 3 lead to the error below.
        Transform* cat = (catIndex >= 0 && catIndex < count) ? cats.CatAt(catIndex) : nullptr;
        if (cat) {
            Aim(cat);
        } else {
            Log::Error("cinemaController: no cat at index " + std::to_string(catIndex) + " of " +
                       std::to_string(count));
        }
    }
    if (Input::GetKeyDown(KeyCode::F3)) {
        Aim(centerTarget.get());
        if (VirtualCamera* v = vcamera.get()) {
            if (auto* dolly = v->GetComponent<TrackedDolly>()) {
                dolly->set_enabled(false);
            } else {
                Log::Warning("ctd is null");
            }
            v->composer.horizontalDamping = 3.0f;
            v->composer.verticalDamping = 3.0f;
        }
        // Moves this component's own object, not the virtual camera, so it runs even without one.
        DOMove(transform(), outfocusPosition, 2.0f).SetEase(Ease::InOutSine);
    }
}

#endif
