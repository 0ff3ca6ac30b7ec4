/*
 * Keeps one process-wide table of 32 layer names, looks them up both ways and folds names into a
 * bit mask.
 */
#include "platform/core/layers.h"

#include <array>

namespace engine {
namespace {

std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
    // Unnamed slots such as 3 hold empty strings, so without this check an empty name would match
    // the first of them.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < 32; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return Names()[layer];
}

int LayerMask::GetMask(std::initializer_list<const char*> names) {
    uint32_t mask = 0;
    for (const char* n : names) {
        const int layer = NameToLayer(n ? n : "");
        // "Default" and "UI" set bits 0 and 5, giving 33; null or unknown names add nothing.
        if (layer >= 0) mask |= (1u << layer);
    }
    return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer >= 0 && layer < 32) Names()[layer] = name;
}

}  // namespace engine
