// A group event: a free cat is sent to an event seat (a meal, the Christmas bell, a new building's
// opening), plays the event's animation there, gives the seat back and wanders off. A seat is free
// while its object is active; the cat holds it from the moment it sets off, so a takeover at any
// point gives it back.
#include <glm/glm.hpp>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_manager.h"
#include "foundation/enums.h"
#include "foundation/game_data.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/core/tween.h"
#include "platform/nav/nav_mesh.h"

using namespace engine;

namespace {

// Beyond this straight distance the cat runs to its seat.
constexpr float kRunFromDistance = 15;
constexpr float kRunSpeed = 0.7f;

int WalkableMask() {
    const GameData* data = GameData::Instance();
    return data ? data->WalkableAreaMask : NavMesh::AllAreas;
}

}  // namespace

float CatAI::MoveDuration(CatAnimState clip, float wait) const {
    const float length = animator ? animator->GetAnimationDuration(Enums::Name(clip)) : 0.0f;
    return std::max(0.0f, length - wait);
}

void CatAI::EventMove(Transform* seat, CatAnimState eventAni, float time) {
    StopCurrentAction(true);
    if (!seat) {
        Log::Error("EventMove: " + gameObject()->name() + " was sent to no seat");
        Think(true);
        return;
    }
    StartRoutine(_EventMove(Ref<Transform>(seat), eventAni, time));
}

Routine CatAI::_EventMove(Ref<Transform> seat, CatAnimState eventAni, float time) {
    // 1. The seat is taken at once and held: any stop from here on gives it back.
    SetAreaMask(NavMesh::AllAreas);
    currentAction = CatAction::eventMove;
    Ref<GameObject> seatObject(seat->gameObject());
    seatObject->SetActive(false);
    HoldSeat(seat.get(), [seatObject] {
        if (seatObject) seatObject->SetActive(true);
    });
    SetAgentPriority(AgentPriority::onMoving);

    // 2. Walk, or run when the seat is far.
    if (!seat) co_return;
    const glm::vec3 at = seat->position();
    if (glm::distance(transform()->position(), at) > kRunFromDistance) {
        Routine run = RunTo(at, kRunSpeed, 0);
        co_await run;
    } else {
        Routine walk = GoTo(at, 0);
        co_await walk;
    }

    // 3. Face the seat's way, step onto it and play the event.
    if (seat) {
        DOLookAt(transform(), transform()->position() + seat->forward(), 0.5f);
        DOMove(transform(), seat->position(), 0.1f);
    }
    SetAgentPriority(AgentPriority::onFacility);
    if (animator) animator->StartAni(eventAni);
    if (time < 0)
        co_await WaitUntil([this] { return !animator || animator->aniFinished; });
    else
        co_await WaitForSeconds{time};

    // 4. The seat back, then off somewhere around the middle of the island.
    ReleaseSeat();
    SetAgentPriority(AgentPriority::onMoving);
    currentAction = CatAction::moveAround;
    SetAreaMask(WalkableMask());
    const float range = static_cast<float>(Random::Range(0, 15));
    Routine away = GoTo(GetRandomPosition(CatManager::IslandCentre() + glm::vec3(0, 2, 0), range), 0);
    co_await away;

    // 5. Its own life again.
    Think(true);
}
