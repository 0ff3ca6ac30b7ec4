#pragma once
// The base classes of every window of the game.
//
// A window is a template whose root object carries a Popup component (and "Popup" in its name); the
// root's first child is the visual window, whose scale the open and close animations change. The
// root may carry an image behind the window and a CaptureAndBlurUI for a blurred backdrop.
//
// Life cycle: created (by the popup manager) -> shown -> open -> closing (onClose runs, hide
// animation) -> destroyed. Close runs once: a second Close while the window is closing (from code, or
// the close button, which stays wired during the hide) does nothing.
#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "foundation/back_button_handler.h"
#include "foundation/callback_list.h"
#include "foundation/game_enums.h"
#include "foundation/port.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/tween.h"
#include "platform/ui/layout.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
class VerticalLayoutGroup;
}  // namespace engine

// Sound effects a window plays; the numbers of the game's sound effect list.
enum class PopupSfx : int { None = -1, fx_UI_btn_Open = 11 };

// The sound a window plays as it opens (an effect clip's number); installed by the game, silent
// until then.
struct WindowSound {
    virtual ~WindowSound() = default;
    virtual void PlayWindowSound(int clip) = 0;
};
struct NullWindowSound final : WindowSound {
    void PlayWindowSound(int) override {}
};
using WindowSoundPort = Port<WindowSound, NullWindowSound>;

class Popup : public engine::Component, public IClosable {
public:
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Text> closeButtonText;
    int openSfx = static_cast<int>(PopupSfx::fx_UI_btn_Open);
    CallbackList<> onClose;
    bool preventClose = false;
    bool closeImmediately = false;
    bool useCanvasCamera = false;
    bool useSelfCanvas = false;
    float enlargeScale = 1.1f;
    float duration = 0.15f;
    glm::vec3 smallWindowSize{0.8f, 0.8f, 0.8f};

    void Awake() final { OnCreated(); }

    // Opens the window: sound, scale animation, backdrop, then OnShow.
    void Show();
    virtual void OnShow() {}
    virtual void SetCloseButtonText(const std::string& text);
    // Deactivates the root; no callback, nothing destroyed.
    void Hide();
    void Close() override;
    // True from the moment the closing started.
    bool IsClosing() const { return closing_; }
    // The hide routine: onClose, the shrink animation, then the root is destroyed.
    void RunPopupHide();
    virtual void AddBackground();

    // Runs onClose once and destroys the window now: no animation, whatever preventClose says (the
    // waiting window goes this way).
    void Dismiss();

    // The root's first child: the object the animations scale.
    engine::Transform* Window() const;

protected:
    virtual void OnCreated();

private:
    engine::Routine HideRoutine();
    // Keeps the visual window clear of notches, rounded corners and the home bar while the backdrop
    // still covers the screen.
    void KeepWindowInSafeArea();
    // Once the window is laid out: the scale at which what it draws fits the safe area (1 when it
    // fits as it is), moving it in where it still sticks out.
    float FitWindowToSafeArea();
    float fitScale_ = 1.0f;
    bool closing_ = false;
    glm::vec2 safeAreaShift_{0.0f, 0.0f};
    // The axes on which the template's window covers the screen (bit 0 across, bit 1 up), read at
    // the first opening; -1 before it.
    int windowCoverAxes_ = -1;
};

// A window with a title and a message.
class DialogPopup : public Popup {
public:
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> messageText;

    void SetTitle(const std::string& title);
    void SetMessage(const std::string& text);
    // Each text only when it is not empty (else the template's text stays), then Popup::Show.
    DialogPopup* Show(const std::string& title, const std::string& message);
    using Popup::Show;
};

// A window with a confirm and a cancel button and an optional price line. It answers at most one
// confirm or cancel click.
class ConfirmPopup : public DialogPopup {
public:
    engine::Ref<engine::Button> confirmButton;
    engine::Ref<engine::Text> confirmButtonText;
    engine::Ref<engine::GameObject> resourceGroup;
    engine::Ref<engine::Text> resourceText;
    double price = 0;
    engine::Ref<engine::Image> resourceImage;
    engine::Ref<engine::Button> cancelButton;
    CallbackList<> onConfirm;
    CallbackList<> onCancel;

    // A label given (even an empty one) goes through SetConfirmButtonText / SetCloseButtonText, which
    // keep the template's label for an empty text; no label at all keeps it too.
    virtual void Confirm(const std::string& title, const std::string& message,
                         std::optional<std::string> confirmButtonText = std::nullopt,
                         std::optional<std::string> cancelButtonText = std::nullopt,
                         std::function<void()> onConfirm = nullptr);
    void SetConfirmButtonText(const std::string& text);
    virtual void OnClickConfirmButton();
    virtual void OnClickCancelButton();
    void Close() override;
    void SetCurrencyType(CurrencyType type);
    void SetResource(const std::string& spriteStr);
    void SetPrice(int value);
    void SetPrice(double value);

protected:
    void OnCreated() override;
};

// A toast: takes no input, fades in and out, may blink a "next" indicator. The plain Close never
// closes it (it is created with preventClose set); Close(delay) and ForceClose do.
class MessagePopup : public Popup {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Text> messageText;
    float FadeInDuration = 1.0f;
    engine::Ref<engine::VerticalLayoutGroup> layout;
    bool useNextIndicator = false;
    engine::Ref<engine::Image> nextImage;
    float nextImagePreDelay = 1.0f;
    engine::Sequence nextImageSeq;
    bool isClosing = false;

    void SetInteractable(bool value);
    void Show(const std::string& message, engine::TextAnchor childAlignment);
    void Show(const std::string& message, float topMargin = 0, float bottomMargin = 0, bool showNext = true);
    // Stops the indicator, then the plain close (refused while preventClose is set).
    void Close() override;
    // Fades out after `delay` seconds, then closes. The toast leaves the back-key list now: a toast
    // that is on its way out never holds the back key.
    void Close(float delay);
    void ForceClose();
    void DelayedAction(float delay, std::function<void()> action);

protected:
    void OnCreated() override;

private:
    void StartFadeIn();
    void StartIndicatorAfter(float seconds);
    void StopIndicator();
};
