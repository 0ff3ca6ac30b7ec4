#pragma once
// How the coupon and gift windows open: the template (and the window's sample) registered, the
// window made and shown; nothing without a window manager or when the template makes no such window.
#include "foundation/popup_manager.h"

namespace quest_windows {

template <class Window>
Window* OpenShown() {
    if (!PopupManager::HasInstance()) return nullptr;
    Window::RegisterTemplates();
    auto* window = PopupManager::Instance()->CreatePopupAs<Window>(Window::TemplatePath);
    if (!window) return nullptr;
    window->Show();
    return window;
}

}  // namespace quest_windows
