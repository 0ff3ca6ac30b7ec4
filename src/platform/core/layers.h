#pragma once
// Layers by number (0..31) and name, and masks of layers.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

class LayerMask {
public:
    // -1 for a name no layer has.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    static int GetMask(std::initializer_list<const char*> names);
    // The project's layer names; the defaults are the engine's built-in ones.
    static void SetLayerName(int layer, const std::string& name);
};

}  // namespace engine
