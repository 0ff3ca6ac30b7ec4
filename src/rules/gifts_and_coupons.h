#pragma once
// The rewards of gifts and coupons. A claimed gift's rewards (claimed in the cloud document first)
// are granted together and the save committed once (reason `receiveGift`). A coupon is redeemed in
// one write: its key is appended to the save's coupons and its reward granted together, refused
// when the save has the key already (two lookups of one code answered one after the other).
#include <string>
#include <vector>

#include "foundation/reward_box_data.h"
#include "rules/rule_result.h"

namespace rules {

RuleResult GrantGiftRewards(const std::vector<RewardBoxData>& rewards);

// Refusals: noRecord, nothingNamed (an empty key), alreadyClaimed (the save redeemed the key).
RuleResult CanRedeemCoupon(const std::string& couponKey);
RuleResult RedeemCoupon(const std::string& couponKey, const RewardBoxData& reward);

}  // namespace rules
