#pragma once
// The facilities' windows, unlock sign and tap guards for tests: a slot a test fills answers; an
// empty one answers as the game does (the real facility windows and sign; no cat window, no editor).
// TestFacilityLinks() puts one recorder behind both ports and hands it back.
#include <functional>
#include <memory>

#include "facilities/facility_links.h"
#include "facilities/facility_popups.h"

struct FacilityLinksRecorder final : FacilityWindows, FacilityTapGuards {
    std::function<void(Facility*)> openFacilityPopup;
    std::function<Popup*()> currentFacilityPopup;
    std::function<Facility*()> currentFacilityPopupFacility;
    std::function<void(Popup*, bool enable)> enableChangeFacilityButton;
    std::function<void(Popup*)> closeWithKeepFocus;
    std::function<void(Facility*)> showUnlockFacilityUI;
    std::function<void()> hideUnlockFacilityUI;
    std::function<void(float alpha, float seconds)> fadeUnlockFacilityUI;
    std::function<bool()> isCatPopupOpen;
    std::function<bool()> decoEditPreventTouch;
    FacilityPopupWindows game;

    void OpenFacilityPopup(Facility* facility) override {
        if (openFacilityPopup)
            openFacilityPopup(facility);
        else
            game.OpenFacilityPopup(facility);
    }
    Popup* CurrentFacilityPopup() override {
        return currentFacilityPopup ? currentFacilityPopup() : game.CurrentFacilityPopup();
    }
    Facility* CurrentFacilityPopupFacility() override {
        return currentFacilityPopupFacility ? currentFacilityPopupFacility() : game.CurrentFacilityPopupFacility();
    }
    void EnableChangeFacilityButton(Popup* popup, bool enable) override {
        if (enableChangeFacilityButton)
            enableChangeFacilityButton(popup, enable);
        else
            game.EnableChangeFacilityButton(popup, enable);
    }
    void CloseWithKeepFocus(Popup* popup) override {
        if (closeWithKeepFocus)
            closeWithKeepFocus(popup);
        else
            game.CloseWithKeepFocus(popup);
    }
    void ShowUnlockFacilityUI(Facility* facility) override {
        if (showUnlockFacilityUI)
            showUnlockFacilityUI(facility);
        else
            game.ShowUnlockFacilityUI(facility);
    }
    void HideUnlockFacilityUI() override {
        if (hideUnlockFacilityUI)
            hideUnlockFacilityUI();
        else
            game.HideUnlockFacilityUI();
    }
    void FadeUnlockFacilityUI(float alpha, float seconds) override {
        if (fadeUnlockFacilityUI)
            fadeUnlockFacilityUI(alpha, seconds);
        else
            game.FadeUnlockFacilityUI(alpha, seconds);
    }
    bool IsCatPopupOpen() override { return isCatPopupOpen && isCatPopupOpen(); }
    bool DecoEditPreventTouch() override { return decoEditPreventTouch && decoEditPreventTouch(); }
};

// The recorder behind the facilities' windows and tap guards: the one installed, or a new one.
inline FacilityLinksRecorder& TestFacilityLinks() {
    if (auto* installed = dynamic_cast<FacilityLinksRecorder*>(&FacilityWindowsPort::Get())) return *installed;
    auto recorder = std::make_shared<FacilityLinksRecorder>();
    FacilityWindowsPort::Install(recorder);
    FacilityTapGuardsPort::Install(recorder);
    return *recorder;
}
