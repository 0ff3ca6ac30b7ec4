#pragma once
// A cat's behaviour component: what the cat is doing now (`currentAction`), from which the rest of
// the game reads whether it is free, may be petted or may drop a hair ball, and the parts its
// behaviour drives (agent, animator, the facility seat it holds). The think loop that chooses the
// next activity runs on this component, so stopping its routines stops the whole behaviour.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class NavMeshAgent;
class Transform;
}  // namespace engine

class Cat;
class CatAnimator;
class Facility;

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

    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    engine::Ref<CatAnimator> animator;
    bool facilityEnabled = false;
    engine::Ref<engine::Transform> facilitySeat;
    engine::Ref<Facility> targetFacility;
    float defaultFacilityCoolTime = 30;
    float facilityCoolTime = -1;
    engine::Ref<Cat> cat;
    float walkSpeed = 2;
    float RunSpeed = 12;
    CatAction currentAction = CatAction::moveAround;

    // The free actions: moving around, idling, and stepping out of a facility or a decoration.
    static bool IsFreeAction(CatAction action) {
        return action == CatAction::moveAround || action == CatAction::idle_normal ||
               action == CatAction::outFromFacility || action == CatAction::outFromActionDeco;
    }
    // A cat may be offered petting while free or already being petted.
    bool canTryInteraction() const {
        return IsFreeAction(currentAction) || currentAction == CatAction::interaction;
    }
    // The action allows a hair ball (the cat also must not ride a boat).
    bool CanMakeHairball() const { return IsFreeAction(currentAction); }

    // Binds the behaviour to its cat and the parts of the cat's object.
    void Init(Cat* owner);
};
