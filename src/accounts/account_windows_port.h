#pragma once
// The windows that show the account (the sign-in and settings windows) as the account manager calls
// them: they show the account again after a cloud step. The game installs the settings window's
// answer; the null object refreshes nothing.
#include "foundation/port.h"

struct AccountWindows {
    virtual ~AccountWindows() = default;
    virtual void RefreshAccountWindows() = 0;
};

struct NullAccountWindows final : AccountWindows {
    void RefreshAccountWindows() override {}
};

using AccountWindowsPort = Port<AccountWindows, NullAccountWindows>;
