#pragma once
// Small widgets placed in windows and on the main screen: tab buttons, fill gauges, cool-down
// texts, the loading spinner, a button with a disabled tint, a slider that reports its release, a
// panel that closes on the back key, a scroll helper, guide markers, notification dots, an invisible
// touch area and the developer performance panel.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/back_button_handler.h"
#include "foundation/list_ui.h"
#include "foundation/port.h"
#include "platform/core/observable.h"
#include "platform/ui/slider.h"

// ---- tabs -------------------------------------------------------------------------------------
struct TabButtonData {
    int index = 0;
    std::string id;
    TabButtonData() = default;
    TabButtonData(int i, std::string text) : index(i), id(std::move(text)) {}
};

class TabButton : public ListItemRenderer<TabButtonData> {
public:
    engine::Ref<engine::GameObject> selectOn;
    engine::Ref<engine::GameObject> selectOff;
    engine::Ref<engine::Text> nameText;
    engine::Color OnColor{1, 1, 1, 1};
    engine::Color OffColor{1, 1, 1, 1};
    std::vector<engine::Ref<engine::GameObject>> OnOffColorObjects;
    engine::Ref<engine::GameObject> lockIcon;
    std::vector<engine::Sprite> icons;
    engine::Ref<engine::Image> categoryIcon;

    // The tab's own refresh (a list refresh through the row's UpdateUI does not reach it).
    void UpdateTabUI();
    void Select(bool selected = true);
    bool IsSelected() const;
    void SetInteractable(bool value);
    // SetLock(true) hides the lock icon; SetLock(false) shows it.
    void SetLock(bool value);

protected:
    void OnInit() override;
    void BindParts() override;
};

// ---- gauge ------------------------------------------------------------------------------------
class ProgressGauge : public engine::Component {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> prgressImage;
    engine::Ref<engine::Text> progressText;
    bool showText = true;
    float current = 0;
    float max = 0;

    // current / max; 0 for a gauge whose maximum is 0 (an empty gauge rather than NaN).
    float Progress() const;
    void SetShowText(bool visible) { showText = visible; }
    void SetIcon(const engine::Sprite& sprite);
    void UpdateProgress(float current, float max);
    void UpdateProgress(int current, int max) {
        UpdateProgress(static_cast<float>(current), static_cast<float>(max));
    }
    void UpdateProgress(double current, double max) {
        UpdateProgress(static_cast<float>(current), static_cast<float>(max));
    }
    void UpdateProgressText(int current, int max);
    void UpdateProgressText(const std::string& text);
};

// ---- cool-down text ---------------------------------------------------------------------------
enum class CooldownTimeFormat : int { None = -1, Seconds = 0, Minutes = 1, Hours = 2, Days = 3 };

// The save's named cool-downs as the countdowns read them: ticks (100 ns) left on the server clock.
// Installed by the game; until then every cool-down reads as over.
struct SavedCooldowns {
    virtual ~SavedCooldowns() = default;
    virtual int64_t LeftTicks(const std::string& id) const = 0;
};
struct NullSavedCooldowns final : SavedCooldowns {
    int64_t LeftTicks(const std::string&) const override { return 0; }
};
using SavedCooldownsPort = Port<SavedCooldowns, NullSavedCooldowns>;

class CooldownTimer : public engine::Component {
public:
    engine::Ref<engine::Text> leftTimeText;
    engine::Subscription timer;
    std::string ID;
    std::function<void()> onTimeout;
    CooldownTimeFormat timeFormat = CooldownTimeFormat::Hours;

    // Ticks (100 ns) left of the named cool-down of the save (SavedCooldownsPort).
    static int64_t LeftCooldown(const std::string& id);

    void SetCooldownTimeFormat(CooldownTimeFormat format = CooldownTimeFormat::Hours) { timeFormat = format; }
    void SetTimer(const std::string& id);
    void StopTimer();
    virtual void UpdateLeftTime();
    // The text of `ticks` left. The hours form shows the days too once a day or more is left
    // (26 h reads as a day and 02:00:00, not as 02:00:00).
    static std::string FormatLeftTime(int64_t ticks, CooldownTimeFormat format);

    void Awake() override;
    void OnDestroy() override { timer.Dispose(); }
};

// ---- spinner ----------------------------------------------------------------------------------
class LoadingSpinner : public engine::Component {
public:
    float _dt = 0;
    int FrameCount = 12;
    float SpinDuration = 0.8f;
    void Show(bool visible = true);
    // One frame of the stepped spin with this much real time; answers the steps taken.
    int Step(float unscaledDeltaTime);
    void Update() override;
};

// ---- buttons and slider -----------------------------------------------------------------------
class ExButton : public engine::Component {
public:
    engine::Color disabledColor{0.5f, 0.5f, 0.5f, 1.0f};
    engine::Color normalColor{1, 1, 1, 1};
    engine::Ref<engine::Button> button;

    void Disable();
    // Replaces the run-time listeners with `call` (and blocks touches for 10 frames now).
    void AddListener(std::function<void()> call);
    void SetInteractable(bool value);
    void Awake() override;
};

class ExSlider : public engine::Slider {
public:
    std::function<void()> onRelease;
    void OnPointerUp(engine::PointerEventData& eventData) override;
};

// An invisible touch area: a graphic that draws nothing and takes touches.
class StandaloneButton : public engine::Graphic {
public:
    StandaloneButton() { engine::Graphic::set_color({1, 1, 1, 0}); }
    void set_color(engine::Color) override {}
};

// ---- panels and scrolling ---------------------------------------------------------------------
class UIPanel : public engine::Component, public IClosable {
public:
    bool closeOnBackButtonDown = true;
    void Show(bool visible = true);
    void Close() override;
    virtual void Hide() { Show(false); }
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnClose() {}
};

enum class UIScrollMode : int { All = 0, Horizontal = 1, Vertical = 2 };

class UIScroll {
public:
    static engine::Tween SnapTo(engine::ScrollRect* scrollRect, engine::RectTransform* contentPanel,
                                engine::RectTransform* target, UIScrollMode scrollMode = UIScrollMode::All,
                                float duration = 0.5f);
};

// ---- guide markers and dots -------------------------------------------------------------------
enum class GuideType : int { none = -1, watchAd = 0, shareScreenshot = 1, catVisit = 2 };
// The phase of a marina visit or resource search slot, as the guide markers read it.
enum class GuideSlotPhase : int { Other = 0, Idle = 1, OnGoing = 2 };

// What the guide markers read: the guide running now, the free box, and the phase of a marina or
// resource search slot (nothing for a slot that does not exist). Installed by the game; until then
// no guide runs and the markers are left as they were built.
struct GuideMarkerSources {
    virtual ~GuideMarkerSources() = default;
    virtual GuideType CurrentGuideType() const = 0;
    virtual bool CanGetFreeReward() const = 0;
    virtual std::optional<GuideSlotPhase> MarinaSlotPhase(int slot) const = 0;
    virtual std::optional<GuideSlotPhase> ResourceSearchPhase(int slot) const = 0;
};
struct NullGuideMarkerSources final : GuideMarkerSources {
    GuideType CurrentGuideType() const override { return GuideType::none; }
    bool CanGetFreeReward() const override { return false; }
    std::optional<GuideSlotPhase> MarinaSlotPhase(int) const override { return std::nullopt; }
    std::optional<GuideSlotPhase> ResourceSearchPhase(int) const override { return std::nullopt; }
};
using GuideMarkerSourcesPort = Port<GuideMarkerSources, NullGuideMarkerSources>;

class GuideIcon : public engine::Component {
public:
    engine::Ref<engine::GameObject> icon;
    GuideType guideType = GuideType::none;
    GuideType guideType2 = GuideType::none;
    std::string id;
    float timer = 0;
    GuideType Type() const { return guideType; }
    GuideType Type2() const { return guideType2; }


    // Whether the marker shows during `current` (the rules of the id; a slot that does not exist
    // hides it).
    bool ShouldShow(GuideType current) const;
    void Update() override;
};

class NotificationIcon : public engine::Component {
public:
    std::string id;
    engine::Ref<engine::GameObject> notiObject;
    // The dot starts hidden where it is made (the HUD's Dot), so nothing hides it again when it
    // first starts: a dot on a button first shown after a refresh keeps what that refresh set.
    void ShowNotiIcon(bool visible);
};

// The developer performance panel: scene data only; it hides itself on its first frame.
class PerformanceCheck : public engine::Component {
public:
    inline static PerformanceCheck* Instance = nullptr;
    bool waterOn = true;
    void Start() override;
};
