#pragma once
// The main HUD as the rest of the game calls it: shown and hidden around windows, camera events and
// the marina's arrivals, the overlay canvas, the skip button of camera events, and whether the
// screenshot mode is on. Declared here, below its users (the player's reward window, the world's
// start-up and camera, the facilities); the HUD (hud/) implements it and game/ installs it. Until
// then the calls reach the null HUD: nothing is shown or hidden and the screenshot mode is off.
#include <functional>

#include "foundation/port.h"

struct Hud {
    virtual ~Hud() = default;
    // Builds the HUD when the scene has none, then starts it.
    virtual void Init() = 0;
    virtual void ShowUI(bool visible, float time, bool includeTopUI, bool force) = 0;
    virtual void ShowTopUI(bool visible, float time) = 0;
    virtual void ShowCanvasOverlay(bool visible) = 0;
    virtual void ShowCameraEventSkipButton(bool visible) = 0;
    // None removes every listener; otherwise one more listener that runs the action.
    virtual void SetCameraEventSkipButtonEvent(std::function<void()> action) = 0;
    virtual bool IsScreenshotMode() const = 0;
};

struct NullHud final : Hud {
    void Init() override {}
    void ShowUI(bool, float, bool, bool) override {}
    void ShowTopUI(bool, float) override {}
    void ShowCanvasOverlay(bool) override {}
    void ShowCameraEventSkipButton(bool) override {}
    void SetCameraEventSkipButtonEvent(std::function<void()>) override {}
    bool IsScreenshotMode() const override { return false; }
};

using HudPort = Port<Hud, NullHud>;
