// The cat's moves on the navigation mesh: walk or run by distance, the 40 s limit, the stall check
// and the wandering activity.
#include <cmath>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_manager.h"
#include "cats/cat_talk.h"
#include "foundation/game_data.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "player/play_data.h"
#include "player/progress.h"

using namespace engine;

namespace {

// With no game data every area counts as walkable.
int WalkableMask() {
    const GameData* data = GameData::Instance();
    return data ? data->WalkableAreaMask : NavMesh::AllAreas;
}

// A point drawn uniformly inside the unit circle.
glm::vec2 InsideUnitCircle() {
    const float angle = Random::Range(0.0f, 6.2831853f);
    // The root keeps the spread even over the area: a draw of 0.25 gives radius 0.5, and that
    // inner circle holds just a quarter of the surface.
    const float radius = std::sqrt(Random::Value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

}  // namespace

// Whole units from 5 to 14, the upper bound of the integer range being left out.
float CatAI::RoamDistance() {
    return static_cast<float>(Random::Range(5, 15));
}

float CatAI::FleeDistance() {
    return static_cast<float>(Random::Range(20, 30));
}

// When no mesh lies within the distance, the point comes back unchanged, so the result may be off
// the mesh.
glm::vec3 CatAI::SamplePosition(glm::vec3 pos, float distance, int mask) {
    NavMeshHit hit;
    if (NavMesh::SamplePosition(pos, hit, distance, mask)) return hit.position;
    return pos;
}

// The draw supplies only a direction; the point lies at the full range before it is moved onto the
// mesh. A draw of (0.3, 0.4) has length 0.5 and direction (0.6, 0.8), which at range 10 gives an
// offset of (6, 0, 8).
glm::vec3 CatAI::GetRandomPosition(glm::vec3 from, float range) const {
    const glm::vec2 inCircle = InsideUnitCircle();
    const float length = glm::length(inCircle);
    // A draw of the very centre has no direction: the point is `from` itself, never a NaN.
    const glm::vec2 direction = length > 1e-6f ? inCircle / length : glm::vec2(0.0f);
    const glm::vec3 p = from + glm::vec3(direction.x, 0, direction.y) * range;
    return SamplePosition(p, RandomPositionSearch, WalkableMask());
}

float CatAI::WalkSpeedNow() const {
    return Progress::IsTutorialComplete(TutorialProgress::UseFacilityAndReward)
               ? walkSpeed
               : walkSpeed * TutorialWalkFactor;
}

// Puts the cat at the target without walking, on the nearest mesh point if one is close enough,
// otherwise at the raw position.
void CatAI::PlaceAt(glm::vec3 target) {
    NavMeshAgent* agent = navMeshAgent.get();
    const int mask = agent ? agent->areaMask() : WalkableMask();
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(target, hit, SnapSearch, mask)) {
        transform()->set_position(target);
        return;
    }
    transform()->set_position(hit.position);
    if (agent && agent->isActiveAndEnabled()) {
        // Read before the warp and set again after it, so the agent keeps its goal.
        const glm::vec3 destination = agent->destination();
        agent->Warp(hit.position);
        agent->SetDestination(destination);
    }
}

// More than a query: it stops the agent on arrival and advances the stall timer by one frame's
// time, so it should be called once a frame. A cat without an agent counts as arrived. The
// distance is the straight line to the destination, not the path left.
bool CatAI::IsArrived(float marginDist) {
    NavMeshAgent* agent = navMeshAgent.get();
    if (!agent) return true;
    if (glm::distance(agent->destination(), transform()->position()) <=
        agent->stoppingDistance() + marginDist) {
        agent->set_isStopped(true);
        ResetAvoidanceCheck();
        return true;
    }
    avoidanceCheckTime += Time::deltaTime();
    if (avoidanceCheckTime > avoidenceCheckInterval) {
        // Speed is sampled once per interval. The first slow sample only raises the warning; a
        // second one turns obstacle avoidance off, so that cats blocking each other can push
        // through.
        if (glm::length(agent->velocity()) < StallSpeed) {
            if (avoidanceWarning)
                agent->set_obstacleAvoidanceType(ObstacleAvoidanceType::NoObstacleAvoidance);
            else
                avoidanceWarning = true;
        }
        avoidanceCheckTime = 0;
    }
    return false;
}

// Restores the avoidance that the stall check may have switched off.
void CatAI::ResetAvoidanceCheck() {
    avoidanceWarning = false;
    avoidanceCheckTime = 0;
    if (navMeshAgent)
        navMeshAgent->set_obstacleAvoidanceType(ObstacleAvoidanceType::MedQualityObstacleAvoidance);
}

// Shared end of walks and runs: waits for arrival, and on failure or timeout places the cat at the
// target, so callers can go on as if it had walked there.
Routine CatAI::MoveUntilArrived(glm::vec3 target, float marginDist) {
    NavMeshAgent* agent = navMeshAgent.get();
    // A destination off the mesh would be refused and the old one kept (and reached at once):
    // the target goes onto the mesh first.
    const glm::vec3 onMesh = SamplePosition(target, SnapSearch, agent ? agent->areaMask() : WalkableMask());
    // Without a working agent there is nothing to wait for, so the cat is placed at once.
    if (!agent || !agent->isActiveAndEnabled() || !agent->SetDestination(onMesh)) {
        PlaceAt(target);
        co_return;
    }
    const double started = Time::time();
    bool arrived = false;
    for (;;) {
        // A frame passes before the first check, giving the agent a chance to take up the new
        // destination.
        co_await NextFrame{};
        arrived = IsArrived(marginDist);
        // Arrival is tested first, so a cat that gets there in the very frame of the limit isn't
        // moved again.
        if (arrived || Time::time() - started > MaxMoveSeconds) break;
    }
    if (!arrived) PlaceAt(onMesh);
}

Routine CatAI::WalkTo(glm::vec3 target, float marginDist) {
    if (navMeshAgent) {
        // Speed is set for each move, since the previous one may have been a run; the stop flag is
        // left over from the last arrival.
        navMeshAgent->set_speed(WalkSpeedNow());
        navMeshAgent->set_isStopped(false);
    }
    if (animator) animator->StartAni(CatAnimState::stand_walk, false, false, -1, 1);
    Routine move = MoveUntilArrived(target, marginDist);
    co_await move;
}

// fullSpeed is a factor on RunSpeed, with 1 for the full pace.
Routine CatAI::RunTo(glm::vec3 target, float fullSpeed, float marginDist) {
    if (navMeshAgent) {
        navMeshAgent->set_speed(RunSpeed * fullSpeed);
        navMeshAgent->set_isStopped(false);
    }
    if (animator) animator->StartAni(CatAnimState::stand_run_fast, true, true, -1, 1);
    Routine move = MoveUntilArrived(target, marginDist);
    co_await move;
}

// Short ways are walked and long ones run at full speed; in between an even draw decides between a
// walk and a slower run.
Routine CatAI::GoTo(glm::vec3 target, float marginDist) {
    const float d = glm::distance(transform()->position(), target);
    Routine move = d < WalkBelowDistance      ? WalkTo(target, marginDist)
                   : d >= RunFullFromDistance ? RunTo(target, 1, marginDist)
                   : Random::Value() > 0.5f   ? RunTo(target, RunChanceSpeed, marginDist)
                                              : WalkTo(target, marginDist);
    co_await move;
}

// Reads the position once, so a destination that moves later is not followed; MoveTo does that.
Routine CatAI::GoTo(Transform* destination, float marginDist) {
    if (!destination) co_return;
    Routine move = GoTo(destination->position(), marginDist);
    co_await move;
}

// Follows a moving target by aiming anew at each interval. It has no time limit and sets no speed,
// so the agent keeps the one it had.
Routine CatAI::MoveTo(Ref<Transform> target, float distance) {
    if (navMeshAgent) navMeshAgent->set_isStopped(false);
    if (animator) animator->StartAni(CatAnimState::stand_walk, false, false, -1, 1);
    while (target && navMeshAgent) {
        navMeshAgent->SetDestination(target->position());
        co_await WaitForSeconds{MoveToReaimInterval};
        // Target or agent may have gone during the wait.
        if (!target || !navMeshAgent) break;
        if (navMeshAgent->remainingDistance() <= distance) {
            navMeshAgent->set_isStopped(true);
            break;
        }
    }
}

Routine CatAI::MoveAround() {
    SetAgentPriority(AgentPriority::onMoving);
    currentAction = CatAction::moveAround;
    if (cat && cat->catTalk) cat->catTalk->Talk(CatTalkSituation::TrivialThink, false);
    const glm::vec3 here = transform()->position();
    glm::vec3 target;
    if (Progress::IsTutorialCompleteAll()) {
        // Now and then a walk back toward the middle of the island the cat lives on.
        if (Random::Value() < 0.9f)
            target = GetRandomPosition(here, RoamDistance());
        else
            target = GetRandomPosition(CatManager::IslandCentre() + glm::vec3(0, 2, 0),
                                       static_cast<float>(Random::Range(0, 15)));
    } else {
        target = GetRandomPosition(here, RoamDistance() * 0.25f);
    }
    Routine move = GoTo(target, 0);
    co_await move;
}
