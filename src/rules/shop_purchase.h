#pragma once
// Buying a shop product, and the ledger of real-money purchases.
//
// A product is sold only when it can be granted: its reward box exists and its limit is not
// reached, checked before any payment is asked for (a store charge, an ad ticket, an ad). A product
// paid in gems or gold is charged, counted and granted by one write (reason `buyShopItem`, which
// the cloud copy follows); nothing is granted unless the charge was taken.
//
// A real-money purchase is kept in the save's purchase ledger by its store transaction id: pending
// while the store awaits approval, paid once the store took the money, granted once the reward is
// in the save, finished once the store was told. The grant and the ledger's "granted" are one write,
// so a run killed at any moment has both or neither, and a transaction is granted once whatever the
// store delivers again. A paid transaction is granted even when the product has reached its limit
// meanwhile: the player has paid.
#include <memory>
#include <string>
#include <vector>

#include "foundation/data_rows.h"
#include "records/purchase_record.h"
#include "rules/rule_result.h"

class RewardBoxData;

namespace rules {

// The checks before any payment. Refusals: noRecord, nothingNamed (no reward box of the ID),
// atLimit, notEnoughGems / notEnoughGold (a gem or gold product the player cannot pay for).
RuleResult CanBuyProduct(const ShopProductData& product);
// The limit alone: a product with a limit above 0 bought that many times.
bool IsLimitReached(const ShopProductData& product);

// A product paid in gems, gold, treats (nothing is charged for them) or an ad: charged, counted and
// granted, one write. `payWithAdTicket` spends one ad ticket in the same write (an ad product paid
// with a ticket; one paid with a watched ad passes false). Refusals: those of CanBuyProduct, and
// notEnoughItems for a ticket the player does not hold. Event `productBought`.
RuleResult BuyProduct(const ShopProductData& product, RewardBoxData* granted = nullptr,
                      bool payWithAdTicket = false);

// The ledger entry of a transaction; none when the ledger does not hold it.
std::shared_ptr<PurchaseRecord> FindPurchase(const std::string& transactionId);
// A purchase the store holds for approval: kept as pending (committed, reason `purchase`).
RuleResult RecordPendingPurchase(const std::string& transactionId, const std::string& productId);
// A paid transaction: counted and granted with its ledger entry marked granted, one write (reason
// `buyShopItem`). Refusals: noRecord, nothingNamed (no transaction id, no product row or no reward
// box: the entry is kept as paid for a later run), alreadyClaimed (granted before: nothing again),
// notReady (granted, but the save could not be written: the store must not be told yet).
RuleResult GrantPaidPurchase(const std::string& transactionId, const std::string& productId,
                             RewardBoxData* granted = nullptr);
// A non-consumable the store lists as owned whose transaction the ledger lacks (the save was begun
// anew, or taken from another copy): granted as a paid one. When the save already counts more
// purchases of the product than the ledger holds granted (granted before the ledger was kept), the
// transaction is entered as granted and nothing is granted twice (alreadyClaimed). Other refusals:
// those of GrantPaidPurchase.
RuleResult RestorePurchase(const std::string& transactionId, const std::string& productId,
                           RewardBoxData* granted = nullptr);
// The store was told the transaction is finished (marked, kept at the next save point).
void MarkPurchaseFinished(const std::string& transactionId);
// The ledger's transactions paid but not granted yet, oldest first (the start-up grants them).
std::vector<std::shared_ptr<PurchaseRecord>> PurchasesToGrant();
// Granted but not told to the store yet (the start-up tells it).
std::vector<std::shared_ptr<PurchaseRecord>> PurchasesToFinish();

}  // namespace rules
