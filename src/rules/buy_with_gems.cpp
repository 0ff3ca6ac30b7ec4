#include "rules/buy_with_gems.h"

#include <optional>

#include "foundation/reward_box_data.h"
#include "player/play_data.h"
#include "player/save_hold.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "rules/rule_events.h"

namespace rules {

RuleResult CanBuyWithGems(const std::string& rewardKey, int gemPrice) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (gemPrice < 1 || !RewardBoxData::Find(rewardKey)) return {Refusal::nothingNamed};
    if (!Wallet::HaveGem(gemPrice)) return {Refusal::notEnoughGems};
    return {};
}

RuleResult BuyWithGems(const std::string& rewardKey, int gemPrice, RewardBoxData* granted) {
    const RuleResult check = CanBuyWithGems(rewardKey, gemPrice);
    if (!check) {
        LogRefusal("BuyWithGems", rewardKey, check.refusal);
        return check;
    }
    // One draw of the box: the copy granted is the copy the window shows.
    const std::optional<RewardBoxData> reward = RewardBoxData::Find(rewardKey);
    {
        SaveHold hold;
        Wallet::AddGem(-gemPrice, "buyDecoResource");
        Wallet::AddReward(reward, "buyDecoResource");
    }
    SaveService::Commit(SaveReason::reward);
    if (granted) *granted = *reward;
    RuleEvents::Get().boughtWithGems.Invoke(*reward);
    return {};
}

}  // namespace rules
