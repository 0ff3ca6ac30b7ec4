/*
 * Holds the one WorldLinks instance that Get() returns by reference.
 */
#include "world/world_links.h"

#include "platform/core/static_state.h"

namespace {
engine::EngineStatic<WorldLinks> links;
}

WorldLinks& WorldLinks::Get() {
    return *links;
}
