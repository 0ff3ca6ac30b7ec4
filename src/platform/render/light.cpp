/*
 * Finds the sun by going through the scene's lights on each call, and holds the render settings in
 * an EngineStatic.
 */
#include "platform/render/light.h"

#include "platform/core/game_object.h"
#include "platform/core/static_state.h"

namespace engine {
namespace {
EngineStatic<RenderSettings> settings;
}

Light* Light::Sun() {
    for (Light* l : FindObjectsOfType<Light>())
        if (l->enabled() && l->type == LightType::Directional) return l;
    return nullptr;
}

RenderSettings& RenderSettings::Current() {
    return settings.Get();
}

}  // namespace engine
