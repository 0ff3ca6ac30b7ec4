#pragma once
// What the marina asks of the features beside it: the cat roster (who visits, how many guests are
// on the island, the boat that brings a guest) and the services around a visit (the server clock's
// refresh, the rewarded ad and its confirmation, the tutorial's guides). Installed by the game;
// the null objects answer nothing (no visitor, no guests, no boat; the action runs without a clock
// refresh, no ads), so a marina without them starts no visit.
#include <functional>
#include <memory>
#include <string>

#include "foundation/game_enums.h"
#include "foundation/port.h"

class CatData;

struct MarinaRoster {
    virtual ~MarinaRoster() = default;
    // The visitor's rarity and a kind of that rarity that may come (empty when none may).
    virtual Grade ConfirmVisitCatGrade() = 0;
    virtual std::string GetRandomCatKey(Grade grade) = 0;
    // Guests on the island now.
    virtual int GuestCatCount() = 0;
    // Sends the guest by boat; it lands at the berth and leaves its reward. False when no boat went.
    virtual bool SpawnBoatCat(std::shared_ptr<CatData> cat, const std::string& rewardItemKey) = 0;
};

// No visitor (no rarity, no kind), no guests, no boat sent.
struct NullMarinaRoster : MarinaRoster {
    Grade ConfirmVisitCatGrade() override { return Grade::None; }
    std::string GetRandomCatKey(Grade) override { return {}; }
    int GuestCatCount() override { return 0; }
    bool SpawnBoatCat(std::shared_ptr<CatData>, const std::string&) override { return false; }
};
using MarinaRosterPort = Port<MarinaRoster, NullMarinaRoster>;

// The harbour's own roster, for a scene that has boats but no cat roster (a window on its own, the
// marina's tests): draws from the cat tables, the boats on the water as the guests (every guest came
// by one), and an empty boat to a free berth. The game's roster falls back on it.
struct HarbourMarinaRoster : MarinaRoster {
    Grade ConfirmVisitCatGrade() override;
    std::string GetRandomCatKey(Grade grade) override;
    int GuestCatCount() override;
    bool SpawnBoatCat(std::shared_ptr<CatData> cat, const std::string& rewardItemKey) override;
};

struct MarinaServices {
    virtual ~MarinaServices() = default;
    // Refreshes the server clock, then runs the action.
    virtual void SyncAction(std::function<void()> onSuccess) = 0;
    // A rewarded ad: onSuccess, or onError with the ad service's code text.
    virtual void ShowRewardedAd(std::function<void()> onSuccess,
                                std::function<void(const std::string& code)> onError) = 0;
    // The shop's ad confirmation window (texts localised); false when there is none, and the marina
    // shows the offline income's offer window, which has that look.
    virtual bool OpenAdConfirmPopup(const std::string& title, const std::string& message,
                                    std::function<void()> onConfirm, std::function<void()> onWatchAd) = 0;
    // The tutorial's guides: a visit started, an ad watched.
    virtual void GuideCompleteCatVisit() = 0;
    virtual void GuideCompleteWatchAd() = 0;
};

// The error of an ad service that has no ads at all (as opposed to one not ready yet).
inline constexpr const char* MarinaAdUnavailable = "ad_unavailable";

// No clock to refresh (the action runs at once); every ad fails "ad_unavailable" (tickets still
// work); no confirmation window; no guides.
struct NullMarinaServices : MarinaServices {
    void SyncAction(std::function<void()> onSuccess) override {
        if (onSuccess) onSuccess();
    }
    void ShowRewardedAd(std::function<void()>,
                        std::function<void(const std::string& code)> onError) override {
        if (onError) onError(MarinaAdUnavailable);
    }
    bool OpenAdConfirmPopup(const std::string&, const std::string&, std::function<void()>,
                            std::function<void()>) override {
        return false;
    }
    void GuideCompleteCatVisit() override {}
    void GuideCompleteWatchAd() override {}
};
using MarinaServicesPort = Port<MarinaServices, NullMarinaServices>;

// The services as the game has them today: the server clock of the player's state when there is one
// (else the action runs at once); no ads, no confirmation window, no guides.
struct ClockMarinaServices : NullMarinaServices {
    void SyncAction(std::function<void()> onSuccess) override;
};
