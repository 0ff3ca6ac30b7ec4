#pragma once
// What the settings window asks of services outside the HUD: the account, the platform's saved
// games, the notices, the coupon window, the bug report, the sound and the graphics quality. The game
// installs the answer (game/); until then the null object answers nothing: no account is linked,
// there is no platform game service, and the switches only change the save.
#include <functional>
#include <string>

#include "foundation/port.h"
#include "player/graphic_setting.h"

struct SettingsServices {
    virtual ~SettingsServices() = default;

    // ---- the account ----
    virtual bool IsLinked() = 0;
    // Links the account to the platform's game account.
    virtual void LinkPlatformAccount() = 0;
    virtual void OpenAuthSelectPopup() = 0;

    // ---- pages and windows ----
    virtual void ShowNotices() = 0;
    virtual void OpenCouponPopup() = 0;
    virtual void SendBugReport() = 0;
    // The build under the store's review, which hides the coupon button.
    virtual bool IsIOSReview() = 0;

    // ---- sound and graphics ----
    // Plays the main music at once, or stops it.
    virtual void SetMusic(bool on) = 0;
    // The waves and every local sound source.
    virtual void SetSound(bool on) = 0;
    virtual void ChangeGraphicSetting(GraphicSetting level) = 0;

    // ---- the platform's saved games ----
    // A sign-in service is there; without one the backup buttons act at once.
    virtual bool HasGameService() = 0;
    // Signs in; `done` gets the success and the error text.
    virtual void GameServiceAuthenticate(
        std::function<void(bool success, const std::string& error)> done) = 0;
    virtual void CheckSave() = 0;
    // True when a saved game came back.
    virtual bool LoadCloudData() = 0;
    virtual void OpenLoadBackupPopup() = 0;
};

struct NullSettingsServices final : SettingsServices {
    bool IsLinked() override { return false; }
    void LinkPlatformAccount() override {}
    void OpenAuthSelectPopup() override {}
    void ShowNotices() override {}
    void OpenCouponPopup() override {}
    void SendBugReport() override {}
    bool IsIOSReview() override { return false; }
    void SetMusic(bool) override {}
    void SetSound(bool) override {}
    void ChangeGraphicSetting(GraphicSetting) override {}
    bool HasGameService() override { return false; }
    void GameServiceAuthenticate(std::function<void(bool, const std::string&)>) override {}
    void CheckSave() override {}
    bool LoadCloudData() override { return false; }
    void OpenLoadBackupPopup() override {}
};

using SettingsServicesPort = Port<SettingsServices, NullSettingsServices>;
