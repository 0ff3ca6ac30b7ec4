#include "platform/core/draw_preparation.h"

#include <utility>
#include <vector>

#include "platform/core/static_state.h"

namespace engine {
namespace {
EngineStatic<std::vector<std::function<void()>>> g_preparers;
}

void AddDrawPreparer(std::function<void()> preparer) {
    if (preparer) g_preparers->push_back(std::move(preparer));
}

void PrepareDrawing() {
    // By index: a preparer may add another, which then runs too.
    for (size_t i = 0; i < g_preparers->size(); ++i) (*g_preparers)[i]();
}

}  // namespace engine
