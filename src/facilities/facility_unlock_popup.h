#pragma once
// The building of facilities, one at a time in table order. The next facility to build carries a
// sign over it in the island (UnlockFacilityUI: its icon and price); tapping the sign opens the unlock
// window (FacilityUnlockPopup), which names and describes the facility, counts down the time until
// the island's earnings pay for it, and offers the build button. After a build the sign moves on to
// the next locked facility. Closing the window of two facilities is followed by a shop offer.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "foundation/popup.h"
#include "foundation/port.h"
#include "foundation/singleton.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class Facility;
class UpgradeButton;

// The sign over the next facility to build. It lives on the main HUD's canvas and follows the
// facility's label point on screen.
class UnlockFacilityUI : public Singleton<UnlockFacilityUI> {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> costText;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<Facility> facility;
    engine::Ref<engine::CanvasGroup> layerGroup;

    void Show(Facility* facility);
    void Hide();
    bool IsShown() const;
    // The sign's button action: the unlock window for the facility, then a 10-frame touch block.
    void Unlock();
    void SetInteractable(bool value);
    // Fades the sign (the camera focus fades it out and back in); interactable above half alpha.
    void Fade(float alpha, float duration);
    // The screenshot mode hides the whole sign layer (whatever the sign's own state) and shows it again.
    void SetVisibleInPicture(bool visible);

    void LateUpdate() override;

    // The sign under the HUD canvas `parent`, hidden.
    static UnlockFacilityUI* Build(engine::Transform* parent);

private:
    void FollowFacility();
};

// The shop's side of the offer after two facilities' windows. The shop is not in this game yet;
// the null object offers nothing.
struct SuggestionShop {
    virtual ~SuggestionShop() = default;
    virtual bool IsShopProductLimitReached(const std::string& productId) = 0;
    // Starts (or restarts) the product's 24-hour offer and saves.
    virtual void AddSuggestionShopItem(const std::string& productId) = 0;
    // The suggestion window for the product (with the limit check on).
    virtual void OpenSuggestionPopup(const std::string& productId) = 0;
};
struct NullSuggestionShop final : SuggestionShop {
    bool IsShopProductLimitReached(const std::string&) override { return false; }
    void AddSuggestionShopItem(const std::string&) override {}
    void OpenSuggestionPopup(const std::string&) override {}
};
using SuggestionShopPort = Port<SuggestionShop, NullSuggestionShop>;

// The unlock window.
class FacilityUnlockPopup : public ConfirmPopup {
public:

    inline static const std::string TemplatePath = "Popup/FacilityUnlockPopup";
    // The main quest the atelier waits for.
    inline static const std::string AtelierQuestId = "levelUpFacility_springRide190";

    engine::Ref<engine::Image> facilityThumbnailIcon;
    engine::Ref<engine::Text> facilityNameText;
    engine::Ref<engine::GameObject> leftTimeRoot;
    engine::Ref<engine::Text> leftTimeTitleText;
    engine::Ref<engine::Text> leftTimeText;
    engine::Ref<UpgradeButton> unlockButton;
    engine::Ref<engine::Text> facilityUnlockText;
    engine::Ref<engine::GameObject> requestQuestComplete;
    engine::Ref<Facility> facility;

    // Opens the unlock window of the facility, recorded as the current one until it closes.
    static FacilityUnlockPopup* Open(Facility* facility);
    static bool IsOpen();

    void Show(Facility* facility);
    void SetUnlockButton();
    void UpdateLeftTime();
    void OnUnlock();
    void OnClose();
    // The countdown text of a remaining time in seconds (the group is hidden from 2 days on).
    static std::string LeftTimeText(double seconds, bool* showGroup = nullptr);
    // The offer that follows the window of a facility ("" for none).
    static std::string SuggestionId(const std::string& facilityKey);
    // Whether the main quest is done: the quest manager's answer when it is there, else the save's
    // main quest chain (the tutorial complete and the quest earlier in the chain than the current one).
    static bool IsQuestCompleted(const std::string& questId);

    static void RegisterTemplate();
    using ConfirmPopup::Show;

private:
    static engine::Routine Countdown(engine::Ref<FacilityUnlockPopup> self);
    engine::RoutineHandle countdown_;
};
