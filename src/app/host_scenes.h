#pragma once

namespace velmora_host {

// Registers the game's scenes: "loading" (the launch screen) and "main" (the island), and the cats'
// tool scene "cats"; in development builds the costume fitting tool "costumetool".
void RegisterDefaultScenes();

}  // namespace velmora_host
