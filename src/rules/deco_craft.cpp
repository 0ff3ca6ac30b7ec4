#include "rules/deco_craft.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/game_data.h"
#include "foundation/quest_events.h"
#include "player/db_manager.h"
#include "player/play_data.h"
#include "player/save_hold.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "rules/rule_events.h"

namespace rules {
namespace {

// Recipes are kept by name, so holding one means that the exact name is in the list.
bool OwnsRecipe(const SaveData& save, const std::string& name) {
    return std::find(save.decoRecipes.begin(), save.decoRecipes.end(), name) != save.decoRecipes.end();
}

// The wallet's answer to a decoration price, asked without paying: the first two entries are
// charged (as the wallet pays them), two entries of one resource both.
Refusal PriceRefusal(const DecoPrice& price, int amount) {
    if (price.empty()) return Refusal::notEnoughItems;
    std::vector<std::pair<std::string, int64_t>> costs;
    const size_t charged = std::min<size_t>(price.size(), 2);
    for (size_t i = 0; i < charged; ++i) {
        const int64_t cost = static_cast<int64_t>(price[i].second) * amount;
        auto it = std::find_if(costs.begin(), costs.end(),
                               [&](const auto& c) { return c.first == price[i].first; });
        if (it == costs.end())
            costs.emplace_back(price[i].first, cost);
        else
            it->second += cost;
    }
    for (const auto& [key, cost] : costs) {
        if (key == GameData::gem) {
            if (Wallet::Gems().Value() < cost) return Refusal::notEnoughGems;
            continue;
        }
        const auto entry = Wallet::FindInvenItem(key);
        if ((entry ? entry->value : 0) < cost) return Refusal::notEnoughItems;
    }
    return Refusal::none;
}

// Adds copies made in the workshop, with the economy log and the quest goal of a made decoration.
void MakeCopies(SaveData& save, const DecoItem& row, int amount) {
    save.decoData.AddDecoToInven(row, amount, true);
    if (DBManager* db = DBManager::Instance())
        db->LogEvent(DBLogEventType::DecoMake, {row.name, static_cast<int64_t>(amount)});
    // Raised once per call, however large `amount` is.
    QuestEvents::Raise(&QuestEvents::onMakeDecoItem, row.name);
}

}  // namespace

RuleResult CanBuyRecipe(const std::string& decoName) {
    const SaveData* save = PlayData::Data();
    if (!save) return {Refusal::noRecord};
    const DecoItem* row = GameData::FindDecoItem(decoName);
    if (!row) return {Refusal::nothingNamed};
    if (OwnsRecipe(*save, decoName)) return {Refusal::alreadyOwned};
    // The recipe's own copy counts: with a limit of 5, 4 copies leave room and 5 do not.
    if (row->maxCount < save->decoData.GetTotalCount(*row) + 1) return {Refusal::atLimit};
    return {PriceRefusal(row->GetUnlockPrice(), 1)};
}

RuleResult BuyRecipe(const std::string& decoName) {
    const RuleResult check = CanBuyRecipe(decoName);
    if (!check) {
        LogRefusal("BuyRecipe", decoName, check.refusal);
        return check;
    }
    const DecoItem& row = *GameData::FindDecoItem(decoName);
    SaveData& save = *PlayData::Data();
    {
        SaveHold hold;
        if (!Wallet::PurchaseDecoResource(row.GetUnlockPrice(), 1))
            return {PriceRefusal(row.GetUnlockPrice(), 1)};
        save.decoRecipes.push_back(decoName);
        if (DBManager* db = DBManager::Instance()) db->LogEvent(DBLogEventType::DecoUnlock, {decoName});
        QuestEvents::Raise(&QuestEvents::onGetDecoRecipe, decoName);
        MakeCopies(save, row, 1);
    }
    SaveService::Commit(SaveReason::recipeBuy);
    RuleEvents::Get().recipeBought.Invoke(decoName);
    return {};
}

RuleResult CanCraftDeco(const std::string& decoName, int amount) {
    const SaveData* save = PlayData::Data();
    if (!save) return {Refusal::noRecord};
    const DecoItem* row = GameData::FindDecoItem(decoName);
    if (!row || amount < 1) return {Refusal::nothingNamed};
    if (!OwnsRecipe(*save, decoName)) return {Refusal::notOwned};
    // At a limit of 5 with 3 held, 2 more reach 5 and pass, while 3 more make 6 and are refused.
    if (row->maxCount < save->decoData.GetTotalCount(*row) + amount) return {Refusal::atLimit};
    return {PriceRefusal(row->GetCraftPrice(), amount)};
}

RuleResult CraftDeco(const std::string& decoName, int amount) {
    const RuleResult check = CanCraftDeco(decoName, amount);
    if (!check) {
        LogRefusal("CraftDeco", decoName + " x" + std::to_string(amount), check.refusal);
        return check;
    }
    const DecoItem& row = *GameData::FindDecoItem(decoName);
    {
        SaveHold hold;
        if (!Wallet::PurchaseDecoResource(row.GetCraftPrice(), amount))
            return {PriceRefusal(row.GetCraftPrice(), amount)};
        MakeCopies(*PlayData::Data(), row, amount);
    }
    SaveService::Commit(SaveReason::craft);
    RuleEvents::Get().decoCrafted.Invoke(decoName, amount);
    return {};
}

}  // namespace rules
