#pragma once
// The base of the marina's, the cat house's and the ships' windows, and the opener that picks the
// window of a facility by its key.
#include <string>

#include "facilities/facility_base_popup.h"
#include "platform/core/object.h"

class Facility;

// What the marina's, the cat house's and the ships' windows add to the facility window base: the
// description, the level line and the redraw when the gold changes (the price buttons follow it).
class FacilityWindow : public FacilityBasePopup {
public:
    engine::Ref<engine::Text> facilityDescription;

    void Show(Facility* shown) override;
    using Popup::Show;

    // A price button: the amount on its label; usable while `condition` holds and the gold covers it.
    static void SetPrice(engine::Button* button, double cost, bool condition);
};

// Opens the window that fits the facility through the popup manager's opener (the templates of the
// marina's, the cat house's and the ships' windows registered first).
FacilityBasePopup* OpenFacilityWindow(Facility* facility);
void RegisterMarinaAndIslandWindowTemplates();

// The marina's and the island's entries in the main screen: the marina's badge tests and shortcut
// badge, the windows the HUD's marina and island buttons open, and what the marina asks of the open
// facility window. Installed once per engine.
void InstallMarinaWindowLinks();
