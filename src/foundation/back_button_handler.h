#pragma once
// The device's back key: it closes the window (or panel) opened last; with none open it runs a
// fallback, which the main scene sets to the exit confirmation.
//
// The handler keeps the roots of the open windows in the order they registered. The popup manager
// registers every window it creates and unregisters it when its closing starts; panels that close on
// the back key register while they are enabled. A back press asks every component on the top root
// that can be closed (IClosable) to close; the entry stays until the window unregisters itself, so a
// window that refuses to close keeps the back key.
#include <functional>
#include <vector>

#include "foundation/singleton.h"
#include "platform/core/game_object.h"

// Something the back key can close: windows and panels.
class IClosable {
public:
    virtual ~IClosable() = default;
    virtual void Close() = 0;
};

class BackButtonHandler : public Singleton<BackButtonHandler> {
public:
    std::vector<engine::Ref<engine::GameObject>> openedUIList;
    std::function<void()> onNoMoreToClose;

    // Appends the object (no duplicate check).
    void AddOpenedUI(engine::GameObject* openedUI);
    // Removes the first occurrence; true when one was removed.
    bool RemoveOpenedUI(engine::GameObject* openedUI);
    // Asks the top entry to close when it is active; an inactive top entry is left alone. Entries
    // whose object was destroyed without closing are dropped first: they could never close, and
    // would hold the back key for good.
    void CloseTopUI();
    // The back key of this frame: the top entry closes, or the fallback runs with none open.
    void OnBackKey();

    void Update() override;

    // Removes `openedUI` from the handler of the scene, when there is one.
    static void Unregister(engine::GameObject* openedUI);

private:
    void DropDestroyed();
};
