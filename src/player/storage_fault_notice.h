#pragma once
// StorageFaultNotice: tells the player, in a window, that progress cannot be saved and why, when the
// preferences meet a storage fault (a full disk, a read-only folder, too few file descriptors, a
// failing disk): at start-up (saving is refused for the whole run, the stored save left untouched)
// and during play (the last save did not land). Each new fault is told once.
//
// The game installs the window (the alert of the world links) once its windows can open; a fault
// met before that waits and is shown by ShowPending.
#include <functional>
#include <string>

#include "platform/storage/storage_fault.h"

class StorageFaultNotice {
public:
    // Opens a window with a localised title and message; false when no window could open.
    using Alert = std::function<bool(const std::string& title, const std::string& message)>;

    // Listens to the preferences' faults from now on (this engine), through `alert`.
    static void Install(Alert alert);
    // Shows the fault met before a window could open (nothing when there is none).
    static void ShowPending();

    // The string keys of a fault's window: the title, the reason, and what it means for the player.
    static const char* TitleKey() { return "ui.popup.storage.title"; }
    static std::string ReasonKey(const engine::StorageFault& fault);
    static std::string ConsequenceKey(const engine::StorageFault& fault);
};
