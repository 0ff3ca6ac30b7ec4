#pragma once
// ShareButton: a button that enters the screenshot mode (the cat windows carry one); its press then
// blocks touches for 10 frames.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class Button;
}

class ScreenshotUI;

class ShareButton : public engine::Component {
public:
    engine::Ref<ScreenshotUI> screenshotUI;
    engine::Ref<engine::Button> button;

    ShareButton() = default;
    // A copy wires its own button.
    ShareButton(const ShareButton& other)
        : engine::Component(other), screenshotUI(other.screenshotUI), button(other.button) {}

    // Wires the button (taken from this object when none is set) at creation, or on the first frame
    // when the button was set after that.
    void Awake() override { Wire(); }
    void Start() override { Wire(); }

private:
    void Wire();
    bool wired_ = false;
};
