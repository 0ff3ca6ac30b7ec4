#pragma once
// The scene's managers as the game's installed answers look them up at each call (a reloaded scene
// has new ones): none when the scene has no such manager.
#include "foundation/popup_manager.h"

template <class T>
T* SceneManagerOf() {
    return T::HasInstance() ? T::Instance() : nullptr;
}

inline PopupManager* Popups() {
    return SceneManagerOf<PopupManager>();
}
