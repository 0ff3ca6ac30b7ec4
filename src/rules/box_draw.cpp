#include "rules/box_draw.h"

#include <optional>

#include "foundation/game_data.h"
#include "foundation/reward_box_data.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "player/db_manager.h"
#include "player/play_data.h"
#include "player/save_hold.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "rules/rule_events.h"

namespace rules {

int BoxDrawCost(int price, int gachaCount, bool isDiscount, bool isDaily) {
    const float factor = isDaily ? 0.5f : 1.0f;
    // The product is worked in int and then halved if daily: 11 draws at 31 with both reductions
    // give 10 x 31 = 310, then 155. The discount takes off one whole draw whatever the count, so a
    // single discounted draw costs 0.
    const float cost = factor * static_cast<float>((gachaCount - (isDiscount ? 1 : 0)) * price);
    return static_cast<int>(cost);
}

RuleResult CanDrawBox(const ShopProductData& product, const BoxDraw& draw) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (draw.count < 1 || draw.gemCost < 0 || !RewardBoxData::IsExist(product.ID))
        return {Refusal::nothingNamed};
    if (draw.gemCost > 0 && !Wallet::HaveGem(draw.gemCost)) return {Refusal::notEnoughGems};
    if (draw.spendAdTicket && !Wallet::HaveAdTicket(1)) return {Refusal::notEnoughItems};
    return {};
}

RuleResult DrawBox(const ShopProductData& product, const BoxDraw& draw, std::vector<RewardBoxData>* rewards) {
    const RuleResult check = CanDrawBox(product, draw);
    if (!check) {
        LogRefusal("DrawBox", product.ID, check.refusal);
        return check;
    }
    SaveData* data = PlayData::Data();
    std::vector<RewardBoxData> drawn;
    drawn.reserve(static_cast<size_t>(draw.count));
    {
        SaveHold hold;
        if (draw.useDailyDraw) data->isDailyGachaAvailable = false;
        if (draw.useDailyCostumeDraw) data->isDailyCostumeGachaAvailable = false;
        if (draw.gemCost > 0) Wallet::AddGem(-draw.gemCost, draw.gemReason);
        if (draw.spendAdTicket) Wallet::AddAdTicket(-1, "freechuru");
        if (draw.freeCooldownFinish > 0) PlayData::SetCooldown(FreeLuckyBoxCooldown, draw.freeCooldownFinish);
        const std::string reason = "luckyBox: " + product.ID;
        for (int i = 0; i < draw.count; ++i) {
            std::optional<RewardBoxData> reward = RewardBoxData::Find(product.ID);
            Wallet::AddReward(reward, reason);
            if (reward) drawn.push_back(std::move(*reward));
            if (product.ID == RareLuckyBox) ++data->mileage;
            if (product.ID == CostumeBox) ++data->costumeMileage;
        }
    }
    SaveService::Commit(SaveReason::boxDraw);
    RuleEvents::Get().boxDrawn.Invoke(product.ID, drawn);
    if (rewards) *rewards = std::move(drawn);
    return {};
}

RuleResult CanTakeMileageReward() {
    const SaveData* data = PlayData::Data();
    if (!data) return {Refusal::noRecord};
    if (!RewardBoxData::IsExist("mileage")) return {Refusal::nothingNamed};
    // Reaching the limit exactly is enough, since only a smaller mileage is refused.
    if (data->mileage < GameData::Instance()->CurrentMaxMileage(data->mileageLevel))
        return {Refusal::notReady};
    return {};
}

namespace {

// With no DBManager instance the entry is dropped and the reward goes on as usual.
void LogMileage(DBLogEventType type, int limit) {
    if (DBManager* db = DBManager::Instance()) db->LogEvent(type, {static_cast<int64_t>(limit)});
}

}  // namespace

RuleResult TakeMileageReward(RewardBoxData* granted) {
    const RuleResult check = CanTakeMileageReward();
    if (!check) {
        LogRefusal("TakeMileageReward", "mileage", check.refusal);
        return check;
    }
    SaveData* data = PlayData::Data();
    const int limit = GameData::Instance()->CurrentMaxMileage(data->mileageLevel);
    std::optional<RewardBoxData> reward = RewardBoxData::Find("mileage");
    {
        SaveHold hold;
        data->mileage -= limit;
        data->mileageLevel += 1;
        Wallet::AddReward(reward, "mileage");
    }
    SaveService::Commit(SaveReason::boxDraw);
    LogMileage(DBLogEventType::ItemMileageRemove, limit);
    RuleEvents::Get().mileageRewardTaken.Invoke(*reward);
    if (granted) *granted = *reward;
    return {};
}

RuleResult CanTakeCostumeMileageReward(const std::vector<std::string>& candidates) {
    const SaveData* data = PlayData::Data();
    if (!data) return {Refusal::noRecord};
    // An empty list must be refused here, as the draw below would have no element to pick.
    if (candidates.empty()) return {Refusal::nothingNamed};
    if (data->costumeMileage < GameData::Instance()->CurrentMaxCostumeMileage(data->costumeMileageLevel))
        return {Refusal::notReady};
    return {};
}

RuleResult TakeCostumeMileageReward(const std::vector<std::string>& candidates, RewardBoxData* granted) {
    const RuleResult check = CanTakeCostumeMileageReward(candidates);
    if (!check) {
        LogRefusal("TakeCostumeMileageReward", "costumeMileage", check.refusal);
        return check;
    }
    SaveData* data = PlayData::Data();
    const int limit = GameData::Instance()->CurrentMaxCostumeMileage(data->costumeMileageLevel);
    RewardBoxData reward;
    reward.AddCostumeItem(
        candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))], 1);
    {
        SaveHold hold;
        data->costumeMileage -= limit;
        data->costumeMileageLevel += 1;
        Wallet::AddReward(&reward, "costumeMileage");
    }
    SaveService::Commit(SaveReason::boxDraw);
    LogMileage(DBLogEventType::CostumeMileageRemove, limit);
    RuleEvents::Get().mileageRewardTaken.Invoke(reward);
    if (granted) *granted = reward;
    return {};
}

}  // namespace rules
