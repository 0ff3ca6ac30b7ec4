#pragma once
// The touch block after a button action: every touch is swallowed for a few frames, so that one tap
// cannot reach two controls (the button that closes a window and the world object behind it).
//
// Windows, list rows and widgets call TouchBlock::PreventTouchUntil, which goes through the touch
// block's port: the main screen's blocker (world/touch_blocker.h) answers it, installed by the game.
// Until then, and where the main screen has no blocker (the loading scene, tool scenes, tests
// without a HUD), the call does nothing.
#include "foundation/port.h"

struct TouchBlocking {
    virtual ~TouchBlocking() = default;
    // Blocks touches for `frame` frames (or for max(frame / 30, 0.2) s of real time, whichever ends
    // first). A count of 0 or less is ignored.
    virtual void PreventTouch(int frame) = 0;
};
struct NullTouchBlocking final : TouchBlocking {
    void PreventTouch(int) override {}
};
using TouchBlockPort = Port<TouchBlocking, NullTouchBlocking>;

class TouchBlock {
public:
    static void PreventTouchUntil(int frame = 10) { TouchBlockPort::Get().PreventTouch(frame); }
};
