// The popup manager's facility window openers.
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

bool PopupManager::IsFacilityPopupOpen() const {
    return static_cast<bool>(CurrentFacilityPopup);
}

bool PopupManager::IsFacilityUnlockPopupOpen() const {
    return static_cast<bool>(CurrentFacilityUnlockPopup);
}

std::string PopupManager::FacilityPopupTemplate(const std::string& facilityKey) const {
    std::string path = NormalFacilityPopupPrefab;
    if (facilityKey == "catHouse")
        path = CatHouseFaciltyPopupPrefab;
    else if (facilityKey == "marina")
        path = MarinaFaciltyPopupPrefab;
    else if (facilityKey == "ship01" || facilityKey == "ship02")
        path = ShipFaciltyPopupPrefab;
    else if (facilityKey == "atelier")
        path = decoSetPopupPrefab;
    // A kind whose own window is not in the game yet shows the ordinary one.
    if (!Resources::Exists(path)) path = NormalFacilityPopupPrefab;
    return path;
}

FacilityBasePopup* PopupManager::OpenFacilityPopup(Facility* facility) {
    if (!facility || !facility->data) return nullptr;
    RegisterFacilityPopupTemplates();
    HudPort::Get().ShowUI(false, 1.0f, false, false);
    auto* popup = CreatePopupAs<FacilityBasePopup>(FacilityPopupTemplate(facility->data->key));
    if (!popup) return nullptr;
    popup->Show(facility);
    Record(CurrentFacilityPopup, popup);
    return popup;
}

FacilityUnlockPopup* PopupManager::OpenFacilityUnlockPopup(Facility* facility) {
    RegisterFacilityPopupTemplates();
    auto* popup = CreatePopupAs<FacilityUnlockPopup>(FacilityUnlockPopupPrefab);
    if (!popup) return nullptr;
    popup->Show(facility);
    Record(CurrentFacilityUnlockPopup, popup);
    return popup;
}

Popup* PopupManager::OpenSpecialAddOnInfoPopup() {
    RegisterFacilityPopupTemplates();
    Popup* popup = CreatePopup(SpecialAddOnInfoPopupPrefab);
    if (popup) popup->Show();
    return popup;
}

// ---- the facility windows as the facilities ask them --------------------------------------------

void FacilityPopupWindows::OpenFacilityPopup(Facility* facility) {
    if (PopupManager* popups = PopupManager::Instance()) popups->OpenFacilityPopup(facility);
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
    if (auto* window = dynamic_cast<FacilityBasePopup*>(popup)) window->EnableChangeFacilityButton(enable);
}

void FacilityPopupWindows::CloseWithKeepFocus(Popup* popup) {
    if (auto* window = dynamic_cast<FacilityBasePopup*>(popup)) window->CloseWithKeepFocus();
}

void FacilityPopupWindows::ShowUnlockFacilityUI(Facility* facility) {
    if (UnlockFacilityUI::HasInstance()) UnlockFacilityUI::Instance()->Show(facility);
}

void FacilityPopupWindows::HideUnlockFacilityUI() {
    if (UnlockFacilityUI::HasInstance()) UnlockFacilityUI::Instance()->Hide();
}

void FacilityPopupWindows::FadeUnlockFacilityUI(float alpha, float seconds) {
    if (UnlockFacilityUI::HasInstance()) UnlockFacilityUI::Instance()->Fade(alpha, seconds);
}
