#pragma once
// The touch block after a button action: every touch is swallowed for a few frames, so that one tap
// cannot reach two controls (the button that closes a window and the world object behind it).
//
// Windows, list rows and widgets call TouchBlock::PreventTouchUntil; the blocker itself lives on the
// main screen's HUD and installs itself here while it is enabled. Without an installed blocker (the
// loading scene, tool scenes, tests without a HUD) the call does nothing.
#include <functional>

class TouchBlock {
public:
    // Blocks touches for `frame` frames (or for max(frame / 30, 0.2) s of real time, whichever ends
    // first). A count of 0 or less is ignored.
    static void PreventTouchUntil(int frame = 10);

    // The blocker's side: the handler that applies the block, or none to uninstall.
    using Handler = std::function<void(int frame)>;
    static void Install(Handler handler);
    static bool Installed();
};
