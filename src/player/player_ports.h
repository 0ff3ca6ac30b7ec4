#pragma once
// What the player state and its managers ask of services above them: the synchronised server clock,
// the account's side of the cloud save, the platform's saved games, the windows they open, and the
// features that answer for the save (the facilities' income, the add-on models, the season event,
// the developer tools' reset, the tutorial's highlight, the notices' developer mode). Each is a port
// (foundation/port.h) that game/ installs (InstallGame); until then a null object answers nothing:
// no server time (the device's UTC is used), no account, no saved game, no window, zero, false.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/port.h"
#include "platform/core/datetime.h"

// ---- the server clock ----------------------------------------------------------------------------
struct ServerClock {
    virtual ~ServerClock() = default;
    // The synchronised UTC time; none without a clock.
    virtual std::optional<engine::DateTime> Now() = 0;
};
struct NullServerClock final : ServerClock {
    std::optional<engine::DateTime> Now() override { return std::nullopt; }
};
using ServerClockPort = Port<ServerClock, NullServerClock>;

// ---- the account's side of the cloud save -------------------------------------------------------
struct CloudSaveAccount {
    virtual ~CloudSaveAccount() = default;
    // The cloud save text read at sign-in ("" when the cloud holds none); none without an account,
    // and then nothing is compared.
    virtual std::optional<std::string> LoadedData() = 0;
    // The text has been compared with the local save.
    virtual void ServerDataUseChecked() = 0;
    // The load has used the text.
    virtual void OnPlayDataLoaded() = 0;
    // Sends the save text to the cloud.
    virtual void SaveData(const std::string& text) = 0;
    // The signed-in account's id ("" when signed out).
    virtual std::string SignedInUser() = 0;
};
struct NullCloudSaveAccount final : CloudSaveAccount {
    std::optional<std::string> LoadedData() override { return std::nullopt; }
    void ServerDataUseChecked() override {}
    void OnPlayDataLoaded() override {}
    void SaveData(const std::string&) override {}
    std::string SignedInUser() override { return {}; }
};
using CloudSaveAccountPort = Port<CloudSaveAccount, NullCloudSaveAccount>;

// ---- the platform's saved games ------------------------------------------------------------------
struct PlatformSavedGames {
    virtual ~PlatformSavedGames() = default;
    // The platform's saved game as bytes; none when nothing is saved there.
    virtual std::optional<std::vector<uint8_t>> SavedGame() = 0;
};
struct NullPlatformSavedGames final : PlatformSavedGames {
    std::optional<std::vector<uint8_t>> SavedGame() override { return std::nullopt; }
};
using PlatformSavedGamesPort = Port<PlatformSavedGames, NullPlatformSavedGames>;

// ---- the windows the player state opens -----------------------------------------------------------
struct PlayerWindows {
    virtual ~PlayerWindows() = default;
    // An error alert by text keys (the connection is missing, the ad did not come, ...).
    virtual void AlertError(const std::string& messageKey, const std::string& titleKey) = 0;
    // The cloud conflict window over the cloud text; forced when asked for from the settings.
    virtual void OpenCloudChoice(const std::string& cloudText, bool force) = 0;
};
struct NullPlayerWindows final : PlayerWindows {
    void AlertError(const std::string&, const std::string&) override {}
    void OpenCloudChoice(const std::string&, bool) override {}
};
using PlayerWindowsPort = Port<PlayerWindows, NullPlayerWindows>;

// ---- the features that answer for the save ---------------------------------------------------------
struct PlayerFeatures {
    virtual ~PlayerFeatures() = default;
    // Gold all unlocked facilities earn in the seconds, without temporary bonuses.
    virtual double GoldEarningWithoutBonus(int seconds) = 0;
    // A facility add-on item was added: the unlocked facilities refresh their add-on models.
    virtual void FacilityAddOnAdded() = 0;
    // The season points changed: the season event refreshes its reward phases.
    virtual void SeasonEventPointsChanged() = 0;
    // A full reset is pending: the developer tools run it at the end of the island set-up.
    virtual void ScheduleFullReset() = 0;
    // The tutorial's highlighter is on (the waiting window stays out of its way).
    virtual bool TutorialHighlightOn() = 0;
    // The notices of the developers' own channel are shown.
    virtual bool NoticeDevMode() = 0;
};
struct NullPlayerFeatures final : PlayerFeatures {
    double GoldEarningWithoutBonus(int) override { return 0; }
    void FacilityAddOnAdded() override {}
    void SeasonEventPointsChanged() override {}
    void ScheduleFullReset() override {}
    bool TutorialHighlightOn() override { return false; }
    bool NoticeDevMode() override { return false; }
};
using PlayerFeaturesPort = Port<PlayerFeatures, NullPlayerFeatures>;
