#include "rules/shop_purchase.h"

#include <optional>

#include "foundation/game_data.h"
#include "foundation/reward_box_data.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "player/play_data.h"
#include "player/save_hold.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "rules/rule_events.h"

namespace rules {

namespace {

const std::string kCountReason = "shop";

std::string RewardReason(const ShopProductData& product) {
    return "shop_item:" + product.ID;
}

int64_t Now() {
    return engine::DeviceClock::UtcNow().ticks;
}

}  // namespace

bool IsLimitReached(const ShopProductData& product) {
    if (product.limit <= 0) return false;
    const auto count = Wallet::FindInvenItem(product.ID);
    return count && count->value >= 1 && count->value >= product.limit;
}

RuleResult CanBuyProduct(const ShopProductData& product) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (product.ID.empty() || !RewardBoxData::IsExist(product.ID)) return {Refusal::nothingNamed};
    if (IsLimitReached(product)) return {Refusal::atLimit};
    if (product.currency == CurrencyType::Gem && !Wallet::HaveGem(product.price))
        return {Refusal::notEnoughGems};
    if (product.currency == CurrencyType::Gold && !Wallet::HaveGold(product.price))
        return {Refusal::notEnoughGold};
    return {};
}

RuleResult BuyProduct(const ShopProductData& product, RewardBoxData* granted, bool payWithAdTicket) {
    RuleResult check = CanBuyProduct(product);
    if (check && payWithAdTicket && !Wallet::HaveAdTicket(1)) check = {Refusal::notEnoughItems};
    if (!check) {
        LogRefusal("BuyProduct", product.ID, check.refusal);
        return check;
    }
    const std::optional<RewardBoxData> reward = RewardBoxData::Find(product.ID);
    {
        SaveHold hold;
        switch (product.currency) {
            case CurrencyType::Gem:
                Wallet::AddGem(-product.price, "buy_shop_item");
                break;
            case CurrencyType::Gold:
                // Checked above; a refusal here still grants nothing.
                if (!Wallet::AddGold(-static_cast<double>(product.price))) return {Refusal::notEnoughGold};
                break;
            default:
                break;
        }
        if (payWithAdTicket) Wallet::AddAdTicket(-1, "shop_ad:" + product.ID);
        Wallet::AddInvenItem(product.ID, 1, kCountReason);
        Wallet::AddReward(reward, RewardReason(product));
    }
    SaveService::Commit(SaveReason::buyShopItem);
    if (granted) *granted = *reward;
    RuleEvents::Get().productBought.Invoke(product.ID, *reward);
    return {};
}

// Returns the ledger's own entry, not a copy, so a state set through it is a change to the save.
// An empty id matches nothing, and null entries are skipped.
std::shared_ptr<PurchaseRecord> FindPurchase(const std::string& transactionId) {
    SaveData* data = PlayData::Data();
    if (!data || transactionId.empty()) return nullptr;
    for (const auto& r : data->purchaseLedger)
        if (r && r->transactionId == transactionId) return r;
    return nullptr;
}

namespace {

// Finds the transaction's entry or appends a pending one, which keeps one entry per id. An
// existing entry keeps its first product, whatever `productId` says now. The save must be loaded,
// which both callers check first, and writing it is left to them.
std::shared_ptr<PurchaseRecord> Entry(const std::string& transactionId, const std::string& productId) {
    auto entry = FindPurchase(transactionId);
    if (entry) return entry;
    entry = std::make_shared<PurchaseRecord>();
    entry->transactionId = transactionId;
    entry->productId = productId;
    entry->state = PurchaseState::pending;
    entry->dateTick = Now();
    PlayData::Data()->purchaseLedger.push_back(entry);
    return entry;
}

}  // namespace

RuleResult RecordPendingPurchase(const std::string& transactionId, const std::string& productId) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (transactionId.empty() || productId.empty()) return {Refusal::nothingNamed};
    auto entry = Entry(transactionId, productId);
    // A repeated pending notice succeeds and commits again, but an entry already paid, granted or
    // finished is never taken back to pending.
    if (entry->state != PurchaseState::pending) return {Refusal::alreadyClaimed};
    SaveService::Commit(SaveReason::purchase);
    return {};
}

RuleResult GrantPaidPurchase(const std::string& transactionId, const std::string& productId,
                             RewardBoxData* granted) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (transactionId.empty() || productId.empty()) {
        LogRefusal("GrantPaidPurchase", transactionId, Refusal::nothingNamed);
        return {Refusal::nothingNamed};
    }
    auto entry = Entry(transactionId, productId);
    if (entry->Granted()) {
        engine::Log::Warning("GrantPaidPurchase: " + transactionId + " (" + entry->productId +
                             ") was granted before; nothing is granted again");
        return {Refusal::alreadyClaimed};
    }
    const ShopProductData* product = GameData::FindShopProduct(entry->productId);
    const std::optional<RewardBoxData> reward =
        product ? RewardBoxData::Find(product->ID) : std::optional<RewardBoxData>{};
    if (!reward) {
        // Paid for, but nothing to grant in this version's tables: kept as paid, so a run with the
        // product granted then (the store delivers it again until it is finished).
        entry->state = PurchaseState::paid;
        entry->dateTick = Now();
        SaveService::Commit(SaveReason::purchase);
        engine::Log::Error("GrantPaidPurchase: " + transactionId + " paid for " + entry->productId +
                           ", which has no product row or reward box; kept as paid");
        return {Refusal::nothingNamed};
    }
    if (IsLimitReached(*product))
        engine::Log::Warning("GrantPaidPurchase: " + product->ID + " is at its limit, but " + transactionId +
                             " is paid: granted");
    {
        SaveHold hold;
        entry->state = PurchaseState::granted;
        entry->dateTick = Now();
        Wallet::AddInvenItem(product->ID, 1, kCountReason);
        Wallet::AddReward(reward, RewardReason(*product));
    }
    const bool saved = SaveService::Commit(SaveReason::buyShopItem);
    if (!saved)
        engine::Log::Error("GrantPaidPurchase: " + transactionId +
                           " granted, but the save could not be written; the store keeps it unfinished");
    if (granted) *granted = *reward;
    RuleEvents::Get().productBought.Invoke(product->ID, *reward);
    return saved ? RuleResult{} : RuleResult{Refusal::notReady};
}

RuleResult RestorePurchase(const std::string& transactionId, const std::string& productId,
                           RewardBoxData* granted) {
    SaveData* data = PlayData::Data();
    if (!data) return {Refusal::noRecord};
    if (transactionId.empty() || productId.empty()) {
        LogRefusal("RestorePurchase", transactionId, Refusal::nothingNamed);
        return {Refusal::nothingNamed};
    }
    if (FindPurchase(transactionId)) return GrantPaidPurchase(transactionId, productId, granted);
    const auto counted = Wallet::FindInvenItem(productId);
    const int bought = counted ? counted->value : 0;
    int inLedger = 0;
    for (const auto& r : data->purchaseLedger)
        if (r && r->productId == productId && r->Granted()) ++inLedger;
    if (bought > inLedger) {
        // The save holds this purchase from before its transaction was kept: entered, not granted again.
        auto entry = Entry(transactionId, productId);
        entry->state = PurchaseState::granted;
        entry->dateTick = Now();
        SaveService::Commit(SaveReason::purchase);
        engine::Log::Warning("RestorePurchase: " + productId + " is counted in the save already; " +
                             transactionId + " is entered as granted");
        return {Refusal::alreadyClaimed};
    }
    return GrantPaidPurchase(transactionId, productId, granted);
}

void MarkPurchaseFinished(const std::string& transactionId) {
    auto entry = FindPurchase(transactionId);
    // Only granted moves to finished; an unknown id or an entry in another state is left alone.
    if (!entry || entry->state != PurchaseState::granted) return;
    entry->state = PurchaseState::finished;
    entry->dateTick = Now();
    // A mark is enough here: if it is lost, the stored entry still says granted and
    // PurchasesToFinish lists it again.
    SaveService::Mark(SaveReason::purchase);
}

// Entries come in ledger order, which is the order Entry appended them, and are shared with the
// ledger. Pending ones are left out, since the store has not confirmed their payment. Without a
// loaded save the list is empty.
std::vector<std::shared_ptr<PurchaseRecord>> PurchasesToGrant() {
    std::vector<std::shared_ptr<PurchaseRecord>> out;
    if (SaveData* data = PlayData::Data())
        for (const auto& r : data->purchaseLedger)
            if (r && r->state == PurchaseState::paid) out.push_back(r);
    return out;
}

// An entry stays listed until MarkPurchaseFinished moves it on from granted.
std::vector<std::shared_ptr<PurchaseRecord>> PurchasesToFinish() {
    std::vector<std::shared_ptr<PurchaseRecord>> out;
    if (SaveData* data = PlayData::Data())
        for (const auto& r : data->purchaseLedger)
            if (r && r->state == PurchaseState::granted) out.push_back(r);
    return out;
}

}  // namespace rules
