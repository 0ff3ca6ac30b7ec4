#include "cats/cat_ai.h"

#include "cats/cat.h"
#include "cats/cat_animator.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh_agent.h"

void CatAI::Init(Cat* owner) {
    cat = engine::Ref<Cat>(owner);
    if (!navMeshAgent)
        navMeshAgent = engine::Ref<engine::NavMeshAgent>(gameObject()->GetComponent<engine::NavMeshAgent>());
    if (!animator) animator = engine::Ref<CatAnimator>(gameObject()->GetComponent<CatAnimator>());
}
