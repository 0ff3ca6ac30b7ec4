#pragma once
// A stamp of the transform hierarchy: how many times any transform has moved to another parent in
// this process. Two equal reads mean no transform changed its parent in between, so what was
// worked out from the hierarchy's shape (which canvases are roots) still holds.
#include <cstdint>

namespace engine {

uint64_t ParentChanges();
// How many times any object has moved to another layer in this process (the same reading: two
// equal reads mean no object changed its layer in between).
uint64_t LayerChanges();

}  // namespace engine
