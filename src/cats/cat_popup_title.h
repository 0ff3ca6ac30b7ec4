#pragma once
// The title bar of the cat windows: its screenshot button puts the game into the screenshot mode
// over the open window. While the mode is on the window fades out (its canvas group, which holds
// the title bar) and the camera frames the cat for the picture; leaving the mode brings both back.
#include <functional>

#include "foundation/port.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
}  // namespace engine

// The HUD's screenshot mode, entered over an open window with the window's own ready and unready
// handlers. Installed by the game; the null object never enters the mode.
struct CatScreenshotMode {
    virtual ~CatScreenshotMode() = default;
    virtual void ReadyScreenshot(std::function<void()> onReady, std::function<void()> onUnready) = 0;
};
struct NullCatScreenshotMode final : CatScreenshotMode {
    void ReadyScreenshot(std::function<void()>, std::function<void()>) override {}
};
using CatScreenshotModePort = Port<CatScreenshotMode, NullCatScreenshotMode>;

class CatPopupTitle : public engine::Component {
public:
    engine::Ref<engine::Button> screenShotButton;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    // The screenshot button's first child (the screenshot guide points at it), or the button itself
    // when it has none.
    engine::GameObject* ScreenshotButtonGO() const;

    void Start() override;
    // The button: only while screenshots are available (the tutorial done, no other mini tutorial).
    void OnScreenshotButton();
    void OnReady();
    void OnUnready();
};
