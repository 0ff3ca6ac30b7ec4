#pragma once
// What the facilities ask of the windows and features around them, grouped by service: the facility
// windows and the unlock sign (FacilityWindowsPort), and the guards of a facility tap
// (FacilityTapGuardsPort: a cat window open, the decoration editor holding touches). The game
// installs the owners' answers; until then the null objects answer nothing (no window, false) and
// the facility goes on without that step. (The opening's gathering of cats is FacilityCatsPort,
// facility_cats_port.h.)
#include "foundation/port.h"

class Facility;
class Popup;

struct FacilityWindows {
    virtual ~FacilityWindows() = default;
    // Opens the window that fits the facility (the kind follows its key).
    virtual void OpenFacilityPopup(Facility* facility) = 0;
    // The open facility window and its facility, or nothing.
    virtual Popup* CurrentFacilityPopup() = 0;
    virtual Facility* CurrentFacilityPopupFacility() = 0;
    // Shows or hides the window's browse-left and browse-right buttons.
    virtual void EnableChangeFacilityButton(Popup* popup, bool enable) = 0;
    // Closes the window keeping the camera's focus.
    virtual void CloseWithKeepFocus(Popup* popup) = 0;
    // The unlock sign (the HUD's world sign over the next facility to build).
    virtual void ShowUnlockFacilityUI(Facility* facility) = 0;
    virtual void HideUnlockFacilityUI() = 0;
    // Fades the sign to alpha over seconds; it is interactable exactly when alpha > 0.5.
    virtual void FadeUnlockFacilityUI(float alpha, float seconds) = 0;
};

struct NullFacilityWindows final : FacilityWindows {
    void OpenFacilityPopup(Facility*) override {}
    Popup* CurrentFacilityPopup() override { return nullptr; }
    Facility* CurrentFacilityPopupFacility() override { return nullptr; }
    void EnableChangeFacilityButton(Popup*, bool) override {}
    void CloseWithKeepFocus(Popup*) override {}
    void ShowUnlockFacilityUI(Facility*) override {}
    void HideUnlockFacilityUI() override {}
    void FadeUnlockFacilityUI(float, float) override {}
};

using FacilityWindowsPort = Port<FacilityWindows, NullFacilityWindows>;

struct FacilityTapGuards {
    virtual ~FacilityTapGuards() = default;
    // A cat's detail window or costume window is open.
    virtual bool IsCatPopupOpen() = 0;
    // The decoration editor holds touches.
    virtual bool DecoEditPreventTouch() = 0;
};

struct NullFacilityTapGuards final : FacilityTapGuards {
    bool IsCatPopupOpen() override { return false; }
    bool DecoEditPreventTouch() override { return false; }
};

using FacilityTapGuardsPort = Port<FacilityTapGuards, NullFacilityTapGuards>;
