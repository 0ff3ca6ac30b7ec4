// The facility windows' openers.
#include "facilities/facility_popups.h"

#include "facilities/facility.h"
#include "facilities/facility_base_popup.h"
#include "facilities/facility_links.h"
#include "facilities/facility_unlock_popup.h"
#include "facilities/normal_facility_popup.h"
#include "foundation/hud_port.h"
#include "foundation/popup_manager.h"
#include "platform/core/core.h"

using namespace engine;

namespace {
// Asks for the instance only when there is one, so a scene without a popup manager gives null here
// and the openers below return without doing anything.
PopupManager* Popups() {
    return PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
}
}  // namespace

bool FacilityBasePopup::IsOpen() {
    PopupManager* popups = Popups();
    return popups && popups->CurrentFacilityPopup;
}

bool FacilityUnlockPopup::IsOpen() {
    PopupManager* popups = Popups();
    return popups && popups->CurrentFacilityUnlockPopup;
}

// Starts from the ordinary window and replaces it for the keys with a kind of their own: "ship01"
// and "ship02" share one, and an unlisted key such as "fishingSpot" keeps the ordinary path. The
// existence check comes last so that it covers every branch.
std::string FacilityBasePopup::TemplateFor(const std::string& facilityKey) {
    // The paths the popup manager names for each kind; none without a popup manager.
    PopupManager* paths = Popups();
    if (!paths) return {};
    std::string path = paths->NormalFacilityPopupPrefab;
    if (facilityKey == "catHouse")
        path = paths->CatHouseFaciltyPopupPrefab;
    else if (facilityKey == "marina")
        path = paths->MarinaFaciltyPopupPrefab;
    else if (facilityKey == "ship01" || facilityKey == "ship02")
        path = paths->ShipFaciltyPopupPrefab;
    else if (facilityKey == "atelier")
        path = paths->decoSetPopupPrefab;
    // A kind whose own window is not in the game yet shows the ordinary one.
    if (!Resources::Exists(path)) path = paths->NormalFacilityPopupPrefab;
    return path;
}

FacilityBasePopup* FacilityBasePopup::Open(Facility* facility) {
    PopupManager* popups = Popups();
    if (!popups || !facility || !facility->data) return nullptr;
    // Has to come before TemplateFor and CreatePopupAs: the first checks which templates exist and
    // the second builds from one.
    RegisterFacilityPopupTemplates();
    HudPort::Get().ShowUI(false, 1.0f, false, false);
    auto* popup = popups->CreatePopupAs<FacilityBasePopup>(TemplateFor(facility->data->key));
    if (!popup) return nullptr;
    popup->Show(facility);
    // The window is recorded after Show, so code running inside Show can't rely on
    // CurrentFacilityPopup being the new window yet. IsOpen and the port methods below read this
    // record.
    popups->Record(popups->CurrentFacilityPopup, popup);
    return popup;
}

// All facilities share one template here, so the key is not looked at. The window has a record of
// its own, apart from the facility window's, and the HUD is left as it is.
FacilityUnlockPopup* FacilityUnlockPopup::Open(Facility* facility) {
    PopupManager* popups = Popups();
    if (!popups) return nullptr;
    RegisterFacilityPopupTemplates();
    auto* popup = popups->CreatePopupAs<FacilityUnlockPopup>(TemplatePath);
    if (!popup) return nullptr;
    popup->Show(facility);
    popups->Record(popups->CurrentFacilityUnlockPopup, popup);
    return popup;
}

// This window is not recorded: while it is up, CurrentFacilityPopup still names the facility
// window it was opened from.
SpecialAddOnInfoPopup* SpecialAddOnInfoPopup::Open() {
    PopupManager* popups = Popups();
    if (!popups) return nullptr;
    RegisterFacilityPopupTemplates();
    auto* popup = popups->CreatePopupAs<SpecialAddOnInfoPopup>(TemplatePath);
    if (popup) popup->Show();
    return popup;
}

// ---- the facility windows as the facilities ask them --------------------------------------------

void FacilityPopupWindows::OpenFacilityPopup(Facility* facility) {
    FacilityBasePopup::Open(facility);
}

Popup* FacilityPopupWindows::CurrentFacilityPopup() {
    return PopupManager::HasInstance() ? PopupManager::Instance()->CurrentFacilityPopup.get() : nullptr;
}

Facility* FacilityPopupWindows::CurrentFacilityPopupFacility() {
    if (!PopupManager::HasInstance()) return nullptr;
    FacilityBasePopup* popup = PopupManager::Instance()->CurrentFacilityPopup.get();
    return popup ? popup->GetFacility() : nullptr;
}

void FacilityPopupWindows::EnableChangeFacilityButton(Popup* popup, bool enable) {
    // The port hands windows around as plain Popup pointers. The cast picks out facility windows,
    // and null or any other kind of popup is ignored.
    if (auto* window = dynamic_cast<FacilityBasePopup*>(popup)) window->EnableChangeFacilityButton(enable);
}

void FacilityPopupWindows::CloseWithKeepFocus(Popup* popup) {
    if (auto* window = dynamic_cast<FacilityBasePopup*>(popup)) window->CloseWithKeepFocus();
}

void FacilityPopupWindows::ShowUnlockFacilityUI(Facility* facility) {
    // Without an unlock sign in the scene the call is dropped, not kept for later, so a sign
    // created afterwards has to be asked again. Hiding and fading behave the same way.
    if (UnlockFacilityUI::HasInstance()) UnlockFacilityUI::Instance()->Show(facility);
}

void FacilityPopupWindows::HideUnlockFacilityUI() {
    if (UnlockFacilityUI::HasInstance()) UnlockFacilityUI::Instance()->Hide();
}

void FacilityPopupWindows::FadeUnlockFacilityUI(float alpha, float seconds) {
    if (UnlockFacilityUI::HasInstance()) UnlockFacilityUI::Instance()->Fade(alpha, seconds);
}
