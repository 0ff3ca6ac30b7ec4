#pragma once
// The windows the account manager calls: the sign-in and settings windows show the account again
// after a cloud step, a toast, an error alert. The game installs the answer; the null object shows
// nothing.
#include <functional>
#include <string>

#include "foundation/port.h"

struct AccountWindows {
    virtual ~AccountWindows() = default;
    virtual void RefreshAccountWindows() = 0;
    // A toast of the text key that closes itself after `seconds`, its text in the middle.
    virtual void Toast(const std::string& key, float seconds) = 0;
    // The error alert: "ui.popup." + titleKey over "ui.popup.error." + code.
    virtual void AlertError(const std::string& code, const std::string& titleKey) = 0;
    // An alert of two text keys; `onClose` runs when it closes.
    virtual void Alert(const std::string& titleKey, const std::string& messageKey, std::function<void()> onClose) = 0;
    // An alert of a title key over a text as it is (an error the platform reported).
    virtual void AlertText(const std::string& titleKey, const std::string& text) = 0;
    // The backup window: saving the local save to the platform's backup, or loading it.
    virtual void OpenSaveBackup(bool toSave) = 0;
    // Loads the main scene again, so it rebuilds from the save now current.
    virtual void ReloadMain() = 0;
};

struct NullAccountWindows final : AccountWindows {
    void RefreshAccountWindows() override {}
    void Toast(const std::string&, float) override {}
    void AlertError(const std::string&, const std::string&) override {}
    void Alert(const std::string&, const std::string&, std::function<void()>) override {}
    void AlertText(const std::string&, const std::string&) override {}
    void OpenSaveBackup(bool) override {}
    void ReloadMain() override {}
};

using AccountWindowsPort = Port<AccountWindows, NullAccountWindows>;
