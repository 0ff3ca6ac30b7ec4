#pragma once
// Facts of the screen, set by the host (window size, device density, safe area). Per engine: a
// fresh engine starts with the defaults (1080 x 1920 portrait, 160 dpi, the whole screen safe).
#include "platform/render/rect.h"

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    // The part of the screen not covered by notches and rounded corners, in pixels from bottom-left.
    static Rect safeArea();

    // Host side. Setting the size resets the safe area to the whole screen.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(Rect area);
    // Bumped by every change, so caches (canvas fitting) know when to refresh.
    static unsigned generation();
};

}  // namespace engine
