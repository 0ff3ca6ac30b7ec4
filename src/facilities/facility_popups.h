#pragma once
// The facility windows' openers live on the popup manager (popup_manager.h, "facility windows");
// this registers their templates: "Popup/NormalFacilityPopup", "Popup/SpecialAddOnInfoPopup" and
// "Popup/FacilityUnlockPopup".
#include <string>

#include "facilities/facility_links.h"

class Facility;

void RegisterFacilityPopupTemplates();
// The facility a window of this template shows with the longest name and description (any template
// when empty), among the built facilities or the locked ones; none without a facility manager.
Facility* SampleFacility(const std::string& templatePath, bool locked);

// The facilities' windows and unlock sign as the facilities ask them (FacilityWindowsPort): open the
// window that fits a facility (the popup manager picks the template by its key), the open window,
// its browse buttons and hand-over close, and the HUD's unlock sign. The game installs it.
class FacilityPopupWindows final : public FacilityWindows {
public:
    void OpenFacilityPopup(Facility* facility) override;
    Popup* CurrentFacilityPopup() override;
    Facility* CurrentFacilityPopupFacility() override;
    void EnableChangeFacilityButton(Popup* popup, bool enable) override;
    void CloseWithKeepFocus(Popup* popup) override;
    void ShowUnlockFacilityUI(Facility* facility) override;
    void HideUnlockFacilityUI() override;
    void FadeUnlockFacilityUI(float alpha, float seconds) override;
};
