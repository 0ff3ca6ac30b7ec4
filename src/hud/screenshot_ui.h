#pragma once
// ScreenshotUI: the screenshot mode's panel. Entering the mode fades the HUD's groups out and the
// panel in, with its back button and shutter; a shot shows the preview with the share and download
// buttons; back (the button or the back key) returns from the preview to the shutter, and from the
// shutter out of the mode, when the HUD fades back in.
//
// Modes: off (panel hidden); capture (panel shown, shutter visible, ScreenshotTaken false); preview
// (ScreenshotTaken true, shutter hidden, the photo shown). A share returns to capture; a download
// keeps the preview.
#include <functional>
#include <string>
#include <vector>

#include "foundation/port.h"
#include "foundation/widgets.h"
#include "platform/core/object.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Transform;
}  // namespace engine

class Screenshot;
class ScreenshotPreviewer;

// What the mode asks of the island's care features (the cats' meal place and petting requests):
// they leave the picture while the mode is on. Installed by the game; the null object has neither.
struct ScreenshotIsland {
    virtual ~ScreenshotIsland() = default;
    // The meal place's sign and bowl hidden (false), or shown again as the meal stands (true).
    virtual void ShowCatMealUI(bool visible) = 0;
    // The petting requests' loop runs now.
    virtual bool CatInteractionRequestsRunning() = 0;
    virtual void StopCatInteractionRequests() = 0;
    virtual void RestartCatInteractionRequests() = 0;
    // Every cat's request balloon hidden.
    virtual void HideCatRequestBubbles() = 0;
};
struct NullScreenshotIsland final : ScreenshotIsland {
    void ShowCatMealUI(bool) override {}
    bool CatInteractionRequestsRunning() override { return false; }
    void StopCatInteractionRequests() override {}
    void RestartCatInteractionRequests() override {}
    void HideCatRequestBubbles() override {}
};
using ScreenshotIslandPort = Port<ScreenshotIsland, NullScreenshotIsland>;

// What the mode asks of the windows and the quests: whether a cat window (detail or costume) is
// open, and whether a screenshot quest runs (the share help then shows). Installed by the game; the
// null object answers no.
struct ScreenshotWindows {
    virtual ~ScreenshotWindows() = default;
    virtual bool IsCatWindowOpen() = 0;
    virtual bool IsScreenshotQuest() = 0;
};
struct NullScreenshotWindows final : ScreenshotWindows {
    bool IsCatWindowOpen() override { return false; }
    bool IsScreenshotQuest() override { return false; }
};
using ScreenshotWindowsPort = Port<ScreenshotWindows, NullScreenshotWindows>;

class ScreenshotUI : public UIPanel {
public:
    engine::Ref<engine::Button> backButton;
    engine::Ref<Screenshot> screenshot;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    std::vector<engine::Ref<engine::CanvasGroup>> targetCanvasGroups;
    engine::Ref<engine::Button> cameraShotButton;
    engine::Ref<engine::CanvasGroup> cameraShotButtonCanvas;
    engine::Ref<engine::Button> faceBookButton;
    engine::Ref<engine::Button> instagramButton;
    engine::Ref<engine::Button> twitterButton;
    engine::Ref<engine::Button> otherShareButton;
    engine::Ref<engine::Button> downloadButton;
    engine::Ref<ScreenshotPreviewer> screenshotPreviewer;
    std::function<void()> onReady;
    std::function<void()> onUnready;
    float FadeInOutTime = 0.5f;
    engine::Ref<engine::GameObject> shareHelpText;

    // A shot is being previewed.
    bool ScreenshotTaken() const { return screenshotTaken_; }
    bool ScreenshotReady() const;
    engine::Button* BackButton() const { return backButton.get(); }
    engine::Button* CameraShotButton() const { return cameraShotButton.get(); }
    engine::Button* OtherShareButton() const { return otherShareButton.get(); }

    // Enters the mode (only while screenshots are available: the tutorial done, no mini tutorial but
    // the share one running). The petting requests stop; leaving the mode starts them again only
    // when they ran as it was entered (before the petting tutorial they do not run at all).
    void ReadyScreenshot();
    // The back button and the back key: from the preview back to the shutter, else out of the mode.
    void Close() override;
    void UnreadyScreenshot(bool immediate);
    void BackToCaptureState(bool immediate);
    void FadeIn();
    void FadeOut(bool immediate);
    float GetFadeDuration(bool immediate) const { return immediate ? 0.0f : FadeInOutTime; }
    void ShowShareHelpText();

    void Start() override;

    // The panel with its shutter, back button, preview and share buttons under `overlay` (the HUD's
    // overlay canvas), and the capture with its flash beside it. `hudGroups` are the groups the
    // mode hides. The panel starts hidden.
    static ScreenshotUI* Build(engine::Transform* overlay,
                               std::vector<engine::Ref<engine::CanvasGroup>> hudGroups);

private:
    void OnShutter();
    void OnShot();
    static void BlockTouches();
    bool screenshotTaken_ = false;
    bool requestsRanAtEntry_ = false;
};
