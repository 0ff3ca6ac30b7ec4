#pragma once
// FacilityBasePopup: the base of every facility window (the ordinary one, the cat house, the ships,
// the marina, the atelier's set window). It shows the facility's name and icon, refreshes on every
// change of the facility while it is open, browses to the neighbouring built facility, and closes
// either leaving the camera focus (an ordinary close: the HUD comes back) or keeping it (a hand-over
// to the next window).
#include <cstdint>
#include <string>

#include "foundation/popup.h"
#include "platform/core/object.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
class Transform;
}  // namespace engine

class Facility;

class FacilityBasePopup : public Popup {
public:
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Image> facilityThumbnail;
    engine::Ref<engine::Button> moveLeftBtn;
    engine::Ref<engine::Button> moveRightBtn;
    engine::Ref<Facility> facility;
    engine::Ref<engine::CanvasGroup> mainCanvasGroup;
    engine::Ref<engine::Transform> mainPannelTrans;
    float mainPannelPositionY = 0;

    Facility* GetFacility() const;

    // The template of a facility's window, by its key: the cat house, the marina, the ships and the
    // atelier have their own; every other key (and a kind whose window is not in the game yet) the
    // ordinary facility window (the popup manager names the paths; none without it).
    static std::string TemplateFor(const std::string& facilityKey);
    // Hides the HUD (1 s), opens the facility's window and records it as the popup manager's
    // current facility window until it closes.
    static FacilityBasePopup* Open(Facility* facility);
    static bool IsOpen();

    virtual void Show(Facility* facility);
    virtual void OnClose(bool exitFocus);
    virtual void UpdateDisplay() {}
    void OnCloseWithExitFocus() { OnClose(true); }
    void OnCloseWithKeepFocus() { OnClose(false); }
    // Closes for a hand-over: the camera stays focused.
    void CloseWithKeepFocus();

    void MoveLeft();
    void MoveRight();
    Facility* GetNextFacility(int increment) const;
    void OpenFacility(Facility* nextFacility);
    void InitFacilityChangeButtons();
    void EnableChangeFacilityButton(bool enabled);
    // Shows the same window again for another facility, without closing it.
    void Change(Facility* facility);

    using Popup::Show;

protected:
    void OnCreated() override;
    void Subscribe();
    void Unsubscribe();
    void OnDestroy() override;

private:
    void Browse(int increment);
    uint64_t upgradeSubscription_ = 0;
    bool exitFocusOnClose_ = true;
};
