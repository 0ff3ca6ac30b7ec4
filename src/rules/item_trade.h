#pragma once
// The trade of cat items for catnip: the two carts' arithmetic and the trade itself. A cart holds
// one entry per item key with a count of 1 to 99 (buying) or 1 to the pieces held (selling); its
// signed total is minus the cost of a purchase and plus the proceeds of a sale. The execute asks
// the query again at the moment of the trade (the catnip for a purchase, the pieces held for a
// sale, so a sale never takes a count below zero), then changes the items and the catnip and
// writes the save once (reason `counterItem`, this device only) and raises the trade goal once.
#include <string>
#include <utility>
#include <vector>

#include "foundation/game_enums.h"
#include "rules/rule_result.h"

class CatBaseData;
class RewardBoxData;

namespace rules {

inline constexpr int kTradeMaxBuyCount = 99;

class TradeCart {
public:
    // The item's count in the cart (an item already there has its count replaced, never added to).
    void Set(const std::string& key, int count);
    void Remove(const std::string& key);
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    int CountOf(const std::string& key) const;
    // In the order the items were first put in.
    const std::vector<std::pair<std::string, int>>& Entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, int>> entries_;
};

// The catnip of one piece of the item in the mode, or 0 when it has no price (no cat item row, or
// no price for its grade).
int TradePieceCost(const std::string& itemKey, TradeMode mode);
// The cart's signed total in the mode: negative for a purchase, positive for a sale, 0 when empty.
int TradeTotal(TradeMode mode, const TradeCart& cart);
// The first cat kind whose favourite item the key is, or none.
const CatBaseData* FavoriteCatOf(const std::string& itemKey);

// Refusals: noRecord; nothingNamed (no mode, an empty cart, a count below 1, a key that is not a
// priced cat item); atLimit (more than 99 of an item bought at once); notEnoughItems (too little
// catnip for a purchase, or more pieces in a sale than are held now).
RuleResult CanTrade(TradeMode mode, const TradeCart& cart);
// `shown`, when given, receives what the reward window shows: the catnip of a sale, the items of a
// purchase (it grants nothing: the trade has changed the state already).
RuleResult Trade(TradeMode mode, const TradeCart& cart, RewardBoxData* shown = nullptr);

}  // namespace rules
