#pragma once
// The quality of the running game's rendering, per engine: the quality level, the rendering
// resolution (separate from the window size the UI lays out in) and the screen post effects
// (vignette, full-screen colour overlay).
#include <glm/glm.hpp>

namespace engine {

class QualitySettings {
public:
    // 0 (lowest) to 3; values outside are clamped.
    static int qualityLevel();
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);

    // The size the world is rendered at; 0 x 0 (the default) renders at the screen's size.
    static void SetRenderResolution(int width, int height);
    static int renderWidth();
    static int renderHeight();
    // renderWidth over the screen's width (1 while no resolution is set).
    static float renderScale();

    // Screen post effects.
    static bool vignette();
    static void set_vignette(bool on);
    // Drawn over the whole screen; alpha 0 (the default) shows nothing.
    static glm::vec4 colorOverlay();
    static void set_colorOverlay(glm::vec4 color);
};

}  // namespace engine
