#pragma once
// Offline income: while the game is away the island keeps part of its income. On every return the
// manager measures the time since the player was last seen (on the server clock), pays 75 % of what
// the facilities would have earned in it, for at most 120 minutes, shows the offline income window,
// and offers the same amount once more (the save's additionalRewardGold) for an ad or an ad ticket.
//
// Calls into features built elsewhere go through OfflineRewardServicesPort; its null object answers
// nothing (no clock, no window, no ad).
#include <functional>
#include <string>
#include <vector>

#include "foundation/port.h"
#include "foundation/reward_box_data.h"
#include "foundation/singleton.h"
#include "platform/core/datetime.h"

// What the offline income asks of the server clock, the windows, the ads, the quests, the hair balls
// and the notices. The game installs the owners' answers (game/main_scene_links.cpp).
struct OfflineRewardServices {
    virtual ~OfflineRewardServices() = default;
    // The server clock is synchronised (a fresh answer of the time server is known).
    virtual bool ClockSynced() = 0;
    // Leaves the one callback the next successful synchronisation runs (a later call replaces it;
    // none clears it); false when there is no clock to wait for.
    virtual bool SetOnSynced(std::function<void()> action) = 0;
    // Opens the offline income window (its show reads the manager's values at once).
    virtual void OpenOfflineRewardPopup() = 0;
    // Opens the offer window: title, message (localised), confirm, watch-ad, income text.
    virtual void OpenAdditionalOfferPopup(const std::string& title, const std::string& message,
                                          std::function<void()> onConfirm, std::function<void()> onWatchAd,
                                          const std::string& incomeText) = 0;
    // The error alert: the error code and the title key.
    virtual void AlertError(const std::string& code, const std::string& titleKey) = 0;
    // The gold page of the reward window.
    virtual void ShowGoldReward(double gold) = 0;
    // A rewarded ad: on success, or on error with the ad service's code ("ad_not_ready"); false
    // when the game has no ad service.
    virtual bool ShowRewardedAd(std::function<void()> onSuccess,
                                std::function<void(const std::string& code)> onError) = 0;
    // The quests count a spent ad ticket as a watched ad.
    virtual void OnShowRewardedAd() = 0;
    // The hair balls of an absence (minutes, uncapped).
    virtual void MakeOfflineHairBall(float minutes) = 0;
    // Closing the offline income window refreshes the server notices.
    virtual void RefreshNoticeData() = 0;
};

struct NullOfflineRewardServices final : OfflineRewardServices {
    bool ClockSynced() override { return false; }
    bool SetOnSynced(std::function<void()>) override { return false; }
    void OpenOfflineRewardPopup() override {}
    void OpenAdditionalOfferPopup(const std::string&, const std::string&, std::function<void()>,
                                  std::function<void()>, const std::string&) override {}
    void AlertError(const std::string&, const std::string&) override {}
    void ShowGoldReward(double) override {}
    bool ShowRewardedAd(std::function<void()>, std::function<void(const std::string&)>) override { return false; }
    void OnShowRewardedAd() override {}
    void MakeOfflineHairBall(float) override {}
    void RefreshNoticeData() override {}
};

using OfflineRewardServicesPort = Port<OfflineRewardServices, NullOfflineRewardServices>;

class OfflineRewardManager : public Singleton<OfflineRewardManager> {
public:
    static constexpr double OffRewardEffeciency = 0.75;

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
