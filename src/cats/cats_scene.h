#pragma once
// The cats' tool scene ("cats", `velmora --scene cats`): a cat of each kind on the island's grass,
// each doing one thing the cats do: one asleep, one posing (with treats rising over it), one walking,
// one fishing with its rod, one changing stance, and a visiting guest that speaks in its balloon.
#include <vector>

namespace engine {
class Camera;
}

class Cat;

struct CatsScene {
    engine::Camera* camera = nullptr;
    // In the order asleep, posing, walking, fishing, changing stance, speaking.
    std::vector<Cat*> cats;
};

// Builds the scene in the active scene.
CatsScene BuildCatsScene();
// Registers "cats" with the scene manager.
void RegisterCatsScene();
