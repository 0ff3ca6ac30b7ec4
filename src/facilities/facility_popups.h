#pragma once
// The facility windows' openers live on the popup manager (popup_manager.h, "facility windows");
// this registers their templates: "Popup/NormalFacilityPopup", "Popup/SpecialAddOnInfoPopup" and
// "Popup/FacilityUnlockPopup".
#include <string>

class Facility;

void RegisterFacilityPopupTemplates();
// The facility a window of this template shows with the longest name and description (any template
// when empty), among the built facilities or the locked ones; none without a facility manager.
Facility* SampleFacility(const std::string& templatePath, bool locked);

// Installs the facilities' window and sign links (FacilityLinks: open the window that fits a
// facility, the open window, its browse buttons and hand-over close, and the unlock sign). The HUD's
// sign installs them when it is made; tests without a HUD call it.
void InstallFacilityPopupLinks();
