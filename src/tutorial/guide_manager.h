#pragma once
// GuideManager: the guides that take the player, on request from a daily quest's guide button, to
// where the quest's goal is met and point at the control to use. Three goals have a guide: watching
// a rewarded ad (a boat visit at the marina to shorten, the shop's free box or a resource search to
// shorten), sharing a screenshot (a resident cat's window and its photo button) and a cat visit (an
// idle berth at the marina). A guide opens its window itself and ends when the player leaves that
// window or has done the action. The manager remembers which guide was asked for last; the quests
// set it back to none when the goal it serves is reached. Nothing of it is saved.
//
// A scene manager of the main scene. Several guides may run at once (each press of a guide button
// starts one); they share the end request and the pointers.
#include <string>
#include <vector>

#include "foundation/game_enums.h"
#include "foundation/port.h"
#include "foundation/singleton.h"
#include "foundation/widgets.h"
#include "platform/core/routine.h"

namespace engine {
class GameObject;
}
class MarinaFacilityPopup;
class MarinaSlotItem;

// What the guides point with: a pulsing circle and a finger on a control of a window (the
// tutorial's highlighter). The null object points at nothing: a guide still opens its window and
// waits for the player.
struct GuidePointer {
    virtual ~GuidePointer() = default;
    virtual void CircleAndFinger(engine::GameObject* target) = 0;
    virtual void Clear() = 0;
};

struct NullGuidePointer final : GuidePointer {
    void CircleAndFinger(engine::GameObject*) override {}
    void Clear() override {}
};
using GuidePointerPort = Port<GuidePointer, NullGuidePointer>;

// The guides whose windows belong to features that come later: the shop's free box, the resource
// search and the cat window's photo button. The null object has none of them: the ad guide then
// offers only what the marina can show, and the screenshot guide points at nothing.
struct GuideWindows {
    virtual ~GuideWindows() = default;
    // The shop can run the free box guide (the shop opened at its lucky boxes, the free box pointed
    // at until the shop closes or the box is taken).
    virtual bool CanGuideFreeBox() = 0;
    virtual void StartFreeBoxGuide() = 0;
    // The resource search window can run the ad guide of an ongoing search.
    virtual bool CanGuideResourceSearch() = 0;
    virtual void StartResourceSearchGuide() = 0;
    // The photo button of the open cat window's title bar; nothing when there is none.
    virtual engine::GameObject* CatInfoScreenshotButton() = 0;
};

struct NullGuideWindows final : GuideWindows {
    bool CanGuideFreeBox() override { return false; }
    void StartFreeBoxGuide() override {}
    bool CanGuideResourceSearch() override { return false; }
    void StartResourceSearchGuide() override {}
    engine::GameObject* CatInfoScreenshotButton() override { return nullptr; }
};
using GuideWindowsPort = Port<GuideWindows, NullGuideWindows>;

class GuideManager : public Singleton<GuideManager> {
public:
    // The main quest after which the resource search's ad offer counts.
    inline static const std::string ResourceSearchQuestId = "search_decoItem";
    // The watch-ad offers: the shop's free box, a marina visit, a resource search.
    inline static const std::string OfferFreeBox = "s";
    inline static const std::string OfferMarina = "m";
    inline static const std::string OfferResourceSearch = "r";
    // How long a guide waits for a window it asked for before it gives up.
    static constexpr float WindowWaitSeconds = 3.0f;

    // The guide asked for last; none when the scene starts.
    GuideType currentGuideType = GuideType::none;
    // The guide's action was done: the marina and cat visit guides end at their next frame.
    bool shouldEndGuide = false;

    GuideType GetGuideType() const { return currentGuideType; }
    void SetGuideType(GuideType guideType) { currentGuideType = guideType; }
    // The guide that leads to a goal: watchAd, shareScreenshot and catVisit have one.
    static GuideType Goal2Guide(GoalType goalType);
    // The guide shown is the one of this goal (also true for a goal without a guide while none is).
    bool IsCurrentGuideType(GoalType type) const;
    // The guide type now, none when the scene has no guide manager.
    static GuideType CurrentGuideType();

    // ---- starting guides ----
    // watchAd: one of the open watch-ad offers; shareScreenshot and catVisit: their guides; none:
    // nothing. A new guide clears an end request left from before.
    void StartGuide(GuideType guideType);
    void StartGuideWatchAd();
    // The watch-ad offers open now, in their order.
    static std::vector<std::string> WatchAdOffers();
    // One offer: a whole number 0..99 drawn for each, a stable sort on it, the first. Empty for none.
    static std::string DrawWatchAdOffer(const std::vector<std::string>& offers);

    // ---- the end requests ----
    // Some guide was asked for: its action was done.
    void GuideComplete();
    // A cat visit was confirmed at the marina (any guide ends, the ad guide too).
    void GuideCompleteCatVisit();
    // An ad shortened a marina visit or a resource search: the ad guide ends.
    void GuideCompleteWatchAd();

    // ---- the guides (routines, not started) ----
    engine::Routine GuideWatchAdMarina();
    engine::Routine StartGuideCatVisit();
    engine::Routine StartGuideShareScreenshot();
    // The resource search window opened and the skip of its first running slot pointed at, until
    // the window closes or an ad shortened the search (guide_resource_search.cpp).
    engine::Routine GuideWatchAdResource();
    // The free box's guide (guide_free_box.cpp): the shop opened at its lucky boxes and the free box
    // pointed at until the shop closes or the box is taken.
    engine::Routine GuideWatchAdFreeChuru();
    // The control that guide points at: the first active "AdBtn" of a row whose search runs, else
    // its "actionBtn".
    static engine::GameObject* ResourceSearchAdTarget();

    // The marina window on screen, or nothing.
    static MarinaFacilityPopup* OpenMarinaWindow();
    // The control a marina guide points at: the first active ad (skip) button of a row whose visit
    // is under way, else the first active visit button (the ad guide); the cat visit guide looks the
    // other way round, on rows whose berth is idle.
    static engine::GameObject* MarinaAdTarget(MarinaFacilityPopup& window);
    static engine::GameObject* MarinaVisitTarget(MarinaFacilityPopup& window);

private:
    // Focuses the camera on the marina and opens its window.
    static bool ShowMarina();
    void PointAt(engine::GameObject* target);
    void EndPointing();
};
