#pragma once
// What the shop asks of features beside it: the rewarded ads (the free box's ad), the costume
// catalogue's mileage parts (the costume box's mileage reward) and the main screen's upgrade
// shortcut (hidden while the shop is open). Each is a port (foundation/port.h)
// installed by game/; until their features install them, no ad is shown (the free box is opened
// with a ticket only) and the costume mileage reward has no part to give (so no mileage is taken).
#include <functional>
#include <string>
#include <vector>

#include "foundation/port.h"

struct ShopAds {
    virtual ~ShopAds() = default;
    // A rewarded ad of the ad type ("freechuru"): onSuccess once watched, else onError with the ad
    // layer's code text.
    virtual void ShowRewardedAd(const std::string& adType, std::function<void()> onSuccess,
                                std::function<void(const std::string& code)> onError) = 0;
};

// The error of an ad service that has no ads at all.
inline constexpr const char* ShopAdUnavailable = "ad_unavailable";

struct NullShopAds final : ShopAds {
    void ShowRewardedAd(const std::string&, std::function<void()>,
                        std::function<void(const std::string& code)> onError) override {
        if (onError) onError(ShopAdUnavailable);
    }
};
using ShopAdsPort = Port<ShopAds, NullShopAds>;

struct CostumeMileage {
    virtual ~CostumeMileage() = default;
    // The costume keys of every part got through the costume mileage, in table order.
    virtual std::vector<std::string> MileageParts() = 0;
};
struct NullCostumeMileage final : CostumeMileage {
    std::vector<std::string> MileageParts() override { return {}; }
};
using CostumeMileagePort = Port<CostumeMileage, NullCostumeMileage>;

// The main screen's upgrade shortcut: hidden when the shop opens, shown again when it closes (it
// shows itself only while an upgrade can be paid). The HUD is above the shop; the game installs it.
struct ShopHud {
    virtual ~ShopHud() = default;
    virtual void ShowMiniUpgradeButton(bool visible) = 0;
};
struct NullShopHud final : ShopHud {
    void ShowMiniUpgradeButton(bool) override {}
};
using ShopHudPort = Port<ShopHud, NullShopHud>;
