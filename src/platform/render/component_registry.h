#pragma once
// A per-engine list of the enabled components of one kind (renderers, particle systems), so a frame
// walks them without searching the scene. Removal swaps the last entry into the hole.
#include <vector>

#include "platform/core/static_state.h"

namespace engine {

// A component's place in its registry; a copy (a cloned component) starts unlisted.
struct RegistrySlot {
    int value = -1;
    RegistrySlot() = default;
    RegistrySlot(const RegistrySlot&) {}
    RegistrySlot& operator=(const RegistrySlot&) { return *this; }
};

template <class T>
class ComponentRegistry {
public:
    const std::vector<T*>& All() { return list_.Get(); }
    // `slot` is the component's own index field (-1 while not listed).
    void Add(T* item, int& slot) {
        if (slot >= 0) return;
        auto& list = list_.Get();
        slot = static_cast<int>(list.size());
        list.push_back(item);
    }
    template <class SlotOf>
    void Remove(T* item, int& slot, SlotOf slotOf) {
        if (slot < 0) return;
        auto& list = list_.Get();
        const auto i = static_cast<size_t>(slot);
        if (i < list.size() && list[i] == item) {
            list[i] = list.back();
            slotOf(list[i]) = slot;
            list.pop_back();
        }
        slot = -1;
    }

private:
    EngineStatic<std::vector<T*>> list_;
};

}  // namespace engine
