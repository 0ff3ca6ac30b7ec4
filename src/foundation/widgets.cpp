#include "foundation/widgets.h"

#include <cctype>
#include <charconv>

#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/touch_block.h"
#include "platform/core/datetime.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"

using namespace engine;

// ---------------------------------------------------------------------------------------------
// TabButton

void TabButton::BindParts() {
    ListItemRenderer<TabButtonData>::BindParts();
    Rebind(selectOn);
    Rebind(selectOff);
    Rebind(nameText);
    Rebind(lockIcon);
    Rebind(categoryIcon);
    // Taken by reference, so each entry stored in the list is rebound and not a copy.
    for (auto& o : OnOffColorObjects) Rebind(o);
}

void TabButton::OnInit() {
    Select(false);
    UpdateTabUI();
}

void TabButton::UpdateTabUI() {
    if (nameText) nameText->set_text(Data.id);
    // An index outside the icon list leaves the current sprite in place.
    if (categoryIcon && Data.index >= 0 && Data.index < static_cast<int>(icons.size()))
        categoryIcon->set_sprite(icons[Data.index]);
}

void TabButton::Select(bool selected) {
    if (selectOn) selectOn->SetActive(selected);
    if (selectOff) selectOff->SetActive(!selected);
    const Color c = selected ? OnColor : OffColor;
    for (const auto& o : OnOffColorObjects) {
        if (!o) continue;
        // An object may carry a text, an image or both; each one found is coloured.
        if (auto* text = o->GetComponent<Text>()) text->set_color(c);
        if (auto* image = o->GetComponent<Image>()) image->set_color(c);
    }
}

bool TabButton::IsSelected() const {
    // Asks about the whole hierarchy, so a selected tab under a hidden parent counts as not
    // selected.
    return selectOn && selectOn->activeInHierarchy();
}

void TabButton::SetInteractable(bool value) {
    if (button) button->set_interactable(value);
}

void TabButton::SetLock(bool value) {
    // True hides the lock icon and false shows it.
    if (lockIcon) lockIcon->SetActive(!value);
}

// ---------------------------------------------------------------------------------------------
// ProgressGauge

float ProgressGauge::Progress() const {
    // A maximum of zero or less gives 0 instead of a division. The ratio is not clamped: 15 of 10
    // gives 1.5.
    return max > 0 ? current / max : 0.0f;
}

void ProgressGauge::SetIcon(const Sprite& sprite) {
    if (icon) icon->set_sprite(sprite);
}

void ProgressGauge::UpdateProgress(float newCurrent, float newMax) {
    current = newCurrent;
    max = newMax;
    if (prgressImage) prgressImage->set_fillAmount(Progress());
}

// Moves the bar and writes the label together; with showText off the label is emptied, so no old
// text stays behind.
void ProgressGauge::UpdateProgressText(int newCurrent, int newMax) {
    UpdateProgress(static_cast<float>(newCurrent), static_cast<float>(newMax));
    if (progressText)
        progressText->set_text(showText ? Numbers::Progress(newCurrent, newMax) : std::string());
}

// Changes the label only; the bar and the stored values stay as they were.
void ProgressGauge::UpdateProgressText(const std::string& text) {
    if (progressText) progressText->set_text(text);
}

// ---------------------------------------------------------------------------------------------
// CooldownTimer

namespace {

const char* FormatName(CooldownTimeFormat f) {
    switch (f) {
        case CooldownTimeFormat::None:
            return "None";
        case CooldownTimeFormat::Seconds:
            return "Seconds";
        case CooldownTimeFormat::Minutes:
            return "Minutes";
        case CooldownTimeFormat::Hours:
            return "Hours";
        case CooldownTimeFormat::Days:
            return "Days";
    }
    return "Unknown";
}
}  // namespace

int64_t CooldownTimer::LeftCooldown(const std::string& id) {
    return SavedCooldownsPort::Get().LeftTicks(id);
}

void CooldownTimer::Awake() {
    if (leftTimeText) leftTimeText->set_text("12:00:00");
}

void CooldownTimer::SetTimer(const std::string& id) {
    ID = id;
    // The previous subscription must end before the new one is stored, or two countdowns would
    // write to the same label.
    StopTimer();
    // The tick holds a Ref, not a bare this, so a tick arriving after the component is destroyed
    // does nothing.
    Ref<CooldownTimer> self(this);
    timer = Interval(0.02f).Subscribe([self](int64_t) {
        if (self) self->UpdateLeftTime();
    });
    timer.AddTo(gameObject());
}

void CooldownTimer::StopTimer() {
    timer.Dispose();
    timer = {};
    if (leftTimeText) leftTimeText->set_text("");
}

// Runs on each tick. The time left is asked for anew every time rather than counted down here, so
// a cooldown changed elsewhere shows at the next tick.
void CooldownTimer::UpdateLeftTime() {
    const int64_t left = LeftCooldown(ID);
    if (left > 0) {
        if (leftTimeText) leftTimeText->set_text(FormatLeftTime(left, timeFormat));
        return;
    }
    // Stopping comes before the callback: if the callback calls SetTimer, a later stop would end
    // the countdown it just started.
    StopTimer();
    // A copy runs: the callback may set a new one (a countdown that starts over).
    const std::function<void()> callback = onTimeout;
    if (callback) callback();
}

// Splits the ticks into clock parts, dropping fractions of a second. 93784 seconds are 1 day, 2
// hours, 3 minutes and 4 seconds: Seconds gives "04" and Minutes "03:04", while Hours and Days
// both use the localised text with days.
std::string CooldownTimer::FormatLeftTime(int64_t ticks, CooldownTimeFormat format) {
    const int64_t totalSeconds = ticks / TimeSpan::TicksPerSecond;
    const int64_t days = totalSeconds / 86400;
    const int hours = static_cast<int>(totalSeconds / 3600 % 24);
    const int minutes = static_cast<int>(totalSeconds / 60 % 60);
    const int seconds = static_cast<int>(totalSeconds % 60);
    switch (format) {
        case CooldownTimeFormat::Seconds:
            return Format("{0:D2}", seconds);
        case CooldownTimeFormat::Minutes:
            return Format("{0:D2}:{1:D2}", minutes, seconds);
        case CooldownTimeFormat::Hours:
            // Hours has no place for days, so from one full day on it falls through to the Days
            // text.
            if (days < 1) return Format("{0:D2}:{1:D2}:{2:D2}", hours, minutes, seconds);
            [[fallthrough]];
        case CooldownTimeFormat::Days:
            return Locale::Get("ui.left_time_overday", days, hours, minutes, seconds);
        default:
            return Format("invalid time format: {0}", std::string(FormatName(format)));
    }
}

// ---------------------------------------------------------------------------------------------
// LoadingSpinner

void LoadingSpinner::Show(bool visible) {
    gameObject()->SetActive(visible);
}

// Turns the spinner in whole frames and returns how many it moved. With SpinDuration 1 and
// FrameCount 8 a frame lasts 0.125 s, so 0.3 s gives two frames, a turn of -90 degrees, and keeps
// 0.05 s for the next call.
int LoadingSpinner::Step(float unscaledDeltaTime) {
    _dt += unscaledDeltaTime;
    if (FrameCount <= 0 || SpinDuration <= 0) return 0;
    const float step = SpinDuration / static_cast<float>(FrameCount);
    int steps = 0;
    glm::vec3 euler = transform()->localEulerAngles();
    // A loop rather than a single test lets one long frame catch up on several steps.
    while (_dt > step) {
        _dt -= step;
        euler.z -= 360.0f / static_cast<float>(FrameCount);
        ++steps;
    }
    if (steps > 0) transform()->set_localEulerAngles(euler);
    return steps;
}

void LoadingSpinner::Update() {
    // Unscaled time keeps the spinner turning while game time is slowed or paused.
    Step(Time::unscaledDeltaTime());
}

// ---------------------------------------------------------------------------------------------
// ExButton, ExSlider

void ExButton::Awake() {
    button = GetComponent<Button>();
    // The colour at this moment is what SetInteractable(true) later restores, so tints meant to
    // last must be set before Awake.
    if (button && button->targetGraphic) normalColor = button->targetGraphic->color();
}

void ExButton::Disable() {
    if (button) button->set_enabled(false);
}

void ExButton::AddListener(std::function<void()> call) {
    // Looks the button up itself, so a listener can be added before Awake has run.
    if (!button) button = GetComponent<Button>();
    if (button) {
        // Clearing first makes the new call replace earlier listeners, so a second call here does
        // not make one click act twice.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(call));
    }
    TouchBlock::PreventTouchUntil(10);
}

void ExButton::SetInteractable(bool value) {
    if (!button) return;
    // Switches the component's enabled flag and sets the colour by hand, rather than using the
    // button's interactable state.
    button->set_enabled(value);
    if (button->targetGraphic) button->targetGraphic->set_color(value ? normalColor : disabledColor);
}

void ExSlider::OnPointerUp(PointerEventData& eventData) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    const bool over = rt && RectTransformUtility::RectangleContainsScreenPoint(rt, eventData.position,
                                                                               eventData.pressEventCamera());
    // A release inside the slider passes through the base press handling at the release point
    // first, then the base release. A release outside gets the base release only, and onRelease
    // stays silent.
    if (over) Slider::OnPointerDown(eventData);
    Slider::OnPointerUp(eventData);
    if (over && onRelease) onRelease();
}

// ---------------------------------------------------------------------------------------------
// UIPanel, UIScroll

void UIPanel::OnEnable() {
    // Registration is skipped when no handler exists, so a panel also works in a scene without
    // one.
    if (closeOnBackButtonDown && BackButtonHandler::HasInstance())
        BackButtonHandler::Instance()->AddOpenedUI(gameObject());
}

void UIPanel::OnDisable() {
    if (closeOnBackButtonDown) BackButtonHandler::Unregister(gameObject());
}

void UIPanel::Show(bool visible) {
    // The active state changes first, so OnShow and OnHide both run with the new state in place.
    gameObject()->SetActive(visible);
    if (visible)
        OnShow();
    else
        OnHide();
}

void UIPanel::Close() {
    // Closing is hiding plus one more hook: OnHide runs first, then OnClose.
    Show(false);
    OnClose();
}

Tween UIScroll::SnapTo(ScrollRect* scrollRect, RectTransform* contentPanel, RectTransform* target,
                       UIScrollMode scrollMode, float duration) {
    // A missing part gives an empty tween, and nothing moves.
    if (!scrollRect || !contentPanel || !target) return {};
    // Pending layout is applied first; otherwise the positions read below could be those from
    // before the last change.
    Canvas::ForceUpdateCanvases();
    Transform* space = scrollRect->transform();
    // Both points are taken in the scroll view's own space, so their difference does not depend on
    // where the view lies on screen. With the content at y 100 and the target at y -300 the offset
    // is 400, and the panel's anchored y moves to 300 after the factor 0.75.
    const glm::vec2 c = glm::vec2(space->InverseTransformPoint(contentPanel->position()));
    const glm::vec2 t = glm::vec2(space->InverseTransformPoint(target->position()));
    glm::vec2 offset(0.0f);
    switch (scrollMode) {
        case UIScrollMode::All:
            offset = c - t;
            break;
        case UIScrollMode::Horizontal:
            offset = {c.x - t.x, 0.0f};
            break;
        case UIScrollMode::Vertical:
            offset = {0.0f, c.y - t.y};
            break;
    }
    return DOAnchorPos(contentPanel, offset * 0.75f, duration, false);
}

// ---------------------------------------------------------------------------------------------
// GuideIcon, NotificationIcon, PerformanceCheck

namespace {

// The slot number after the prefix, or none when the rest is not a whole number.
std::optional<int> SlotOf(const std::string& id, const std::string& word) {
    std::string rest = id;
    // Removes every occurrence of the word, which must not be empty or the loop would never end.
    // "marina3" leaves "3" and gives 3; "marina3x" and plain "marina" give none.
    for (size_t at; (at = rest.find(word)) != std::string::npos;) rest.erase(at, word.size());
    int value = 0;
    const char* end = rest.data() + rest.size();
    const auto [ptr, ec] = std::from_chars(rest.data(), end, value);
    if (ec != std::errc() || ptr != end || rest.empty()) return std::nullopt;
    return value;
}

bool Blank(const std::string& s) {
    // The unsigned type matters: isspace is undefined for negative char values. An empty text
    // counts as blank.
    for (unsigned char ch : s)
        if (!std::isspace(ch)) return false;
    return true;
}
}  // namespace

bool GuideIcon::ShouldShow(GuideType current) const {
    const bool matches = (guideType == current && current != GuideType::none) ||
                         (guideType2 == current && current != GuideType::none);
    if (!matches) return false;
    const GuideMarkerSources& src = GuideMarkerSourcesPort::Get();
    if (Blank(id)) return true;
    if (id == "freechuru" && src.CanGetFreeReward()) return true;
    if (id.find("marina") != std::string::npos) {
        const auto slot = SlotOf(id, "marina");
        const auto phase = slot ? src.MarinaSlotPhase(*slot) : std::nullopt;
        if (!phase) return false;
        if (current == GuideType::catVisit) return *phase == GuideSlotPhase::Idle;
        if (current == GuideType::watchAd) return *phase == GuideSlotPhase::OnGoing;
        return false;
    }
    if (id.find("resource") != std::string::npos) {
        const auto slot = SlotOf(id, "resource");
        const auto phase = slot ? src.ResourceSearchPhase(*slot) : std::nullopt;
        return phase && *phase == GuideSlotPhase::OnGoing;
    }
    return false;
}

void GuideIcon::Update() {
    if (!GuideMarkerSourcesPort::IsInstalled()) return;
    timer += Time::deltaTime();
    if (!(timer > 0.3f)) return;
    timer = 0;
    if (icon) icon->SetActive(ShouldShow(GuideMarkerSourcesPort::Get().CurrentGuideType()));
}

void NotificationIcon::ShowNotiIcon(bool visible) {
    if (notiObject) notiObject->SetActive(visible);
}

void PerformanceCheck::Start() {
    // The object switches itself off at its start, so it stays hidden until something activates it
    // again.
    gameObject()->SetActive(false);
}
