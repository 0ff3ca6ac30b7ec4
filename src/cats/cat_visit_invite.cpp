// The invite ceremony at the cat house and the short happy action of a grade-up. The ceremony gathers
// the nearest free cats on the cat house's seats as its audience, takes the camera to the cat house,
// walks the new resident from the door to its place, shows the banner with its picture, lets the
// audience react, bounces the sign, and ends by giving everything back: the music, the effects, every
// cat's own life, the taps and the HUD. The ending runs on every path, a missing scene point or a
// stop part-way included.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_manager.h"
#include "cats/cat_meal_manager.h"
#include "cats/cat_talk.h"
#include "cats/cat_visit.h"
#include "facilities/cat_house_invite_fx.h"
#include "facilities/cat_house_world_ui.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "foundation/hud_port.h"
#include "foundation/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/random.h"
#include "platform/core/text_format.h"
#include "platform/core/transform.h"
#include "platform/core/tween.h"
#include "platform/nav/nav_mesh_agent.h"
#include "world/camera_controller.h"
#include "world/camera_event.h"
#include "world/effect_manager.h"

using namespace engine;

namespace {

CameraController* IslandCamera() {
    return CameraController::HasInstance() ? CameraController::Instance() : nullptr;
}

Facility* CatHouse() {
    return FacilityManager::HasInstance() ? FacilityManager::Instance()->CatHouse() : nullptr;
}

void PlayMusic(BGMClip clip) {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBGM(clip, SoundStartMode::FadeDownAndUp_Start);
}

void SetAgent(CatAI& ai, bool on) {
    if (!ai.navMeshAgent) return;
    ai.navMeshAgent->set_enabled(on);
    if (on) ai.PlaceAt(ai.transform()->position());
}

// "(x, y, z)" with two decimals, as the ceremony's log lines show a place.
std::string PlaceText(glm::vec3 p) {
    return Format("({0:F2}, {1:F2}, {2:F2})", p.x, p.y, p.z);
}

// The reactions of the audience once the new resident stands in its place.
const CatAnimState kReactions[] = {CatAnimState::sit_event_happy, CatAnimState::sit_idle_yawn,
                                   CatAnimState::sit_idle_sneeze};

}  // namespace

// What one ceremony holds, and its ending. The ending runs once: at the ceremony's last step, or,
// when the ceremony is stopped before it (its routine gone), posted to the next frame.
struct InviteCeremony {
    Ref<CatAI> ai;
    std::vector<Ref<CatAI>> audience;
    Ref<CatHouseInviteFX> fx;
    Ref<CatHouseWorldUI> sign;
    std::vector<Ref<Transform>> eventPoints;
    bool cameraEntered = false;
    bool cameraBack = false;
    bool ended = false;
    // The ending posted for a stopped ceremony: never posted again.
    bool posted = false;

    InviteCeremony() = default;
    InviteCeremony(const InviteCeremony&) = delete;
    InviteCeremony& operator=(const InviteCeremony&) = delete;
    ~InviteCeremony() {
        // A cat that is gone (the scene unloading) leaves nothing to give back.
        if (ended || posted || !ai || !Engine::Current() || Engine::Current()->isQuitting()) return;
        Log::Warning("the invite ceremony was stopped part-way; it ends now");
        auto rest = std::make_shared<InviteCeremony>();
        rest->ai = ai;
        rest->audience = audience;
        rest->fx = fx;
        rest->cameraEntered = cameraEntered;
        rest->cameraBack = cameraBack;
        rest->posted = true;
        ended = true;
        // Run next frame, and only while the cat is still there: a scene that was unloaded in the
        // meantime takes the ceremony with it, and the next scene is not touched.
        MainThreadQueue::Post([rest] {
            if (rest->ai) rest->End();
        });
    }

    void End() {
        if (ended) return;
        ended = true;
        PlayMusic(BGMClip::BGM_main);
        if (fx) fx->HideFx();
        Log::Info("inviteEvent finish");
        CameraController* cam = IslandCamera();
        if (cam && cameraEntered && !cameraBack) {
            cam->ExitEvent(CameraController::CameraMode::normal);
            cam->IsTweening = false;
        }
        if (CatAI* invited = ai.get()) {
            if (invited->navMeshAgent && !invited->navMeshAgent->enabled()) SetAgent(*invited, true);
            invited->currentAction = CatAI::CatAction::idle_normal;
            if (!invited->IsThinking()) invited->Think(true);
        }
        for (const Ref<CatAI>& member : audience) {
            if (!member) continue;
            SetAgent(*member, true);
            member->currentAction = CatAI::CatAction::idle_normal;
            if (!member->IsThinking()) member->Think(true);
        }
        if (cam) cam->onEventSequence = false;
        HudPort::Get().ShowUI(true, 1.0f, true, false);
        HudPort::Get().ShowCanvasOverlay(true);
        if (CatMealManager::HasInstance()) CatMealManager::Instance()->ShowUI();
        if (ai && ai->cat) CatVisitEvents::onInviteEventFinished().Invoke(*ai->cat);
    }
};

// ---- the ceremony --------------------------------------------------------------------------------

std::vector<Transform*> CatAI::InviteEventSeats() {
    std::vector<Transform*> seats;
    Facility* house = CatHouse();
    if (!house) return seats;
    for (int i = 0;; ++i) {
        Transform* seat = house->transform()->Find("inviteEventSeat" + std::to_string(i));
        if (!seat) break;
        seats.push_back(seat);
    }
    return seats;
}

void CatAI::InviteEvent() {
    StopCurrentAction(true);
    StartRoutine(_InviteEvent());
}

void CatAI::GatherAudience(InviteCeremony& ceremony) {
    const std::vector<Transform*> seats = InviteEventSeats();
    if (seats.empty()) Log::Warning("_InviteEvent: the cat house has no invite seats; no audience");
    const glm::vec3 first = seats.empty() ? transform()->position() : seats.front()->position();
    std::vector<Cat*> nearest;
    if (CatManager::HasInstance()) nearest = CatManager::Instance()->GetNearestIdleCats(first, cat.get());
    const size_t n = std::min(seats.size(), nearest.size());
    for (size_t i = 0; i < n; ++i) {
        CatAI* member = nearest[i]->ai.get();
        if (!member) continue;
        member->StopCurrentAction(true);
        // Busy while it watches, so no other gathering takes it away.
        member->currentAction = CatAction::invite;
        SetAgent(*member, false);
        member->transform()->set_position(seats[i]->position());
        member->transform()->set_rotation(seats[i]->rotation());
        if (member->animator) member->animator->StartAni(CatAnimState::sit_idle_wait);
        ceremony.audience.emplace_back(member);
    }
}

void CatAI::BeginInviteEvent(InviteCeremony& ceremony) {
    Think(false);
    if (navMeshAgent) navMeshAgent->set_enabled(false);
    currentAction = CatAction::invite;
    CameraController* cam = IslandCamera();
    if (cam) cam->onEventSequence = true;
    HudPort::Get().ShowUI(false, 0.5f, true, false);
    GatherAudience(ceremony);
    Facility* house = CatHouse();
    if (house) {
        ceremony.fx =
            Ref<CatHouseInviteFX>(house->gameObject()->GetComponentInChildren<CatHouseInviteFX>(true));
        ceremony.sign =
            Ref<CatHouseWorldUI>(house->gameObject()->GetComponentInChildren<CatHouseWorldUI>(true));
        ceremony.eventPoints = house->eventPoints;
    } else {
        Log::Error("_InviteEvent: the island has no cat house");
    }
    if (ceremony.fx) ceremony.fx->ShowDefaultFX();
    if (ceremony.sign) ceremony.sign->UpdateCatNum(true);
    if (cam && cam->camEvent) {
        CameraEvent* event = cam->camEvent.get();
        // The cat house's camera pose is the one its model stands the camera at.
        if (Transform* pose = house ? house->transform()->Find("inviteCameraPoint") : nullptr) {
            event->catHouseCamPosition = pose->position();
            event->catHouseCamRotation = pose->eulerAngles();
        }
        cam->EnterEvent(event->InviteEventStart(), CameraBlendStyle::Cut);
        ceremony.cameraEntered = true;
        Log::Info("CameraController.Instance.EnterEvent");
        Ref<Cat> invited(cat);
        Ref<CameraController> controller(cam);
        event->onInviteEnd = [invited, controller] {
            if (invited) CatVisitEvents::onInviteEnd().Invoke(*invited);
            if (controller) controller->IsTweening = false;
        };
    }
    PlayMusic(BGMClip::BGM_invite);
}

Routine CatAI::WalkToInvitePlace(std::shared_ptr<InviteCeremony> ceremony) {
    Log::Warning(Format("_InviteEvent: {0}", gameObject()->name()));
    if (ceremony->eventPoints.size() < 2 || !ceremony->eventPoints[0] || !ceremony->eventPoints[1]) {
        Log::Error(
            Format("_InviteEvent: the cat house has {0} of its two event points; {1} stays where it is",
                   static_cast<int>(ceremony->eventPoints.size()), gameObject()->name()));
        if (navMeshAgent) SetAgent(*this, true);
        co_return;
    }
    Transform* door = ceremony->eventPoints[0].get();
    transform()->set_position(door->position());
    transform()->set_rotation(door->rotation());
    Log::Warning("cat.transform.position_1: " + PlaceText(transform()->position()));
    if (navMeshAgent) {
        SetAgent(*this, true);
        if (navMeshAgent->isActiveAndEnabled()) navMeshAgent->ResetPath();
    }
    Ref<Transform> place = ceremony->eventPoints[1];
    Log::Info("GoTo(eventPoints[1]" + PlaceText(place->position()));
    Routine walk = GoTo(place->position(), 0);
    co_await walk;
    Log::Info("End GoTo(eventPoints[1].position");
    if (place) DOLookAt(transform(), transform()->position() + place->forward(), 0.6f);
}

Routine CatAI::Celebrate(std::shared_ptr<InviteCeremony> ceremony) {
    Log::Info("sit_idle_lookaround");
    if (EffectManager::HasInstance()) EffectManager::Instance()->PlayCatFX_happy(transform());
    if (cat && cat->catSound) cat->catSound->PlayLocalSound(SfxClip::event_happy);
    if (animator) animator->StartAni(CatAnimState::sit_event_happy);
    if (ceremony->fx && cat && cat->data) ceremony->fx->ShowAddtionalFX(cat->data->key);
    SoundManager::PlaySfx(SfxClip::fx_congratulation_invite);
    for (const Ref<CatAI>& member : ceremony->audience) {
        co_await WaitForSeconds{Random::Range(0.0f, 0.1f)};
        if (member && member->animator)
            member->animator->StartAni(kReactions[Random::Range(0, static_cast<int>(std::size(kReactions)))]);
    }
    co_await WaitForSeconds{5};
    if (ceremony->sign) ceremony->sign->InviteSignEvent();
    Log::Warning("InviteSignEvent");
    co_await WaitForSeconds{2};
}

Routine CatAI::_InviteEvent() {
    // The ceremony's state is shared by its steps: when the last of them is gone, a ceremony stopped
    // part-way still ends.
    auto ceremony = std::make_shared<InviteCeremony>();
    ceremony->ai = Ref<CatAI>(this);
    BeginInviteEvent(*ceremony);
    co_await WaitForSeconds{1.5f};

    Routine walk = WalkToInvitePlace(ceremony);
    co_await walk;
    if (animator) animator->StartAni(CatAnimState::sit_idle_wait);
    co_await WaitForSeconds{1};

    Routine celebrate = Celebrate(ceremony);
    co_await celebrate;

    CameraController* cam = IslandCamera();
    if (cam && cam->camEvent && ceremony->cameraEntered) {
        Routine back = cam->camEvent->InviteEventEnd();
        co_await back;
        ceremony->cameraBack = true;
    }
    ceremony->End();
}

// ---- the happy action ----------------------------------------------------------------------------

void CatAI::TryHappyAction() {
    if (!IsFreeAction(currentAction)) return;
    StopCurrentAction(false);
    StartRoutine(HappyAction());
}

Routine CatAI::HappyAction() {
    Think(false);
    if (animator) animator->StartAni(CatAnimState::sit_event_happy, true);
    co_await WaitForSeconds{5};
    Think(true);
}
