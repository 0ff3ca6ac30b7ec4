#include "foundation/popup.h"

#include "foundation/capture_and_blur_ui.h"
#include "foundation/enums.h"
#include "foundation/numbers.h"
#include "foundation/touch_block.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/core/static_state.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {
EngineStatic<Popup::SfxPlayer> sfxPlayer_;
constexpr int kTouchBlockFrames = 10;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Popup

void Popup::SetSfxPlayer(SfxPlayer player) {
    *sfxPlayer_ = std::move(player);
}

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
    if (openSfx != static_cast<int>(PopupSfx::None) && *sfxPlayer_) (*sfxPlayer_)(openSfx);
    Transform* window = Window();
    gameObject()->SetActive(true);
    if (window) {
        const float up = enlargeScale;
        const float half = duration;
        Ref<Transform> w(window);
        DOScale(window, up, half).SetEase(Ease::InOutSine).OnComplete([w, half] {
            if (w) DOScale(w.get(), 1.0f, half).SetEase(Ease::InOutSine);
        });
    }
    AddBackground();
    OnShow();
}

void Popup::SetCloseButtonText(const std::string& text) {
    if (!text.empty() && closeButtonText) closeButtonText->set_text(text);
}

void Popup::Hide() {
    gameObject()->SetActive(false);
}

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

Routine Popup::HideRoutine() {
    Transform* window = Window();
    if (onClose.HasCallbacks()) onClose.Invoke();
    if (window) {
        Tween grow = DOScale(window, enlargeScale, duration * 0.5f).SetEase(Ease::InOutSine);
        co_await WaitForCompletion(grow);
        Tween shrink = DOScale(window, smallWindowSize, duration * 0.5f);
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
    if (onConfirm.HasCallbacks()) onConfirm.Invoke();
    Close();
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
    if (isClosing && canvasGroup) DOKill(canvasGroup.get(), false);
    RunPopupHide();
    isClosing = false;
}
