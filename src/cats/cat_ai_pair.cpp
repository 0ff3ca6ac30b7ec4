// Two idle actions that bring a cat together with something else on the island: the seat of an
// action decoration (with the jump and flight when the decoration is picked up in the placement
// editor) and a pair animation with the nearest free cat, which this cat's routine drives for both.
#include "cats/action_deco_links.h"
#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_manager.h"
#include "cats/cat_talk.h"
#include "foundation/enums.h"
#include "foundation/game_data.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/core/tween.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "records/action_deco_item.h"

using namespace engine;

namespace {

// Without a GameData instance the mask falls back to all areas, so a caller putting the mask back
// still has a value to set.
int WalkableMask() {
    const GameData* data = GameData::Instance();
    return data ? data->WalkableAreaMask : NavMesh::AllAreas;
}

// The target point is the cat's own position plus the forward direction of `along`, so the cat
// ends up facing the way `along` points and not towards the place where it stands. With 0 seconds
// the turn is done at once; otherwise a tween runs on by itself and nothing here waits for it.
void FaceAlong(Transform* cat, const Transform* along, float seconds) {
    if (!cat || !along) return;
    if (seconds <= 0)
        cat->LookAt(cat->position() + along->forward());
    else
        DOLookAt(cat, cat->position() + along->forward(), seconds);
}

}  // namespace

// ---- action decorations ------------------------------------------------------------------------

Routine CatAI::SearchActionDeco() {
    // The mask is opened before the search because a decoration may stand off the walkable areas.
    // The last line narrows it again; when a forced stop ends the routine earlier,
    // StopCurrentAction puts the walkable mask back instead.
    SetAreaMask(NavMesh::AllAreas);
    co_await WaitForSeconds{0.1f};
    Ref<ActionDecoItem> deco(ActionDecoPort::Get().GetActionDeco());
    if (deco && deco->CanTakeSeat()) {
        SetAgentPriority(AgentPriority::onMoving);
        if (cat && cat->catTalk) cat->catTalk->Talk(CatTalkSituation::TrivialThink, false);
        currentAction = CatAction::goToActionDeco;
        Routine use = UseActionDeco(deco);
        co_await use;
    }
    SetAreaMask(WalkableMask());
}

Routine CatAI::UseActionDeco(Ref<ActionDecoItem> actionDeco) {
    if (!actionDeco) co_return;
    SetAgentPriority(AgentPriority::onFacility);
    // A null seat means that nothing was taken, so there is nothing to give back. The cat wanders
    // instead, and MoveAround also replaces the busy goToActionDeco action.
    Transform* seat = actionDeco->TakeSeat(this);
    if (!seat) {
        Log::Warning("자리 없음");
        Routine wander = MoveAround();
        co_await wander;
        co_return;
    }
    // Given back by the use or by a takeover; a seat the editor already freed for another cat stays
    // that cat's.
    HoldSeat(seat, [actionDeco, self = Ref<CatAI>(this)] {
        // A forced stop runs this from outside the routine, perhaps after the decoration is gone,
        // so the decoration is tested again here. An empty usingCatAI also counts as a seat to
        // return.
        if (actionDeco && (!actionDeco->usingCatAI || actionDeco->usingCatAI.get() == self.get()))
            actionDeco->ReturnSeat();
    });
    Routine toEntry = GoTo(actionDeco->enterTransform.get(), 0);
    co_await toEntry;
    if (!actionDeco) co_return;
    // Avoidance goes off only for the short way from the entry to the seat, so that other agents
    // don't push the cat aside there. SitOnDeco turns it on again, at low quality, after the
    // animation.
    if (navMeshAgent) navMeshAgent->set_obstacleAvoidanceType(ObstacleAvoidanceType::NoObstacleAvoidance);
    Routine toSeat = GoTo(actionDeco->availableSeat.get(), 0);
    co_await toSeat;
    if (!actionDeco) co_return;
    Routine sit = SitOnDeco(actionDeco);
    co_await sit;
    SetAreaMask(WalkableMask());
}

// An unknown state name is logged and replaced by sit_idle_wait, so SitOnDeco still has an
// animation whose end it can wait for. The decoration's own "action" clip starts in the same call
// to keep the two together, and a decoration without an animator is fine.
void CatAI::StartDecoSeatAnimation(ActionDecoItem& actionDeco) {
    const auto state = Enums::Parse<CatAnimState>(actionDeco.ActivityAnim);
    if (!state)
        Log::Error("UseActionDeco: " + actionDeco.actionDecoName + " has no state '" +
                   actionDeco.ActivityAnim + "'");
    if (animator) animator->StartAni(state.value_or(CatAnimState::sit_idle_wait), true, true);
    if (actionDeco.actionDecoAnimator) actionDeco.actionDecoAnimator->Play("action");
}

// The decoration must be alive on entry, as it is read before the first test. Each wait below can
// outlast it, so it is tested again after each one before its next use.
Routine CatAI::SitOnDeco(Ref<ActionDecoItem> actionDeco) {
    Transform* seat = actionDeco->availableSeat.get();
    const bool photoZone = actionDeco->actionDecoName == SurfingPhotoZoneName;
    currentAction = CatAction::usingActionDeco;
    // The agent goes off before the position is set by hand, since an enabled agent would keep the
    // cat on the mesh. Agent and slope check come back together after the animation, or through a
    // forced stop.
    DisableAgent();
    SetSlopeCheck(false);
    FaceAlong(transform(), seat, 0.5f);
    if (seat) DOMove(transform(), seat->position(), 0.1f);
    // Normally the cat waits out the 0.1 second slide and is then set exactly on the seat before
    // the animation starts. At the photo zone the animation starts in the same frame, while the
    // slide is still running.
    if (!photoZone) {
        co_await WaitForSeconds{0.1f};
        if (!actionDeco) co_return;
        if (seat) transform()->set_position(seat->position());
    }
    StartDecoSeatAnimation(*actionDeco);
    // A lost animator also ends the wait; otherwise the cat would hold the seat for good.
    co_await WaitUntil([this] { return !animator || animator->aniFinished; });
    if (!actionDeco) co_return;
    EnableAgent();
    SetSlopeCheck(true);
    if (navMeshAgent)
        navMeshAgent->set_obstacleAvoidanceType(ObstacleAvoidanceType::LowQualityObstacleAvoidance);
    if (photoZone) {
        // Off the photo spot the cat turns to the exit and walks in the same frame.
        FaceAlong(transform(), actionDeco->exitTransform.get(), 0);
        if (animator) animator->StartPoseAni(CatAnimState::stand_walk, 1, 0);
        co_await WaitForEndOfFrame{};
        if (!actionDeco) co_return;
    }
    // The seat is given back before the walk to the exit, so another cat can take it while this
    // one is still leaving.
    ReleaseSeat();
    Routine toExit = GoTo(actionDeco->exitTransform.get(), 0);
    co_await toExit;
    if (!photoZone && actionDeco) FaceAlong(transform(), actionDeco->exitTransform.get(), 0.5f);
    // Unlike usingActionDeco, this action doesn't count as busy, so the cat can be petted or
    // stopped again from here on.
    currentAction = CatAction::outFromActionDeco;
    Routine wander = MoveAround();
    co_await wander;
}

void CatAI::UsingDecoModified() {
    Think(false);
    // The stop has to be forced, because a cat on a seat is busy and an unforced stop does
    // nothing. It comes before the new routine so that the seat is back and the agent on when the
    // jump starts.
    StopCurrentAction(true);
    StartRoutine(StopToUsingDeco());
}

Routine CatAI::StopToUsingDeco() {
    EnableAgent();
    if (navMeshAgent && navMeshAgent->isActiveAndEnabled()) {
        // The old path is dropped so that the cat jumps on the spot; RunTo sets a new destination
        // afterwards.
        navMeshAgent->set_isStopped(true);
        navMeshAgent->ResetPath();
    }
    if (animator) animator->StartAni(CatAnimState::sit_reaction_jump, true, true);
    co_await WaitUntil([this] { return !animator || animator->aniFinished; });
    Routine flee = RunTo(GetRandomPosition(transform()->position(), FleeDistance()), 1, 0);
    co_await flee;
    SetAreaMask(WalkableMask());
    // Thinking was ended in UsingDecoModified and starts again only after the flight, so no
    // decision can interrupt the jump or the run.
    Think(true);
}

// ---- play with other cats ----------------------------------------------------------------------

bool CatAI::PartnerStays(const Ref<Cat>& other) const {
    // The partner's action serves as the mark of ownership: whoever takes the cat over gives it
    // another action, and from then on the play must leave it alone.
    return other && other->ai && other->ai->currentAction == CatAction::idle_pair;
}

// All the refusals come before the partner is stopped, so a play that can't start leaves the other
// cat as it was.
Routine CatAI::PlayWithOtherCats() {
    CatManager* roster = CatManager::HasInstance() ? CatManager::Instance() : nullptr;
    const GameData* data = GameData::Instance();
    if (!roster || !data || !cat || data->catPairAnimationDatas.empty()) co_return;
    const std::vector<Cat*> idle = roster->GetNearestIdleCats(transform()->position(), cat.get());
    if (idle.empty() || !idle.front()->ai) co_return;
    Ref<Cat> other(idle.front());
    NavMeshHit hit;
    const glm::vec3 here = navMeshAgent ? navMeshAgent->transform()->position() : transform()->position();
    // The masks are compared whole, not bit by bit: a spot that carries the safe area's bit and
    // one more is refused too.
    if (!NavMesh::SamplePosition(here, hit, 0, NavMesh::AllAreas) || hit.mask != data->PairAniSafeMask)
        co_return;
    const size_t count = data->catPairAnimationDatas.size();
    const size_t i = static_cast<size_t>(Random::Range(0, static_cast<int>(count)));
    // One index serves both lists, so this cat's offsets must be in the same order as
    // catPairAnimationDatas. A shorter list or an empty slot ends the play with an error.
    if (i >= cat->pairAnimationOffsets.size() || !cat->pairAnimationOffsets[i]) {
        Log::Error("PlayWithOtherCats: " + gameObject()->name() + " has no pair offset " + std::to_string(i));
        co_return;
    }
    const CatPairAnimation pair = data->catPairAnimationDatas[i];
    Ref<Transform> offset = cat->pairAnimationOffsets[i];
    // The partner's own loop is ended before it is marked, so that it can't pick another action
    // over idle_pair.
    other->ai->StopCurrentAction(true);
    for (CatAI* ai : {this, other->ai.get()}) {
        ai->currentAction = CatAction::idle_pair;
        ai->SetAgentPriority(AgentPriority::notMoving);
    }
    // From here on, a forced stop of this cat also lets the partner go and sets it thinking again.
    HoldPartner(other->ai.get());
    Log::Warning("PlayWithOtherCat() start. " + gameObject()->name() + " with " +
                 other->gameObject()->name() + " " + Enums::Name(pair.anim1));
    Routine play = pair.anim1 == CatAnimState::lie_idle_sleep_start
                       ? PlayPairAnimation_lie_idle_sleep_start(other, pair, offset)
                       : PlayPairAnimation_Common(other, pair, offset);
    co_await play;
    Log::Warning("PlayWithOtherCat() AniFinished ");
    // The hold is dropped first, as the partner is handed back by the lines below, and only if it
    // is still in the play.
    HoldPartner(nullptr);
    SetSlopeCheck(true);
    currentAction = CatAction::idle_normal;
    // A partner something else took over in the meantime is that one's now.
    if (PartnerStays(other)) {
        other->ai->SetSlopeCheck(true);
        other->ai->currentAction = CatAction::idle_normal;
        other->ai->Think(true);
    }
}

// The walk runs as the partner's own routine while this cat only waits for it. It may return early
// with the partner lost, so the callers test PartnerStays again before they animate it.
Routine CatAI::CallPartner(Ref<Cat> other, Ref<Transform> otherOffset) {
    CatAI* partner = other->ai.get();
    const RoutineHandle walk = partner->StartRoutine(partner->GoTo(otherOffset->position(), 0));
    auto walked = [this, other, walk] { return !walk.IsRunning() || !PartnerStays(other); };
    co_await WaitUntil(walked);
    if (!PartnerStays(other) || !otherOffset) co_return;
    if (other->animator) other->animator->StartAni(CatAnimState::sit_idle_wait);
    DOLookAt(other->transform(), otherOffset->position() + otherOffset->forward() * 10.0f, 0.8f);
    co_await WaitForSeconds{0.8f};
    if (!PartnerStays(other) || !otherOffset) co_return;
    // A walk ends only near its target, so the partner is set exactly on the offset; the two clips
    // fit together only from there.
    other->transform()->set_position(otherOffset->position());
    other->transform()->set_rotation(otherOffset->rotation());
    Log::Warning("PlayWithOtherCat() otherCat(" + other->gameObject()->name() + ") arrived ");
}

Routine CatAI::PlayPairAnimation_Common(Ref<Cat> other, CatPairAnimation catPairAnimation,
                                        Ref<Transform> otherOffset) {
    if (animator) animator->StartAni(CatAnimState::lie_idle_groom01, false, false, 30);
    Routine call = CallPartner(other, otherOffset);
    co_await call;
    if (!PartnerStays(other)) co_return;
    // Both poses start in the same frame to run in step. Only this cat's clip is waited for, so
    // its length decides when the play ends.
    if (animator) animator->StartPoseAni(catPairAnimation.anim1, 1, CatAnimator::StandardBlend);
    if (other->animator) other->animator->StartPoseAni(catPairAnimation.anim2, 1, CatAnimator::StandardBlend);
    co_await WaitUntil([this] { return !animator || animator->aniFinished; });
}

Routine CatAI::PlayPairAnimation_lie_idle_sleep_start(Ref<Cat> other, CatPairAnimation /*catPairAnimation*/,
                                                      Ref<Transform> otherOffset) {
    if (animator) {
        animator->StartAni(CatAnimState::lie_idle_sleep_start);
        animator->StartAni(CatAnimState::lie_idle_sleep_loop, false, false, 30);
    }
    Routine call = CallPartner(other, otherOffset);
    co_await call;
    if (!PartnerStays(other)) co_return;
    other->animator->StartAni(CatAnimState::sit_twopair02_play01_start, true);
    // Losing the partner or its animator counts as done too, so the wait can't hang. The same test
    // serves the start clip and the end clip.
    auto partnerDone = [this, other] {
        return !PartnerStays(other) || !other->animator || other->animator->aniFinished;
    };
    co_await WaitUntil(partnerDone);
    if (!PartnerStays(other)) co_return;
    other->animator->StartAni(CatAnimState::sit_twopair02_play01_loop, true);
    // The loop is held for a fixed 7 seconds; its end isn't waited for.
    co_await WaitForSeconds{7};
    if (!PartnerStays(other)) co_return;
    if (animator) animator->StartAni(CatAnimState::lie_idle_sleep_end);
    other->animator->StartAni(CatAnimState::sit_twopair02_play01_end);
    co_await WaitUntil(partnerDone);
}
