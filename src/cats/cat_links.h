#pragma once
// CatLinks: what a live cat asks of services built elsewhere, grouped by service: the cat windows,
// petting, costumes, the tutorial, decorations and the HUD. The composition root installs the owners'
// implementation; until then every call reaches NullCatLinks, which answers nothing (no window,
// false, zero) so the cat goes on without that step.
#include <string>

#include "foundation/port.h"

class Cat;

struct CatLinks {
    virtual ~CatLinks() = default;

    // ---- cat windows (the cat detail window and the costume window) ----
    // Opens the cat's detail window (not searching).
    virtual void OpenCatInfoPopup(Cat& cat) = 0;
    // The cat of the open detail window, or nothing.
    virtual Cat* CatInfoPopupCat() = 0;
    // Closes the open detail window keeping the camera's focus and opens it for `cat`.
    virtual void ReopenCatInfoPopup(Cat& cat) = 0;
    virtual bool IsCatCostumePopupOpen() = 0;
    // Closes the open costume window keeping the focus and opens it for `cat`.
    virtual void ReopenCatCostumePopup(Cat& cat) = 0;
    // A facility window is open; closing it keeps the focus.
    virtual bool IsFacilityPopupOpen() = 0;
    virtual void CloseFacilityPopupKeepFocus() = 0;

    // ---- petting ----
    // The cat is being petted (its action is the petting one).
    virtual bool IsBeingPetted(const Cat& cat) = 0;
    // A tap on the focused cat while its window is open: petting, when the cat lets it.
    virtual void TryInteraction(Cat& cat) = 0;
    // The cat's petting is set up for its behaviour (when the behaviour is set up).
    virtual void InitInteraction(Cat& cat) = 0;
    // The cat neither refuses nor sulks and its rub cool-down is over.
    virtual bool IsInteractionReady(const Cat& cat) = 0;

    // ---- costumes ----
    // Puts on the parts the cat's record wears.
    virtual void InitCostume(Cat& cat) = 0;

    // ---- tutorial ----
    virtual bool IsMiniTutorial() = 0;
    // The tutorial cat has used its first facility (the facility step waits for it).
    virtual void SetFirstTimeUsedFacility() = 0;
    // Whether it has: until then the tutorial cat's first seat lasts until the tutorial ends it.
    virtual bool FirstTimeUsedFacility() = 0;
    // The tutorial cat has landed and reached the entry point (the cat visit step waits for it).
    virtual void SetFirstTimeArrived() = 0;

    // ---- decorations ----
    // The placement editor holds world taps.
    virtual bool DecoEditPreventTouch() = 0;
    // The placement editor holds an object.
    virtual bool IsFloatingEditOn() = 0;
    // The resource search slot of the cat's kind starts again once its rewards are taken.
    virtual void ResetResourceSearchSlot(const std::string& catKey) = 0;

    // ---- HUD ----
    virtual bool IsScreenshotMode() = 0;
};

struct NullCatLinks : CatLinks {
    void OpenCatInfoPopup(Cat&) override {}
    Cat* CatInfoPopupCat() override { return nullptr; }
    void ReopenCatInfoPopup(Cat&) override {}
    bool IsCatCostumePopupOpen() override { return false; }
    void ReopenCatCostumePopup(Cat&) override {}
    bool IsFacilityPopupOpen() override { return false; }
    void CloseFacilityPopupKeepFocus() override {}
    bool IsBeingPetted(const Cat&) override { return false; }
    void TryInteraction(Cat&) override {}
    void InitInteraction(Cat&) override {}
    bool IsInteractionReady(const Cat&) override { return true; }
    void InitCostume(Cat&) override {}
    bool IsMiniTutorial() override { return false; }
    void SetFirstTimeUsedFacility() override {}
    bool FirstTimeUsedFacility() override { return false; }
    void SetFirstTimeArrived() override {}
    bool DecoEditPreventTouch() override { return false; }
    bool IsFloatingEditOn() override { return false; }
    void ResetResourceSearchSlot(const std::string&) override {}
    bool IsScreenshotMode() override { return false; }
};

using CatLinksPort = Port<CatLinks, NullCatLinks>;
