#pragma once
// What the tutorial asks of features beside it or above it: the cat's detail window, the cats'
// behaviour during the tutorial (the think loop, going to a facility), the HUD's screenshot mode and
// the windows of features still coming. Each is a port
// (foundation/port.h): declared here, implemented by its owner, installed only by game/. The null
// objects answer no window and do nothing, so a stage that needs them waits where it stands.
#include <vector>

#include "foundation/port.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine
class CatAI;
class Popup;

// The cat's detail window.
struct TutorialCatWindow {
    virtual ~TutorialCatWindow() = default;
    // The open detail window, or nothing.
    virtual Popup* CurrentCatInfoPopup() = 0;
    // The open window's invite part (its `inviteWindow`) and the rows of its invite condition list,
    // in order; nothing when no window is open.
    virtual engine::RectTransform* InviteWindow() = 0;
    virtual std::vector<engine::RectTransform*> InviteConditionRows() = 0;
};

struct NullTutorialCatWindow final : TutorialCatWindow {
    Popup* CurrentCatInfoPopup() override { return nullptr; }
    engine::RectTransform* InviteWindow() override { return nullptr; }
    std::vector<engine::RectTransform*> InviteConditionRows() override { return {}; }
};

using TutorialCatWindowPort = Port<TutorialCatWindow, NullTutorialCatWindow>;

// The tutorial cat's behaviour.
struct TutorialCatBehaviour {
    virtual ~TutorialCatBehaviour() = default;
    // The cat is in the middle of something it must finish first.
    virtual bool IsBusy(CatAI& cat) = 0;
    // Facility use on, the cat's own routines stopped; it looks for a facility and goes there.
    virtual void TutorialUseFacility(CatAI& cat) = 0;
    // Facility use off and the think loop started again.
    virtual void TutorialNotUseFacility(CatAI& cat) = 0;
    // Held, the cat stands where it is (once done with a facility) until let go.
    virtual void HoldStill(CatAI& cat, bool hold) = 0;
};

struct NullTutorialCatBehaviour final : TutorialCatBehaviour {
    bool IsBusy(CatAI&) override { return false; }
    void TutorialUseFacility(CatAI&) override {}
    void TutorialNotUseFacility(CatAI&) override {}
    void HoldStill(CatAI&, bool) override {}
};

using TutorialCatBehaviourPort = Port<TutorialCatBehaviour, NullTutorialCatBehaviour>;

// The HUD's screenshot mode as the share mini tutorial leads through it: its panel, its shutter,
// share and back buttons, and whether a picture was taken and shared.
struct TutorialScreenshot {
    virtual ~TutorialScreenshot() = default;
    // The mode's panel is on the screen.
    virtual bool IsActive() = 0;
    // A shot is being previewed.
    virtual bool IsScreenshotTaken() = 0;
    // A picture was shared (or saved) since the flag was last cleared.
    virtual bool IsShared() = 0;
    virtual void ClearShared() = 0;
    virtual engine::Transform* CameraShotButton() = 0;
    virtual engine::Transform* OtherShareButton() = 0;
    virtual engine::Transform* BackButton() = 0;
    virtual void EnableBackButton(bool enabled) = 0;
    virtual void ShowShareHelpText() = 0;
};

struct NullTutorialScreenshot final : TutorialScreenshot {
    bool IsActive() override { return false; }
    bool IsScreenshotTaken() override { return false; }
    bool IsShared() override { return false; }
    void ClearShared() override {}
    engine::Transform* CameraShotButton() override { return nullptr; }
    engine::Transform* OtherShareButton() override { return nullptr; }
    engine::Transform* BackButton() override { return nullptr; }
    void EnableBackButton(bool) override {}
    void ShowShareHelpText() override {}
};

using TutorialScreenshotPort = Port<TutorialScreenshot, NullTutorialScreenshot>;

// The windows of the features still to come: the cat's costume window, its costume trade and the
// give confirmation (the costumes), the shop, and the resource search with its cat choice. Each
// answers the open window of its kind, or nothing; the owners install it as they arrive.
struct TutorialFeatureWindows {
    virtual ~TutorialFeatureWindows() = default;
    virtual Popup* CurrentCatCostumePopup() = 0;
    virtual Popup* CurrentCatCostumeTradePopup() = 0;
    virtual Popup* CurrentGiveCostumePopup() = 0;
    virtual Popup* CurrentShopPopup() = 0;
    virtual Popup* CurrentDecoResourceSearchPopup() = 0;
    virtual Popup* CurrentResourceSearchCatSelectPopup() = 0;
};

struct NullTutorialFeatureWindows final : TutorialFeatureWindows {
    Popup* CurrentCatCostumePopup() override { return nullptr; }
    Popup* CurrentCatCostumeTradePopup() override { return nullptr; }
    Popup* CurrentGiveCostumePopup() override { return nullptr; }
    Popup* CurrentShopPopup() override { return nullptr; }
    Popup* CurrentDecoResourceSearchPopup() override { return nullptr; }
    Popup* CurrentResourceSearchCatSelectPopup() override { return nullptr; }
};

using TutorialFeatureWindowsPort = Port<TutorialFeatureWindows, NullTutorialFeatureWindows>;
