#pragma once
// Per-engine lists of the UI's live parts (internal to platform/ui).
#include <algorithm>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/static_state.h"

namespace engine {

class Canvas;
class GraphicRaycaster;
class EventSystem;

namespace detail {

template <class T>
struct LiveList {
    std::vector<Ref<T>> items;
    void Add(T* t) {
        Remove(t);
        items.push_back(Ref<T>(t));
    }
    void Remove(T* t) {
        std::erase_if(items, [t](const Ref<T>& r) { return !r || r.get() == t; });
    }
    std::vector<T*> Live() const {
        std::vector<T*> out;
        out.reserve(items.size());
        for (const auto& r : items)
            if (T* p = r.get()) out.push_back(p);
        return out;
    }
};

struct UIRegistry {
    LiveList<Canvas> canvases;
    LiveList<GraphicRaycaster> raycasters;
    LiveList<EventSystem> eventSystems;
    LiveList<Component> layoutControllers;
    uint64_t canvasUpdateFrame = ~0ull;
};

UIRegistry& Registry();

}  // namespace detail
}  // namespace engine
