#include "platform/render/light.h"

#include <algorithm>
#include <vector>

#include "platform/core/static_state.h"

namespace engine {
namespace {
EngineStatic<RenderSettings> settings;
// The enabled lights on active objects, in the order they were enabled: every drawn frame asks for
// the sun, and a search of the scene for it cost more than drawing the island's trees.
EngineStatic<std::vector<Light*>> enabledLights;
}  // namespace

void Light::OnEnable() {
    auto& list = enabledLights.Get();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Light::OnDisable() {
    std::erase(enabledLights.Get(), this);
}

Light* Light::Sun() {
    for (Light* l : enabledLights.Get())
        if (l->type == LightType::Directional && l->isActiveAndEnabled()) return l;
    return nullptr;
}

RenderSettings& RenderSettings::Current() {
    return settings.Get();
}

}  // namespace engine
