#pragma once
// The tap target of a gift box on the island. The box's own component (player/world_drop.h) stands
// below the island's input and cannot take its taps, so the box's template carries this one too: it
// answers the island's input with the box's priority (ahead of cats and facilities) and hands a
// click to the box.
#include "world/input_behaviour.h"

class WorldDropCollider : public InputBehaviour {
public:
    void Start() override;
};
