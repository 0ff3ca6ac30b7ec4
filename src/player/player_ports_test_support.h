#pragma once
// Fakes of the player state's ports (player/player_ports.h) for tests: a server clock reading the
// test's time, a cloud account that keeps what it is sent, windows that record what they were asked
// to show, and features with set answers that count their calls. Each Install... puts a fresh fake
// in its port and hands it back.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "player/player_ports.h"

struct FakeServerClock final : ServerClock {
    std::function<engine::DateTime()> now;
    std::optional<engine::DateTime> Now() override {
        if (!now) return std::nullopt;
        return now();
    }
};
inline std::shared_ptr<FakeServerClock> InstallServerClock(std::function<engine::DateTime()> now) {
    auto clock = std::make_shared<FakeServerClock>();
    clock->now = std::move(now);
    ServerClockPort::Install(clock);
    return clock;
}

struct FakeCloudSaveAccount final : CloudSaveAccount {
    std::optional<std::string> loaded;  // none: no account
    std::vector<std::string> sent;
    std::string user;
    int useChecked = 0;
    int loadUsed = 0;
    std::optional<std::string> LoadedData() override { return loaded; }
    void ServerDataUseChecked() override { ++useChecked; }
    void OnPlayDataLoaded() override { ++loadUsed; }
    void SaveData(const std::string& text) override { sent.push_back(text); }
    std::string SignedInUser() override { return user; }
};
inline std::shared_ptr<FakeCloudSaveAccount> InstallCloudSaveAccount() {
    auto account = std::make_shared<FakeCloudSaveAccount>();
    CloudSaveAccountPort::Install(account);
    return account;
}

struct FakePlatformSavedGames final : PlatformSavedGames {
    std::optional<std::vector<uint8_t>> bytes;
    std::optional<std::vector<uint8_t>> SavedGame() override { return bytes; }
};

struct FakePlayerWindows final : PlayerWindows {
    std::vector<std::pair<std::string, std::string>> alerts;  // message key, title key
    std::vector<std::pair<std::string, bool>> cloudChoices;  // cloud text, forced
    void AlertError(const std::string& messageKey, const std::string& titleKey) override {
        alerts.emplace_back(messageKey, titleKey);
    }
    void OpenCloudChoice(const std::string& cloudText, bool force) override {
        cloudChoices.emplace_back(cloudText, force);
    }
};
inline std::shared_ptr<FakePlayerWindows> InstallPlayerWindows() {
    auto windows = std::make_shared<FakePlayerWindows>();
    PlayerWindowsPort::Install(windows);
    return windows;
}

struct FakePlayerFeatures final : PlayerFeatures {
    double goldPerSecond = 0;
    bool highlightOn = false;
    bool noticeDevMode = false;
    int addOnRefreshes = 0;
    int seasonRefreshes = 0;
    int fullResets = 0;
    std::function<void()> onAddOnAdded;  // runs at each add-on refresh, when set
    double GoldEarningWithoutBonus(int seconds) override { return seconds * goldPerSecond; }
    void FacilityAddOnAdded() override {
        ++addOnRefreshes;
        if (onAddOnAdded) onAddOnAdded();
    }
    void SeasonEventPointsChanged() override { ++seasonRefreshes; }
    void ScheduleFullReset() override { ++fullResets; }
    bool TutorialHighlightOn() override { return highlightOn; }
    bool NoticeDevMode() override { return noticeDevMode; }
};
// Features whose facilities earn `goldPerSecond` gold a second without bonuses.
inline std::shared_ptr<FakePlayerFeatures> InstallPlayerFeatures(double goldPerSecond = 0) {
    auto features = std::make_shared<FakePlayerFeatures>();
    features->goldPerSecond = goldPerSecond;
    PlayerFeaturesPort::Install(features);
    return features;
}
