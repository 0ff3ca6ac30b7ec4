#pragma once
// Offline income: while the game is away the island keeps part of its income. On every return the
// manager measures the time since the player was last seen (on the server clock), pays 75 % of what
// the facilities would have earned in it, for at most 120 minutes, shows the offline income window,
// and offers the same amount once more (the save's additionalRewardGold) for an ad or an ad ticket.
//
// Calls into features built elsewhere go through Links; an empty slot answers nothing.
#include <functional>
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "platform/core/datetime.h"
#include "foundation/reward_box_data.h"

class OfflineRewardManager : public Singleton<OfflineRewardManager> {
public:
    static constexpr double OffRewardEffeciency = 0.75;

    // What the manager needs of subsystems that install themselves later.
    struct Links {
        // The server clock is synchronised (a fresh answer of the time server is known).
        std::function<bool()> clockSynced;
        // Leaves the one callback the next successful synchronisation runs (a later call replaces it).
        std::function<void(std::function<void()>)> setOnSynced;
        // Opens the offline income window (its show reads this manager's values at once).
        std::function<void()> openOfflineRewardPopup;
        // Opens the offer window: title, message (localised), confirm, watch-ad, income text.
        std::function<void(const std::string& title, const std::string& message,
                           std::function<void()> onConfirm, std::function<void()> onWatchAd,
                           const std::string& incomeText)>
            openAdditionalOfferPopup;
        // The error alert: the error code and the title key.
        std::function<void(const std::string& code, const std::string& titleKey)> alertError;
        // The gold page of the reward window.
        std::function<void(double gold)> showGoldReward;
        // A rewarded ad: on success, or on error with the ad service's code ("ad_not_ready").
        std::function<void(std::function<void()> onSuccess, std::function<void(const std::string&)> onError)>
            showRewardedAd;
        // The quests count a spent ad ticket as a watched ad.
        std::function<void()> onShowRewardedAd;
        // The hair balls of an absence (minutes, uncapped).
        std::function<void(float minutes)> makeOfflineHairBall;
        // Closing the offline income window refreshes the server notices.
        std::function<void()> refreshNoticeData;
    };
    static Links& links();

    double offlineMinutes = 0;

    // Reading caps the stored minutes at 120 first.
    double OfflineMinutes();
    void set_OfflineMinutes(double minutes) { offlineMinutes = minutes; }
    // The gold the facilities earn in (int)(minutes x 60 x 0.75) seconds without bonuses.
    double RewardGold();
    // The gifts the window reports: an empty list of its own at first, the save's
    // skippedCatVisitRewards itself (not a copy) once a measurement has paid.
    std::vector<RewardBoxData>& OfflineRewards();

    // The entry on return: only with the tutorial done and no cloud conflict waiting; offline the
    // connection error; on a synchronised clock at once, else at the next synchronisation.
    void ShowOfflineReward();
    // Measures the absence, pays it and shows it.
    void OpenOfflineRewardPopup();
    // The offer keeps the larger of the two amounts; the minutes go back to 0.
    void UpdateAdditionalOfflineGold();
    void AddAdditionalOfflineGold();
    // The HUD's offline reward button.
    void TryGetAdditionalOfflineGold();
    void TryGetAdditionalOfflineReward();
    void GetAdditionalOfflineRewardByTicket();
    void GetAdditionalOfflineRewardByAd(std::function<void()> onWatchAdWithTicket = nullptr);
    void ClearRewards();

    // The server clock's now (the device's UTC until the server clock is installed).
    static engine::DateTime Now();
    static bool IsNetworkAvailable();

protected:
    void OnCreated() override;

private:
    std::vector<RewardBoxData> ownRewards_;
    bool usingSaveList_ = false;
};
