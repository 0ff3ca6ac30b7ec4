/*
 * Gives tests a set of offline income services whose answers can be replaced one at a time. A call
 * first looks at its slot and runs it when filled; otherwise it opens the real window or gives the
 * answer that means nothing is available. The recorder is shared between the test and the port, so
 * slots may be filled after it is installed.
 */
#pragma once
// The offline income's services for tests: each slot a test fills answers; an empty one answers as
// the game's windows do (the offline income window, the offer, the alert, the gold page) or not at
// all (no clock, no ad, no hair balls).
#include <functional>
#include <memory>
#include <string>

#include "foundation/popup_manager.h"
#include "player/offline_reward_manager.h"
#include "player/offline_reward_popup.h"
#include "player/reward_popup.h"

struct OfflineRewardRecorder final : OfflineRewardServices {
    std::function<bool()> clockSynced;
    std::function<void(std::function<void()>)> setOnSynced;
    std::function<void()> openOfflineRewardPopup;
    std::function<void(const std::string& title, const std::string& message, std::function<void()> onConfirm,
                       std::function<void()> onWatchAd, const std::string& incomeText)>
        openAdditionalOfferPopup;
    std::function<void(const std::string& code, const std::string& titleKey)> alertError;
    std::function<void(double gold)> showGoldReward;
    std::function<void(std::function<void()> onSuccess, std::function<void(const std::string&)> onError)>
        showRewardedAd;
    std::function<void()> onShowRewardedAd;
    std::function<void(float minutes)> makeOfflineHairBall;

    // An empty slot counts as not synced, so a test that needs the time must fill it.
    bool ClockSynced() override { return clockSynced && clockSynced(); }
    // False tells the caller that the action was not taken and will not be run from here.
    bool SetOnSynced(std::function<void()> action) override {
        if (!setOnSynced) return false;
        setOnSynced(std::move(action));
        return true;
    }
    void OpenOfflineRewardPopup() override {
        if (openOfflineRewardPopup)
            openOfflineRewardPopup();
        else
            OpenOfflineRewardWindow();
    }
    void OpenAdditionalOfferPopup(const std::string& title, const std::string& message,
                                  std::function<void()> onConfirm, std::function<void()> onWatchAd,
                                  const std::string& incomeText) override {
        if (openAdditionalOfferPopup)
            openAdditionalOfferPopup(title, message, std::move(onConfirm), std::move(onWatchAd), incomeText);
        else
            OpenAdditionalOfflineRewardOffer(title, message, std::move(onConfirm), std::move(onWatchAd),
                                             incomeText);
    }
    // Without a slot and without a popup manager the error is dropped, so tests with no scene can
    // still reach this path.
    void AlertError(const std::string& code, const std::string& titleKey) override {
        if (alertError)
            alertError(code, titleKey);
        else if (PopupManager* popups = PopupManager::Instance())
            popups->AlertError(code, nullptr, titleKey);
    }
    void ShowGoldReward(double gold) override {
        if (showGoldReward)
            showGoldReward(gold);
        else if (PopupManager::HasInstance())
            RewardPopup::Open(gold);
    }
    // False means no ad was started, and then neither callback is called. With a slot filled, the
    // test decides which of the two runs and when.
    bool ShowRewardedAd(std::function<void()> onSuccess,
                        std::function<void(const std::string&)> onError) override {
        if (!showRewardedAd) return false;
        showRewardedAd(std::move(onSuccess), std::move(onError));
        return true;
    }
    void OnShowRewardedAd() override {
        if (onShowRewardedAd) onShowRewardedAd();
    }
    void MakeOfflineHairBall(float minutes) override {
        if (makeOfflineHairBall) makeOfflineHairBall(minutes);
    }
    // Closing the income window asks for this once the tutorial is complete; tests have no notices
    // to refresh.
    void RefreshNoticeData() override {}
};

// Installs a fresh recorder and hands it back.
inline std::shared_ptr<OfflineRewardRecorder> InstallOfflineRewardRecorder() {
    // The port and the caller share ownership, so the test's changes to the slots are seen by the
    // installed services.
    auto recorder = std::make_shared<OfflineRewardRecorder>();
    OfflineRewardServicesPort::Install(recorder);
    return recorder;
}
