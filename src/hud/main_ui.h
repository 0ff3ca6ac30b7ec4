#pragma once
// MainUI: the main screen's overlay. Gold and gem counters, the line with the gold earned in 10 s
// and the cats' gold bonus, the buttons that open the feature windows, the status buttons that show
// when they have something to offer, six red notification dots, the skip button of camera events,
// the screenshot entry, and the game's touch blocker. The texts and buttons refresh once a second of
// game time.
//
// What the HUD reads of features built elsewhere goes through HudSourcesPort (hud/hud_sources_port.h);
// its null object answers false, zero or nothing, so a button whose feature is missing stays hidden
// and a dot stays off.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hud/hud_sources_port.h"
#include "hud/hud_windows_port.h"
#include "foundation/hud_port.h"
#include "foundation/singleton.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/tween.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class GraphicRaycaster;
class Image;
class Text;
class Transform;
}  // namespace engine

class NotificationIcon;
class ScreenshotUI;
class TouchBlocker;

// The gold and gem counters: each text follows its observable amount.
class ResourceUI : public engine::Component {
public:
    engine::Ref<engine::Text> goldText;
    engine::Ref<engine::Text> gemText;

    void Init();
    void Start() override { Init(); }
};

class MainUI : public Singleton<MainUI> {
public:
    // ---- scene references ----------------------------------------------------------------------
    engine::Ref<engine::Text> incomeGoldsText;
    engine::Ref<engine::Text> incomeGoldsPerSecondText;
    engine::Ref<engine::Text> catGoldBonusText;
    engine::Ref<engine::Button> GoldBuffBtn;
    engine::Ref<engine::Button> offlineRewardButton;
    engine::Ref<engine::GameObject> marinaButton;
    engine::Ref<engine::GameObject> shopButton;
    engine::Ref<engine::GameObject> noInternetGO;
    engine::Ref<engine::GameObject> seasonEventGO;
    engine::Ref<engine::GameObject> resourceSearchButton;
    engine::Ref<engine::GameObject> editDecoButton;
    engine::Ref<engine::GameObject> inventoryButton, costumeBookButton;
    engine::Ref<engine::Button> cameraEventSkipButton;
    engine::Ref<engine::GameObject> preventTouchCanvas;
    engine::Ref<engine::GraphicRaycaster> preventTouchCanvasRaycaster;
    engine::Ref<TouchBlocker> touchBlocker;
    engine::Ref<engine::GameObject> adminButton;
    std::vector<engine::Ref<engine::CanvasGroup>> UICanvasGroups;
    engine::Ref<engine::GameObject> canvas_overlay;
    engine::Ref<engine::CanvasGroup> canvasOverlayCanvasGroup;
    engine::Ref<ScreenshotUI> screenshotUI;
    engine::Ref<engine::Button> screenshotButton;
    engine::Ref<engine::GameObject> miniUpgradeButton;
    engine::Ref<engine::GameObject> goldBuffIcon;
    // The gauge of the running buff (its fill is the part used up) and its coin.
    engine::Ref<engine::Image> goldBuffFillImage;
    engine::Ref<engine::Image> goldBuffCoin;
    std::vector<engine::Ref<NotificationIcon>> notiIcons;
    float time = 0;

    // ---- start-up and touch blocking -----------------------------------------------------------
    void Init();
    // Swallows every touch for a few frames (only in the main scene, while the HUD's blocker is on).
    static void PreventTouchUntil(int frame = 10);
    void PreventTouch(int frame = 10);

    // ---- showing and hiding --------------------------------------------------------------------
    void ShowUI(bool visible, float time = 0, bool includeTopUI = false, bool force = false);
    void ShowTopUI(bool visible, float time = 0);
    void ShowCanvasOverlay(bool show);
    void ShowCanvasOverlayCanvasGroup(bool show) { ShowCanvasOverlay(show); }
    void ShowCameraEventSkipButton(bool visible);
    // None removes every listener; otherwise one more listener that runs the action, then blocks
    // touches for 10 frames.
    void SetCameraEventSkipButtonEvent(std::function<void()> onButtonPressed);
    void ShowMiniUpgradeButton(bool visible);

    // Ends a running hold of the quick-upgrade shortcut (before a rewarded ad).
    void StopUpgrade();

    // ---- screenshot mode -----------------------------------------------------------------------
    // Enters the mode. Leaving it runs onUnready and then, unless a window stays open over the
    // island (the cat windows pass true), leaves the camera's focus.
    void ReadyScreenshot(bool isPopupOpen = false, std::function<void()> onReady = nullptr,
                         std::function<void()> onUnready = nullptr);
    bool IsScreenshotMode() const;
    bool IsScreenshotTaken() const;

    // ---- the refresh ---------------------------------------------------------------------------
    void Refresh();
    void UpdateNotification();
    void UpdateShopButton();
    void UpdateGoldBuffUI();
    // The buff's start: its coin swells and settles.
    void PlayGoldBuffFX();
    void UpdateOfflineRewardButton();
    void UpdateMarinaButton();
    void UpdateNoInternetGO();
    void UpdateDecoButtons();
    void UpdateSeasonEventButton();

    // ---- button handlers -----------------------------------------------------------------------
    // The window of a button, through HudWindowsPort (hud/hud_windows_port.h).
    static void OpenWindow(HudWindow window);
    void OpenSettingsPopup();

    void Update() override;

    // The whole HUD under `parent` (or the scene root): canvas, counters, buttons, dots, overlay and
    // the touch blocker, with this component on its root.
    static MainUI* Build(engine::Transform* parent = nullptr);

private:
    engine::Text* OfflineRewardButtonText();
    void FadeGroup(engine::CanvasGroup* group, bool visible, float time, bool kill);
    engine::Ref<engine::Text> offlineRewardButtonText_;
};

// The HUD port answered by the scene's MainUI, looked up at every call (a reloaded scene has its own);
// game/ installs it. Init builds the HUD when the scene has none.
class MainUIHud final : public Hud {
public:
    void Init() override;
    void ShowUI(bool visible, float time, bool includeTopUI, bool force) override;
    void ShowTopUI(bool visible, float time) override;
    void ShowCanvasOverlay(bool visible) override;
    void ShowCameraEventSkipButton(bool visible) override;
    void SetCameraEventSkipButtonEvent(std::function<void()> action) override;
    bool IsScreenshotMode() const override;
};
