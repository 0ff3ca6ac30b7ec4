#include "rules/gold_buff.h"

#include "foundation/quest_events.h"
#include "player/play_data.h"
#include "player/wallet.h"

namespace rules {

RuleResult CanSpendGoldBuffTicket() {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (!Wallet::HaveAdTicket(1)) return {Refusal::notEnoughItems};
    return {};
}

RuleResult SpendGoldBuffTicket() {
    const RuleResult check = CanSpendGoldBuffTicket();
    if (!check) {
        LogRefusal("SpendGoldBuffTicket", "the gold buff's ticket", check.refusal);
        return check;
    }
    Wallet::AddAdTicket(-1, "goldbuff");
    QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
    return {};
}

}  // namespace rules
