#pragma once
// The base of the marina's, the cat house's and the ships' windows, and the opener that picks the
// window of a facility by its key.
#include <string>

#include "foundation/popup.h"
#include "platform/core/object.h"

class Facility;

// What both windows share: the facility's name, level, picture and description, the redraw on every
// change of the facility, and a close button.
class FacilityWindow : public Popup {
public:
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Image> facilityThumbnail;
    engine::Ref<engine::Text> facilityDescription;
    engine::Ref<Facility> facility;

    virtual void Show(Facility* shown);
    virtual void UpdateDisplay() {}

    // A price button: the amount on its label; usable while `condition` holds and the gold covers it.
    static void SetPrice(engine::Button* button, double cost, bool condition);

protected:
    void OnCreated() override;
    void Update() override;
};

// Opens the window that fits the facility: the marina's, the cat house's, the ships' here, every
// other through the facility windows' own opener. Records the window on screen.
Popup* OpenFacilityWindow(Facility* facility);
// The facility window on screen (any of these kinds), or nothing.
engine::Ref<Popup>& CurrentFacilityWindow();

// The facility windows' entries in the main screen and the facility taps: the marina's badge tests
// and shortcut badge, and the windows the buttons and taps open (the marina's, the cat house's and
// the ships' here, every other facility's through the ordinary window's links, installed first).
// Installed once per engine.
void InstallSpecialFacilityWindowLinks();
