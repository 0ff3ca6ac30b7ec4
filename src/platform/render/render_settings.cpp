/*
 * Holds the three ambient light colours together with a quality level, render size and screen
 * effects, all in the single state g_render. The static methods are plain access to it, apart from
 * clamping the level, refusing negative sizes and falling back to the Screen size when none is
 * set.
 */
#include "platform/render/render_settings.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/render/screen.h"

namespace engine {
namespace {

struct RenderSettingsState {
    glm::vec4 ambientSky{0.6f, 0.7f, 0.85f, 1};
    glm::vec4 ambientEquator{0.5f, 0.55f, 0.6f, 1};
    glm::vec4 ambientGround{0.3f, 0.3f, 0.3f, 1};
    int qualityLevel = 2;
    // Zero stands for no size of its own, which the getters test with > 0.
    int renderWidth = 0;
    int renderHeight = 0;
    bool vignette = false;
    glm::vec4 overlay{0, 0, 0, 0};
};
EngineStatic<RenderSettingsState> g_render;

}  // namespace

glm::vec4 RenderSettings::ambientSkyColor() {
    return g_render->ambientSky;
}
glm::vec4 RenderSettings::ambientEquatorColor() {
    return g_render->ambientEquator;
}
glm::vec4 RenderSettings::ambientGroundColor() {
    return g_render->ambientGround;
}
void RenderSettings::set_ambientSkyColor(glm::vec4 color) {
    g_render->ambientSky = color;
}
void RenderSettings::set_ambientEquatorColor(glm::vec4 color) {
    g_render->ambientEquator = color;
}
void RenderSettings::set_ambientGroundColor(glm::vec4 color) {
    g_render->ambientGround = color;
}

int RenderSettings::qualityLevel() {
    return g_render->qualityLevel;
}
void RenderSettings::SetQualityLevel(int level, bool /*applyExpensiveChanges*/) {
    // Out of range levels are moved to the nearest end, so -1 is stored as 0 and 9 as 3.
    g_render->qualityLevel = std::clamp(level, 0, 3);
}

void RenderSettings::SetRenderResolution(int width, int height) {
    // Checked before either field is written, so a refused call changes neither side.
    if (width < 0 || height < 0) {
        Log::Error("RenderSettings.SetRenderResolution: the size must not be negative");
        return;
    }
    g_render->renderWidth = width;
    g_render->renderHeight = height;
}
int RenderSettings::renderWidth() {
    return g_render->renderWidth > 0 ? g_render->renderWidth : Screen::width();
}
int RenderSettings::renderHeight() {
    return g_render->renderHeight > 0 ? g_render->renderHeight : Screen::height();
}
float RenderSettings::renderScale() {
    // Only widths are compared: 960 on a 1920 wide screen gives 0.5, whatever the heights are. The
    // test avoids dividing by zero while the screen has no width.
    return Screen::width() > 0 ? static_cast<float>(renderWidth()) / static_cast<float>(Screen::width())
                               : 1.0f;
}

bool RenderSettings::vignette() {
    return g_render->vignette;
}
void RenderSettings::set_vignette(bool on) {
    g_render->vignette = on;
}
glm::vec4 RenderSettings::colorOverlay() {
    return g_render->overlay;
}
void RenderSettings::set_colorOverlay(glm::vec4 color) {
    g_render->overlay = color;
}

}  // namespace engine
