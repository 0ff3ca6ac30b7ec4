/*
 * Keeps the quality level, render size and screen effects in one shared state, g_quality, which
 * the static methods read and write. Setters only store values. The size getters consult Screen at
 * each call, so an unset size follows the screen as it changes.
 */
#include "platform/render/quality_settings.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/render/screen.h"

namespace engine {
namespace {

struct QualityState {
    int qualityLevel = 2;
    // Zero means not set: the getter then answers with the screen's size.
    int renderWidth = 0;
    int renderHeight = 0;
    bool vignette = false;
    glm::vec4 overlay{0, 0, 0, 0};
};
EngineStatic<QualityState> g_quality;

}  // namespace

int QualitySettings::qualityLevel() {
    return g_quality->qualityLevel;
}
void QualitySettings::SetQualityLevel(int level, bool /*applyExpensiveChanges*/) {
    // A level of 7 becomes 3 and -1 becomes 0.
    g_quality->qualityLevel = std::clamp(level, 0, 3);
}

void QualitySettings::SetRenderResolution(int width, int height) {
    // One negative side rejects both, and the earlier resolution stays.
    if (width < 0 || height < 0) {
        Log::Error("QualitySettings.SetRenderResolution: the size must not be negative");
        return;
    }
    g_quality->renderWidth = width;
    g_quality->renderHeight = height;
}
int QualitySettings::renderWidth() {
    // Each side falls back by itself: 1280 x 0 on a 1920 x 1080 screen gives 1280 x 1080.
    return g_quality->renderWidth > 0 ? g_quality->renderWidth : Screen::width();
}
int QualitySettings::renderHeight() {
    return g_quality->renderHeight > 0 ? g_quality->renderHeight : Screen::height();
}
float QualitySettings::renderScale() {
    return Screen::width() > 0 ? static_cast<float>(renderWidth()) / static_cast<float>(Screen::width())
                               : 1.0f;
}

bool QualitySettings::vignette() {
    return g_quality->vignette;
}
void QualitySettings::set_vignette(bool on) {
    g_quality->vignette = on;
}
glm::vec4 QualitySettings::colorOverlay() {
    return g_quality->overlay;
}
void QualitySettings::set_colorOverlay(glm::vec4 color) {
    g_quality->overlay = color;
}

}  // namespace engine
