// The eight facilities with an activity of their own: the cat walks the facility's marked points,
// rides its moving seat, hides in the cave or flies in the balloon. Each routine records what it
// changes (the agent, the tilt, a parent, the hidden model, the followed bone, the facility's
// animators and effect), so a takeover in the middle puts the cat and the facility right again.
#include <algorithm>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_links.h"
#include "cats/cat_talk.h"
#include "cats/slope_checker.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "foundation/enums.h"
#include "foundation/sound_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/tween.h"
#include "platform/nav/nav_mesh_agent.h"
#include "player/play_data.h"
#include "world/camera_controller.h"

using namespace engine;

namespace {

constexpr float PathSeconds = 0.46666667f;

// The number of marked points each routine needs.
size_t PointsNeeded(const std::string& key) {
    if (key == "tubelent") return 5;
    if (key == "springride") return 4;
    if (key == "lightHouse") return 6;
    if (key == "hotAirBalloon" || key == "catTree") return 2;
    if (key == "cave" || key == "balloonRider") return 1;
    return 0;
}

glm::vec3 Point(const Facility& f, size_t i) {
    return i < f.eventPoints.size() && f.eventPoints[i] ? f.eventPoints[i]->position()
                                                        : f.transform()->position();
}

Transform* PointTransform(const Facility& f, size_t i) {
    return i < f.eventPoints.size() ? f.eventPoints[i].get() : nullptr;
}

// A look-at tween of the cat toward its own position plus the transform's forward direction.
void Face(Transform* cat, const Transform* toward, float seconds) {
    if (cat && toward) DOLookAt(cat, cat->position() + toward->forward(), seconds);
}

void PlayFacility(const Facility& f, const std::string& state) {
    if (f.facilityAnimator) f.facilityAnimator->Play(state);
}

// The index of the seat in the facility's seat list, or -1.
int SeatIndex(const Facility& f, const Transform* seat) {
    for (size_t i = 0; i < f.availableSeats.size(); ++i)
        if (f.availableSeats[i].get() == seat) return static_cast<int>(i);
    return -1;
}

Transform* SeatObject(const Facility& f, size_t i) {
    return i < f.facilityObject_seat.size() && f.facilityObject_seat[i]
               ? f.facilityObject_seat[i]->transform()
               : nullptr;
}

}  // namespace

// ---- shared steps ----------------------------------------------------------------------------

namespace {

struct Steps {
    CatAI& ai;
    void Ani(CatAnimState state, bool single = false, bool noTransition = false, float loopTime = -1) const {
        if (ai.animator) ai.animator->StartAni(state, single, noTransition, loopTime);
    }
    void Say(CatTalkSituation situation) const {
        if (ai.cat && ai.cat->catTalk) ai.cat->catTalk->Talk(situation, false);
    }
    void Using() const { ai.currentAction = CatAI::CatAction::usingFacility; }
    void Tilt(bool on) const { ai.SetSlopeCheck(on); }
    void Upright() const {
        if (ai.slopeChecker) ai.slopeChecker->ResetRotation(false);
    }
    bool Finished() const { return !ai.animator || ai.animator->aniFinished; }
    Transform* Me() const { return ai.transform(); }
    // The cat rides the transform: parented until it is detached again (or a takeover detaches it).
    void Ride(Transform* seat) const {
        if (!seat) return;
        Me()->SetParent(seat, true);
        ai.HoldRepair(CatAI::Repair::parent, [t = Ref<Transform>(Me())] {
            if (t) t->SetParent(nullptr, true);
        });
    }
    void Dismount() const {
        Me()->SetParent(nullptr, true);
        ai.DropRepair(CatAI::Repair::parent);
    }
};

}  // namespace

Routine CatAI::RunOwnActivity(Ref<Facility> facility) {
    const std::string key = facility->key();
    if (facility->eventPoints.size() < PointsNeeded(key)) {
        Log::Error("RunOwnActivity: " + key + " has " + std::to_string(facility->eventPoints.size()) +
                   " event points, " + std::to_string(PointsNeeded(key)) + " needed");
        co_return;
    }
    targetFacility = facility;
    // Whatever the routine tweens on the cat stops with a takeover.
    HoldRepair(Repair::tweens, [t = Ref<Transform>(transform())] {
        if (t) DOKill(t.get());
    });
    Routine own = key == "tubelent"                   ? TubeActivity(facilitySeat)
                  : key == "springride"               ? SpringrideActivity()
                  : key == "cave"                     ? CaveActivity(facility)
                  : key == "stoneMountainObservatory" ? StoneMountainActivity()
                  : key == "balloonRider"             ? BalloonRiderActivity()
                  : key == "lightHouse"               ? LightHouseActivity()
                  : key == "hotAirBalloon"            ? HotAirBalloonActivity()
                                                      : CatTreeActivity();
    co_await own;
    DropRepair(Repair::tweens);
}

Routine CatAI::TubeActivity(Ref<Transform> seat) {
    const Steps s{*this};
    Ref<Facility> f = targetFacility;
    if (!f || !seat) co_return;
    constexpr float moveDuration = 1;
    Routine walk = GoTo(Point(*f, 0), 0);
    co_await walk;
    co_await WaitUntil([this] { return IsArrived(0); });
    s.Using();
    s.Ani(CatAnimState::sit_idle_wait, true);
    s.Ani(CatAnimState::stand_facility_tube_ready, true);
    co_await WaitForSeconds{1};
    s.Ani(CatAnimState::sit_idle_wait);
    co_await WaitForSeconds{0.75f};
    s.Tilt(false);
    s.Upright();
    Routine walk2 = GoTo(Point(*f, 1), 0);
    co_await walk2;
    if (!seat) co_return;
    Face(s.Me(), seat.get(), 1);
    co_await WaitUntil([this] { return IsArrived(0); });
    DisableAgent();
    s.Ani(CatAnimState::stand_facility_tube_start, true);
    s.Say(CatTalkSituation::Relax);
    DOMove(s.Me(), Point(*f, 2), moveDuration);
    co_await WaitForSeconds{moveDuration};
    // The ride lasts this tube's own using time.
    const float t = static_cast<float>(f->data->UsingTime());
    const glm::vec3 p2 = Point(*f, 2), p3 = Point(*f, 3), at = seat->position();
    // Two Bezier segments, each its first control point, its second and its end: down to the seat,
    // then on to the end of the tube.
    DOPath(s.Me(),
           {p2 + glm::vec3(0, 0, 1), at + glm::vec3(0, 0, 1), at, at + glm::vec3(0, 0, -1),
            p3 + glm::vec3(-1, 0, 0), p3},
           t, PathType::CubicBezier, PathMode::Full3D, 10);
    co_await WaitForSeconds{t};
    DOLookAt(s.Me(), Point(*f, 4), 1);
    co_await WaitForSeconds{moveDuration};
    s.Ani(CatAnimState::stand_facility_tube_start_reverse, true);
    const float clipTime = animator ? animator->GetAnimationDuration("stand_facility_tube_start_reverse") : 0;
    Log::Warning("clipDuration: " + std::to_string(clipTime));
    co_await WaitForSeconds{0.86f};
    const float rest = std::max(0.0f, clipTime - 0.86f);
    DOMove(s.Me(), Point(*f, 4), rest);
    co_await WaitForSeconds{rest};
    EnableAgent();
    Routine out = GoTo(f->exitTransform.get(), 0);
    co_await out;
    co_await WaitUntil([this] { return IsArrived(0); });
    s.Ani(CatAnimState::stand_facility_tube_ready_reverse, true);
    co_await WaitUntil([s] { return s.Finished(); });
    s.Tilt(true);
    s.Ani(CatAnimState::sit_idle_wait);
}

Routine CatAI::SpringrideActivity() {
    const Steps s{*this};
    Ref<Facility> f = targetFacility;
    if (!f) co_return;
    Routine walk = GoTo(Point(*f, 0), 0);
    co_await walk;
    s.Using();
    Face(s.Me(), f->enterTransform.get(), 0.2f);
    co_await WaitForSeconds{0.2f};
    DisableAgent();
    s.Ani(CatAnimState::sit_idle_wait);
    co_await WaitForSeconds{1};
    s.Tilt(false);
    s.Upright();
    Transform* ride = SeatObject(*f, 0);
    s.Ride(ride);
    s.Ani(CatAnimState::sit_facility_springride_start, true, true);
    PlayFacility(*f, "sit_facility_springride_start");
    HoldRepair(Repair::facilityAnimator, [f] {
        if (f) PlayFacility(*f, "idle");
    });
    co_await WaitForSeconds{1};
    const glm::vec3 seatAt = ride ? ride->position() : Point(*f, 3);
    // Through points 0 (where the cat stands) and 1 onto the seat.
    DOPath(s.Me(), {Point(*f, 1), seatAt}, PathSeconds, PathType::CatmullRom).SetEase(Ease::Linear);
    co_await WaitUntil([s] { return s.Finished(); });
    s.Me()->set_localRotation(glm::quat(1, 0, 0, 0));
    s.Me()->set_localPosition(glm::vec3(0.0f));
    s.Ani(CatAnimState::sit_facility_springride_loop, true, true, static_cast<float>(f->data->UsingTime()));
    PlayFacility(*f, "sit_facility_springride_loop");
    co_await WaitUntil([s] { return s.Finished(); });
    s.Ani(CatAnimState::sit_facility_springride_end, true, true);
    PlayFacility(*f, "sit_facility_springride_end");
    DropRepair(Repair::facilityAnimator);
    co_await WaitForSeconds{1.4f};
    // From the seat (where the cat sits) through points 2 and 3.
    DOPath(s.Me(), {Point(*f, 2), Point(*f, 3)}, PathSeconds, PathType::CatmullRom).SetEase(Ease::Linear);
    co_await WaitUntil([s] { return s.Finished(); });
    s.Dismount();
    s.Tilt(true);
    EnableAgent();
}

Routine CatAI::CaveActivity(Ref<Facility> facility) {
    const Steps s{*this};
    Ref<Facility> f = facility;
    if (!f || !facilitySeat) co_return;
    Routine walk = GoTo(f->enterTransform.get(), 0);
    co_await walk;
    if (!f || !facilitySeat) co_return;
    Ref<GameObject> particle = f->facilityParticle;
    if (particle) particle->SetActive(false);
    HoldRepair(Repair::particle, [particle] {
        if (particle) particle->SetActive(true);
    });
    DisableAgent();
    DOMove(s.Me(), facilitySeat->position(), 5).SetEase(Ease::Linear);
    Face(s.Me(), facilitySeat.get(), 0.5f);
    s.Ani(CatAnimState::stand_walk_happy, true, true, 5);
    co_await WaitForSeconds{5};
    s.Using();
    Ref<GameObject> model(cat && cat->catRenderer && cat->catRenderer->animator
                              ? cat->catRenderer->animator->gameObject()
                              : nullptr);
    if (model) model->SetActive(false);
    HoldRepair(Repair::model, [model] {
        if (model) model->SetActive(true);
    });
    co_await WaitForSeconds{static_cast<float>(f->data->UsingTime()) - 5};
    if (cat && cat->catSound) cat->catSound->PlayLocalSound(SfxClip::facility_cave);
    co_await WaitForSeconds{5};
    if (model) model->SetActive(true);
    DropRepair(Repair::model);
    const glm::vec3 out = Point(*f, 0);
    s.Me()->LookAt(out, glm::vec3(0, 1, 0));
    DOMove(s.Me(), out, 0.6f).SetEase(Ease::Linear);
    s.Ani(CatAnimState::stand_run_fast, true, true, 0.6f);
    co_await WaitForSeconds{0.6f};
    if (particle) particle->SetActive(true);
    DropRepair(Repair::particle);
    s.Ani(CatAnimState::sit_interaction_sulk_lookaround);
    co_await WaitUntil([s] { return s.Finished(); });
    s.Ani(CatAnimState::sit_facility_cave);
    co_await WaitUntil([s] { return s.Finished(); });
    s.Say(CatTalkSituation::Enjoying);
    EnableAgent();
}

Routine CatAI::StoneMountainActivity() {
    const Steps s{*this};
    Ref<Facility> f = targetFacility;
    Ref<Transform> seat = facilitySeat;
    if (!f || !seat) co_return;
    Routine walk = GoTo(seat.get(), 0);
    co_await walk;
    if (!f || !seat) co_return;
    s.Using();
    s.Say(CatTalkSituation::Enjoying);
    Face(s.Me(), seat.get(), 0.5f);
    const int index = SeatIndex(*f, seat.get());
    if (index == 0) {
        s.Ani(CatAnimState::sit_facility_stoneMountainObservatory00_start, true);
        co_await WaitUntil([s] { return s.Finished(); });
        const float t = static_cast<float>(f->data->UsingTime());
        s.Ani(CatAnimState::sit_facility_stoneMountainObservatory00_loop, true, true, t);
        PlayFacility(*f, "stoneMountainObservatory00_loop");
        HoldRepair(Repair::facilityAnimator, [f] {
            if (f) PlayFacility(*f, "idle");
        });
        co_await WaitForSeconds{t};
        s.Ani(CatAnimState::sit_facility_stoneMountainObservatory00_end);
        PlayFacility(*f, "idle");
        DropRepair(Repair::facilityAnimator);
        co_await WaitUntil([s] { return s.Finished(); });
    } else if (index == 1) {
        Transform* object = SeatObject(*f, 1);
        Ref<Animator> seatAnimator(object ? object->gameObject()->GetComponentInChildren<Animator>()
                                          : nullptr);
        s.Ani(CatAnimState::sit_facility_stoneMountainObservatory01, true, true);
        if (seatAnimator) seatAnimator->Play("stoneMountainObservatory01");
        HoldRepair(Repair::seatAnimator, [seatAnimator] {
            if (seatAnimator) seatAnimator->Play("idle");
        });
        co_await WaitUntil([s] { return s.Finished(); });
        if (seatAnimator) seatAnimator->Play("idle");
        DropRepair(Repair::seatAnimator);
    } else {
        Log::Error("StoneMountainActivity : facilitySeat index not match");
    }
}

Routine CatAI::BalloonRiderActivity() {
    const Steps s{*this};
    Ref<Facility> f = targetFacility;
    Ref<Transform> seat = facilitySeat;
    if (!f || !seat) co_return;
    Routine walk = GoTo(f->enterTransform.get(), 0);
    co_await walk;
    if (!f || !seat) co_return;
    s.Using();
    s.Say(CatTalkSituation::Enjoying);
    DisableAgent();
    s.Tilt(false);
    s.Upright();
    Face(s.Me(), seat.get(), 0.5f);
    s.Ani(CatAnimState::sit_idle_wait);
    co_await WaitForSeconds{1};
    s.Ani(CatAnimState::sit_facility_balloonRider_start, true, true);
    co_await WaitForSeconds{0.8333333f};
    DOMove(s.Me(), seat->position(), 0.5f).SetEase(Ease::InOutSine);
    co_await WaitUntil([s] { return s.Finished(); });
    s.Ride(SeatObject(*f, 0));
    s.Me()->set_localEulerAngles({90, 0, 0});
    s.Me()->set_localPosition(glm::vec3(0.0f));
    s.Ani(CatAnimState::sit_facility_balloonRider_loop, true, true, 14);
    PlayFacility(*f, "sit_facility_balloonRider_loop");
    HoldRepair(Repair::facilityAnimator, [f] {
        if (f) PlayFacility(*f, "idle");
    });
    co_await WaitForSeconds{14};
    s.Ani(CatAnimState::sit_facility_balloonRider_end);
    PlayFacility(*f, "idle");
    DropRepair(Repair::facilityAnimator);
    co_await WaitForSeconds{1};
    DOMove(s.Me(), Point(*f, 0), 0.73333335f).SetEase(Ease::InOutSine);
    co_await WaitUntil([s] { return s.Finished(); });
    s.Dismount();
    s.Tilt(true);
    EnableAgent();
}

Routine CatAI::LightHouseActivity() {
    const Steps s{*this};
    Ref<Facility> f = targetFacility;
    Ref<Transform> seat = facilitySeat;
    if (!f || !seat) co_return;
    Routine walk = GoTo(f->enterTransform.get(), 0);
    co_await walk;
    if (!f || !seat) co_return;
    s.Using();
    s.Say(CatTalkSituation::Relax);
    DisableAgent();
    s.Tilt(false);
    // Up the route to the seat, around the lamp and down again.
    struct Leg {
        glm::vec3 to;
        float seconds;
        const Transform* face;
        float faceSeconds;
        float pause;
    };
    const bool firstSeat = SeatIndex(*f, seat.get()) == 0;
    const Leg up[] = {{Point(*f, 0), 3, PointTransform(*f, 0), 0.5f, 0},
                      {Point(*f, 1), 2, nullptr, 0, 0.5f},
                      {seat->position(), 1.5f, seat.get(), 0.1f, 0}};
    for (const Leg& leg : up) {
        DOMove(s.Me(), leg.to, leg.seconds).SetEase(Ease::Linear);
        if (leg.face) {
            Face(s.Me(), leg.face, leg.faceSeconds);
            s.Ani(CatAnimState::stand_walk_happy, true, true, leg.seconds);
        }
        co_await WaitForSeconds{leg.seconds};
        if (leg.pause > 0) co_await WaitForSeconds{leg.pause};
    }
    s.Ani(CatAnimState::sit_facility_lightHouse_start);
    co_await WaitUntil([s] { return s.Finished(); });
    const Leg down[] = {{Point(*f, 2), 1.5f, PointTransform(*f, firstSeat ? 2 : 5), 0.3f, 0},
                        {Point(*f, 3), 2, nullptr, 0, 0.5f},
                        {Point(*f, 4), 0.5f, PointTransform(*f, 4), 0.1f, 0}};
    for (const Leg& leg : down) {
        DOMove(s.Me(), leg.to, leg.seconds).SetEase(Ease::Linear);
        if (leg.face) {
            Face(s.Me(), leg.face, leg.faceSeconds);
            s.Ani(CatAnimState::stand_walk_happy, true, true, leg.seconds);
        }
        co_await WaitForSeconds{leg.seconds};
        if (leg.pause > 0) co_await WaitForSeconds{leg.pause};
    }
    EnableAgent();
    s.Tilt(true);
    Routine out = GoTo(f->exitTransform.get(), 0);
    co_await out;
    s.Say(CatTalkSituation::Enjoying);
}

Routine CatAI::HotAirBalloonActivity() {
    const Steps s{*this};
    Ref<Facility> f = targetFacility;
    Ref<Transform> seat = facilitySeat;
    if (!f || !seat) co_return;
    Routine walk = GoTo(f->enterTransform.get(), 0);
    co_await walk;
    if (!f || !seat) co_return;
    s.Using();
    s.Say(CatTalkSituation::Enjoying);
    Routine board = GoTo(Point(*f, 1), 0);
    co_await board;
    if (!f || !seat) co_return;
    DisableAgent();
    s.Tilt(false);
    s.Upright();
    Face(s.Me(), PointTransform(*f, 0), 0.5f);
    s.Ani(CatAnimState::sit_idle_wait);
    co_await WaitForSeconds{1};
    s.Ani(CatAnimState::stand_jump_forward, true, true);
    co_await WaitForSeconds{0.9f};
    DOMove(s.Me(), seat->position(), 0.36666667f).SetEase(Ease::InOutSine);
    co_await WaitUntil([s] { return s.Finished(); });
    s.Ride(SeatObject(*f, 0));
    s.Me()->set_localPosition(glm::vec3(0.0f));
    Face(s.Me(), seat.get(), 0.5f);
    s.Ani(CatAnimState::sit_idle_wait);
    co_await WaitForSeconds{0.5f};
    s.Ani(CatAnimState::sit_facility_hotAirBalloon_loop, true, true, 25);
    PlayFacility(*f, "hotAirBalloonAni");
    co_await WaitForSeconds{25};
    Face(s.Me(), PointTransform(*f, 1), 1);
    s.Ani(CatAnimState::sit_idle_wait);
    co_await WaitForSeconds{1};
    s.Dismount();
    s.Ani(CatAnimState::stand_jump_forward, true, true);
    co_await WaitForSeconds{0.9f};
    DOMove(s.Me(), Point(*f, 1), 0.36666667f).SetEase(Ease::InOutSine);
    co_await WaitUntil([s] { return s.Finished(); });
    s.Tilt(true);
    EnableAgent();
    Routine out = GoTo(f->exitTransform.get(), 0);
    co_await out;
}

namespace {

// The camera follows the spine bone of a cat on the tree, but only for the cat whose detail window
// is open.
void FollowBone(Cat* cat, bool follow) {
    if (!cat) return;
    cat->fallowBone = follow;
    if (CatLinksPort::Get().CatInfoPopupCat() != cat || !CameraController::HasInstance()) return;
    CameraController::Instance()->UpdateFocusTarget(cat->transform());
}

}  // namespace

Routine CatAI::CatTreeActivity() {
    const Steps s{*this};
    Ref<Facility> f = targetFacility;
    Ref<Transform> seat = facilitySeat;
    if (!f || !seat) co_return;
    Routine walk = GoTo(f->enterTransform.get(), 0);
    co_await walk;
    if (!f || !seat) co_return;
    s.Using();
    s.Say(CatTalkSituation::Enjoying);
    Routine toTree = GoTo(Point(*f, 0), 0);
    co_await toTree;
    if (!f || !seat) co_return;
    s.Ani(CatAnimState::sit_idle_wait);
    Face(s.Me(), PointTransform(*f, 0), 0.5f);
    co_await WaitForSeconds{0.5f};
    if (Transform* p0 = PointTransform(*f, 0)) s.Me()->set_rotation(p0->rotation());
    FollowBone(cat.get(), true);
    HoldRepair(Repair::followBone, [c = cat] { FollowBone(c.get(), false); });
    const bool first = SeatIndex(*f, seat.get()) == 0;
    const CatAnimState start =
        first ? CatAnimState::sit_facility_catTree01_start : CatAnimState::sit_facility_catTree02_start;
    const CatAnimState loop =
        first ? CatAnimState::sit_facility_catTree01_loop : CatAnimState::sit_facility_catTree02_loop;
    const CatAnimState end =
        first ? CatAnimState::sit_facility_catTree01_end : CatAnimState::sit_facility_catTree02_end;
    const CatAnimState slide =
        first ? CatAnimState::sit_facility_catTree01_slide : CatAnimState::sit_facility_catTree02_slide;
    DisableAgent();
    s.Ani(start, true);
    co_await WaitUntil([s] { return s.Finished(); });
    s.Ani(loop);
    co_await WaitForSeconds{5};
    if (animator) animator->StartPoseAni(end, 1, 0);
    co_await WaitForSeconds{animator ? animator->GetAnimationDuration(Enums::Name(end)) : 0};
    if (Transform* p1 = PointTransform(*f, 1)) {
        s.Me()->set_position(p1->position());
        s.Me()->set_rotation(p1->rotation());
    }
    if (animator) {
        animator->aniFinished = false;
        animator->StartPoseAni(slide, 1, 0);
    }
    co_await WaitUntil([s] { return s.Finished(); });
    FollowBone(cat.get(), false);
    DropRepair(Repair::followBone);
    EnableAgent();
    Routine out = GoTo(f->exitTransform.get(), 0);
    co_await out;
    s.Say(CatTalkSituation::Enjoying);
}
