/*
 * Adds the press listener once, at the first wiring call that finds a button.
 */
#include "hud/share_button.h"

#include "hud/main_ui.h"
#include "hud/screenshot_ui.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui.h"

using namespace engine;

void ShareButton::Wire() {
    if (wired_) return;
    if (!button) button = Ref<Button>(gameObject()->GetComponent<Button>());
    if (!button) return;
    wired_ = true;
    // A Ref, not this, so a press after the component is gone does nothing.
    Ref<ShareButton> self(this);
    button->onClick.AddListener([self] {
        ShareButton* share = self.get();
        if (!share) return;
        if (ScreenshotUI* ui = share->screenshotUI.get()) ui->ReadyScreenshot();
        MainUI::PreventTouchUntil(10);
    });
}
