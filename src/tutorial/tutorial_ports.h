#pragma once
// What the tutorial asks of features beside it that are still coming: the cat's detail window and
// the cats' behaviour during the tutorial (the think loop, going to a facility). Each is a port
// (foundation/port.h): declared here, implemented by its owner, installed only by game/. The null
// objects answer no window and do nothing, so a stage that needs them waits where it stands.
#include <vector>

#include "foundation/port.h"

namespace engine {
class RectTransform;
}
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
