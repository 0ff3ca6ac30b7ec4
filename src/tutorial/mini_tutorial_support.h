#pragma once
// What the cat and workshop mini tutorials share: the windows the popup manager reports open, the
// HUD's buttons found by name when a step runs, and the cat window's buttons a step hides and gives
// back as they were.
#include <string>

#include "cats/cat_info_popup.h"
#include "foundation/popup_manager.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "tutorial/tutorial_names.h"

namespace mini_tutorial {

inline PopupManager* Popups() {
    return PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
}

inline CatInfoPopup* CatWindow() {
    PopupManager* popups = Popups();
    CatInfoPopup* window = popups ? CatInfoPopup::Current() : nullptr;
    return window && !window->IsClosing() ? window : nullptr;
}

// The HUD's button (by what it opens), active now; none, logged, when the HUD does not show it.
inline engine::Transform* HudButton(const char* what, bool logMissing = true) {
    const char* name = TutorialNames::HudButton(what);
    engine::GameObject* button = name ? engine::GameObject::Find(name) : nullptr;
    if (!button || !button->activeInHierarchy()) {
        if (logMissing)
            engine::Log::Error(engine::Format("mini tutorial: the HUD has no {0} button", std::string(what)));
        return nullptr;
    }
    return button->transform();
}

// The cat window's costume button and its previous/next buttons, hidden for a step and given back
// as they were before (the costume button stays off where the window had it off).
class CatWindowButtonsHeld {
public:
    void Hold(CatInfoPopup* window) {
        window_ = engine::Ref<CatInfoPopup>(window);
        if (!window) return;
        costumeWasEnabled_ = window->changePopupButton && window->changePopupButton->enabled();
        window->EnableChangePopupButton(false);
        window->EnableChangeCatButton(false);
    }
    void Release() {
        if (CatInfoPopup* window = window_.get()) {
            window->EnableChangePopupButton(costumeWasEnabled_);
            window->EnableChangeCatButton(true);
        }
        window_ = engine::Ref<CatInfoPopup>();
    }

private:
    engine::Ref<CatInfoPopup> window_;
    bool costumeWasEnabled_ = false;
};

}  // namespace mini_tutorial
