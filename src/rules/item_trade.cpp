#include "rules/item_trade.h"

#include <algorithm>
#include <cstdint>

#include "foundation/data_rows.h"
#include "foundation/game_data.h"
#include "foundation/quest_events.h"
#include "foundation/reward_box_data.h"
#include "player/play_data.h"
#include "player/save_hold.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "records/inven_item_data.h"

namespace rules {

void TradeCart::Set(const std::string& key, int count) {
    for (auto& [k, c] : entries_)
        if (k == key) {
            c = count;
            return;
        }
    entries_.emplace_back(key, count);
}

void TradeCart::Remove(const std::string& key) {
    std::erase_if(entries_, [&](const auto& e) { return e.first == key; });
}

int TradeCart::CountOf(const std::string& key) const {
    for (const auto& [k, c] : entries_)
        if (k == key) return c;
    return 0;
}

int TradePieceCost(const std::string& itemKey, TradeMode mode) {
    const InvenItemInfo* row = GameData::FindItem(itemKey);
    if (!row || row->category != InvenItemCategory::CatItem) return 0;
    return std::max(0, GameData::GetTradePrice(row->grade, mode));
}

int TradeTotal(TradeMode mode, const TradeCart& cart) {
    int64_t sum = 0;
    for (const auto& [key, count] : cart.Entries()) sum += static_cast<int64_t>(TradePieceCost(key, mode)) * count;
    sum = std::min<int64_t>(sum, INT32_MAX);
    return static_cast<int>(mode == TradeMode::Buy ? -sum : sum);
}

const CatBaseData* FavoriteCatOf(const std::string& itemKey) {
    for (const CatBaseData& kind : GameData::Instance()->catBaseDatas)
        if (kind.favoriteCatItem == itemKey) return &kind;
    return nullptr;
}

namespace {

int Held(const std::string& key) {
    const std::shared_ptr<InvenItemData> record = Wallet::FindInvenItem(key);
    return record ? record->value : 0;
}

}  // namespace

RuleResult CanTrade(TradeMode mode, const TradeCart& cart) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if ((mode != TradeMode::Buy && mode != TradeMode::Sell) || cart.Empty()) return {Refusal::nothingNamed};
    for (const auto& [key, count] : cart.Entries()) {
        if (count < 1 || TradePieceCost(key, mode) < 1) return {Refusal::nothingNamed};
        if (mode == TradeMode::Buy && count > kTradeMaxBuyCount) return {Refusal::atLimit};
        if (mode == TradeMode::Sell && count > Held(key)) return {Refusal::notEnoughItems};
    }
    if (mode == TradeMode::Buy && !Wallet::HaveCatnip(-TradeTotal(mode, cart))) return {Refusal::notEnoughItems};
    return {};
}

RuleResult Trade(TradeMode mode, const TradeCart& cart, RewardBoxData* shown) {
    const RuleResult check = CanTrade(mode, cart);
    if (!check) {
        LogRefusal("Trade", mode == TradeMode::Buy ? "a purchase" : "a sale", check.refusal);
        return check;
    }
    const int total = TradeTotal(mode, cart);
    const int sign = mode == TradeMode::Buy ? 1 : -1;
    {
        SaveHold hold;
        for (const auto& [key, count] : cart.Entries()) Wallet::AddInvenItem(key, sign * count, "default");
        Wallet::AddCatnip(total, "default");
    }
    SaveService::Commit(SaveReason::counterItem);
    if (shown) {
        *shown = RewardBoxData();
        if (mode == TradeMode::Sell)
            shown->catnip = total;
        else
            for (const auto& [key, count] : cart.Entries()) shown->AddInvenItem(key, count);
    }
    // However many items, one trade for the quests.
    QuestEvents::Raise(&QuestEvents::onTrade);
    return {};
}

}  // namespace rules
