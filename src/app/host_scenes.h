#pragma once

namespace velmora_host {

// Registers the start-up scenes the game has not registered itself: "loading" loads "main" in the
// background with activation held, then activates it.
void RegisterDefaultScenes();

}  // namespace velmora_host
