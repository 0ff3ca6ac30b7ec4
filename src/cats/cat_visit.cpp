// A visitor's arrival and departure by boat: the jump ashore, the walk to the entry point, the
// greeting (a guest leaves its gift), and at the end of the visit the walk back to a parked boat,
// the jump aboard and the sail out to sea, after which cat and boat are gone and the berth is free.
#include <glm/glm.hpp>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_links.h"
#include "cats/cat_manager.h"
#include "cats/cat_talk.h"
#include "cats/cat_visit.h"
#include "cats/slope_checker.h"
#include "facilities/boat.h"
#include "foundation/game_data.h"
#include "foundation/popup_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/tween.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "world/camera_controller.h"
#include "world/effect_manager.h"

using namespace engine;

namespace {

// The jump waits this long before it leaps.
constexpr float kJumpReady = 1;
// How far from the entry point the landing looks for a mesh point.
constexpr float kEntrySearch = 5;
// A cat that has not reached its boat by then is put at the boat's land point.
constexpr float kBoardingLimit = 40;

int WalkableMask() {
    const GameData* data = GameData::Instance();
    return data ? data->WalkableAreaMask : NavMesh::AllAreas;
}

BoatManager* Boats() {
    return BoatManager::HasInstance() ? BoatManager::Instance() : nullptr;
}

}  // namespace

CallbackList<Cat&>& CatVisitEvents::onInviteEnd() {
    static EngineStatic<CallbackList<Cat&>> list;
    return *list;
}

CallbackList<Cat&>& CatVisitEvents::onInviteEventFinished() {
    static EngineStatic<CallbackList<Cat&>> list;
    return *list;
}

// ---- the jump on or off a boat -------------------------------------------------------------------

Routine CatAI::ForceJump(glm::vec3 lookPos, glm::vec3 dest, float preDelay) {
    const float jumpReadyTime = kJumpReady;
    DOLookAt(transform(), lookPos, preDelay);
    co_await WaitForSeconds{preDelay * 0.5f};
    if (animator) animator->StartAni(CatAnimState::stand_jump_forward, true, true);
    co_await WaitForSeconds{jumpReadyTime};
    const float duration = MoveDuration(CatAnimState::stand_jump_forward, jumpReadyTime);
    DOMove(transform(), dest, duration).SetEase(Ease::OutQuart);
    const double leapt = Time::time();
    co_await WaitUntil([this] { return !animator || animator->aniFinished; });
    // The clip hands over a blend before its end: the leap itself is let land first, so nothing
    // that follows (the agent switched on, the boat sailing) moves the cat in mid-air.
    const double left = duration - (Time::time() - leapt);
    if (left > 0) co_await WaitForSeconds{static_cast<float>(left)};
}

// ---- the arrival ---------------------------------------------------------------------------------

void CatAI::StartEnterIslandEvent(Cat* i, glm::vec3 jumpPoint) {
    StartRoutine(_EnterIsland(Ref<Cat>(i), jumpPoint));
}

Routine CatAI::_EnterIsland(Ref<Cat> i, glm::vec3 jumpPoint) {
    // 1. Off the boat with a jump onto the land point.
    currentAction = CatAction::enterIsland;
    SetAreaMask(NavMesh::AllAreas);
    transform()->SetParent(nullptr, true);
    const glm::vec3 centre = CatManager::IslandCentre();
    Routine jump = ForceJump({centre.x, transform()->position().y, centre.z}, jumpPoint, 1);
    co_await jump;

    // 2. The walk to the entry point (the entry point itself where the mesh has no point near it).
    Init(i.get());
    SetAreaMask(NavMesh::AllAreas);
    BoatManager* boats = Boats();
    const glm::vec3 entry = boats && boats->entryPoint ? boats->entryPoint->position() : jumpPoint;
    NavMeshHit hit;
    const glm::vec3 target =
        NavMesh::SamplePosition(entry, hit, kEntrySearch, NavMesh::AllAreas) ? hit.position : entry;
    if (navMeshAgent && navMeshAgent->isActiveAndEnabled()) {
        navMeshAgent->set_speed(WalkSpeedNow());
        navMeshAgent->set_isStopped(false);
        navMeshAgent->SetDestination(target);
    }
    if (animator) animator->StartAni(CatAnimState::stand_walk);
    const double started = Time::time();
    co_await WaitUntil([this, started] { return IsArrived(0) || Time::time() - started > MaxMoveSeconds; });
    if (!IsArrived(0)) PlaceAt(target);

    // 3. Arrived: the greeting, and a guest's gift.
    Greet();
    co_await WaitForSeconds{6};

    // 4. and 5. A first wander, then its own life.
    currentAction = CatAction::outFromFacility;
    Routine wander = MoveAround();
    co_await wander;
    Think(true);
}

void CatAI::Greet() {
    if (animator) animator->set_enabled(true);
    SetSlopeCheck(true);
    if (!Progress::IsTutorialComplete(TutorialProgress::CatVisit)) {
        Log::Warning("!!!firstTimeArrived!!!");
        CatLinksPort::Get().SetFirstTimeArrived();
    }
    Log::Warning(gameObject()->name() + " arrived at entrypoint.");
    SetAreaMask(WalkableMask());
    if (EffectManager::HasInstance()) EffectManager::Instance()->PlayCatFX_happy(transform());
    Cat* owner = cat.get();
    if (owner && owner->catSound) owner->catSound->PlayLocalSound(SfxClip::event_happy);
    if (animator) animator->StartAni(CatAnimState::sit_idle_lookaround);
    if (owner && owner->catTalk) owner->catTalk->Talk(CatTalkSituation::Visit, true);
    if (owner && owner->data && owner->data->type == CatType::guest) owner->SpawnDrop();
}

// ---- the departure -------------------------------------------------------------------------------

void CatAI::ExitIsland(Boat* boat, glm::vec3 jumpPoint, std::function<void()> onLeft) {
    StopCurrentAction(false);
    leavingBoat_ = Ref<Boat>(boat);
    StartRoutine(_ExitIsland(Ref<Boat>(boat), jumpPoint, std::move(onLeft)));
}

Routine CatAI::_ExitIsland(Ref<Boat> boat, glm::vec3 jumpPoint, std::function<void()> onLeft) {
    // 1. To the boat's land point, the boat turned out to sea meanwhile.
    currentAction = CatAction::exitIsland;
    SetAreaMask(NavMesh::AllAreas);
    if (cat && cat->catTalk) cat->catTalk->Talk(CatTalkSituation::Leave, false);
    BoatManager* boats = Boats();
    const glm::vec3 sea = boats && boats->startPoint ? boats->startPoint->position() : glm::vec3(0.0f);
    if (boat) boat->Rotate({sea.x, boat->transform()->position().y, sea.z}, 0.1f);
    SetSlopeCheck(false);
    if (navMeshAgent && navMeshAgent->isActiveAndEnabled()) {
        navMeshAgent->SetDestination(jumpPoint);
        navMeshAgent->set_isStopped(false);
    }
    const double started = Time::time();
    Routine walk = GoTo(jumpPoint, 0);
    co_await walk;

    // 2. and 3. Arrived, or put there after the limit; then aboard with a jump.
    co_await WaitUntil([this, started] { return IsArrived(0) || Time::time() - started > kBoardingLimit; });
    if (!IsArrived(0)) transform()->set_position(jumpPoint);
    Board();
    if (!boat) {
        Log::Error(gameObject()->name() + ": the boat it was leaving by is gone; it stays ashore");
        co_return;
    }
    const glm::vec3 deck = boat->transform()->position();
    Routine jump = ForceJump({deck.x, transform()->position().y, deck.z}, deck, 1);
    co_await jump;

    // 4. to 6. Aboard, and out to sea.
    if (animator) animator->StartAni(CatAnimState::sit_idle_wait);
    co_await WaitForSeconds{1};
    if (!boat) co_return;
    transform()->SetParent(boat->transform(), true);
    leavingBoat_ = nullptr;
    Routine sail = boat->Go({sea.x, boat->transform()->position().y, sea.z});
    co_await sail;
    co_await WaitForSeconds{1};

    // 7. Gone: the window on this cat closed, the roster told, cat and boat removed.
    Sailed(boat.get(), onLeft);
}

void CatAI::Board() {
    if (navMeshAgent) {
        if (navMeshAgent->isActiveAndEnabled()) {
            navMeshAgent->SetDestination(transform()->position());
            navMeshAgent->set_isStopped(true);
        }
        navMeshAgent->set_enabled(false);
    }
    if (animator) animator->set_enabled(false);
}

void CatAI::Sailed(Boat* boat, const std::function<void()>& onLeft) {
    CameraController* cam = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
    if (cam && cam->cameraTarget.get() == transform() && PopupManager::HasInstance())
        if (CatInfoPopup* window = CatInfoPopup::Current()) window->Close();
    if (onLeft) onLeft();
    if (!boat) return;
    if (BoatManager* boats = Boats()) boats->RemoveBoat(boat);
    Destroy(boat->gameObject());
}

// ---- a boat left without its guest ---------------------------------------------------------------

namespace {

Routine SailAwayEmpty(Ref<Boat> boat, glm::vec3 sea) {
    if (!boat) co_return;
    Routine sail = boat->Go({sea.x, boat->transform()->position().y, sea.z});
    co_await sail;
    if (!boat) co_return;
    if (BoatManager* boats = Boats()) boats->RemoveBoat(boat.get());
    Destroy(boat->gameObject());
}

}  // namespace

void CatAI::SendLeavingBoatAway() {
    Ref<Boat> boat = leavingBoat_;
    leavingBoat_ = nullptr;
    if (!boat || boat->isDestroyed) return;
    // The cat may already sit aboard: it stays on the island.
    if (IsRidingBoat()) transform()->SetParent(nullptr, true);
    Log::Warning("the boat waiting for " + gameObject()->name() + " sails away empty");
    boat->StopAllRoutines();
    BoatManager* boats = Boats();
    const glm::vec3 sea = boats && boats->startPoint ? boats->startPoint->position() : glm::vec3(0.0f);
    boat->StartRoutine(SailAwayEmpty(boat, sea));
}
