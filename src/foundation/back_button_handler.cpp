/*
 * Keeps a stack of open windows and turns the Escape key into a Close on the newest one, or into
 * the fallback when the stack is empty. Entries are weak in effect: destroyed objects are swept
 * out before each use of the top.
 */
#include "foundation/back_button_handler.h"

#include <algorithm>

#include "platform/input/input.h"

using namespace engine;

void BackButtonHandler::AddOpenedUI(GameObject* openedUI) {
    if (openedUI) openedUIList.emplace_back(openedUI);
}

bool BackButtonHandler::RemoveOpenedUI(GameObject* openedUI) {
    if (!openedUI) return false;
    const auto it = std::find_if(openedUIList.begin(), openedUIList.end(),
                                 [openedUI](const Ref<GameObject>& r) { return r.get() == openedUI; });
    if (it == openedUIList.end()) return false;
    openedUIList.erase(it);
    return true;
}

void BackButtonHandler::DropDestroyed() {
    std::erase_if(openedUIList, [](const Ref<GameObject>& r) { return !r; });
}

void BackButtonHandler::CloseTopUI() {
    DropDestroyed();
    if (openedUIList.empty()) return;
    GameObject* top = openedUIList.back().get();
    // The sweep above makes `top` a live object.
    if (!top->activeInHierarchy()) return;
    // Every closable component on the object closes (a window's own Close, a panel's Close).
    for (IClosable* closable : top->GetComponents<IClosable>()) closable->Close();
}

void BackButtonHandler::OnBackKey() {
    DropDestroyed();
    // An inactive top entry still counts as open: nothing closes, and the fallback does not run
    // either.
    if (!openedUIList.empty())
        CloseTopUI();
    else if (onNoMoreToClose)
        onNoMoreToClose();
}

void BackButtonHandler::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) OnBackKey();
}

void BackButtonHandler::Unregister(GameObject* openedUI) {
    if (HasInstance()) Instance()->RemoveOpenedUI(openedUI);
}
