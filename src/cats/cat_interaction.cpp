#include "cats/cat_interaction.h"

#include <cmath>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_attach_ui.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_interaction_manager.h"
#include "cats/cat_manager.h"
#include "cats/cat_talk.h"
#include "facilities/facility_manager.h"
#include "foundation/analytics_manager.h"
#include "foundation/enums.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "foundation/reward_box_data.h"
#include "foundation/sound_manager.h"
#include "foundation/ui_calls.h"
#include "foundation/world_layers.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/drop_reward_ui.h"
#include "player/wallet.h"
#include "records/tutorial_progress.h"
#include "world/camera_controller.h"
#include "world/camera_event.h"
#include "world/effect_manager.h"
#include "world/input_manager.h"
#include "world/world_ports.h"

using namespace engine;
using State = CatInteraction::InteractionState;

namespace {

CameraController* Cam() {
    return CameraController::HasInstance() ? CameraController::Instance() : nullptr;
}

void TurnCamera(float distance, bool hold) {
    if (CameraController* cam = Cam()) cam->RotateFocusTarget(distance, hold);
}

// The three distance helpers read the controller's tunable values and fall back to fixed ones
// without a controller: 5 for petting, 7 for treats and 20 for the ordinary view of the cat.
float InteractionDistance() {
    CameraController* cam = Cam();
    return cam ? cam->defaultFocusCamZoomDist_catInteraction : 5.0f;
}
float ChuruDistance() {
    CameraController* cam = Cam();
    return cam ? cam->defaultFocusCamZoomDist_churuAction : 7.0f;
}
float CatDistance() {
    CameraController* cam = Cam();
    return cam ? cam->defaultFocusCamZoomDist_cat : 20.0f;
}

// A rub switches this on for its whole length, so both ways out of a rub, RubComplete and
// OnCancelInteraction, have to switch it off again.
void SetCameraTweening(bool on) {
    if (CameraController* cam = Cam()) cam->IsTweening = on;
}

bool MiniTutorialRuns(MiniTutorial which) {
    return TutorialGuidePort::Get().RunningMiniTutorial() == static_cast<int>(which);
}

using ui_calls::SetShown;

void Say(Cat* cat, CatTalkSituation situation, bool balloon,
         CatAttachUI::TalkBallonType type = CatAttachUI::TalkBallonType::talk) {
    if (cat && cat->catTalk) cat->catTalk->Talk(situation, balloon, type);
}

// Moves a petting mark to a screen point; a mark already there is left alone (the canvas is not
// rebuilt for nothing).
void ScreenPlace(const Ref<GameObject>& go, glm::vec2 screen) {
    if (!go) return;
    // The cast gives null for an object with a plain transform; such an object has no place on the
    // canvas and is left where it is.
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    if (!rt) return;
    const glm::vec3 at = rt->position();
    // Both axes must be within half a unit for the move to be skipped: from x 100.0 to 100.3
    // nothing happens, to 100.6 the mark moves. The depth is kept either way.
    if (std::abs(at.x - screen.x) < 0.5f && std::abs(at.y - screen.y) < 0.5f) return;
    rt->set_position({screen.x, screen.y, at.z});
}

// The rub animations of each rub point: preparation start (none when the loop plays at once), the
// ready loop (also the paused state), the rubbing loop and the end (none for point 1).
struct RubPointAnims {
    std::optional<CatAnimState> start;
    CatAnimState ready;
    CatAnimState rubbing;
    std::optional<CatAnimState> end;
};
// The table is static, so a returned reference stays valid across the waits of a coroutine. An
// index outside 0 to 2 gets the set of point 0 instead of reading past the table.
const RubPointAnims& RubAnims(int point) {
    static const RubPointAnims anims[3] = {
        {CatAnimState::sit_interaction_rub00_ready_start, CatAnimState::sit_interaction_rub00_ready_loop,
         CatAnimState::sit_interaction_rub00_onGoing_loop, CatAnimState::sit_interaction_rub00_ready_end},
        {std::nullopt, CatAnimState::sit_interaction_rub01_ready_loop,
         CatAnimState::sit_interaction_rub01_onGoing_loop, std::nullopt},
        {CatAnimState::sit_interaction_rub02_ready_start, CatAnimState::sit_interaction_rub02_ready_loop,
         CatAnimState::sit_interaction_rub02_onGoing_loop, CatAnimState::sit_interaction_rub02_ready_end},
    };
    return anims[point < 0 || point > 2 ? 0 : point];
}

}  // namespace

// ---- hair particles -------------------------------------------------------------------------------

void CatHairParticle::SetBodyTexture(std::shared_ptr<Texture> texture) {
    bodyTexture = std::move(texture);
    // The material is made on the first call and kept, so a later texture replaces the old one in
    // the same material.
    if (!material) material = std::make_shared<Material>("Velmora/Particle");
    material->SetTexture("_body_Tex", bodyTexture);
    auto* pixels = dynamic_cast<PixelTexture*>(bodyTexture.get());
    // The start colours need pixels that can be read here. For any other kind of texture, or none,
    // the material is already updated and the particle keeps its present colours.
    if (!pixels || !pixels->pixels.valid() || !particle) return;
    const auto texel = [&](int x, int y) {
        // The coordinates wrap at the texture's size, so a texture one texel wide gives the same
        // colour for (0, 0) and (1, 0). Bytes become fractions: 255 turns into 1.0 and 51 into
        // 0.2.
        const uint8_t* p = pixels->pixels.At(x % pixels->width, y % pixels->height);
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    };
    particle->startColor = texel(0, 0);
    particle->startColor2 = texel(1, 0);
}

// ---- set-up ---------------------------------------------------------------------------------------

void CatInteraction::Awake() {
    // A layer is a bit position, so the ray mask is 1 shifted by it. Init computes the same value,
    // which makes the mask valid whichever of the two runs first.
    CatInteracitonMask = 1 << WorldLayers::CatInteraction;
}

void CatInteraction::Start() {
    // Init may already have been called with the cat's behaviour; the flag keeps this later call
    // from repeating the set-up.
    if (!initialised_) Init(gameObject()->GetComponent<CatAI>());
}

void CatInteraction::Init(CatAI* catAI) {
    initialised_ = true;
    ai = Ref<CatAI>(catAI);
    if (catAI) {
        // The behaviour's own animator and agent come first so that both components drive the same
        // objects. The lookups on the game object below fill in what the behaviour lacks, or
        // everything when catAI is null.
        animator =
            catAI->animator ? catAI->animator : Ref<CatAnimator>(gameObject()->GetComponent<CatAnimator>());
        navMeshAgent = catAI->navMeshAgent;
    }
    if (!animator) animator = Ref<CatAnimator>(gameObject()->GetComponent<CatAnimator>());
    if (!navMeshAgent) navMeshAgent = Ref<NavMeshAgent>(gameObject()->GetComponent<NavMeshAgent>());
    CatInteracitonMask = 1 << WorldLayers::CatInteraction;
    for (auto& point : catInteractionCollision) SetShown(point, false);
    // A display copy is left out: only a live cat gets a body texture here.
    if (Cat* cat = OwnerCat(); cat && !cat->isDisplayCopy) GiveBodyTexture(cat);
}

Cat* CatInteraction::OwnerCat() const {
    // The cast only lets a const method reach gameObject(). The result is null when the object
    // carries no Cat, and callers test for that.
    return const_cast<CatInteraction*>(this)->gameObject()->GetComponent<Cat>();
}

CatInfoPopup* CatInteraction::Window() const {
    return PopupManager::HasInstance() ? CatInfoPopup::Current() : nullptr;
}

// ---- the behaviour ------------------------------------------------------------------------------------

void CatInteraction::StopMoving() {
    if (!navMeshAgent) return;
    navMeshAgent->set_isStopped(true);
    navMeshAgent->ResetPath();
}

void CatInteraction::Stop(bool force) {
    if (ai) ai->StopCurrentAction(force);
}

// The cat goes back to its own life: its think loop starts again (a cat still held by the
// interaction has none running).
void CatInteraction::ThinkAgain() {
    if (navMeshAgent) navMeshAgent->set_isStopped(false);
    if (!ai) return;
    // The action has to leave interaction before the loop starts, since that value marks a cat
    // held by the player. Other actions are kept as they are.
    if (ai->currentAction == CatAI::CatAction::interaction) ai->currentAction = CatAI::CatAction::moveAround;
    // The test keeps a second loop from being started beside one that already runs, so calling
    // this twice is harmless.
    if (!ai->IsThinking()) ai->Think(true);
}

// ---- small helpers ----------------------------------------------------------------------------------

void CatInteraction::StopRoutineOf(RoutineHandle& handle) {
    if (handle) StopRoutine(handle);
    handle = {};
}

void CatInteraction::ShowStateText(const std::string& key) {
    CatInfoPopup* window = Window();
    if (!window) return;
    if (window->stateDescriptionText) window->stateDescriptionText->set_text(Locale::Get(key));
    window->descriptionTimer = 3;
}

void CatInteraction::InteractionUIAndCamera(bool show) {
    if (CameraController* cam = Cam())
        cam->SetFocusOffset(show ? CameraController::ScreenOffsetY::interaction
                                 : CameraController::ScreenOffsetY::cat);
    if (CatInfoPopup* window = Window()) window->EventHalfHideUI(show);
}

// The gauge is emptied as well as hidden, so the next rub does not open with the old fill. A
// cancel passes true to drop the description at once; a completed rub passes false and leaves its
// timer alone.
void CatInteraction::HideRubUI(bool resetDescription) {
    CatInfoPopup* window = Window();
    if (!window) return;
    SetShown(window->rubGaugeGO, false);
    SetShown(window->rubArea, false);
    SetShown(window->rubHand, false);
    if (window->rubGauge) window->rubGauge->set_fillAmount(0);
    if (resetDescription) window->descriptionTimer = 0;
}

// Both references are cleared after the destroy, so a second call, such as a cancel that follows
// RubComplete, finds nothing to do.
void CatInteraction::DestroyRubParticles() {
    if (hairParticle) Destroy(hairParticle.get());
    if (loveParticle) Destroy(loveParticle.get());
    hairParticle = nullptr;
    loveParticle = nullptr;
}

// With the default speed of 0.2, a movement of (0.06, 0.08) has length 0.1 and adds 0.02, so about
// 50 such frames fill the gauge from 0 to 1.
float CatInteraction::RubGrowth(glm::vec2 movement) const {
    return glm::length(movement) * rubFullfillSpeed;
}

// Pointer axes (3, 4) in a frame of 0.02 s give (0.06, 0.08). A touch change is scaled by dt
// twice: (30, 40) in a frame of 0.1 s gives (0.3, 0.4).
glm::vec2 CatInteraction::RubMovement(bool touchDevice, glm::vec2 touchDelta, glm::vec2 axes, float dt) {
    return touchDevice ? touchDelta * dt * dt : axes * dt;
}

Routine CatInteraction::WaitAnimation() {
    // The wait holds its own reference to the animator. A missing animator counts as finished, so
    // the calling routine goes on instead of hanging.
    const Ref<CatAnimator> anim = animator;
    const auto finished = [anim] { return !anim || anim->aniFinished; };
    // One frame passes before the flag is read, because right after StartAni it can still be the
    // finished flag of the previous animation. It also means that each wait yields at least once.
    co_await NextFrame{};
    co_await WaitUntil(finished);
}

// ---- the tap ----------------------------------------------------------------------------------------

void CatInteraction::TryInteraction() {
    HandleTap(false);
}

void CatInteraction::HandleTap(bool fromStart) {
    const float now = Time::timeSinceLevelLoad();
    // Taps less than a second after the last accepted one are dropped before they have any effect.
    // The initial -1000 lets the first tap of a fresh cat through.
    if (now - lastTouchedTime < TapSpacing) return;
    if (CatInfoPopup* window = Window()) window->PlayTouchEffect();
    lastTouchedTime = now;
    if (!ai || !ai->canTryInteraction()) {
        ShowStateText("ui.catInteraction.busy");
        return;
    }
    switch (interActionState) {
        case State::none:
            interActionState = State::start;
            Stop(false);
            // Written after the stop, so whatever action the stop leaves behind is replaced and
            // the cat counts as held.
            ai->currentAction = CatAI::CatAction::interaction;
            Interaction_start = StartRoutine(_Interaction_Start());
            return;
        case State::start:
            // During the rub cool-down the cat may still look up on a first tap, but the second
            // one ends here with a message and the state stays start.
            if (isRubCoolTime) {
                ShowStateText("ui.catInteraction.rubCoolTime");
                return;
            }
            if (MiniTutorialRuns(MiniTutorial::Pose)) {
                Log::Warning("TutorialManager.IsTutorialPose!");
                return;
            }
            // The choice only sets the next state; the nested call then runs the rub or refuse
            // case for this same tap. The flag marks that call so that it does not nest again.
            ChooseAfterStart();
            if (!fromStart) HandleTap(true);
            return;
        case State::rub:
            // A start routine still waiting for its animation would later play the idle one over
            // the rub, so it is stopped first.
            StopRoutineOf(Interaction_start);
            // The state stays rub until the closing animations are over, so taps can arrive while
            // the routine runs; the test keeps them from starting a second rub.
            if (!Interaction_rub.IsRunning()) Interaction_rub = StartRoutine(_Interaction_Rub());
            return;
        case State::refuse:
            // A tap during a refusal cuts it short and brings on the next one. The refusal already
            // shown still counts, because the counter is raised before its animation is awaited.
            StopRoutineOf(Interaction_refuse);
            StopRoutineOf(Interaction_start);
            Stop(false);
            StopMoving();
            ai->currentAction = CatAI::CatAction::interaction;
            Interaction_refuse = StartRoutine(_Interaction_Refuse());
            return;
        case State::sulkCoolTime:
            // The pose tutorial needs a cat that responds, so the sulk is dropped and the same tap
            // is handled again as a first tap.
            if (MiniTutorialRuns(MiniTutorial::Pose)) {
                interActionState = State::none;
                lastTouchedTime -= TapSpacing + 0.1f;
                HandleTap(fromStart);
                return;
            }
            ShowStateText("ui.catInteraction.sulkDesc");
            // A new tap starts the sulk reaction from its beginning. The cool-down is not touched,
            // so tapping does not lengthen the sulk.
            StopRoutineOf(Interaction_sulk);
            Interaction_sulk = StartRoutine(_Interaction_Sulk());
            return;
        case State::costume:
        case State::pose:
            return;
    }
}

// The second tap: a rub during the interaction tutorial or for a cat that asked to be petted, else a
// refusal four times in ten.
void CatInteraction::ChooseAfterStart() {
    const bool requested = CatInteractionManager::HasInstance() &&
                           CatInteractionManager::Instance()->CheckRequestList(OwnerCat());
    if (MiniTutorialRuns(MiniTutorial::Interaction) || requested)
        interActionState = State::rub;
    else
        interActionState = Random::Value() < RefuseChance ? State::refuse : State::rub;
    // Moves the last tap back so that the nested HandleTap passes the spacing test: a tap at 50 s
    // is stored as 48.9 s, and 50 - 48.9 = 1.1 is not below 1.
    lastTouchedTime -= TapSpacing + 0.1f;
}

// ---- start ------------------------------------------------------------------------------------------

Routine CatInteraction::_Interaction_Start() {
    // The behaviour loop stays stopped while the cat waits for the next tap.
    if (ai) {
        ai->Think(false);
        ai->currentAction = CatAI::CatAction::interaction;
    }
    InteractionUIAndCamera(true);
    TurnCamera(InteractionDistance(), false);
    Cat* cat = OwnerCat();
    Say(cat, CatTalkSituation::interactionStart, true, CatAttachUI::TalkBallonType::question);
    if (animator) animator->StartAni(CatAnimState::sit_interaction_ready);
    StopMoving();
    {
        // The routine is kept in a named local so that it lives until the wait on it is over; the
        // block ends it right after. The other waits here follow the same pattern.
        Routine anim = WaitAnimation();
        co_await anim;
    }
    if (animator) animator->StartAni(CatAnimState::sit_idle_wait);
    // The state stays start: the cat now sits and waits for the second tap. Emptying the handle
    // keeps a later stop from reaching for a routine that has ended.
    Interaction_start = {};
}

// ---- rubbing ----------------------------------------------------------------------------------------

Routine CatInteraction::_Interaction_Rub() {
    // Each rub begins at zero, so progress from a cancelled rub is not carried over.
    rubGauge = 0;
    float effectGauge = 0;
    TurnCamera(InteractionDistance(), true);
    // The point is chosen once and kept in the member, because RubFrame, RubMiss and RubComplete
    // all pick their animations or positions by it.
    rubPointIndex = Random::Range(0, 3);
    CatInfoPopup* window = Window();
    if (window) {
        SetShown(window->touchHand, false);
        SetShown(window->rubGaugeGO, true);
        if (window->rubGauge) window->rubGauge->set_fillAmount(0);
        if (window->stateDescriptionText)
            window->stateDescriptionText->set_text(Locale::Get("ui.catInteraction.rubDesc"));
    }
    SetCameraTweening(true);
    Cat* cat = OwnerCat();
    // The list may hold fewer points than the index reaches. The point is then null, the love
    // particle hangs on the cat itself, and no rub area is placed on the screen.
    GameObject* point = rubPointIndex < static_cast<int>(catInteractionCollision.size())
                            ? catInteractionCollision[rubPointIndex].get()
                            : nullptr;
    if (GameObject* hair = Instantiate(Resources::Load(hairParticlePrefab), transform())) {
        hairParticle = Ref<GameObject>(hair);
        SetTexture(hair->GetComponent<CatHairParticle>(), cat);
    }
    if (GameObject* love =
            Instantiate(Resources::Load(loveParticlePrefab), point ? point->transform() : transform()))
        loveParticle = Ref<GameObject>(love);
    const RubPointAnims& anims = RubAnims(rubPointIndex);
    // Point 1 has no start animation and goes straight to its ready loop; points 0 and 2 play
    // theirs to the end first.
    if (anims.start && animator) {
        animator->StartAni(*anims.start, true);
        {
            Routine anim = WaitAnimation();
            co_await anim;
        }
    }
    if (animator) animator->StartAni(anims.ready);
    SetShown(Ref<GameObject>(point), true);
    // The window is fetched again because it may have closed while the start animation played; the
    // pointer from before the wait must not be used.
    if ((window = Window())) SetShown(window->rubArea, true);
    // The balloons over the cat's head would stand on the spot to rub: the wish is being met.
    if (Cat* owner = OwnerCat(); owner && owner->ui) {
        owner->ui->DisplayRequestInteraction(false);
        if (owner->ui->talkUI) owner->ui->talkUI->SetActive(false);
    }
    bool rubbing = false;
    while (rubGauge < 1) {
        if (!Window()) {
            // The window went away mid-rub (the costume button closed it): the rub ends with it.
            Interaction_rub = {};
            // The cancel stops the rub through its handle. The handle was emptied just before, so
            // this routine is not stopped from inside itself and reaches its co_return.
            OnCancelInteraction();
            co_return;
        }
        // One step per frame. A full gauge is noticed at the top of the loop on the following
        // frame, before the window is tested, so a rub that is already full still completes when
        // the window has gone.
        RubFrame(rubbing, effectGauge);
        co_await NextFrame{};
    }
    {
        Routine complete = RubComplete();
        co_await complete;
    }
}

// The caller must have checked in the same frame that a window is open, since the pointer is used
// here without a test. Both reference arguments live in the rub routine and carry over from frame
// to frame.
void CatInteraction::RubFrame(bool& rubbing, float& effectGauge) {
    CatInfoPopup* window = Window();
    Camera* camera = Camera::main();
    GameObject* point = rubPointIndex < static_cast<int>(catInteractionCollision.size())
                            ? catInteractionCollision[rubPointIndex].get()
                            : nullptr;
    if (camera && point) {
        const glm::vec3 screen = camera->WorldToScreenPoint(point->transform()->position());
        ScreenPlace(window->rubArea, {screen.x, screen.y});
    }
    // Exactly one finger counts as a rub, so a two-finger gesture is a miss unless the mouse
    // button is also reported as held.
    const bool pressed = Input::GetMouseButton(0) || Input::touchCount() == 1;
    if (!pressed) {
        RubMiss(rubbing);
        window->descriptionTimer = 3;
        return;
    }
    const glm::vec2 pointer =
        Input::touchCount() == 1 ? Input::GetTouch(0).position : glm::vec2(Input::mousePosition());
    RaycastHit hit;
    // The ray tests the interaction layer, not the chosen point by name, and it includes trigger
    // colliders. A hit must lie within 30 units of the ray's start.
    const bool onPoint =
        camera && Physics::Raycast(camera->ScreenPointToRay({pointer.x, pointer.y, 0}), hit, RubRayLength,
                                   CatInteracitonMask, QueryTriggerInteraction::Collide);
    if (!onPoint) {
        RubMiss(rubbing);
        return;
    }
    const bool touchDevice = InputManager::HasInstance() && InputManager::Instance()->IsMobile();
    const glm::vec2 touchDelta = Input::touchCount() > 0 ? Input::GetTouch(0).deltaPosition : glm::vec2(0);
    const glm::vec2 axes{Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")};
    const float growth = RubGrowth(RubMovement(touchDevice, touchDelta, axes, Time::deltaTime()));
    // Growth depends on movement alone: holding still on the spot keeps the rubbing animation but
    // adds nothing.
    rubGauge += growth;
    if (window->rubGauge) window->rubGauge->set_fillAmount(rubGauge);
    // The animation and the line of talk belong to the change from resting to rubbing; without the
    // flag they would restart on every frame.
    if (!rubbing) {
        if (animator) animator->StartAni(RubAnims(rubPointIndex).rubbing);
        Say(OwnerCat(), CatTalkSituation::interactionRub, false);
        rubbing = true;
    }
    if (hairParticle) hairParticle->transform()->set_position(hit.point);
    // Effects follow the distance rubbed, not time. With 0.02 growth per frame, four frames bring
    // the gauge to 0.08, above 1/15 (about 0.067), and the fifth emits and resets. The growth of
    // that fifth frame is not added here.
    if (effectGauge > EffectStep) {
        if (hairParticle)
            if (auto* ps = hairParticle->GetComponentInChildren<ParticleSystem>()) ps->Emit(2);
        if (loveParticle)
            if (auto* ps = loveParticle->GetComponentInChildren<ParticleSystem>()) ps->Emit(1);
        effectGauge = 0;
        SoundManager::PlayRubSound();
    } else {
        effectGauge += growth;
    }
    SetShown(window->rubHand, true);
    ScreenPlace(window->rubHand, pointer);
    window->descriptionTimer = 0;
}

// The gauge is left alone, so lifting the finger or sliding off the spot pauses the rub without
// losing progress. The animation changes only if the cat was being rubbed; the hand mark is hidden
// in either case.
void CatInteraction::RubMiss(bool& rubbing) {
    if (rubbing) {
        if (animator) animator->StartAni(RubAnims(rubPointIndex).ready);
        Say(OwnerCat(), CatTalkSituation::interactionRubStop, false);
        rubbing = false;
    }
    if (CatInfoPopup* window = Window()) SetShown(window->rubHand, false);
}

// The reward of a full gauge: the box "interaction_rub" (its gold counted without bonus), the flying
// label, the quest goal and the analytics event. A missing row grants nothing and shows nothing.
void CatInteraction::CompleteRubReward() {
    const std::optional<RewardBoxData> box = RewardBoxData::Find("interaction_rub");
    if (!box) {
        Log::Error("CatInteraction: the reward box \"interaction_rub\" is missing; the rub pays nothing");
    } else {
        Wallet::AddReward(box, "interaction_rub");
        const double gold =
            FacilityManager::HasInstance()
                ? FacilityManager::Instance()->GetElapseTimeGoldEarningWithoutBonus(box->goldSecond)
                : 0.0;
        GameObject* point = rubPointIndex < static_cast<int>(catInteractionCollision.size())
                                ? catInteractionCollision[rubPointIndex].get()
                                : nullptr;
        const glm::vec3 at = (point ? point->transform() : transform())->position() + glm::vec3(0, 1, 0);
        if (DropRewardUI::HasInstance() && gold > 0) DropRewardUI::Instance()->DisplayDropReward(at, gold);
    }
    QuestEvents::Raise(&QuestEvents::onCatInteraction);
    AnalyticsManager::LogEvent("interaction_rub");
}

Routine CatInteraction::RubComplete() {
    DestroyRubParticles();
    InteractionUIAndCamera(false);
    HideRubUI(false);
    // Paid before the first wait of this routine, so a cancel during the closing animations cannot
    // take the reward away.
    CompleteRubReward();
    if (const auto end = RubAnims(rubPointIndex).end; end && animator) {
        animator->StartAni(*end);
        {
            Routine anim = WaitAnimation();
            co_await anim;
        }
    }
    if (animator) animator->StartAni(CatAnimState::sit_event_happy);
    Cat* cat = OwnerCat();
    if (EffectManager::HasInstance() && cat) EffectManager::Instance()->PlayCatFX_happy(cat->transform());
    if (cat && cat->catSound) cat->catSound->PlayLocalSound(SfxClip::event_happy);
    if (CatInteractionManager::HasInstance()) CatInteractionManager::Instance()->FinishRub(cat);
    // The flag goes up before the timer starts, because the end of the timer is what clears it.
    // The 180 s include the happy animation that is still playing.
    isRubCoolTime = true;
    RestartCoolTimer(rubCoolTime);
    {
        Routine anim = WaitAnimation();
        co_await anim;
    }
    SetCameraTweening(false);
    TurnCamera(CatDistance(), false);
    // The petting state is left only after the last animation, and the cat is released right after
    // it; until then taps still land in the rub case.
    interActionState = State::none;
    ThinkAgain();
    Interaction_rub = {};
}

// ---- refusals and sulking ------------------------------------------------------------------------------

Routine CatInteraction::_Interaction_Refuse() {
    TurnCamera(InteractionDistance(), false);
    if (CatInfoPopup* window = Window()) window->EventHalfHideUI(true);
    ShowStateText("ui.catInteraction.refuseDesc");
    static const CatAnimState refusals[3] = {CatAnimState::sit_interaction_refuse01,
                                             CatAnimState::sit_interaction_refuse02,
                                             CatAnimState::sit_interaction_refuse03};
    const int count = interaction_refuse_num;
    // Counts 0, 1 and 2 play the first, second and third refusal; count 3 goes to RefuseLast. The
    // old count is kept in a local because it is the index into the table while the member already
    // holds the next one.
    if (count >= 0 && count < 3) {
        interaction_refuse_num = count + 1;
        if (animator) animator->StartAni(refusals[count]);
        Say(OwnerCat(), CatTalkSituation::interactionRefuse, false);
        // The first refusal alone starts the timer, so further refusals do not push its end back.
        // When it runs out, _CheckTime takes the cat out of the refusing state.
        if (count == 0) RestartCoolTimer(rubCoolTime);
        {
            Routine anim = WaitAnimation();
            co_await anim;
        }
        if (animator) animator->StartAni(CatAnimState::sit_idle_wait);
    } else if (count == 3) {
        interaction_refuse_num = 4;
        {
            Routine last = RefuseLast();
            co_await last;
        }
    }
    Interaction_refuse = {};
}

Routine CatInteraction::RefuseLast() {
    Say(OwnerCat(), CatTalkSituation::interactionRefuse, false);
    if (animator) animator->StartAni(CatAnimState::sit_reaction_jump);
    {
        Routine anim = WaitAnimation();
        co_await anim;
    }
    if (CameraController* cam = Cam())
        cam->EnterEvent(CameraController::CamEvent()->CatRunaway(Ref<GameObject>(gameObject()), 1.5f),
                        CameraBlendStyle::HardOut);
    // The state changes before the window is closed below. A cancel during sulkCoolTime leaves the
    // routines running, whereas in the refuse state it would stop the routine that waits on this
    // one.
    interActionState = State::sulkCoolTime;
    // Replaces the timer left from the first refusal: with 140 s still to go, the cat now sulks
    // for the full 300 s.
    RestartCoolTimer(sulkCoolTime);
    StartRunAway();
    // The flight runs as its own routine, so this wait covers the 1.5 s camera event while the cat
    // is already running.
    co_await WaitForSeconds{1.5f};
    if (CatInfoPopup* window = Window()) window->Close();
    ThinkAgain();
}

// The reaction to a tap on a sulking cat: the same jump and flight as RefuseLast, but with no new
// cool-down. While its handle is set, _CheckTime leaves the release of the cat to this routine.
Routine CatInteraction::_Interaction_Sulk() {
    if (ai) ai->Think(false);
    StopMoving();
    Say(OwnerCat(), CatTalkSituation::interactionSulk, false);
    if (animator) animator->StartAni(CatAnimState::sit_reaction_jump, true, true);
    {
        Routine anim = WaitAnimation();
        co_await anim;
    }
    if (CameraController* cam = Cam())
        cam->EnterEvent(CameraController::CamEvent()->CatRunaway(Ref<GameObject>(gameObject()), 1.5f),
                        CameraBlendStyle::HardOut);
    StartRunAway();
    co_await WaitForSeconds{1.5f};
    if (CatInfoPopup* window = Window()) window->Close();
    ThinkAgain();
    Interaction_sulk = {};
}

// The handle is not kept, so the callers go on at once and a cancel does not stop the flight.
void CatInteraction::StartRunAway() {
    StartRoutine(_Interaction_RunAway());
}

// The cat runs 20 to 29 units off at full speed and the routine ends when it arrives.
Routine CatInteraction::_Interaction_RunAway() {
    // The routine holds its own reference to the behaviour; a cat without one does not run.
    const Ref<CatAI> behaviour = ai;
    if (!behaviour) co_return;
    const glm::vec3 target = behaviour->GetRandomPosition(transform()->position(), CatAI::FleeDistance());
    Routine run = behaviour->RunTo(target, 1, 0);
    co_await run;
}

// ---- the cool-down timer ----------------------------------------------------------------------------

void CatInteraction::RestartCoolTimer(float resetTime) {
    StopRoutineOf(coolTimer);
    coolTimer = StartRoutine(_CheckTime(resetTime));
}

Routine CatInteraction::_CheckTime(float resetTime) {
    remainCoolTime = resetTime;
    while (remainCoolTime > 0) {
        co_await NextFrame{};
        // Counted in frame time and kept in a member, so the remaining seconds can be read while
        // the timer runs. The last step may go below zero, which is why the value is set to 0
        // after the loop.
        remainCoolTime -= Time::deltaTime();
    }
    remainCoolTime = 0;
    isRubCoolTime = false;
    coolTimer = {};
    // A sulk's end forgives the refusals: the next series starts at the first refusal again.
    if (interActionState == State::sulkCoolTime) interaction_refuse_num = 0;
    // The old state is remembered before it is cleared, because the release below depends on what
    // the cat was doing. A costume or pose routine is left to play on.
    const State was = interActionState;
    interActionState = State::none;
    // A cat still held by the interaction goes back to its own life.
    if (was != State::none && was != State::costume && was != State::pose) {
        // A start or refuse routine left running would later put the idle animation on a cat that
        // is already walking about.
        StopRoutineOf(Interaction_start);
        StopRoutineOf(Interaction_refuse);
        if (ai && ai->currentAction == CatAI::CatAction::interaction && !Interaction_sulk.IsRunning())
            ThinkAgain();
    }
}

// ---- cancel -----------------------------------------------------------------------------------------

void CatInteraction::StopInteractionRoutines() {
    StopRoutineOf(Interaction_start);
    StopRoutineOf(Interaction_refuse);
    StopRoutineOf(Interaction_rub);
    StopRoutineOf(Interaction_costume);
    DestroyRubParticles();
}

void CatInteraction::OnCancelInteraction() {
    switch (interActionState) {
        case State::none:
            // A cat whose cool-down ended the interaction while it was still held (a window opened
            // during the cool-down) gets its life back here; an eating cat stays with its treat.
            if (ai && ai->currentAction == CatAI::CatAction::interaction && churuState == ChuruState::none) {
                StopInteractionRoutines();
                ThinkAgain();
            }
            return;
        case State::start:
        case State::rub:
        case State::costume:
            interActionState = State::none;
            StopInteractionRoutines();
            ThinkAgain();
            break;
        // Unlike the cases above, the state is kept: a cat that was refusing goes on refusing when
        // the player returns.
        case State::refuse:
            StopInteractionRoutines();
            ThinkAgain();
            break;
        // A sulk or a pose outlives the cancel; only the camera flag and the window are put back
        // below.
        case State::sulkCoolTime:
        case State::pose:
            break;
    }
    SetCameraTweening(false);
    if (CatInfoPopup* window = Window()) {
        window->EventHalfHideUI(false);
        HideRubUI(true);
    }
}

// ---- treats -------------------------------------------------------------------------------------------

void CatInteraction::TryGiveChuruAction() {
    // A treat given during the pause sends the cat straight back to eating. The pause must be
    // stopped first, or its Churu_end would release the cat in the middle of the meal. A treat
    // offered while the cat eats is ignored.
    if (churuState == ChuruState::churu_waiting) {
        StopRoutineOf(churu_waiting);
        StartRoutine(_Churu_eating());
        return;
    }
    // A first treat needs a cat whose present action may be interrupted; a cat without a behaviour
    // counts as free.
    if (churuState == ChuruState::none && !(ai && !CatAI::IsFreeAction(ai->currentAction))) Churu_start();
}

void CatInteraction::Churu_start() {
    TurnCamera(ChuruDistance(), false);
    Stop(false);
    StopMoving();
    if (ai) ai->currentAction = CatAI::CatAction::interaction;
    StartRoutine(_Churu_eating());
}

Routine CatInteraction::_Churu_eating() {
    churuState = ChuruState::churu_eating;
    if (animator) animator->StartAni(CatAnimState::sit_event_eatChuru_loop);
    {
        Routine anim = WaitAnimation();
        co_await anim;
    }
    churu_waiting = StartRoutine(_Churu_waiting());
}

Routine CatInteraction::_Churu_waiting() {
    churuState = ChuruState::churu_waiting;
    if (animator) animator->StartAni(CatAnimState::sit_idle_wait);
    // The cat waits three seconds for another treat. If none comes, the handle is emptied and
    // Churu_end closes the sequence.
    co_await WaitForSeconds{3};
    churu_waiting = {};
    Churu_end();
}

void CatInteraction::Churu_end() {
    churuState = ChuruState::none;
    TurnCamera(CatDistance(), false);
    // A cat that is also in a petting, costume or pose state stays held; that interaction releases
    // it later.
    if (interActionState == State::none) ThinkAgain();
}

// ---- costume and poses ------------------------------------------------------------------------------

void CatInteraction::StartCostumeInteraction() {
    // A cat already held by the player may change over to the costume wait, so interaction is
    // allowed beside the free actions. Any other busy cat is left alone.
    if (ai && !CatAI::IsFreeAction(ai->currentAction) && ai->currentAction != CatAI::CatAction::interaction)
        return;
    Stop(false);
    interActionState = State::costume;
    if (ai) ai->currentAction = CatAI::CatAction::interaction;
    Interaction_costume = StartRoutine(_Interaction_Costume());
}

Routine CatInteraction::_Interaction_Costume() {
    TurnCamera(CatDistance(), false);
    Say(OwnerCat(), CatTalkSituation::interactionStart, true, CatAttachUI::TalkBallonType::question);
    if (animator) animator->StartAni(CatAnimState::sit_interaction_ready);
    StopMoving();
    {
        Routine anim = WaitAnimation();
        co_await anim;
    }
    // Has no end of its own: it runs until OnCancelInteraction stops it by its handle. Even
    // without an animator each pass yields a frame inside WaitAnimation, so the loop cannot block
    // the game.
    for (;;) {
        // Each pick is independent of the last, so the same animation may come twice in a row.
        const int pick = Random::Range(0, static_cast<int>(randomCostumeAni.size()));
        if (animator) animator->StartAni(randomCostumeAni[pick]);
        {
            Routine anim = WaitAnimation();
            co_await anim;
        }
    }
}

void CatInteraction::StartPoseInteraction(CatAnimState pose) {
    interActionState = State::pose;
    // The start routine would end by playing the idle animation over the pose, and an earlier pose
    // would go on beside the new one, so both are stopped before the new pose begins.
    StopRoutineOf(Interaction_start);
    StopRoutineOf(interaction_pose);
    interaction_pose = StartRoutine(_Interaction_pose(pose));
}

Routine CatInteraction::_Interaction_pose(CatAnimState pose) {
    // The enum value's name decides how the pose is played, so renaming a value to gain or lose
    // "loop" changes its behaviour. A looping pose is started once with 5 and 0.4; any other is
    // started with 1 and 0.25, then repeated after a 1.5 s idle.
    const bool loops = Enums::Name(pose).find("loop") != std::string::npos;
    if (animator) animator->StartPoseAni(pose, loops ? 5 : 1, loops ? 0.4f : 0.25f);
    {
        Routine anim = WaitAnimation();
        co_await anim;
    }
    if (!loops) {
        if (animator) animator->StartAni(CatAnimState::sit_idle_wait);
        co_await WaitForSeconds{1.5f};
        if (animator) animator->StartPoseAni(pose, 1, 0.25f);
        {
            Routine anim = WaitAnimation();
            co_await anim;
        }
    }
    if (animator) animator->StartAni(CatAnimState::sit_idle_wait);
    interaction_pose = {};
    // The cat ends up as after a first tap, so the next tap goes on to a rub or a refusal.
    // Emptying the handle above is what tells readers of PoseRoutine that no pose is running.
    interActionState = State::start;
}
