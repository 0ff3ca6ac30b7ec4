// A cat's use of a facility: a seat (or a waiting seat until one frees), the facility's activity
// for its using time or its own routine, the walk to the exit, the celebration and the cool-down.
// The tutorial runs the same use for its first facility and holds the cat there until it lets go.
#include <cfloat>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_links.h"
#include "cats/cat_talk.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "foundation/game_data.h"
#include "foundation/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/core/tween.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "world/effect_manager.h"

using namespace engine;

namespace {

// Without game data the mask falls back to all areas, so a search still has somewhere to walk.
int WalkableMask() {
    const GameData* data = GameData::Instance();
    return data ? data->WalkableAreaMask : NavMesh::AllAreas;
}

// Null when no manager exists; the callers below test for that before using it.
FacilityManager* Facilities() {
    return FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
}

// Turns the cat over `seconds` to face along the transform's forward direction.
void FaceAlong(Transform* cat, const Transform* along, float seconds) {
    if (!cat || !along) return;
    DOLookAt(cat, cat->position() + along->forward(), seconds);
}

}  // namespace

// For a cat object called "Cat (miso)" the seat becomes "wait(Cat (miso))".
std::string CatAI::WaitingSeatName(const std::string& catObjectName) {
    return "wait(" + catObjectName + ")";
}

// The keys for which UseFacility runs RunOwnActivity in place of CommonSeatActivity. The match is
// exact, case included.
bool CatAI::HasOwnActivity(const std::string& key) {
    static const char* const keys[] = {
        "tubelent",     "springride", "cave",          "stoneMountainObservatory",
        "balloonRider", "lightHouse", "hotAirBalloon", "catTree"};
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// An empty result means the cat sits down without a line; CommonSeatActivity then skips the talk.
std::optional<CatTalkSituation> CatAI::SeatedTalk(ScoreType scoreType) {
    switch (scoreType) {
        case ScoreType::relax:
        case ScoreType::nature:
            return CatTalkSituation::Relax;
        case ScoreType::attraction:
            return CatTalkSituation::Enjoying;
        case ScoreType::food:
            return CatTalkSituation::Eating;
        case ScoreType::none:
            break;
    }
    return std::nullopt;
}

// Makes a single draw: when the picked facility fails CanUse the result is null, even if another
// in the list would pass. The index relies on the integer Random::Range leaving out its upper
// bound.
Facility* CatAI::ChooseFacility() {
    FacilityManager* manager = Facilities();
    const std::vector<Facility*> usable = manager ? manager->CatUsableFacilities() : std::vector<Facility*>{};
    Facility* picked = usable.empty()
                           ? nullptr
                           : usable[static_cast<size_t>(Random::Range(0, static_cast<int>(usable.size())))];
    return picked && picked->CanUse() ? picked : nullptr;
}

// Opens the agent to all areas for the choice, the walk and the use, and narrows it to the
// walkable mask at the end. That last step also covers the paths on which UseFacility returns
// early without restoring the mask.
Routine CatAI::SearchFacility() {
    SetAreaMask(NavMesh::AllAreas);
    co_await WaitForSeconds{0.1f};
    if (Facility* picked = ChooseFacility()) {
        targetFacility = Ref<Facility>(picked);
        SetAgentPriority(AgentPriority::onMoving);
        if (cat && cat->catTalk) cat->catTalk->Talk(CatTalkSituation::TrivialThink, false);
        currentAction = CatAction::goToFacility;
        Routine use = UseFacility(Ref<Facility>(picked));
        co_await use;
    }
    SetAreaMask(WalkableMask());
}

// The seat is taken before the walk, so other cats see it as occupied while this one is still on
// its way. The facility may vanish during any wait, which is why the reference is tested again
// after the routines awaited here.
Routine CatAI::UseFacility(Ref<Facility> facility) {
    if (!facility) co_return;
    SetAgentPriority(AgentPriority::onFacility);
    if (Transform* seat = facility->TakeSeat(cat.get())) {
        // The callback that gives the seat back holds references rather than raw pointers, since
        // facility or seat may be gone by the time it runs.
        HoldSeat(seat, [facility, seat = Ref<Transform>(seat)] {
            if (facility && seat) facility->ReturnSeat(seat.get());
        });
    } else if (facility->CanTakeWaitingSeat()) {
        Routine wait = WaitOnWaitingSeat(facility);
        co_await wait;
        // An empty facilitySeat means the wait ended without a real seat, so there is nothing to
        // use or to leave.
        if (!facility || !facilitySeat) co_return;
    } else {
        Log::Warning("대기석 없음");
        Routine wander = MoveAround();
        co_await wander;
        co_return;
    }
    Log::Info(gameObject()->name() + " take seat facility(" + facility->key() + ").");
    if (HasOwnActivity(facility->key())) {
        Routine own = RunOwnActivity(facility);
        co_await own;
    } else {
        Routine common = CommonSeatActivity(facility);
        co_await common;
    }
    if (!facility) co_return;
    Routine leave = LeaveFacility(facility);
    co_await leave;
    SetAreaMask(WalkableMask());
}

// Borrows a waiting seat, sits there until the facility can offer a real one, then swaps. The
// caller learns the outcome from facilitySeat, not from a return value.
Routine CatAI::WaitOnWaitingSeat(Ref<Facility> facility) {
    Transform* taken = facility->TakeWaitingSeat();
    if (!taken) co_return;
    Ref<Transform> seat(taken);
    // Saved before the rename so that the release can put it back.
    const std::string previousName = taken->gameObject()->name();
    taken->gameObject()->set_name(WaitingSeatName(gameObject()->name()));
    // The name is restored even if the facility is gone; only the seat itself has to survive.
    HoldSeat(taken, [facility, seat, previousName] {
        if (!seat) return;
        seat->gameObject()->set_name(previousName);
        if (facility) facility->ReturnSeat(seat.get());
    });
    Routine walk = GoTo(taken, 0);
    co_await walk;
    if (!facility || !seat) co_return;
    currentAction = CatAction::usingFacility;
    FaceAlong(transform(), seat.get(), 0.5f);
    if (animator) animator->StartAni(CatAnimState::sit_idle_wait);
    // A vanished facility also ends the wait, otherwise the cat would sit here for good.
    auto seatFree = [facility] { return !facility || facility->CanTakeSeat(); };
    co_await WaitUntil(seatFree);
    if (!facility) co_return;
    // Off the waiting seat (its old name back) and onto a seat.
    ReleaseSeat();
    // TakeSeat can still return null; the cat then holds no seat and UseFacility stops.
    if (Transform* next = facility->TakeSeat(cat.get()))
        HoldSeat(next, [facility, s = Ref<Transform>(next)] {
            if (facility && s) facility->ReturnSeat(s.get());
        });
}

float CatAI::SeatLoopTime(const Facility& facility) const {
    if (!Progress::IsTutorialComplete(TutorialProgress::UseFacilityAndReward) &&
        !CatLinksPort::Get().FirstTimeUsedFacility()) {
        Log::Warning("tutorial usefacility: time set to max value");
        return FLT_MAX;
    }
    return static_cast<float>(facility.data->UsingTime());
}

// Walks to the seat, settles the cat on it and waits for the animation to finish; the length of
// the stay is carried by the animation's loop time.
Routine CatAI::CommonSeatActivity(Ref<Facility> facility) {
    Routine walk = GoTo(facilitySeat.get(), 0);
    co_await walk;
    if (!facility || !facilitySeat) co_return;
    currentAction = CatAction::usingFacility;
    // Agent and slope check go off before the tween, so that they don't work against the short
    // slide onto the seat.
    DisableAgent();
    SetSlopeCheck(false);
    Transform* seat = facilitySeat.get();
    FaceAlong(transform(), seat, 0.5f);
    DOMove(transform(), seat->position(), 0.1f);
    const float loopTime = SeatLoopTime(*facility);
    if (animator) animator->StartAni(facility->ActivityAnim(), false, false, loopTime);
    const FacilityBaseData* row = facility->data->FacilityBaseData();
    if (const auto line = SeatedTalk(row ? row->scoreType : ScoreType::none); line && cat && cat->catTalk)
        cat->catTalk->Talk(*line, false);
    // A missing animator counts as finished, since no one would ever set the flag.
    co_await WaitUntil([this] { return !animator || animator->aniFinished; });
    // Both come back on before LeaveFacility, whose walk needs the agent.
    EnableAgent();
    SetSlopeCheck(true);
}

// Gives the seat back before the walk to the exit, so a waiting cat can come in while this one is
// still leaving.
Routine CatAI::LeaveFacility(Ref<Facility> facility) {
    ReleaseSeat();
    if (facility->key() == "fishingSpot" && animator) animator->DetachObject(0);
    Routine walk = GoTo(facility->exitTransform.get(), 0);
    co_await walk;
    if (!facility) co_return;
    FaceAlong(transform(), facility->exitTransform.get(), 0.5f);
    if (cat) cat->OnExitFacility(facility.get());
    if (EffectManager::HasInstance()) EffectManager::Instance()->PlayCatFX_happy(transform());
    if (cat && cat->catSound) cat->catSound->PlayLocalSound(SfxClip::event_happy);
    if (animator) animator->StartAni(CatAnimState::sit_event_happy, true);
    if (cat && cat->catTalk) cat->catTalk->Talk(CatTalkSituation::FacilityEnd, false);
    co_await WaitUntil([this] { return !animator || animator->aniFinished; });
    Log::Info(gameObject()->name() + " exit facility.");
    currentAction = CatAction::outFromFacility;
    // The cool-down is set after the celebration, so the walk out and the animation don't use it
    // up. The target is cleared before the wander begins.
    facilityCoolTime = defaultFacilityCoolTime;
    targetFacility = nullptr;
    Routine wander = MoveAround();
    co_await wander;
}

// May be run by another component than the cat, so it can outlast the cat; the self reference is
// tested after the wait before any member is touched.
Routine CatAI::TutorialUseFacility() {
    Ref<CatAI> self(this);
    Log::Warning("!!!TutorialUseFacility!!!");
    facilityEnabled = true;
    StopCurrentAction(true);
    // The search is started on the cat itself, and this routine merely waits on its handle.
    const RoutineHandle search = StartRoutine(SearchFacility());
    co_await WaitForRoutine{search};
    if (!self) co_return;
    self->StopCurrentAction(true);
    self->Think(true);
}

// The flag is cleared first, so thinking starts again with facilities already switched off.
void CatAI::TutorialNotUseFacility() {
    facilityEnabled = false;
    Think(false);
    Think(true);
}

// Starts a use by key, without the random choice. The component's routines are stopped first, even
// when there is no manager to continue with.
void CatAI::StartFacility_test(const std::string& name) {
    StopAllRoutines();
    FacilityManager* manager = Facilities();
    if (!manager) return;
    targetFacility = nullptr;
    for (Facility* f : manager->UnlockedFacilities())
        if (f && f->key() == name) {
            targetFacility = Ref<Facility>(f);
            break;
        }
    for (Facility* f : manager->CatUsableFacilities())
        if (f && f->key() == name) {
            StartRoutine(UseFacility(Ref<Facility>(f)));
            return;
        }
}
