#include "cats/cat_ai.h"

#include <algorithm>
#include <string>

#include "cats/cat.h"
#include "cats/cat_animator.h"
#include "cats/cat_jump.h"
#include "cats/cat_links.h"
#include "cats/cat_talk.h"
#include "cats/slope_checker.h"
#include "facilities/boat.h"
#include "foundation/enums.h"
#include "foundation/game_data.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh_agent.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "world/camera_controller.h"

using namespace engine;

namespace {

int WalkableMask() {
    const GameData* data = GameData::Instance();
    return data ? data->WalkableAreaMask : NavMesh::AllAreas;
}

CatTalkSituation IdleTalkSituation(CatAnimState state) {
    switch (state) {
        case CatAnimState::sit_idle_sleep:
        case CatAnimState::lie_idle_sleep_start:
        case CatAnimState::lie_idle_sleep2_start:
            return CatTalkSituation::Sleeping;
        case CatAnimState::sit_idle_yawn:
        case CatAnimState::lie_idle_yawn:
            return CatTalkSituation::yawn;
        default:
            return CatTalkSituation::TrivialThink;
    }
}

}  // namespace

// ---- the questions of the rest of the game ------------------------------------------------------

bool CatAI::canInteraction() const {
    if (!canTryInteraction()) return false;
    return !cat || CatLinksPort::Get().IsInteractionReady(*cat);
}

bool CatAI::CanMakeHairball() const {
    if (!IsFreeAction(currentAction)) return false;
    const CameraController* cam = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
    return !cam || cam->cameraTarget.get() != transform();
}

bool CatAI::IsRidingBoat() const {
    Transform* parent = const_cast<CatAI*>(this)->transform()->parent();
    return parent && parent->gameObject()->GetComponent<Boat>();
}

bool CatAI::AniFinished() const {
    return animator && animator->aniFinished;
}

// ---- set-up, thinking and stopping ---------------------------------------------------------------

void CatAI::Init(Cat* owner) {
    cat = Ref<Cat>(owner);
    if (!navMeshAgent) navMeshAgent = Ref<NavMeshAgent>(gameObject()->GetComponent<NavMeshAgent>());
    if (!animator) animator = Ref<CatAnimator>(gameObject()->GetComponent<CatAnimator>());
    if (!slopeChecker) slopeChecker = Ref<SlopeChecker>(gameObject()->GetComponent<SlopeChecker>());
    set_enabled(true);
    if (navMeshAgent) navMeshAgent->set_enabled(true);
    if (animator) animator->set_enabled(true);
    if (slopeChecker && owner && owner->catRenderer)
        slopeChecker->SetTargetTransform(owner->catRenderer->targetTransform.get());
    facilityEnabled = Progress::IsTutorialComplete(TutorialProgress::UseFacilityAndReward);
    if (owner) CatLinksPort::Get().InitInteraction(*owner);
}

void CatAI::Think(bool isStart) {
    if (!isStart) {
        ++thinkGeneration_;
        StopRoutine(thinkHandle_);
        thinkHandle_ = {};
        return;
    }
    // A loop whose object was switched off has ended even though its handle is kept.
    if (thinkHandle_.IsRunning()) {
        Log::Error("CatAI.Think: " + gameObject()->name() + " is already thinking");
        return;
    }
    ++thinkGeneration_;
    thinkHandle_ = StartRoutine(_Think());
}

void CatAI::HoldStill(bool hold) {
    if (heldStill_ == hold) return;
    heldStill_ = hold;
    if (hold) StandIfHeldAndWalking(true);
}

void CatAI::StandIfHeldAndWalking(bool orIdle) {
    if (!heldStill_) return;  // every cat's every frame: the common case first
    const bool walking = currentAction == CatAction::moveAround || currentAction == CatAction::goToFacility ||
                         currentAction == CatAction::goToActionDeco;
    const bool idle = orIdle && currentAction == CatAction::idle_normal;
    if (!(walking || idle) || !IsThinking()) return;
    // The loop starts over and stands first; a seat taken for the walk goes back.
    ReleaseHoldings();
    Think(false);
    Think(true);
}

void CatAI::StopCurrentAction(bool bForce) {
    if (!bForce && !IsFreeAction(currentAction)) return;
    ++thinkGeneration_;
    StopAllRoutines();
    // A cat taken over in mid-leap lands where it is: the jump must not carry it on, complete the
    // link elsewhere or start a walk over the taker's animation.
    if (CatJump* jump = GetComponent<CatJump>()) jump->CancelJump();
    thinkHandle_ = {};
    ReleaseHoldings();
    SetAreaMask(WalkableMask());
}

void CatAI::SetAgentPriority(AgentPriority priority) {
    int value = 0;
    switch (priority) {
        case AgentPriority::notMoving:
        case AgentPriority::onFacility:
        case AgentPriority::onMoving:
        case AgentPriority::idleSitorLie:
            value = static_cast<int>(priority);
            break;
    }
    if (navMeshAgent) navMeshAgent->set_avoidancePriority(value);
}

void CatAI::SetAreaMask(int areaMask) {
    if (navMeshAgent) navMeshAgent->set_areaMask(areaMask);
}

int CatAI::CombineAreaMask(const std::vector<int>& areas) {
    int mask = 0;
    for (int area : areas) mask |= area;
    return mask;
}

void CatAI::SetSlopeCheck(bool enabled) {
    if (slopeChecker) slopeChecker->updateEnabled = enabled;
}

// ---- what the cat holds -------------------------------------------------------------------------

void CatAI::HoldSeat(Transform* seat, std::function<void()> release) {
    ReleaseSeat();
    facilitySeat = Ref<Transform>(seat);
    releaseSeat_ = std::move(release);
}

void CatAI::ReleaseSeat() {
    auto release = std::move(releaseSeat_);
    releaseSeat_ = nullptr;
    facilitySeat = nullptr;
    if (release) release();
}

void CatAI::DisableAgent() {
    agentDisabled_ = true;
    if (navMeshAgent) navMeshAgent->set_enabled(false);
}

void CatAI::HoldPartner(CatAI* partner) {
    pairPartner_ = Ref<CatAI>(partner);
}

void CatAI::EnableAgent() {
    agentDisabled_ = false;
    NavMeshAgent* agent = navMeshAgent.get();
    if (!agent || agent->enabled()) return;
    const glm::vec3 at = transform()->position();
    NavMeshHit hit;
    // Down from a seat high above the ground, the cat is put on the mesh under it before its agent
    // starts, so the agent never starts off the mesh; PlaceAt then finds the same point.
    if (!agent->CanStandAt(at) && NavMesh::SamplePosition(at, hit, SnapSearch, agent->areaMask()))
        transform()->set_position(hit.position);
    agent->set_enabled(true);
    PlaceAt(at);
}

void CatAI::HoldRepair(Repair kind, std::function<void()> repair) {
    DropRepair(kind);
    repairs_.emplace_back(kind, std::move(repair));
}

void CatAI::DropRepair(Repair kind) {
    std::erase_if(repairs_, [kind](const auto& r) { return r.first == kind; });
}

bool CatAI::HoldsAnything() const {
    return static_cast<bool>(releaseSeat_) || facilitySeat || agentDisabled_ || pairPartner_ ||
           !repairs_.empty();
}

void CatAI::ReleaseHoldings() {
    // Tweens first (they would carry the cat on), then the cat off its moving seat and visible
    // again, then the seat it held.
    auto repairs = std::move(repairs_);
    repairs_.clear();
    std::stable_sort(repairs.begin(), repairs.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [kind, repair] : repairs)
        if (repair) repair();
    ReleaseSeat();
    targetFacility = nullptr;
    if (agentDisabled_) EnableAgent();
    // Upright again; the tilt follows the ground once the cat walks.
    if (slopeChecker) {
        slopeChecker->ResetRotation(false);
        slopeChecker->updateEnabled = true;
    }
    if (Ref<CatAI> partner = pairPartner_) {
        pairPartner_ = nullptr;
        if (partner->currentAction == CatAction::idle_pair) {
            partner->StopCurrentAction(true);
            partner->currentAction = CatAction::idle_normal;
            partner->Think(true);
        }
    }
}

void CatAI::OnDestroy() {
    // A seat or a partner must not stay taken by a cat that is gone, nor a facility left changed.
    for (auto& [kind, repair] : repairs_)
        if (kind != Repair::tweens && kind != Repair::model && kind != Repair::parent && repair) repair();
    repairs_.clear();
    ReleaseSeat();
    if (Ref<CatAI> partner = pairPartner_) {
        pairPartner_ = nullptr;
        if (partner->currentAction == CatAction::idle_pair) {
            partner->StopCurrentAction(true);
            partner->currentAction = CatAction::idle_normal;
            partner->Think(true);
        }
    }
}

void CatAI::Update() {
    facilityCoolTime -= Time::deltaTime();
    // A held cat that was seated walks off once done (the wander after a facility): it stands instead.
    StandIfHeldAndWalking(false);
}

// ---- the think loop ------------------------------------------------------------------------------

std::vector<WeightedEntity<CatAI::Activity>> CatAI::IdleActions() const {
    return {{&CatAI::Idle, 50},
            {&CatAI::MoveAround, 50},
            {&CatAI::PlayWithOtherCats, 10},
            {&CatAI::SearchActionDeco, 25}};
}

std::vector<WeightedEntity<CatAnimState>> CatAI::IdleAnimations() const {
    std::vector<WeightedEntity<CatAnimState>> out;
    const GameData* data = GameData::Instance();
    if (!data) return out;
    out.reserve(data->catIdleAnimations.size());
    for (const CatIdleAnimationData& row : data->catIdleAnimations)
        if (auto state = Enums::Parse<CatAnimState>(row.key)) out.emplace_back(*state, row.probability);
    return out;
}

CatAI::Activity CatAI::ChooseActivity(int coin) const {
    if (facilityCoolTime <= 0 && coin == 1 && facilityEnabled) return &CatAI::SearchFacility;
    if (Progress::IsTutorialComplete(TutorialProgress::UseFacilityAndReward))
        return RandomExtensions::GetRandom(IdleActions()).value_or(&CatAI::Idle);
    return &CatAI::Idle;
}

bool CatAI::RequestExit() {
    // The departure takes the cat over (this loop and the current activity stop first). Without a
    // parked boat nothing stops: the cat keeps its place and asks again at its next decision.
    exitRequested_ = cat && cat->ExitIsland();
    return exitRequested_;
}

Routine CatAI::_Think() {
    const uint64_t generation = thinkGeneration_;
    for (;;) {
        if (!cat || !cat->data) co_return;
        const CatData& record = *cat->data;
        // A visitor whose time ran out asks to leave once, at a decision that finds it free; while
        // the departure is pending nothing new starts.
        if (record.remainTime < 0 && record.type != CatType::resident && !exitRequested_ &&
            IsFreeAction(currentAction)) {
            RequestExit();
            if (generation != thinkGeneration_) co_return;
        }
        if (heldStill_) {
            Routine stand = StandHeld();
            co_await stand;
            if (generation != thinkGeneration_) co_return;
            continue;
        }
        const int coin = RandomExtensions::Rand(2);
        const Activity next = ChooseActivity(coin);
        Routine activity = (this->*next)();
        co_await activity;
        if (generation != thinkGeneration_) co_return;
        co_await NextFrame{};
    }
}

void CatAI::IdleWhereItStands(AgentPriority priority) {
    currentAction = CatAction::idle_normal;
    SetAgentPriority(priority);
    if (navMeshAgent && navMeshAgent->isActiveAndEnabled()) {
        navMeshAgent->SetDestination(transform()->position());
        navMeshAgent->set_isStopped(true);
    }
}

Routine CatAI::StandHeld() {
    IdleWhereItStands(AgentPriority::notMoving);
    if (animator) animator->StartAni(CatAnimState::stand_idle_lookaround, false, false, -1, 1);
    co_await WaitUntil([this] { return !heldStill_; });
}

CatAnimState CatAI::IdleStartState(CatAnimState drawn) {
    std::string name = Enums::Name(drawn);
    const size_t at = name.find("loop");
    if (at == std::string::npos) return drawn;
    name.replace(at, 4, "start");
    return Enums::Parse<CatAnimState>(name).value_or(drawn);
}

Routine CatAI::Idle() {
    IdleWhereItStands(AgentPriority::idleSitorLie);
    const auto drawn = RandomExtensions::GetRandom(IdleAnimations());
    if (!drawn || !animator) {
        co_await NextFrame{};
        co_return;
    }
    const CatAnimState state = IdleStartState(*drawn);
    animator->StartAni(state, false, false, -1, 1);
    if (cat && cat->catTalk) cat->catTalk->Talk(IdleTalkSituation(state), false);
    co_await WaitUntil([this] { return !animator || animator->aniFinished; });
}
