#include "rules/season_event.h"

#include <optional>

#include "foundation/game_data.h"
#include "foundation/reward_box_data.h"
#include "platform/core/log.h"
#include "player/play_data.h"
#include "player/save_data.h"
#include "player/save_hold.h"
#include "player/save_service.h"
#include "player/wallet.h"

namespace rules {

namespace {

const std::string kSandGlassBox = "sandGlass_01";
const std::string kSeasonPassProduct = "seasoneventpasspackage";

// A counted item set to a value without a grant: the reset of a new season.
void SetCount(const std::shared_ptr<InvenItemData>& item,
              engine::Observable<std::shared_ptr<InvenItemData>>& holder, int value) {
    // Without an item there is nothing to reset, and the holder's observers are not notified.
    if (!item) return;
    item->value = value;
    // The number changes inside the object the pointer refers to, so the pointer alone would not
    // show a change; hence the forced notification.
    holder.SetValueAndForceNotify(item);
}

}  // namespace

RuleResult CanBuySandGlass() {
    if (!PlayData::Data()) return {Refusal::noRecord};
    // The box first: without it the gems must not be taken.
    if (!RewardBoxData::Find(kSandGlassBox)) return {Refusal::nothingNamed};
    if (!Wallet::HaveGem(SandGlassGemPrice)) return {Refusal::notEnoughGems};
    return {};
}

RuleResult BuySandGlass(RewardBoxData* granted) {
    const RuleResult check = CanBuySandGlass();
    if (!check) {
        LogRefusal("BuySandGlass", kSandGlassBox, check.refusal);
        return check;
    }
    const std::optional<RewardBoxData> reward = RewardBoxData::Find(kSandGlassBox);
    {
        SaveHold hold;
        Wallet::AddGem(-SandGlassGemPrice, "");
        Wallet::AddReward(reward, kSandGlassBox);
    }
    SaveService::Commit(SaveReason::reward);
    if (granted) *granted = *reward;
    return {};
}

RuleResult CanUseSandGlass() {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (!Wallet::HaveSandGlass(1)) return {Refusal::notEnoughItems};
    return {};
}

RuleResult UseSandGlass(const std::function<void()>& andThen) {
    const RuleResult check = CanUseSandGlass();
    if (!check) {
        LogRefusal("UseSandGlass", GameData::sandGlass, check.refusal);
        return check;
    }
    {
        SaveHold hold;
        Wallet::AddSandGlass(-1, "default");
        if (andThen) andThen();
    }
    SaveService::Commit(SaveReason::counterItem);
    return {};
}

RuleResult ResetSeasonWallet(const std::function<void()>& andThen) {
    SaveData* save = PlayData::Data();
    if (!save) {
        LogRefusal("ResetSeasonWallet", "season", Refusal::noRecord);
        return {Refusal::noRecord};
    }
    {
        SaveHold hold;
        SetCount(Wallet::SeasonEventPointData(), Wallet::SeasonEventPoint(), 0);
        SetCount(Wallet::SandGlassData(), Wallet::SandGlass(), 0);
        save->haveSeasonPass = false;
        // The pass can be bought again in the new season.
        if (auto pass = Wallet::FindInvenItem(kSeasonPassProduct)) pass->value = 0;
        if (andThen) andThen();
    }
    SaveService::Commit(SaveReason::recordChange);
    return {};
}

RuleResult GiveSandGlasses(int amount) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    Wallet::AddSandGlass(amount, "default");
    return {};
}

}  // namespace rules
