#pragma once
// A cat's behaviour component: what the cat is doing now (`currentAction`), from which the rest of
// the game reads whether it is free, may be petted or may drop a hair ball, and the parts its
// behaviour drives (agent, animator, slope checker, the facility seat it holds). The think loop that
// chooses the next activity runs on this component, so stopping its routines stops the whole
// behaviour. The cat's moves on the navigation mesh are here too (cat_ai_moves.cpp).
//
// Whatever an activity takes hold of (a seat, the agent switched off, the slope tilt, a partner in
// pair play) is recorded here, so a forced stop gives it all back.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/cat_anim_state.h"
#include "foundation/data_rows.h"
#include "foundation/game_enums.h"
#include "foundation/random_selection.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace engine {
class NavMeshAgent;
class Transform;
}  // namespace engine

class ActionDecoItem;
class Boat;
class Cat;
struct InviteCeremony;
class CatAnimator;
class Facility;
class SlopeChecker;

class CatAI : public engine::Component {
public:
    enum class CatAction : int {
        moveAround = 0,
        idle_normal = 1,
        idle_pair = 2,
        usingFacility = 3,
        goToFacility = 4,
        outFromFacility = 5,
        enterIsland = 6,
        exitIsland = 7,
        invite = 8,
        interaction = 9,
        eventMove = 10,
        goToActionDeco = 11,
        usingActionDeco = 12,
        outFromActionDeco = 13,
    };
    // The agent's avoidance priority: lower is more important, the others steer around it.
    enum class AgentPriority : int { notMoving = 1, onFacility = 5, onMoving = 98, idleSitorLie = 99 };

    // An activity of the think loop.
    using Activity = engine::Routine (CatAI::*)();

    // ---- move constants ----
    static constexpr float WalkBelowDistance = 15;
    static constexpr float RunFullFromDistance = 40;
    static constexpr float RunChanceSpeed = 0.7f;
    static constexpr float TutorialWalkFactor = 1.3f;
    static constexpr float MaxMoveSeconds = 40;
    static constexpr float StallSpeed = 0.4f;
    static constexpr float RandomPositionSearch = 60;
    static constexpr float MoveToReaimInterval = 0.2f;
    // How far a target or a warp looks for the nearest point of the mesh.
    static constexpr float SnapSearch = 1000;

    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    engine::Ref<CatAnimator> animator;
    engine::Ref<SlopeChecker> slopeChecker;
    bool facilityEnabled = false;
    engine::Ref<engine::Transform> facilitySeat;
    engine::Ref<Facility> targetFacility;
    float defaultFacilityCoolTime = 30;
    float facilityCoolTime = -1;
    glm::vec3 LineOffset{0, 1, 0};
    engine::Ref<Cat> cat;
    float avoidenceCheckInterval = 0.5f;
    float avoidanceCheckTime = 0;
    bool avoidanceWarning = false;
    float walkSpeed = 2;
    float RunSpeed = 12;
    CatAction currentAction = CatAction::moveAround;

    // The free actions: moving around, idling, and stepping out of a facility or a decoration.
    static bool IsFreeAction(CatAction action) {
        return action == CatAction::moveAround || action == CatAction::idle_normal ||
               action == CatAction::outFromFacility || action == CatAction::outFromActionDeco;
    }
    bool IsBusy() const { return !IsFreeAction(currentAction); }
    // A cat may be offered petting while free or already being petted.
    bool canTryInteraction() const {
        return IsFreeAction(currentAction) || currentAction == CatAction::interaction;
    }
    // As canTryInteraction, and the cat neither refuses nor sulks and its rub cool-down is over.
    bool canInteraction() const;
    // The action allows a hair ball and the camera is not on this cat (the cat also must not ride a
    // boat: Cat::CanMakeHairball).
    bool CanMakeHairball() const;
    bool IsRidingBoat() const;
    bool AniFinished() const;

    // Binds the behaviour to its cat and the parts of the cat's object.
    void Init(Cat* owner);
    // true: starts the think loop (an error, and nothing more, while one runs); false: stops it.
    void Think(bool isStart);
    bool IsThinking() const { return thinkHandle_.IsRunning(); }
    // Held, the cat stands where it is and decides nothing new until let go: a cat walking (to a
    // facility or a decoration too, whose seat it gives back) or idling stops at once; one seated at
    // a facility or a decoration finishes there first. The tutorial holds its cat while it points
    // at it, so the player can tap it.
    void HoldStill(bool hold);
    bool IsHeldStill() const { return heldStill_; }
    // Unless forced, only a cat on a free action is stopped. Stops every routine of the behaviour,
    // gives back what the cat holds and resets the area mask to the walkable areas.
    void StopCurrentAction(bool bForce);
    void SetAgentPriority(AgentPriority priority);
    void SetAreaMask(int areaMask);
    static int CombineAreaMask(const std::vector<int>& areas);
    void SetSlopeCheck(bool enabled);

    // ---- what the cat holds ----
    // A seat taken; `release` gives it back to its facility or decoration.
    void HoldSeat(engine::Transform* seat, std::function<void()> release);
    // The seat given back (without a forced stop), if any.
    void ReleaseSeat();
    // The agent switched off while seated; switched on again, on the mesh, at release.
    void DisableAgent();
    // The partner of a pair play: started thinking again at release.
    void HoldPartner(CatAI* partner);
    CatAI* PairPartner() const { return pairPartner_.get(); }
    // What an activity changed on the cat or its facility beyond the seat and the agent (the model
    // hidden, the cat parented to a moving seat, the bone followed, an effect hidden): put right by
    // a forced stop, dropped unrun once the activity has put it right itself.
    enum class Repair : int { model, parent, followBone, particle, facilityAnimator, seatAnimator, tweens };
    void HoldRepair(Repair kind, std::function<void()> repair);
    void DropRepair(Repair kind);
    bool HoldsAnything() const;

    // ---- the think loop and its activities ----
    std::vector<WeightedEntity<Activity>> IdleActions() const;
    std::vector<WeightedEntity<CatAnimState>> IdleAnimations() const;
    // The loop's choice for one decision from its coin (0 or 1) and, after the tutorial's facility
    // step, a weighted draw of the idle actions.
    Activity ChooseActivity(int coin) const;
    engine::Routine Idle();
    // The state an idle draw starts with: a "loop" state from its "start" state.
    static CatAnimState IdleStartState(CatAnimState drawn);
    engine::Routine SearchFacility();
    engine::Routine PlayWithOtherCats();
    engine::Routine SearchActionDeco();

    // ---- action decorations and pair play (cat_ai_pair.cpp) ----
    engine::Routine UseActionDeco(engine::Ref<ActionDecoItem> actionDeco);
    // The placement editor picked up the decoration this cat sits on.
    void UsingDecoModified();
    engine::Routine StopToUsingDeco();
    engine::Routine PlayPairAnimation_Common(engine::Ref<Cat> other, CatPairAnimation catPairAnimation,
                                             engine::Ref<engine::Transform> otherOffset);
    engine::Routine PlayPairAnimation_lie_idle_sleep_start(engine::Ref<Cat> other,
                                                           CatPairAnimation catPairAnimation,
                                                           engine::Ref<engine::Transform> otherOffset);
    // The decoration whose seat is used with the photo sequence.
    inline static const std::string SurfingPhotoZoneName = "[summer]surfingPhotoZone(Clone)";

    // ---- facility use (cat_ai_facility.cpp) ----
    // The facility decision: a uniformly random facility cats use, when it has a free seat or
    // waiting seat (else none).
    static Facility* ChooseFacility();
    // Takes a seat or a waiting seat and carries out the whole use, up to the wander after it.
    engine::Routine UseFacility(engine::Ref<Facility> facility);
    // The tutorial's use of its first facility: run on the tutorial's own component, so stopping
    // the cat's routines does not stop it; the cat thinks again afterwards.
    engine::Routine TutorialUseFacility();
    void TutorialNotUseFacility();
    // Developer hook: the cat drops what it does and uses the facility of that key at once.
    void StartFacility_test(const std::string& name);
    // The name a waiting seat carries while a cat holds it.
    static std::string WaitingSeatName(const std::string& catObjectName);
    // The keys whose facility has an activity routine of its own.
    static bool HasOwnActivity(const std::string& facilityKey);
    // The line a seated cat thinks for the facility's score kind (none for `none`).
    static std::optional<CatTalkSituation> SeatedTalk(ScoreType scoreType);

    // ---- the facilities' own activities (cat_ai_activities.cpp) ----
    engine::Routine RunOwnActivity(engine::Ref<Facility> facility);
    engine::Routine TubeActivity(engine::Ref<engine::Transform> seat);
    engine::Routine SpringrideActivity();
    engine::Routine CaveActivity(engine::Ref<Facility> facility);
    engine::Routine StoneMountainActivity();
    engine::Routine BalloonRiderActivity();
    engine::Routine LightHouseActivity();
    engine::Routine HotAirBalloonActivity();
    engine::Routine CatTreeActivity();

    // ---- moves (cat_ai_moves.cpp) ----
    engine::Routine GoTo(engine::Transform* destination, float marginDist);
    engine::Routine GoTo(glm::vec3 target, float marginDist);
    engine::Routine WalkTo(glm::vec3 target, float marginDist);
    engine::Routine RunTo(glm::vec3 target, float fullSpeed, float marginDist);
    engine::Routine MoveTo(engine::Ref<engine::Transform> target, float distance);
    engine::Routine MoveAround();
    bool IsArrived(float marginDist);
    void ResetAvoidanceCheck();
    // A point on the walkable mesh at about `range` from `from` (the unsnapped point without one).
    glm::vec3 GetRandomPosition(glm::vec3 from, float range) const;
    // The nearest mesh point within `distance` on the areas of `mask`, or `pos` itself.
    static glm::vec3 SamplePosition(glm::vec3 pos, float distance, int mask);
    static float RoamDistance();
    static float FleeDistance();
    // Puts the cat at the mesh point nearest to `target` (at `target` itself without a mesh).
    void PlaceAt(glm::vec3 target);
    // The speed of a walk now: slower cats before the tutorial's facility step are sped up.
    float WalkSpeedNow() const;

    // ---- occasions: group events (cat_event_move.cpp), arrival, departure, the invite ceremony and
    // the happy action (cat_visit.cpp, cat_visit_invite.cpp) ----
    // A group event: the cat is taken over (forced), walks or runs to `seat`, plays `eventAni` for
    // `time` seconds (until its sequence ends when below 0), gives the seat back and wanders off.
    void EventMove(engine::Transform* seat, CatAnimState eventAni, float time = -1);
    // The jump on or off a boat: turn to `lookPos`, leap to `dest`.
    engine::Routine ForceJump(glm::vec3 lookPos, glm::vec3 dest, float preDelay = 1);
    // The landing from the boat the cat rides: jump to `jumpPoint`, walk to the entry point, greet
    // (a guest leaves its gift), then its own life.
    void StartEnterIslandEvent(Cat* i, glm::vec3 jumpPoint);
    // The departure on `boat` from `jumpPoint`; `onLeft` runs once the boat has sailed.
    void ExitIsland(Boat* boat, glm::vec3 jumpPoint, std::function<void()> onLeft);
    // The invite ceremony at the cat house (the cat is a resident by now).
    void InviteEvent();
    // The seats of the ceremony's audience: the cat house's "inviteEventSeat0", "inviteEventSeat1"...
    static std::vector<engine::Transform*> InviteEventSeats();
    // A departure taken over before the cat is aboard: its boat sails away empty and is removed.
    void SendLeavingBoatAway();
    // A short happy moment when the grade rises, only for a cat on a free action.
    void TryHappyAction();
    // The time a move that follows a clip may take: the clip's length minus a wait, never below 0.
    float MoveDuration(CatAnimState clip, float wait) const;

    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine _EventMove(engine::Ref<engine::Transform> seat, CatAnimState eventAni, float time);
    engine::Routine _EnterIsland(engine::Ref<Cat> i, glm::vec3 jumpPoint);
    engine::Routine _ExitIsland(engine::Ref<Boat> boat, glm::vec3 jumpPoint, std::function<void()> onLeft);
    engine::Routine _InviteEvent();
    engine::Routine HappyAction();
    // The steps of the arrival, the departure and the ceremony (cat_visit*.cpp).
    void Greet();
    void Board();
    void Sailed(Boat* boat, const std::function<void()>& onLeft);
    void BeginInviteEvent(InviteCeremony& ceremony);
    void GatherAudience(InviteCeremony& ceremony);
    engine::Routine WalkToInvitePlace(std::shared_ptr<InviteCeremony> ceremony);
    engine::Routine Celebrate(std::shared_ptr<InviteCeremony> ceremony);

    engine::Routine _Think();
    engine::Routine MoveUntilArrived(glm::vec3 target, float marginDist);
    // The parts of a facility use (cat_ai_facility.cpp).
    engine::Routine WaitOnWaitingSeat(engine::Ref<Facility> facility);
    engine::Routine CommonSeatActivity(engine::Ref<Facility> facility);
    engine::Routine LeaveFacility(engine::Ref<Facility> facility);
    float SeatLoopTime(const Facility& facility) const;
    // Switches the agent back on (on the mesh) after DisableAgent.
    void EnableAgent();
    // The parts of a decoration use and of a pair play (cat_ai_pair.cpp).
    engine::Routine SitOnDeco(engine::Ref<ActionDecoItem> actionDeco);
    void StartDecoSeatAnimation(ActionDecoItem& actionDeco);
    // The partner walks to its spot by the first cat and turns to face along it.
    engine::Routine CallPartner(engine::Ref<Cat> other, engine::Ref<engine::Transform> otherOffset);
    // The partner is still in this pair play (not taken over by something else).
    bool PartnerStays(const engine::Ref<Cat>& other) const;
    // The departure of a visitor whose time ran out, asked for once.
    bool RequestExit();
    // Stands looking around until let go.
    engine::Routine StandHeld();
    // An idle cat: the agent stopped where the cat is, with the given avoidance priority.
    void IdleWhereItStands(AgentPriority priority);
    // A held cat walking (or, with `orIdle`, idling) starts its loop over, which stands it.
    void StandIfHeldAndWalking(bool orIdle);
    void ReleaseHoldings();

    engine::RoutineHandle thinkHandle_;
    // Bumped by every stop: a loop that finds it changed after a step does not go on.
    uint64_t thinkGeneration_ = 0;
    bool exitRequested_ = false;
    bool heldStill_ = false;
    std::function<void()> releaseSeat_;
    bool agentDisabled_ = false;
    engine::Ref<CatAI> pairPartner_;
    std::vector<std::pair<Repair, std::function<void()>>> repairs_;
    // The boat marked for this cat's departure until the cat is aboard.
    engine::Ref<Boat> leavingBoat_;
};
