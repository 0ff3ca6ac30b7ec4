#pragma once
// What the world camera and its sequences need of managers built elsewhere (the HUD, facilities,
// cats, boats, the tutorial's highlighter, the logo). Each owner installs its slot at start-up; an
// empty slot means the manager is not in the game yet and the step is skipped.
#include <functional>

#include "platform/core/static_state.h"

namespace engine {
class Transform;
}

struct CameraLinks {
    // FacilityManager: fades the world sign of the next unlockable facility.
    std::function<void(float alpha, float seconds)> fadeUnlockFacilityUI;
    // CatManager: some cat of the scene (the fallback target of a glide), the spine bone a followed
    // cat is tracked by (nothing when the cat does not follow its bone), the live cats.
    std::function<engine::Transform*()> anyCat;
    std::function<engine::Transform*(engine::Transform* cat)> catSpineBone;
    std::function<int()> catCount;
    std::function<engine::Transform*(int index)> catAt;
    // BoatManager: the last boat of `allBoats`, nothing when there is none.
    std::function<engine::Transform*()> lastBoat;
    // FacilityManager: the marina and the atelier; the atelier's figures back to "Idle" and its
    // working effect stopped.
    std::function<engine::Transform*()> marina;
    std::function<engine::Transform*()> atelier;
    std::function<void()> stopAtelierWork;
    // MainUI.
    std::function<void(bool visible, float time, bool includeTopUI, bool force)> showUI;
    std::function<void(bool visible, float time)> showTopUI;
    std::function<void(bool visible)> showCanvasOverlay;
    std::function<void()> showSkipButton;
    std::function<void()> hideSkipButton;
    std::function<void(std::function<void()> action)> setSkipButtonEvent;
    // Tutorial: the highlighter stopped, the first-invite flag set.
    std::function<void()> highlighterStopAll;
    std::function<void()> setFirstTimeInviteEvent;
    // LogoManager.HideWhiteSpace.
    std::function<void()> hideLogoWhiteSpace;

    static CameraLinks& Get() {
        static engine::EngineStatic<CameraLinks> links;
        return *links;
    }
};

// Calls a link when it is installed.
template <class F, class... A>
void CallLink(const F& link, A&&... args) {
    if (link) link(std::forward<A>(args)...);
}
