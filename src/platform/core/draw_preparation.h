#pragma once
// Work that only a drawn frame needs, left until a frame is drawn: a module adds its preparer to the
// running engine once, and the world renderer runs them all before it gathers a camera's view.
// Frames that draw nothing (headless runs) never run them.
#include <functional>

namespace engine {

// Adds a preparer to the running engine's list (each new engine starts with none).
void AddDrawPreparer(std::function<void()> preparer);
// Runs the running engine's preparers in the order they were added.
void PrepareDrawing();

}  // namespace engine
