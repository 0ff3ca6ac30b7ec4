#include "rules/gifts_and_coupons.h"

#include <algorithm>

#include "player/play_data.h"
#include "player/save_data.h"
#include "player/save_hold.h"
#include "player/save_service.h"
#include "player/wallet.h"

namespace rules {

RuleResult GrantGiftRewards(const std::vector<RewardBoxData>& rewards) {
    if (!PlayData::Data()) {
        LogRefusal("GrantGiftRewards", std::to_string(rewards.size()) + " gifts", Refusal::noRecord);
        return {Refusal::noRecord};
    }
    {
        SaveHold hold;
        for (const RewardBoxData& reward : rewards) Wallet::AddReward(&reward, "giftReceive");
    }
    SaveService::Commit(SaveReason::receiveGift);
    return {};
}

RuleResult CanRedeemCoupon(const std::string& couponKey) {
    const SaveData* save = PlayData::Data();
    if (!save) return {Refusal::noRecord};
    if (couponKey.empty()) return {Refusal::nothingNamed};
    if (std::find(save->coupons.begin(), save->coupons.end(), couponKey) != save->coupons.end())
        return {Refusal::alreadyClaimed};
    return {};
}

RuleResult RedeemCoupon(const std::string& couponKey, const RewardBoxData& reward) {
    const RuleResult check = CanRedeemCoupon(couponKey);
    if (!check) {
        LogRefusal("RedeemCoupon", couponKey, check.refusal);
        return check;
    }
    {
        SaveHold hold;
        PlayData::Data()->coupons.push_back(couponKey);
        Wallet::AddReward(&reward, "coupon");
    }
    SaveService::Commit(SaveReason::localSave);
    return {};
}

}  // namespace rules
