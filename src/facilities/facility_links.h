#pragma once
// What the facilities need of features built elsewhere: the facility windows and the unlock sign
// (their owners install these when they are built), the cat windows being open, and the
// guards of a facility tap. Each slot is empty until its owner installs it; an empty slot answers
// nothing (no window, false) and the facility goes on without that step.
#include <functional>
#include <string>

#include "foundation/call_link.h"
#include "platform/core/static_state.h"

class Facility;
class Popup;

namespace engine {
class Transform;
}

struct FacilityLinks {
    // ---- facility windows ----
    // Opens the window that fits the facility (the kind follows its key).
    std::function<void(Facility*)> openFacilityPopup;
    // The open facility window and its facility, or nothing.
    std::function<Popup*()> currentFacilityPopup;
    std::function<Facility*()> currentFacilityPopupFacility;
    // Shows or hides the window's browse-left and browse-right buttons.
    std::function<void(Popup*, bool enable)> enableChangeFacilityButton;
    // Closes the window keeping the camera's focus.
    std::function<void(Popup*)> closeWithKeepFocus;

    // ---- the unlock sign (the HUD's world sign over the next facility to build) ----
    std::function<void(Facility*)> showUnlockFacilityUI;
    std::function<void()> hideUnlockFacilityUI;
    // Fades the sign to alpha over seconds; it is interactable exactly when alpha > 0.5.
    std::function<void(float alpha, float seconds)> fadeUnlockFacilityUI;

    // ---- cats (the opening's gathering is FacilityCatsPort, facility_cats_port.h) ----
    // A cat's detail window or costume window is open.
    std::function<bool()> isCatPopupOpen;

    // ---- tap guards ----
    // The decoration editor holds touches.
    std::function<bool()> decoEditPreventTouch;

    static FacilityLinks& Get() {
        static engine::EngineStatic<FacilityLinks> links;
        return *links;
    }
};
