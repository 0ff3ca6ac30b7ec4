/*
 * Holds the screen facts in one per-engine state and hands them out through static calls. A setter
 * that accepts its value bumps the generation, even when the value is the same as before. A host
 * that sets both size and safe area must set the size first, since that overwrites the area.
 */
#include "platform/render/screen.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/static_state.h"

namespace engine {
namespace {

struct ScreenState {
    int width = 1080;
    int height = 1920;
    float dpi = 160.0f;
    Rect safeArea{0, 0, 1080, 1920};
    unsigned generation = 1;
};

EngineStatic<ScreenState> g_screen;

}  // namespace

int Screen::width() { return g_screen->width; }
int Screen::height() { return g_screen->height; }
float Screen::dpi() { return g_screen->dpi; }
Rect Screen::safeArea() { return g_screen->safeArea; }
unsigned Screen::generation() { return g_screen->generation; }

void Screen::SetResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Screen.SetResolution: the size must be positive");
        return;
    }
    ScreenState& s = g_screen.Get();
    s.width = width;
    s.height = height;
    s.safeArea = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    ++s.generation;
}

void Screen::SetDpi(float dpi) {
    // Written as a negation so that NaN is refused too.
    if (!(dpi > 0)) {
        Log::Error("Screen.SetDpi: the density must be positive");
        return;
    }
    g_screen->dpi = dpi;
    ++g_screen->generation;
}

void Screen::SetSafeArea(Rect area) {
    ScreenState& s = g_screen.Get();
    // Clamp into the screen: a host reporting a larger area must not push UI off screen.
    const float x0 = std::clamp(area.xMin(), 0.0f, static_cast<float>(s.width));
    const float y0 = std::clamp(area.yMin(), 0.0f, static_cast<float>(s.height));
    // The lower bound is x0, so the width cannot turn negative: on a 1080 wide screen, -20 to 1200
    // becomes 0 to 1080.
    const float x1 = std::clamp(area.xMax(), x0, static_cast<float>(s.width));
    const float y1 = std::clamp(area.yMax(), y0, static_cast<float>(s.height));
    s.safeArea = Rect::MinMaxRect(x0, y0, x1, y1);
    ++s.generation;
}

}  // namespace engine
