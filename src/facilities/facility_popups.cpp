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
#include "platform/core/static_state.h"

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

void InstallFacilityPopupLinks() {
    // Once per engine: the marina's links wrap these, and a second install would drop the wrapper.
    struct Installed {
        bool done = false;
    };
    static EngineStatic<Installed> installed;
    if (installed->done) return;
    installed->done = true;
    FacilityLinks& l = FacilityLinks::Get();
    // The facilities with windows of their own (the cat house, the marina, the ships, the atelier)
    // keep the opener already installed for them; every other facility gets the ordinary window.
    auto previous = l.openFacilityPopup;
    l.openFacilityPopup = [previous](Facility* facility) {
        const std::string key = facility && facility->data ? facility->data->key : std::string();
        const bool ownWindow =
            key == "catHouse" || key == "marina" || key == "ship01" || key == "ship02" || key == "atelier";
        if (ownWindow && previous) {
            previous(facility);
            return;
        }
        if (PopupManager* popups = PopupManager::Instance()) popups->OpenFacilityPopup(facility);
    };
    l.currentFacilityPopup = []() -> Popup* {
        return PopupManager::HasInstance() ? PopupManager::Instance()->CurrentFacilityPopup.get() : nullptr;
    };
    l.currentFacilityPopupFacility = []() -> Facility* {
        if (!PopupManager::HasInstance()) return nullptr;
        FacilityBasePopup* popup = PopupManager::Instance()->CurrentFacilityPopup.get();
        return popup ? popup->GetFacility() : nullptr;
    };
    l.enableChangeFacilityButton = [](Popup* popup, bool enable) {
        if (auto* window = dynamic_cast<FacilityBasePopup*>(popup))
            window->EnableChangeFacilityButton(enable);
    };
    l.closeWithKeepFocus = [](Popup* popup) {
        if (auto* window = dynamic_cast<FacilityBasePopup*>(popup)) window->CloseWithKeepFocus();
    };
    // A sign slot a test filled before is left as it is.
    if (!l.showUnlockFacilityUI)
        l.showUnlockFacilityUI = [](Facility* facility) {
            if (UnlockFacilityUI::HasInstance()) UnlockFacilityUI::Instance()->Show(facility);
        };
    if (!l.hideUnlockFacilityUI)
        l.hideUnlockFacilityUI = [] {
            if (UnlockFacilityUI::HasInstance()) UnlockFacilityUI::Instance()->Hide();
        };
    l.fadeUnlockFacilityUI = [](float alpha, float seconds) {
        if (UnlockFacilityUI::HasInstance()) UnlockFacilityUI::Instance()->Fade(alpha, seconds);
    };
}
