#include "world/camera_event.h"

#include "foundation/hud_port.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "world/logo_manager.h"
#include "world/world_ports.h"

using namespace engine;

void CameraEvent::Awake() {
    // The overlay is drawn under every other screen canvas, so the HUD stays above the world's fade.
    GameObject* canvasGo = GameObject::CreateWith<RectTransform>("CameraEventOverlay");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->sortingOrder = -1000;
    GameObject* imageGo = GameObject::CreateWith<RectTransform>("Overlay", canvasGo->transform());
    // The cast holds because the object was created with a RectTransform as its transform.
    auto* rt = static_cast<RectTransform*>(imageGo->transform());
    // Anchors at opposite corners with no extra size stretch the image over the whole canvas at
    // any resolution.
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    rt->set_sizeDelta({0, 0});
    auto* image = imageGo->AddComponent<Image>();
    // The image covers the whole screen, so as a raycast target it would take taps meant for what
    // lies under it.
    image->raycastTarget = false;
    overlay_ = Ref<Image>(image);
    // Applies the setting at once, so the new image does not wait for the first LateUpdate to get
    // its colour and active state.
    LateUpdate();
}

// `setting` is the only source of the overlay's look. The colour is written every frame to show a
// running tween, while the object is switched only when its state differs.
void CameraEvent::LateUpdate() {
    if (Image* image = overlay_.get()) {
        image->set_color(setting.overlayColor);
        if (image->gameObject()->activeSelf() != setting.colorOverlay)
            image->gameObject()->SetActive(setting.colorOverlay);
    }
}

void CameraEvent::Init() {
    // Without a controller `cam` becomes empty, but the three camera references keep what they
    // held before.
    cam = Ref<CameraController>(CameraController::HasInstance() ? CameraController::Instance() : nullptr);
    if (CameraController* c = cam.get()) {
        normalCam = c->normalCam;
        focusCam = c->focusCam;
        eventCam = c->eventCam;
    }
    setting.colorOverlay = false;
    LateUpdate();
}

// ---------------------------------------------------------------------------------------------
// Fades.

Routine CameraEvent::Fade(Color start, Color end, float duration) {
    DOTween::Kill(this);  // a fade replaces the one running
    // The start colour goes in before the tween is created, because the tween reads its starting
    // value through the getter.
    setting.colorOverlay = true;
    setting.overlayColor = start;
    DOTween::To(
        this, [this] { return setting.overlayColor; }, [this](Color c) { setting.overlayColor = c; }, end,
        duration);
    // The routine waits on the clock, not on the tween, and then hides the overlay. This holds
    // after a fade to black too: the screen stays black only if another fade sets the flag again
    // before the next LateUpdate, so a fade in has to follow directly.
    co_await WaitForSeconds{duration};
    setting.colorOverlay = false;
}

// In and out refer to the picture, not the overlay: fading in takes the overlay from black to
// clear.
Routine CameraEvent::FadeIn(float duration) {
    return Fade(black, clear, duration);
}
Routine CameraEvent::FadeOut(float duration) {
    return Fade(clear, black, duration);
}

void CameraEvent::ResetFade() {
    // Unlike the Kill in Fade, this is not limited to tweens of this object, so running camera
    // moves and other tweens end as well.
    DOTween::KillAll();
    setting.colorOverlay = true;
    setting.overlayColor = clear;
}

// ---------------------------------------------------------------------------------------------
// Helpers.

void CameraEvent::PlaceEventCam(glm::vec3 position, glm::vec3 eulerDegrees) {
    if (VirtualCamera* e = eventCam.get()) {
        e->transform()->set_position(position);
        e->transform()->set_eulerAngles(eulerDegrees);
    }
}

// One target serves for both aiming and following. Null releases both, which sequences do before
// they give the view back.
void CameraEvent::FollowWithEventCam(Transform* target) {
    if (VirtualCamera* e = eventCam.get()) {
        e->set_LookAt(target);
        e->set_Follow(target);
    }
}

void CameraEvent::SetSkip(std::function<void()> action) {
    HudPort::Get().ShowCameraEventSkipButton(true);
    HudPort::Get().SetCameraEventSkipButtonEvent(std::move(action));
}

// The counterpart of SetSkip, called at the end of a skippable sequence and by the skip itself.
// The empty function also drops the references and callbacks that the old action captured.
void CameraEvent::ClearSkip() {
    HudPort::Get().ShowCameraEventSkipButton(false);
    HudPort::Get().SetCameraEventSkipButtonEvent(std::function<void()>());
}

// Prepares the opening state for LogoStart: the top view's pose, no shake and a wide lens of 80.
// LogoStart then narrows the lens to 35 and turns the shake back on. Without a top view the pose
// stays as it is, but the lens and shake are still set.
void CameraEvent::SetEventCamBeforeLogoStart() {
    VirtualCamera* e = eventCam.get();
    VirtualCamera* n = normalCam.get();
    if (!e) return;
    if (n) {
        e->transform()->set_position(n->transform()->position());
        e->transform()->set_rotation(n->transform()->rotation());
    }
    e->noise.amplitudeGain = 0.0f;
    e->fieldOfView = 80.0f;
}

// ---------------------------------------------------------------------------------------------
// Sequences.

Routine CameraEvent::InviteEventStart() {
    if (VirtualCamera* e = eventCam.get(); e && normalCam) {
        e->transform()->set_position(normalCam->transform()->position());
        e->transform()->set_rotation(normalCam->transform()->rotation());
    }
    Routine fadeOut = FadeOut(1.5f);
    co_await fadeOut;
    // The other two cameras are switched off after the fade out, so the cut to the cat house is
    // hidden. This routine leaves them off; InviteEventEnd gives the view back.
    if (normalCam) normalCam->set_enabled(false);
    if (focusCam) focusCam->set_enabled(false);
    PlaceEventCam(catHouseCamPosition, catHouseCamRotation);
    Routine fadeIn = FadeIn(1.5f);
    co_await fadeIn;
}

Routine CameraEvent::InviteEventEnd() {
    if (CameraController* c = cam.get()) c->ExitEvent(CameraController::CameraMode::normal);
    if (!Progress::IsTutorialComplete(TutorialProgress::NameEdit)) {
        Log::Warning("!!!firstTimeInviteEvent!!!");
        TutorialGuidePort::Get().SetFirstTimeInviteEvent();
    } else if (Progress::IsTutorialComplete(TutorialProgress::Complete)) {
        if (onInviteEnd) onInviteEnd();
    }
    co_await NextFrame{};
}

// The cat is passed as a Ref by value, so the routine keeps its own copy through the waits and can
// notice that the cat is gone.
Routine CameraEvent::FirstVisitEvent(Ref<GameObject> targetCat) {
    co_await WaitUntil([] { return PlayData::isDataLoadedSuccesful() && !PlayData::isSaveRestricted(); });
    // Fetches the cameras again after a wait of unknown length. It also hides the overlay, which
    // the fade in below brings back in black.
    Init();
    FollowWithEventCam(targetCat ? targetCat->transform() : nullptr);
    PlaceEventCam(catVisitCamPosition, catVisitCamRotation);
    Routine fadeIn = FadeIn(1.0f);
    co_await fadeIn;
    co_await WaitForSeconds{10.0f};
    // The animator is on only for the last 6 of about 17 seconds (1 + 10 + 6). It is switched off
    // again before the view is given back.
    if (Animator* a = animator.get()) {
        a->set_enabled(true);
        a->Play("introCameraAni");
    }
    co_await WaitForSeconds{6.0f};
    if (Animator* a = animator.get()) a->set_enabled(false);
    FollowWithEventCam(nullptr);
    if (CameraController* c = cam.get()) {
        c->onEventSequence = false;
        c->ExitEvent(CameraController::CameraMode::normal);
    }
}

Routine CameraEvent::VisitEvent(Ref<GameObject> targetCat) {
    Routine fadeOut = FadeOut(1.0f);
    co_await fadeOut;
    // The HUD may hold the action longer than this object lives, so it captures a Ref and does
    // nothing once that is empty.
    Ref<CameraEvent> self(this);
    SetSkip([self] {
        if (CameraEvent* e = self.get()) {
            e->SkipCameraEvent(CameraController::CameraMode::normal, IslandFacilitiesPort::Get().Marina(),
                               false, nullptr);
        }
    });
    // Target and pose are set after the fade out has finished and before the fade in starts, to
    // keep the jump out of sight.
    FollowWithEventCam(targetCat ? targetCat->transform() : nullptr);
    PlaceEventCam(catVisitCamPosition, catVisitCamRotation);
    HudPort::Get().ShowUI(false, 1.0f, true, false);
    Routine fadeIn = FadeIn(1.0f);
    co_await fadeIn;
    co_await WaitForSeconds{8.0f};
    FollowWithEventCam(nullptr);
    HudPort::Get().ShowUI(true, 1.0f, true, false);
    HudPort::Get().ShowCanvasOverlay(true);
    if (CameraController* c = cam.get()) {
        c->onEventSequence = false;
        c->ExitEvent(CameraController::CameraMode::normal);
    }
    ClearSkip();
}

Routine CameraEvent::DecoCraftEvent(float waitTime, std::function<void()> onEnd) {
    CameraController* c = cam.get();
    // Read before the first wait and written back after ExitEvent, so a focus at distance 8
    // returns at 8.
    const float distance = c ? c->distance : 0.0f;
    if (c) c->onEventSequence = true;
    co_await NextFrame{};
    Ref<CameraEvent> self(this);
    SetSkip([self, onEnd] {
        CameraEvent* e = self.get();
        if (!e) return;
        IslandFacilitiesPort::Get().StopAtelierWork();
        e->SkipCameraEvent(CameraController::CameraMode::normal, IslandFacilitiesPort::Get().Atelier(), true,
                           onEnd);
    });
    PlaceEventCam(atelierCamPosition, atelierCamRotation);
    HudPort::Get().ShowUI(false, 0.5f, true, false);
    Routine fadeIn = FadeIn(0.5f);
    co_await fadeIn;
    co_await WaitForSeconds{waitTime};
    HudPort::Get().ShowTopUI(true, 1.0f);
    HudPort::Get().ShowCanvasOverlay(true);
    // The pointer from the start may be stale after the waits, so it is looked up again. Blend
    // style and distance are set after ExitEvent so that they have the last word over anything it
    // sets.
    if ((c = cam.get())) {
        c->onEventSequence = false;
        c->ExitEvent(CameraController::CameraMode::focus);
        if (c->cameraBrain) c->cameraBrain->defaultBlend.style = CameraBlendStyle::HardOut;
        c->distance = distance;
    }
    ClearSkip();
    if (onEnd) onEnd();
}

// Lets the event camera continue from the focus view without a jump, copying position, rotation
// and the target's height on screen before the others are switched off. IsTweening is set even
// when null is returned, so callers must reach HandBack in either case.
VirtualCamera* CameraEvent::TakeOverFromFocus(Transform* lookAt) {
    if (CameraController* c = cam.get()) c->IsTweening = true;
    VirtualCamera* e = eventCam.get();
    if (!e) return nullptr;
    if (VirtualCamera* f = focusCam.get()) {
        e->transform()->set_position(f->transform()->position());
        // The rotation is taken from the camera's computed state, while the position comes from
        // its transform.
        e->transform()->set_rotation(f->State().rotation);
        e->composer.screenY = f->composer.screenY;
    }
    if (normalCam) normalCam->set_enabled(false);
    if (focusCam) focusCam->set_enabled(false);
    e->set_LookAt(lookAt);
    return e;
}

void CameraEvent::HandBack(CameraController::CameraMode to) {
    if (CameraController* c = cam.get()) {
        c->IsTweening = false;
        c->ExitEvent(to);
    }
}

Routine CameraEvent::FacilityMajorUpgrade(Ref<GameObject> target, float time) {
    // A screenY of 0.7 counts from the top, so the facility sits below the centre.
    if (VirtualCamera* e = TakeOverFromFocus(target ? target->transform() : nullptr))
        e->composer.screenY = 1.0f - 0.3f;
    co_await WaitForSeconds{time};
    HandBack(CameraController::CameraMode::focus);
}

Routine CameraEvent::CatRunaway(Ref<GameObject> target, float time) {
    if (VirtualCamera* e = TakeOverFromFocus(target ? target->transform() : nullptr)) {
        // 30 units back along the view it took over and 25 up.
        const glm::vec3 forward = e->transform()->rotation() * glm::vec3(0, 0, 1);
        // The view's own tilt adds to the rise. Looking 30 degrees down, forward.y is -0.5, so
        // backing off 30 units lifts the camera by 15 and the total rise is 40.
        const glm::vec3 destination = e->transform()->position() - forward * 30.0f + glm::vec3(0, 25, 0);
        // Following is released so that only the tween moves the camera. LookAt stays set, which
        // keeps it aimed at the cat.
        e->set_Follow(nullptr);
        DOMove(e->transform(), destination, time).SetEase(Ease::InOutSine);
    }
    co_await WaitForSeconds{time};
    HandBack(CameraController::CameraMode::normal);
}

// The state name is taken by value because the routine outlives the call: a reference to the
// wrappers' temporary string would dangle after the first wait.
Routine CameraEvent::EnterIslandEvent(std::string state) {
    if (Animator* a = animator.get()) {
        a->set_enabled(true);
        a->Play(state);
    }
    Routine fadeIn = FadeIn(1.5f);
    co_await fadeIn;
    co_await WaitForSeconds{11.0f};
    Routine fadeOut = FadeOut(1.5f);
    co_await fadeOut;
    if (Animator* a = animator.get()) a->set_enabled(false);
    FollowWithEventCam(nullptr);
    // The switch to the top view comes after the fade out, and the last fade then reveals it.
    if (CameraController* c = cam.get()) c->ExitEvent(CameraController::CameraMode::normal);
    Routine last = FadeIn(1.0f);
    co_await last;
}

Routine CameraEvent::EnterIsland02Event() {
    return EnterIslandEvent("enterIsland02");
}
Routine CameraEvent::EnterIsland03Event() {
    return EnterIslandEvent("enterIsland03");
}

Routine CameraEvent::LogoStart() {
    HudPort::Get().ShowUI(false, 0.0f, true, false);
    co_await NextFrame{};
    if (LogoManager::HasInstance()) LogoManager::Instance()->HideWhiteSpace();
    if (CameraController* c = cam.get()) c->IsTweening = true;
    co_await NextFrame{};
    if (VirtualCamera* e = eventCam.get()) {
        Ref<VirtualCamera> ref(e);
        // The closures hold a Ref, so the tween can outlive the camera. In that case the getter
        // returns the end value, 35.
        DOTween::To(
            e, [ref] { return ref ? ref->fieldOfView : 35.0f; },
            [ref](float v) {
                if (ref) ref->fieldOfView = v;
            },
            35.0f, 2.5f);
    }
    // Together 2.6 s, just longer than the 2.5 s lens tween, so the lens is at 35 before the shake
    // returns and the view is given back.
    co_await WaitForSeconds{1.6f};
    co_await WaitForSeconds{1.0f};
    if (VirtualCamera* e = eventCam.get()) {
        FollowWithEventCam(nullptr);
        e->noise.amplitudeGain = 1.0f;
    }
    CameraController* c = cam.get();
    if (c) c->IsTweening = false;
    HudPort::Get().ShowUI(true, 1.0f, true, false);
    if (c) c->ExitEvent(CameraController::CameraMode::normal);
}

// ---------------------------------------------------------------------------------------------
// The skip.

void CameraEvent::SkipCameraEvent(CameraController::CameraMode, Transform* moveTo, bool showTopUIOnly,
                                  std::function<void()> onEnd) {
    // Held as a Ref because the calls below run other code before the target is used at the end.
    // onEnd is a copy of its own, so it survives ClearSkip replacing the action that passed it.
    Ref<Transform> destination(moveTo);
    ClearSkip();
    CameraController* c = cam.get();
    if (c) {
        // Stopping the controller's routines also stops the delayed clearing of IsTweening, which
        // would leave the camera frozen: the skip clears it itself.
        c->StopAllRoutines();
        c->IsTweening = false;
    }
    TutorialGuidePort::Get().HighlighterStopAll();
    FollowWithEventCam(nullptr);
    HudPort::Get().ShowCanvasOverlay(true);
    if (showTopUIOnly) {
        HudPort::Get().ShowTopUI(true, 1.0f);
    } else {
        HudPort::Get().ShowUI(true, 1.0f, true, false);
    }
    if (c) {
        c->onEventSequence = false;
        // Every skip lands in the top view, whatever mode the caller names.
        c->ExitEvent(CameraController::CameraMode::normal);
    }
    // The fade starts on this object, not on the controller whose routines were just stopped, and
    // it replaces any fade still running. The skip does not wait for it.
    StartRoutine(FadeIn(1.0f));
    // This has to come after ExitEvent, since a glide is ignored in event mode. The -1 asks for
    // the default distance.
    if (c && destination) c->MoveTo(destination.get(), -1.0f);
    if (onEnd) onEnd();
}
