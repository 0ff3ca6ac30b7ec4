#pragma once

namespace velmora_host {

// Registers the game's scenes: "loading" (the launch screen) and "main" (the island).
void RegisterDefaultScenes();

}  // namespace velmora_host
