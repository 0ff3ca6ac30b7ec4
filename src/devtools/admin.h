#pragma once
// The developer tools service and the full reset of the player's state.
//
// The development flags (showDevItems and the admin tools) exist only in development builds: a
// release build (VELMORA_RELEASE) compiles them out, so they read false whatever is set. The full
// reset is part of every build, because the save migration schedules it for records of old test
// versions.
#include <functional>

#include "foundation/singleton.h"

#if defined(VELMORA_RELEASE)
inline constexpr bool kDevelopmentToolsCompiled = false;
#else
inline constexpr bool kDevelopmentToolsCompiled = true;
#endif

class Admin : public PersistentSingleton<Admin> {
public:
    // The developer tools on in this run: compiled in and a development build.
    static bool DevelopmentToolsEnabled();

    // Start-up, after the save has been loaded: the admin tools in a development build, and a full
    // reset that an earlier run scheduled but never carried out scheduled again.
    void Init();

    // Installs the one-shot full reset in the hook that island set-up runs at its end; returns at
    // once. Scheduling twice installs it once.
    static void ResetAllData();
    static bool IsResetScheduled();

    // The hook island set-up runs at its end (the game manager's onInit).
    static std::function<void()>& onInit();
    // Runs the hook (the end of island set-up).
    static void RunOnInit();

    // Every item and decoration set listed, open or not (development builds only).
    bool showDevItems() const {
        return kDevelopmentToolsCompiled && DevelopmentToolsEnabled() && showDevItems_;
    }
    void set_showDevItems(bool value) { showDevItems_ = value; }
    bool adminToolsEnabled() const { return adminToolsEnabled_; }

private:
    bool showDevItems_ = false;
    bool adminToolsEnabled_ = false;
};
