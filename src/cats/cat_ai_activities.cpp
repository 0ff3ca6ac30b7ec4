// The eight facilities with an activity of their own: the cat walks the facility's marked points,
// rides its moving seat, hides in the cave or flies in the balloon. Each routine records what it
// changes (the agent, the tilt, a parent, the hidden model, the followed bone, the facility's
// animators and effect), so a takeover in the middle puts the cat and the facility right again.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// One step onto a ride or off it, the same for all eight: turn (along a transform's forward or to
// look at a point), sit a moment, leave the moving seat, play the clip (and the facility's state
// with it), wait, move onto the seat or off (straight or through points), wait for the clip's end,
// and ride the seat or leave it. Every part is optional.
struct Hop {
    enum class Seat { stay, leaveFirst, leaveAtEnd, rideAtEnd };
    const Transform* faceAlong = nullptr;
    std::optional<glm::vec3> lookAt;
    float turnSeconds = 0.5f;  // 0: at once
    float turnWait = 0;        // waited after the turn starts
    float settle = 0;          // on `sit_idle_wait` before the clip (0: no pause)
    std::optional<CatAnimState> clip;
    bool clipSingle = true;
    bool clipNoTransition = true;
    float clipLoopTime = -1;
    std::string facilityState;    // played by the facility with the clip
    float clipWait = 0;           // from the clip to the move
    std::vector<glm::vec3> path;  // one point: straight there; more: a Catmull-Rom path through them
    float moveSeconds = 0;        // below 0: the clip's length minus `clipWait`, never below 0
    std::optional<Ease> ease;
    bool untilClipEnds = false;
    float rest = 0;  // waited at the end
    Seat seat = Seat::stay;
    Ref<Transform> rideOn;  // for `rideAtEnd`
};

Routine HopStep(CatAI* ai, Ref<Facility> facility, Hop hop) {
    const Steps s{*ai};
    if (hop.lookAt && hop.turnSeconds <= 0) s.Me()->LookAt(*hop.lookAt, glm::vec3(0, 1, 0));
    if (hop.lookAt && hop.turnSeconds > 0) DOLookAt(s.Me(), *hop.lookAt, hop.turnSeconds);
    Face(s.Me(), hop.faceAlong, hop.turnSeconds);
    if (hop.turnWait > 0) co_await WaitForSeconds{hop.turnWait};
    if (hop.settle > 0) {
        s.Ani(CatAnimState::sit_idle_wait);
        co_await WaitForSeconds{hop.settle};
    }
    if (hop.seat == Hop::Seat::leaveFirst) s.Dismount();
    if (hop.clip) {
        s.Ani(*hop.clip, hop.clipSingle, hop.clipNoTransition, hop.clipLoopTime);
        if (facility && !hop.facilityState.empty()) PlayFacility(*facility, hop.facilityState);
    }
    if (hop.clipWait > 0) co_await WaitForSeconds{hop.clipWait};
    const float seconds = hop.moveSeconds < 0 && hop.clip ? ai->MoveDuration(*hop.clip, hop.clipWait)
                                                          : std::max(0.0f, hop.moveSeconds);
    if (!hop.path.empty()) {
        Tween move = hop.path.size() == 1 ? DOMove(s.Me(), hop.path.front(), seconds)
                                          : DOPath(s.Me(), hop.path, seconds, PathType::CatmullRom);
        if (hop.ease) move.SetEase(*hop.ease);
        co_await WaitForSeconds{seconds};
    }
    if (hop.untilClipEnds) co_await WaitUntil([s] { return s.Finished(); });
    if (hop.rest > 0) co_await WaitForSeconds{hop.rest};
    if (hop.seat == Hop::Seat::leaveAtEnd) s.Dismount();
    if (hop.seat == Hop::Seat::rideAtEnd && hop.rideOn) s.Ride(hop.rideOn.get());
}

// Where a ride begins and what the cat does on getting there.
struct Arrival {
    enum class At { entry, firstPoint, seat };
    Arrival(Ref<Transform> rideSeat, At where, std::optional<CatTalkSituation> line = std::nullopt)
        : seat(std::move(rideSeat)), at(where), say(line) {}
    Ref<Transform> seat;                  // the ride goes on only while this seat is still there
    bool needsSeat = true;                // (a ride without a seat of its own: false)
    At at;                                // walked to: the entry, the first marked point or the seat
    bool untilArrived = false;            // after the walk, waits for the cat to stand at the spot
    bool startsUsing = true;              // on arrival the cat counts as using the facility
    std::optional<CatTalkSituation> say;  // and says its line
};

// The opening all eight rides share: the facility (and the seat) still there, the walk to the
// ride's spot, the same check again once there, then using the facility and the line. `ready` is
// set when the ride goes on; a facility or seat gone on the way ends the ride quietly.
Routine ArriveAtRide(CatAI* ai, Ref<Facility> f, Arrival arrival, bool* ready) {
    *ready = false;
    auto stillThere = [&f, &arrival] { return f && (!arrival.needsSeat || arrival.seat); };
    if (!stillThere()) co_return;
    Routine walk = arrival.at == Arrival::At::firstPoint ? ai->GoTo(Point(*f, 0), 0)
                   : arrival.at == Arrival::At::seat     ? ai->GoTo(arrival.seat.get(), 0)
                                                         : ai->GoTo(f->enterTransform.get(), 0);
    co_await walk;
    if (arrival.untilArrived) co_await WaitUntil([ai] { return ai->IsArrived(0); });
    if (!stillThere()) co_return;
    const Steps s{*ai};
    if (arrival.startsUsing) s.Using();
    if (arrival.say) s.Say(*arrival.say);
    *ready = true;
}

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
    constexpr float moveDuration = 1;
    bool ready = false;
    Arrival arrival(seat, Arrival::At::firstPoint);
    arrival.untilArrived = true;
    Routine arrive = ArriveAtRide(this, f, std::move(arrival), &ready);
    co_await arrive;
    if (!ready) co_return;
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
    s.Say(CatTalkSituation::Relax);
    Hop up;
    up.clip = CatAnimState::stand_facility_tube_start;
    up.clipNoTransition = false;
    up.path = {Point(*f, 2)};
    up.moveSeconds = moveDuration;
    Routine climb = HopStep(this, f, std::move(up));
    co_await climb;
    if (!f || !seat) co_return;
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
    if (!f) co_return;
    const float clipTime = animator ? animator->GetAnimationDuration("stand_facility_tube_start_reverse") : 0;
    Log::Warning("clipDuration: " + std::to_string(clipTime));
    Hop off;
    off.lookAt = Point(*f, 4);
    off.turnSeconds = off.turnWait = moveDuration;
    off.clip = CatAnimState::stand_facility_tube_start_reverse;
    off.clipNoTransition = false;
    off.clipWait = 0.86f;
    off.path = {Point(*f, 4)};
    off.moveSeconds = -1;
    Routine out0 = HopStep(this, f, std::move(off));
    co_await out0;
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
    bool ready = false;
    Arrival arrival(nullptr, Arrival::At::firstPoint);
    arrival.needsSeat = false;
    Routine arrive = ArriveAtRide(this, f, std::move(arrival), &ready);
    co_await arrive;
    if (!ready) co_return;
    DisableAgent();
    s.Tilt(false);
    s.Upright();
    HoldRepair(Repair::facilityAnimator, [f] {
        if (f) PlayFacility(*f, "idle");
    });
    Transform* ride = SeatObject(*f, 0);
    Hop on;
    on.faceAlong = f->enterTransform.get();
    on.turnSeconds = 0.2f;
    on.settle = 1.2f;
    on.clip = CatAnimState::sit_facility_springride_start;
    on.facilityState = "sit_facility_springride_start";
    on.clipWait = 1;
    // From point 0 (where the cat stands) through point 1 onto the seat.
    on.path = {Point(*f, 1), ride ? ride->position() : Point(*f, 3)};
    on.moveSeconds = PathSeconds;
    on.ease = Ease::Linear;
    on.untilClipEnds = true;
    on.seat = Hop::Seat::rideAtEnd;
    on.rideOn = Ref<Transform>(ride);
    Routine mount = HopStep(this, f, std::move(on));
    co_await mount;
    if (!f) co_return;
    s.Me()->set_localRotation(glm::quat(1, 0, 0, 0));
    s.Me()->set_localPosition(glm::vec3(0.0f));
    s.Ani(CatAnimState::sit_facility_springride_loop, true, true, static_cast<float>(f->data->UsingTime()));
    PlayFacility(*f, "sit_facility_springride_loop");
    co_await WaitUntil([s] { return s.Finished(); });
    if (!f) co_return;
    DropRepair(Repair::facilityAnimator);
    Hop off;
    off.clip = CatAnimState::sit_facility_springride_end;
    off.facilityState = "sit_facility_springride_end";
    off.clipWait = 1.4f;
    // From the seat (where the cat sits) through points 2 and 3.
    off.path = {Point(*f, 2), Point(*f, 3)};
    off.moveSeconds = PathSeconds;
    off.ease = Ease::Linear;
    off.untilClipEnds = true;
    off.seat = Hop::Seat::leaveAtEnd;
    Routine dismount = HopStep(this, f, std::move(off));
    co_await dismount;
    s.Tilt(true);
    EnableAgent();
}

Routine CatAI::CaveActivity(Ref<Facility> facility) {
    const Steps s{*this};
    Ref<Facility> f = facility;
    bool ready = false;
    Arrival arrival(facilitySeat, Arrival::At::entry);
    arrival.startsUsing = false;  // only once inside
    Routine arrive = ArriveAtRide(this, f, std::move(arrival), &ready);
    co_await arrive;
    if (!ready) co_return;
    Ref<GameObject> particle = f->facilityParticle;
    if (particle) particle->SetActive(false);
    HoldRepair(Repair::particle, [particle] {
        if (particle) particle->SetActive(true);
    });
    DisableAgent();
    Hop in;
    in.faceAlong = facilitySeat.get();
    in.clip = CatAnimState::stand_walk_happy;
    in.clipLoopTime = 5;
    in.path = {facilitySeat->position()};
    in.moveSeconds = 5;
    in.ease = Ease::Linear;
    Routine enter = HopStep(this, f, std::move(in));
    co_await enter;
    if (!f) co_return;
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
    Hop out;
    out.lookAt = Point(*f, 0);
    out.turnSeconds = 0;
    out.clip = CatAnimState::stand_run_fast;
    out.clipLoopTime = 0.6f;
    out.path = {Point(*f, 0)};
    out.moveSeconds = 0.6f;
    out.ease = Ease::Linear;
    Routine dash = HopStep(this, f, std::move(out));
    co_await dash;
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
    bool ready = false;
    Routine arrive =
        ArriveAtRide(this, f, Arrival(seat, Arrival::At::seat, CatTalkSituation::Enjoying), &ready);
    co_await arrive;
    if (!ready) co_return;
    const int index = SeatIndex(*f, seat.get());
    Hop sitDown;
    sitDown.faceAlong = seat.get();
    sitDown.untilClipEnds = true;
    if (index == 0) {
        sitDown.clip = CatAnimState::sit_facility_stoneMountainObservatory00_start;
        sitDown.clipNoTransition = false;
        Routine sit = HopStep(this, f, std::move(sitDown));
        co_await sit;
        if (!f) co_return;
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
        if (seatAnimator) seatAnimator->Play("stoneMountainObservatory01");
        HoldRepair(Repair::seatAnimator, [seatAnimator] {
            if (seatAnimator) seatAnimator->Play("idle");
        });
        sitDown.clip = CatAnimState::sit_facility_stoneMountainObservatory01;
        Routine swing = HopStep(this, f, std::move(sitDown));
        co_await swing;
        if (seatAnimator) seatAnimator->Play("idle");
        DropRepair(Repair::seatAnimator);
    } else {
        Face(s.Me(), seat.get(), 0.5f);
        Log::Error("StoneMountainActivity : facilitySeat index not match");
    }
}

Routine CatAI::BalloonRiderActivity() {
    const Steps s{*this};
    Ref<Facility> f = targetFacility;
    Ref<Transform> seat = facilitySeat;
    bool ready = false;
    Routine arrive =
        ArriveAtRide(this, f, Arrival(seat, Arrival::At::entry, CatTalkSituation::Enjoying), &ready);
    co_await arrive;
    if (!ready) co_return;
    DisableAgent();
    s.Tilt(false);
    s.Upright();
    Hop on;
    on.faceAlong = seat.get();
    on.settle = 1;
    on.clip = CatAnimState::sit_facility_balloonRider_start;
    on.clipWait = 0.8333333f;
    on.path = {seat->position()};
    on.moveSeconds = 0.5f;
    on.ease = Ease::InOutSine;
    on.untilClipEnds = true;
    on.seat = Hop::Seat::rideAtEnd;
    on.rideOn = Ref<Transform>(SeatObject(*f, 0));
    Routine mount = HopStep(this, f, std::move(on));
    co_await mount;
    if (!f) co_return;
    s.Me()->set_localEulerAngles({90, 0, 0});
    s.Me()->set_localPosition(glm::vec3(0.0f));
    s.Ani(CatAnimState::sit_facility_balloonRider_loop, true, true, 14);
    PlayFacility(*f, "sit_facility_balloonRider_loop");
    HoldRepair(Repair::facilityAnimator, [f] {
        if (f) PlayFacility(*f, "idle");
    });
    co_await WaitForSeconds{14};
    if (!f) co_return;
    DropRepair(Repair::facilityAnimator);
    Hop off;
    off.clip = CatAnimState::sit_facility_balloonRider_end;
    off.clipSingle = off.clipNoTransition = false;
    off.facilityState = "idle";
    off.clipWait = 1;
    off.path = {Point(*f, 0)};
    off.moveSeconds = 0.73333335f;
    off.ease = Ease::InOutSine;
    off.untilClipEnds = true;
    off.seat = Hop::Seat::leaveAtEnd;
    Routine land = HopStep(this, f, std::move(off));
    co_await land;
    s.Tilt(true);
    EnableAgent();
}

namespace {

// A leg of the lighthouse's route: a walk there in its time (happy while it turns), then a pause.
Hop LegHop(glm::vec3 to, float seconds, const Transform* face, float faceSeconds, float pause) {
    Hop leg;
    leg.faceAlong = face;
    leg.turnSeconds = faceSeconds;
    if (face) {
        leg.clip = CatAnimState::stand_walk_happy;
        leg.clipLoopTime = seconds;
    }
    leg.path = {to};
    leg.moveSeconds = seconds;
    leg.ease = Ease::Linear;
    leg.rest = pause;
    return leg;
}

}  // namespace

Routine CatAI::LightHouseActivity() {
    const Steps s{*this};
    Ref<Facility> f = targetFacility;
    Ref<Transform> seat = facilitySeat;
    bool ready = false;
    Routine arrive =
        ArriveAtRide(this, f, Arrival(seat, Arrival::At::entry, CatTalkSituation::Relax), &ready);
    co_await arrive;
    if (!ready) co_return;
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
        Routine step = HopStep(this, f, LegHop(leg.to, leg.seconds, leg.face, leg.faceSeconds, leg.pause));
        co_await step;
    }
    s.Ani(CatAnimState::sit_facility_lightHouse_start);
    co_await WaitUntil([s] { return s.Finished(); });
    const Leg down[] = {{Point(*f, 2), 1.5f, PointTransform(*f, firstSeat ? 2 : 5), 0.3f, 0},
                        {Point(*f, 3), 2, nullptr, 0, 0.5f},
                        {Point(*f, 4), 0.5f, PointTransform(*f, 4), 0.1f, 0}};
    for (const Leg& leg : down) {
        Routine step = HopStep(this, f, LegHop(leg.to, leg.seconds, leg.face, leg.faceSeconds, leg.pause));
        co_await step;
    }
    EnableAgent();
    s.Tilt(true);
    Routine out = GoTo(f->exitTransform.get(), 0);
    co_await out;
    s.Say(CatTalkSituation::Enjoying);
}

namespace {

// Into the basket or out of it: face the way, sit a second, jump, and ride the basket once in
// (or leave it before the jump out).
Hop BasketJump(const Transform* face, float turnSeconds, glm::vec3 to, Transform* basket) {
    Hop jump;
    jump.faceAlong = face;
    jump.turnSeconds = turnSeconds;
    jump.settle = 1;
    jump.clip = CatAnimState::stand_jump_forward;
    jump.clipWait = 0.9f;
    jump.path = {to};
    jump.moveSeconds = 0.36666667f;
    jump.ease = Ease::InOutSine;
    jump.untilClipEnds = true;
    jump.seat = basket ? Hop::Seat::rideAtEnd : Hop::Seat::leaveFirst;
    jump.rideOn = Ref<Transform>(basket);
    return jump;
}

}  // namespace

Routine CatAI::HotAirBalloonActivity() {
    const Steps s{*this};
    Ref<Facility> f = targetFacility;
    Ref<Transform> seat = facilitySeat;
    bool ready = false;
    Routine arrive =
        ArriveAtRide(this, f, Arrival(seat, Arrival::At::entry, CatTalkSituation::Enjoying), &ready);
    co_await arrive;
    if (!ready) co_return;
    Routine board = GoTo(Point(*f, 1), 0);
    co_await board;
    if (!f || !seat) co_return;
    DisableAgent();
    s.Tilt(false);
    s.Upright();
    Routine jumpIn =
        HopStep(this, f, BasketJump(PointTransform(*f, 0), 0.5f, seat->position(), SeatObject(*f, 0)));
    co_await jumpIn;
    if (!f || !seat) co_return;
    s.Me()->set_localPosition(glm::vec3(0.0f));
    Face(s.Me(), seat.get(), 0.5f);
    s.Ani(CatAnimState::sit_idle_wait);
    co_await WaitForSeconds{0.5f};
    s.Ani(CatAnimState::sit_facility_hotAirBalloon_loop, true, true, 25);
    PlayFacility(*f, "hotAirBalloonAni");
    co_await WaitForSeconds{25};
    if (!f) co_return;
    Routine jumpOut = HopStep(this, f, BasketJump(PointTransform(*f, 1), 1, Point(*f, 1), nullptr));
    co_await jumpOut;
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
    bool ready = false;
    Routine arrive =
        ArriveAtRide(this, f, Arrival(seat, Arrival::At::entry, CatTalkSituation::Enjoying), &ready);
    co_await arrive;
    if (!ready) co_return;
    Routine toTree = GoTo(Point(*f, 0), 0);
    co_await toTree;
    if (!f || !seat) co_return;
    Hop atTree;
    atTree.faceAlong = PointTransform(*f, 0);
    atTree.settle = 0.5f;
    Routine face = HopStep(this, f, std::move(atTree));
    co_await face;
    if (!f || !seat) co_return;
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
    Hop climb;
    climb.clip = start;
    climb.clipNoTransition = false;
    climb.untilClipEnds = true;
    Routine up = HopStep(this, f, std::move(climb));
    co_await up;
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
