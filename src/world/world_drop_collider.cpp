/*
 * On start, copies the priority of the WorldDrop on the same object and forwards clicks to it,
 * doing nothing once that drop is gone.
 */
#include "world/world_drop_collider.h"

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "player/world_drop.h"

void WorldDropCollider::Start() {
    WorldDrop* box = GetComponent<WorldDrop>();
    if (box) priority = box->priority;
    engine::Ref<WorldDrop> target(box);
    onClick = [target] {
        if (target && target->onClick) target->onClick();
    };
}
