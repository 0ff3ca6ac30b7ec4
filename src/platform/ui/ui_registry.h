#pragma once
// Per-engine lists of the UI's live parts (internal to platform/ui).
#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/static_state.h"

namespace engine {

class Canvas;
class CanvasScaler;
class GraphicRaycaster;
class EventSystem;
class Graphic;
class GameObject;
class LayoutSettingsWatch;
class RectTransform;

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

// What the hit test needs to know of an object, kept up to date by the components' OnEnable and
// OnDisable (so that the walk over a canvas needs no type tests per component).
struct UINode {
    std::vector<Graphic*> graphics;
    Canvas* canvas = nullptr;
    GraphicRaycaster* raycaster = nullptr;
    bool empty() const { return graphics.empty() && !canvas && !raycaster; }
};

struct UIRegistry {
    std::unordered_map<const GameObject*, UINode> nodes;
    UINode& Node(const GameObject* go) { return nodes[go]; }
    void Prune(const GameObject* go) {
        auto it = nodes.find(go);
        if (it != nodes.end() && it->second.empty()) nodes.erase(it);
    }
    LiveList<Canvas> canvases;
    // The canvas tree: each registered canvas's parent canvas (none for a root) and the roots in
    // the order of `canvases`, worked out from the hierarchy when a canvas was enabled or disabled
    // (`canvasChanges`) or a transform changed its parent (engine::ParentChanges()) since.
    std::unordered_map<const Canvas*, Canvas*> parentCanvas;
    std::vector<Canvas*> rootCanvases;
    // Each root's first canvas scaler (enabled or not) as the tree was worked out; a scaler being
    // enabled or disabled counts as a change of the canvases.
    std::vector<Ref<CanvasScaler>> rootScalers;
    uint64_t canvasChanges = 0;
    uint64_t treeCanvasChanges = ~0ull;
    uint64_t treeParentChanges = ~0ull;
    uint64_t canvasTreeBuilds = 0;
    LiveList<GraphicRaycaster> raycasters;
    LiveList<EventSystem> eventSystems;
    LiveList<Component> layoutControllers;
    // The layout's list of changes: rectangles marked since the last update.
    std::vector<Ref<RectTransform>> layoutMarks;
    // Enabled layout parts whose plain-field settings each update compares.
    struct Watched {
        LayoutSettingsWatch* watch;
        Component* owner;
    };
    std::vector<Watched> layoutWatches;
    // The screen size and safe area (x, y, width, height) the last update saw.
    std::array<float, 6> seenScreen{-1, -1, -1, -1, -1, -1};
    uint64_t layoutRebuilds = 0;
    uint64_t canvasUpdateFrame = ~0ull;
    uint64_t hitTests = 0;  // RaycastAll and RaycastAllAt calls
};

UIRegistry& Registry();

}  // namespace detail
}  // namespace engine
