#include "foundation/popup.h"

#include <algorithm>
#include <optional>

#include "foundation/capture_and_blur_ui.h"
#include "foundation/enums.h"
#include "foundation/numbers.h"
#include "foundation/touch_block.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/core/static_state.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {
constexpr int kTouchBlockFrames = 10;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Popup

void Popup::OnCreated() {
    if (closeButton) {
        Ref<Popup> self(this);
        closeButton->onClick.AddListener([self] {
            if (self) self->Close();
        });
    }
}

Transform* Popup::Window() const {
    const auto& children = transform()->children();
    return children.empty() ? nullptr : children.front();
}

void Popup::Show() {
    if (openSfx != static_cast<int>(PopupSfx::None)) WindowSoundPort::Get().PlayWindowSound(openSfx);
    Transform* window = Window();
    gameObject()->SetActive(true);
    KeepWindowInSafeArea();
    if (window) {
        const float up = enlargeScale;
        const float half = duration;
        Ref<Transform> w(window);
        Ref<Popup> self(this);
        // Settles at the scale that keeps the laid-out window inside the safe area.
        DOScale(window, up, half).SetEase(Ease::InOutSine).OnComplete([self, w, half] {
            if (!self || !w) return;
            self->fitScale_ = self->FitWindowToSafeArea();
            DOScale(w.get(), self->fitScale_, half).SetEase(Ease::InOutSine);
        });
    }
    AddBackground();
    OnShow();
}

namespace {

// Where a window's root lies on the screen, and how many of the root's own units make a screen
// pixel on each axis; none while the root covers nothing on the screen.
struct RootOnScreen {
    Rect rect;
    glm::vec2 units{1.0f};
};

// A root 540 units wide that covers 1080 pixels gives 0.5 units per pixel. An empty rectangle on
// either side returns nothing, which also keeps the divisions away from zero.
std::optional<RootOnScreen> MeasureRoot(const RectTransform* root) {
    const Rect onScreen = RectTransformUtility::ScreenRect(root);
    const Rect own = root->rect();
    if (onScreen.width <= 0 || onScreen.height <= 0 || own.width <= 0 || own.height <= 0) return std::nullopt;
    return RootOnScreen{onScreen, {own.width / onScreen.width, own.height / onScreen.height}};
}

}  // namespace

// A window that covers the screen on an axis is fitted to the safe area on it (its margins kept); a
// smaller one is centred on the safe area. The shift is worked out again at every opening.
void Popup::KeepWindowInSafeArea() {
    auto* window = dynamic_cast<RectTransform*>(Window());
    auto* root = dynamic_cast<RectTransform*>(transform());
    if (!window || !root) return;
    const std::optional<RootOnScreen> measured = MeasureRoot(root);
    if (!measured) return;
    const Rect& onScreen = measured->rect;
    glm::vec2 min = window->anchorMin(), max = window->anchorMax(), shift{0.0f, 0.0f};
    // Read just once, because SetAnchors below overwrites the template's anchors: after a fit to
    // 0.05 and 0.95 the window would no longer count as covering the axis.
    if (windowCoverAxes_ < 0)
        windowCoverAxes_ = (min.x <= 0 && max.x >= 1 ? 1 : 0) | (min.y <= 0 && max.y >= 1 ? 2 : 0);
    const Rect safe = Screen::safeArea();
    const glm::vec2 safeMin{safe.xMin(), safe.yMin()}, safeMax{safe.xMax(), safe.yMax()};
    const glm::vec2 origin{onScreen.xMin(), onScreen.yMin()}, extent{onScreen.width, onScreen.height};
    for (int axis = 0; axis < 2; ++axis) {
        if (windowCoverAxes_ & (1 << axis)) {
            // Anchors are fractions of the root: with the root on pixels 0 to 2000 and a safe area
            // from 100 to 1900 they become 0.05 and 0.95. The upper one is clamped from the lower,
            // so the pair cannot cross.
            min[axis] = std::clamp((safeMin[axis] - origin[axis]) / extent[axis], 0.0f, 1.0f);
            max[axis] = std::clamp((safeMax[axis] - origin[axis]) / extent[axis], min[axis], 1.0f);
        } else {
            shift[axis] = (safe.center()[axis] - onScreen.center()[axis]) * measured->units[axis];
        }
    }
    if (min != window->anchorMin() || max != window->anchorMax()) window->SetAnchors(min, max);
    // The shift of the previous opening is taken off before the new one goes on, so that reopening
    // does not add them up.
    window->set_anchoredPosition(window->anchoredPosition() - safeAreaShift_ + shift);
    safeAreaShift_ = shift;
}

namespace {

// Rectangles that do not overlap get a maximum below their minimum; DrawnBounds drops them by its
// size test.
Rect Intersect(const Rect& a, const Rect& b) {
    return Rect::MinMaxRect(std::max(a.xMin(), b.xMin()), std::max(a.yMin(), b.yMin()),
                            std::min(a.xMax(), b.xMax()), std::min(a.yMax(), b.yMax()));
}

// The screen rectangle of everything drawn under `t` (active objects with an enabled graphic), as
// far as it shows: what a mask clips away (the rows of a long list scrolled out of its view) is not
// drawn and does not count.
void DrawnBounds(Transform* t, glm::vec2& lo, glm::vec2& hi, std::optional<Rect> clip = std::nullopt) {
    if (!t->gameObject()->activeSelf()) return;
    auto* rect = dynamic_cast<RectTransform*>(t);
    auto* graphic = t->gameObject()->GetComponent<Graphic>();
    if (rect && graphic && graphic->enabled()) {
        Rect r = RectTransformUtility::ScreenRect(rect);
        if (clip) r = Intersect(r, *clip);
        if (r.width > 0 && r.height > 0) {
            lo = glm::min(lo, glm::vec2(r.xMin(), r.yMin()));
            hi = glm::max(hi, glm::vec2(r.xMax(), r.yMax()));
        }
    }
    // The mask comes after the object's own graphic, so it clips the children only. Nested masks
    // intersect, and `clip` is passed by value, so what one child adds does not reach its
    // siblings.
    if (rect && t->gameObject()->GetComponent<RectMask2D>()) {
        const Rect mask = RectTransformUtility::ScreenRect(rect);
        clip = clip ? Intersect(*clip, mask) : mask;
    }
    for (Transform* child : t->children()) DrawnBounds(child, lo, hi, clip);
}

}  // namespace

// Returns the scale for the second opening tween, but moves the window right away. It divides the
// present scale out of the drawn bounds, finds the largest scale up to 1 that fits both axes, then
// shifts in what still lies outside. Without a measurable root, a positive scale or a drawn
// graphic it returns 1 and moves nothing.
float Popup::FitWindowToSafeArea() {
    auto* window = dynamic_cast<RectTransform*>(Window());
    auto* root = dynamic_cast<RectTransform*>(transform());
    if (!window || !root) return 1.0f;
    const std::optional<RootOnScreen> measured = MeasureRoot(root);
    const float now = window->localScale().x;
    if (!measured || now <= 0) return 1.0f;
    // The start values are inverted: the first drawn rectangle replaces both, and when nothing is
    // drawn lo stays above hi.
    glm::vec2 lo(1e30f), hi(-1e30f);
    DrawnBounds(window, lo, hi);
    if (lo.x > hi.x || lo.y > hi.y) return 1.0f;
    const Rect safe = Screen::safeArea();
    // The drawn bounds at scale 1, around the window's pivot.
    const Rect drawn = RectTransformUtility::ScreenRect(window);
    // Scaling leaves the pivot in place, so it is the fixed point of both conversions. An edge
    // drawn 550 pixels left of it at scale 1.1 lies 500 pixels left at scale 1.
    const glm::vec2 pivot{drawn.xMin() + drawn.width * window->pivot().x,
                          drawn.yMin() + drawn.height * window->pivot().y};
    lo = pivot + (lo - pivot) / now;
    hi = pivot + (hi - pivot) / now;
    float scale = 1.0f;
    // Bounds 1000 pixels wide in a safe area of 900 give 0.9; the smaller ratio of the two axes
    // wins.
    if (hi.x - lo.x > safe.width) scale = std::min(scale, safe.width / (hi.x - lo.x));
    if (hi.y - lo.y > safe.height) scale = std::min(scale, safe.height / (hi.y - lo.y));
    lo = pivot + (lo - pivot) * scale;
    hi = pivot + (hi - pivot) * scale;
    // What still sticks out (a close button over the corner) is moved in.
    glm::vec2 move{0.0f, 0.0f};
    const glm::vec2 safeLo{safe.xMin(), safe.yMin()}, safeHi{safe.xMax(), safe.yMax()};
    for (int axis = 0; axis < 2; ++axis) {
        if (lo[axis] < safeLo[axis])
            move[axis] = safeLo[axis] - lo[axis];
        else if (hi[axis] > safeHi[axis])
            move[axis] = safeHi[axis] - hi[axis];
    }
    if (move != glm::vec2(0.0f)) {
        window->set_anchoredPosition(window->anchoredPosition() + move * measured->units);
        // Recorded with the shift, so that the next KeepWindowInSafeArea takes this move back as
        // well.
        safeAreaShift_ += move * measured->units;
    }
    return scale;
}

void Popup::SetCloseButtonText(const std::string& text) {
    if (!text.empty() && closeButtonText) closeButtonText->set_text(text);
}

void Popup::Hide() {
    gameObject()->SetActive(false);
}

// closing_ is set before onClose runs, so a callback that calls Close again returns at once. On
// the animated path RunPopupHide sets it, and would return early if it were already set here.
void Popup::Close() {
    if (preventClose || closing_) return;
    if (closeImmediately) {
        closing_ = true;
        if (onClose.HasCallbacks()) onClose.Invoke();
        Destroy(gameObject());
    } else {
        RunPopupHide();
    }
    TouchBlock::PreventTouchUntil(kTouchBlockFrames);
}

void Popup::Dismiss() {
    if (closing_) return;
    closing_ = true;
    if (onClose.HasCallbacks()) onClose.Invoke();
    Destroy(gameObject());
}

// Does not look at preventClose, which is how MessagePopup::ForceClose can close a toast that
// refuses Close.
void Popup::RunPopupHide() {
    if (closing_) return;
    closing_ = true;
    if (!gameObject()->activeInHierarchy()) {
        // A hidden window cannot animate: it closes at once.
        if (onClose.HasCallbacks()) onClose.Invoke();
        Destroy(gameObject());
        return;
    }
    StartRoutine(HideRoutine());
}

// onClose runs before the animation, while the window still exists. The two tweens take half of
// `duration` each and carry fitScale_: at 0.9 the default window grows to 0.99, then shrinks to
// 0.72.
Routine Popup::HideRoutine() {
    Transform* window = Window();
    if (onClose.HasCallbacks()) onClose.Invoke();
    if (window) {
        Tween grow = DOScale(window, enlargeScale * fitScale_, duration * 0.5f).SetEase(Ease::InOutSine);
        co_await WaitForCompletion(grow);
        Tween shrink = DOScale(window, smallWindowSize * fitScale_, duration * 0.5f);
        co_await WaitForCompletion(shrink);
    }
    Destroy(gameObject());
}

void Popup::AddBackground() {
    auto* blur = GetComponent<CaptureAndBlurUI>();
    if (blur && blur->enabled()) blur->StartCaptureAndBlur();
}

// ---------------------------------------------------------------------------------------------
// DialogPopup

void DialogPopup::SetTitle(const std::string& title) {
    if (titleText) titleText->set_text(title);
}

void DialogPopup::SetMessage(const std::string& text) {
    if (messageText) messageText->set_text(text);
}

DialogPopup* DialogPopup::Show(const std::string& title, const std::string& message) {
    if (!title.empty()) SetTitle(title);
    if (!message.empty()) SetMessage(message);
    Popup::Show();
    return this;
}

// ---------------------------------------------------------------------------------------------
// ConfirmPopup

void ConfirmPopup::OnCreated() {
    Popup::OnCreated();
    Ref<ConfirmPopup> self(this);
    if (confirmButton)
        confirmButton->onClick.AddListener([self] {
            if (self) self->OnClickConfirmButton();
        });
    if (cancelButton)
        cancelButton->onClick.AddListener([self] {
            if (self) self->OnClickCancelButton();
        });
    // Stays hidden until SetResource turns it on, so a confirmation without a price shows no price
    // line.
    if (resourceGroup) resourceGroup->SetActive(false);
}

void ConfirmPopup::Confirm(const std::string& title, const std::string& message,
                           std::optional<std::string> confirmLabel, std::optional<std::string> cancelLabel,
                           std::function<void()> callback) {
    if (confirmLabel) SetConfirmButtonText(*confirmLabel);
    if (cancelLabel) SetCloseButtonText(*cancelLabel);
    onConfirm.Add(std::move(callback));
    DialogPopup::Show(title, message);
}

void ConfirmPopup::SetConfirmButtonText(const std::string& text) {
    if (!text.empty() && confirmButtonText) confirmButtonText->set_text(text);
}

void ConfirmPopup::OnClickConfirmButton() {
    // The answer is delivered before the close, so onConfirm runs ahead of onClose.
    if (onConfirm.HasCallbacks()) onConfirm.Invoke();
    Close();
    // Popup::Close returns before its own touch block when preventClose is set or a closing is
    // under way; this call covers those clicks too.
    TouchBlock::PreventTouchUntil(kTouchBlockFrames);
}

void ConfirmPopup::OnClickCancelButton() {
    if (onCancel.HasCallbacks()) onCancel.Invoke();
    Close();
    TouchBlock::PreventTouchUntil(kTouchBlockFrames);
}

void ConfirmPopup::Close() {
    Popup::Close();
    // Whatever the close did: the two answers are spent (the close button keeps its wiring).
    if (confirmButton) confirmButton->onClick.RemoveAllListeners();
    if (cancelButton) cancelButton->onClick.RemoveAllListeners();
}

void ConfirmPopup::SetCurrencyType(CurrencyType type) {
    SetResource("Price." + Enums::Name(type));
}

void ConfirmPopup::SetResource(const std::string& spriteStr) {
    if (resourceGroup) resourceGroup->SetActive(true);
    if (resourceImage) resourceImage->set_sprite(UIStyle::Icon(spriteStr));
}

void ConfirmPopup::SetPrice(int value) {
    SetPrice(static_cast<double>(value));
}

void ConfirmPopup::SetPrice(double value) {
    price = value;
    if (resourceText) resourceText->set_text(Numbers::NumberFormat(value, false));
}

// ---------------------------------------------------------------------------------------------
// MessagePopup

void MessagePopup::OnCreated() {
    Popup::OnCreated();
    // This also sets preventClose, so the plain Close does no more than stop the indicator.
    SetInteractable(false);
    if (nextImage) nextImage->set_enabled(false);
}

void MessagePopup::SetInteractable(bool value) {
    if (canvasGroup) {
        canvasGroup->blocksRaycasts = value;
        canvasGroup->interactable = value;
    }
    preventClose = !value;
}

void MessagePopup::StartFadeIn() {
    if (!canvasGroup) return;
    canvasGroup->set_alpha(0.0f);
    DOFade(canvasGroup.get(), 1.0f, FadeInDuration);
}

// Neither toast overload calls Popup::Show, so a toast has no opening sound, scale animation or
// safe-area placement.
void MessagePopup::Show(const std::string& message, TextAnchor childAlignment) {
    if (messageText) messageText->set_text(message);
    if (layout) layout->childAlignment = childAlignment;
    StartFadeIn();
    isClosing = false;
    if (useNextIndicator) StartIndicatorAfter(FadeInDuration + nextImagePreDelay);
}

void MessagePopup::Show(const std::string& message, float topMargin, float bottomMargin, bool showNext) {
    if (messageText) messageText->set_text(message);
    if (auto* rt = dynamic_cast<RectTransform*>(transform())) {
        const glm::vec2 pos = rt->anchoredPosition();
        const glm::vec2 size = rt->sizeDelta();
        // With a centred pivot, margins of 100 above and 20 below move the centre down 40 and cut
        // the height by 120: the top edge drops 100 and the bottom edge rises 20.
        rt->set_anchoredPosition({pos.x, pos.y + bottomMargin * 0.5f - topMargin * 0.5f});
        rt->set_sizeDelta({size.x, size.y - topMargin - bottomMargin});
    }
    StartFadeIn();
    isClosing = false;
    if (useNextIndicator) {
        if (showNext) {
            if (nextImage) nextImage->set_enabled(true);
            StartIndicatorAfter(FadeInDuration + nextImagePreDelay);
        } else if (nextImage) {
            nextImage->set_enabled(false);
        }
    }
}

void MessagePopup::DelayedAction(float delay, std::function<void()> action) {
    Invoke(std::move(action), delay);
}

// Four fades of 1 s make a 4 s loop that repeats until StopIndicator kills it. OnPlay makes the
// image transparent before enabling it, so the first fade starts from nothing.
void MessagePopup::StartIndicatorAfter(float seconds) {
    Ref<MessagePopup> self(this);
    DelayedAction(seconds, [self] {
        if (!self || !self->nextImage) return;
        Image* image = self->nextImage.get();
        Sequence seq = DOTween::Sequence();
        seq.SetTarget(image);
        seq.Append(DOFade(image, 1.0f, 1.0f))
            .Append(DOFade(image, 0.0f, 1.0f))
            .Append(DOFade(image, 1.0f, 1.0f))
            .Append(DOFade(image, 0.0f, 1.0f))
            .SetLoops(-1)
            .OnPlay([self] {
                if (!self || !self->nextImage) return;
                self->nextImage->set_color({1, 1, 1, 0});
                self->nextImage->set_enabled(true);
            });
        self->StopIndicator();
        self->nextImageSeq = seq;
    });
}

void MessagePopup::StopIndicator() {
    if (nextImageSeq) nextImageSeq.Kill(false);
    nextImageSeq = {};
}

void MessagePopup::Close() {
    StopIndicator();
    Popup::Close();
}

// The fade starts after `delay` and lasts FadeInDuration, so by default a delay of 2 s closes the
// toast after 3 s. Without a canvasGroup there is no fade, and ForceClose follows right after the
// delay.
void MessagePopup::Close(float delay) {
    isClosing = true;
    BackButtonHandler::Unregister(gameObject());
    if (!canvasGroup) {
        Ref<MessagePopup> self(this);
        DelayedAction(delay, [self] {
            if (self) self->ForceClose();
        });
        return;
    }
    Ref<MessagePopup> self(this);
    DOFade(canvasGroup.get(), 0.0f, FadeInDuration).SetDelay(delay).OnComplete([self] {
        if (!self) return;
        self->StopIndicator();
        self->ForceClose();
    });
}

void MessagePopup::ForceClose() {
    // When this is called before the fade-out is over, the fade is killed without completing, so
    // its callback does not run later.
    if (isClosing && canvasGroup) DOKill(canvasGroup.get(), false);
    RunPopupHide();
    isClosing = false;
}
