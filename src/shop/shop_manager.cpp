#include "shop/shop_manager.h"

#include <algorithm>
#include <optional>

#include "foundation/analytics_manager.h"
#include "foundation/enums.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "foundation/reward_box_data.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/services/purchase_store.h"
#include "platform/ui/text.h"
#include "player/db_manager.h"
#include "player/network_manager.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "rules/box_draw.h"
#include "rules/buy_with_gems.h"
#include "rules/shop_purchase.h"
#include "shop/shop_popup.h"
#include "shop/shop_ports.h"
#include "world/game_manager.h"

using engine::Log;

namespace {

// Empty text counts as blank, since all_of holds for an empty range. The character is taken as
// unsigned because isspace is undefined for negative values, which bytes of UTF-8 text can be.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// The failure code a refused sale answers its caller with.
std::string FailCode(Refusal refusal) {
    // These codes are an agreement with the callers: BuyDecoPackage compares against LimitReached,
    // for instance. A refusal without a case here goes out under its own name.
    switch (refusal) {
        case Refusal::atLimit:
            return ShopManager::LimitReached;
        case Refusal::notEnoughGems:
            return "no_gem";
        case Refusal::notEnoughGold:
            return "no_gold";
        case Refusal::notEnoughItems:
            return "no_adticket";
        case Refusal::nothingNamed:
            return ShopManager::NoReward;
        default:
            return RefusalName(refusal);
    }
}

// Takes the purchase id sent to the store, which for an offer can differ from the product's ID.
void LogCashBuy(const std::string& purchaseId, const char* progress) {
    AnalyticsManager::LogEvent("i_shop_buy_cash",
                               {EventParam("item_name", purchaseId), EventParam("progress", progress)});
}

// Gives null when there is no popup manager, so every use has to test the result. Purchases and
// draws go on without their messages in that case.
PopupManager* Popups() {
    return PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
}

// Has two results: the offer is written to the out parameter as soon as its id matches, even if no
// product row exists, and is left untouched when nothing matches. The pointer leads into the given
// list, so it must not be kept once the database reader may replace that list.
const ShopProductData* FindOffer(const std::vector<EventShopProductInfo>& offers, const std::string& id,
                                 const EventShopProductInfo** offer) {
    for (const auto& o : offers)
        if (o.id == id) {
            *offer = &o;
            return GameData::FindShopProduct(id);
        }
    return nullptr;
}

}  // namespace

void ShopManager::Start() {
    // The lists need the save's purchase counts: built now when it is loaded, else once it is.
    if (PlayData::Data()) Init();
    // The server's offers as the database reader hands them over (each read replaces the lists).
    if (DBManager* db = DBManager::Instance()) {
        engine::Ref<ShopManager> self(this);
        if (db->eventCostumeInfoUpdated) SetEventCostumeProducts(db->eventCostumeProducts);
        if (db->eventPackageInfoUpdated) eventShopPackageProductInfos = db->eventPackageProducts;
        db->onEventCostumeProducts = [self](const std::vector<EventShopProductInfo>& offers) {
            if (self) self->SetEventCostumeProducts(offers);
        };
        db->onEventPackageProducts = [self](const std::vector<EventShopProductInfo>& offers) {
            if (self) self->eventShopPackageProductInfos = offers;
        };
    }
}

void ShopManager::Update() {
    // The lists and the store start once the save is there, so the limits and the ledger are read.
    if (!PlayData::Data()) return;
    // Both calls are guarded by their flags, so they do their work once although this runs each
    // frame.
    if (!isInitialized_) Init();
    if (!storeStarted_) StartStore();
}

// ---- the catalogue -------------------------------------------------------------------------------

void ShopManager::Init() {
    // A second run would push every row into its list again.
    if (isInitialized_) return;
    // The table points at the member lists, so filling it fills them, and AfterGrant uses it to
    // take a product out of all of them. The pointers are into this object, which therefore must
    // not be moved or copied after this.
    productTable = {{ShopProductCategory::package, &packageDataList},
                    {ShopProductCategory::costume, &costumeSetDataList},
                    {ShopProductCategory::luckyBox, &luckyBoxDataList},
                    {ShopProductCategory::adTicket, &adTicketDataList},
                    {ShopProductCategory::gold, &goldDataList},
                    {ShopProductCategory::gem, &gemProductDataList}};
    for (const auto& row : GameData::Instance()->shopProducts) {
        const int category = static_cast<int>(row.category);
        // The range 0 to 5 has to match the keys of productTable. For a category missing there,
        // the operator[] below would insert a null list and push_back would dereference it.
        if (!row.visible || category < 0 || category > 5) continue;
        // A limit of 0 means no limit. The purchase counts are in the save, so without a loaded
        // save the limit is not looked at.
        if (row.limit > 0 && PlayData::Data() && IsShopProductLimitReached(row)) continue;
        // Stores the address of the table's row, not a copy: the lists rely on shopProducts not
        // being rebuilt or resized while they are in use.
        productTable[row.category]->push_back(&row);
    }
    isInitialized_ = true;
}

bool ShopManager::IsShopProductLimitReached(const ShopProductData& data) {
    return rules::IsLimitReached(data);
}

// Decides whether a server offer runs now. A missing offer, an unusable purchase id or a date that
// cannot be read counts as not running, so bad server data hides an offer instead of showing it.
bool ShopManager::IsProductOnEvent(const EventShopProductInfo* eventProduct) {
    if (!eventProduct) {
        Log::Error("eventProduct is null!");
        return false;
    }
    if (IsBlank(eventProduct->p) || eventProduct->p == "costume_test") {
        Log::Warning("eventProduct " + eventProduct->id + " has invalid product id");
        return false;
    }
    Log::Warning("!!!IsProductOnEvent: " + eventProduct->id);
    // An offer without an end is open-ended and counts as running at once; its start is not read.
    if (IsBlank(eventProduct->end)) return true;
    // A blank start leaves the earliest date, which means that the offer has already begun.
    engine::DateTime start = engine::DateTime::MinValue();
    if (!IsBlank(eventProduct->start)) {
        const auto parsed = engine::ParseDateTime(eventProduct->start);
        if (!parsed) {
            Log::Error("parse failed startDateString: " + eventProduct->start);
            return false;
        }
        start = *parsed;
        Log::Warning("startDate: " + engine::FormatDateTime(start));
    }
    const auto end = engine::ParseDateTime(eventProduct->end);
    if (!end) {
        Log::Error("parse failed endDateString: " + eventProduct->end);
        return false;
    }
    // The device's clock, as the offers always ran; the texts are compared as they stand.
    const engine::DateTime now = engine::DeviceClock::UtcNow();
    // Both ends are exclusive: an offer from 10:00 to 12:00 runs at 11:59:59 but no longer at
    // 12:00:00 exactly.
    return start.ticks < now.ticks && now.ticks < end->ticks;
}

void ShopManager::SetEventCostumeProducts(const std::vector<EventShopProductInfo>& offers) {
    eventShopCostumeProductInfos = offers;
    eventCostumes = EventCostumeInfo::FromProducts(offers);
}

const EventCostumeInfo* ShopManager::IsEventCostume(const std::string& costumeKey) const {
    return EventCostumeInfo::Selling(eventCostumes, costumeKey);
}

// Adds an offer's product unless its ID is already listed. The offers are gone through again on
// each update, so without that test a running offer would appear once more every time.
void ShopManager::AddProductToList(ProductList& list, const EventShopProductInfo& item) {
    if (std::any_of(list.begin(), list.end(), [&](const ShopProductData* p) { return p->ID == item.id; })) {
        Log::Warning("target " + item.ToString() + " already added");
        return;
    }
    const ShopProductData* row = GameData::FindShopProduct(item.id);
    // An offer can name a product that the tables do not have; it is left out, because the lists
    // must not hold a null row.
    if (!row) return;
    list.push_back(row);
    Log::Warning("Added " + item.id);
}

void ShopManager::AddProductToList(ShopProductCategory category, const std::string& prdouctId) {
    // Everything but a costume goes to the packages. ForceAddProduct turns other categories away
    // before they get here.
    ProductList& list = category == ShopProductCategory::costume ? costumeSetDataList : packageDataList;
    if (std::any_of(list.begin(), list.end(), [&](const ShopProductData* p) { return p->ID == prdouctId; })) {
        Log::Warning("target " + prdouctId + " already added");
        return;
    }
    const ShopProductData* row = GameData::FindShopProduct(prdouctId);
    if (!row) {
        Log::Warning("no product data: " + prdouctId);
        return;
    }
    list.push_back(row);
    Log::Warning("Added " + prdouctId);
}

// Takes out the first match, which is enough because both ways of adding refuse an ID that is
// already listed. A product that is not listed is a normal case: an offer that has ended is passed
// here again on each update.
void ShopManager::RemoveProductFromList(ProductList& list, const EventShopProductInfo& item) {
    Log::Warning("RemoveProductFromList: " + item.ToString() + ", ");
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const ShopProductData* p) { return p->ID == item.id; });
    if (it == list.end()) {
        Log::Warning("target " + item.ToString() + " does not exists, remove item");
        return;
    }
    list.erase(it);
}

void ShopManager::RemoveSuggestionProductFromList(ProductList& list) {
    // Goes by the text of the ID and not by the category, so any product with "suggestion"
    // somewhere in its ID leaves the list.
    std::erase_if(list,
                  [](const ShopProductData* p) { return p->ID.find("suggestion") != std::string::npos; });
}

// Lists a product without looking at its time window, its limit or its visible flag; only the
// category and duplicates are checked.
void ShopManager::ForceAddProduct(const std::string& productId, ShopProductCategory category) {
    if (category != ShopProductCategory::costume && category != ShopProductCategory::package) {
        Log::Error("not supported category: " + Enums::Name(category));
        return;
    }
    AddProductToList(category, productId);
}

void ShopManager::AddSuggestionShopItem(const std::string& shopItemID) {
    SaveData* data = PlayData::Data();
    if (!data) return;
    const auto saved = std::find_if(data->suggestionShopData.begin(), data->suggestionShopData.end(),
                                    [&](const auto& s) { return s && s->id == shopItemID; });
    if (saved != data->suggestionShopData.end())
        (*saved)->ResetDate();
    else
        data->suggestionShopData.push_back(std::make_shared<SuggestionShopData>(shopItemID));
    // Written at once: the offer's start is what its 24 hours count from.
    SaveService::Commit(SaveReason::recordChange);
}

void ShopManager::AddSuggestionShopItemForReview() {
    SaveData* data = PlayData::Data();
    if (!data) return;
    // The player's current suggestions are replaced, not added to, so repeated calls do not pile
    // up duplicates.
    data->suggestionShopData.clear();
    for (const auto& row : GameData::Instance()->shopProducts)
        if (row.category == ShopProductCategory::suggestion)
            data->suggestionShopData.push_back(std::make_shared<SuggestionShopData>(row.ID));
    SaveService::Mark(SaveReason::recordChange);
}

// Brings the costume and package lists in line with the offers and can be called repeatedly. Init
// comes first because the offers change lists that it has filled from the tables. The steps run in
// order, and a later one can undo an earlier one.
void ShopManager::UpdateEventProducts() {
    Init();
    // 1. The server's costume offers.
    for (const auto& offer : eventShopCostumeProductInfos) {
        const ShopProductData* row = GameData::FindShopProduct(offer.id);
        if (!row) {
            Log::Warning("no costume data: " + offer.id);
            RemoveProductFromList(costumeSetDataList, offer);
        } else if (!IsProductOnEvent(&offer) || IsShopProductLimitReached(*row)) {
            // Also takes out a product that Init listed from the table: once the server makes an
            // offer of it, the offer's window decides whether it shows.
            RemoveProductFromList(costumeSetDataList, offer);
        } else {
            Log::Warning("show " + offer.id);
            AddProductToList(costumeSetDataList, offer);
        }
    }
    // 2-3. The player's suggestion offers: listed whatever their time window, until their limit.
    RemoveSuggestionProductFromList(packageDataList);
    // The suggestions were all removed just above and are added again from the save, so one that
    // has left the save disappears from the list too.
    if (const SaveData* data = PlayData::Data())
        for (const auto& saved : data->suggestionShopData) {
            if (!saved) continue;
            const ShopProductData* row = GameData::FindShopProduct(saved->id);
            if (!row) {
                Log::Warning("no suggestion data: " + saved->id);
                continue;
            }
            EventShopProductInfo offer;
            offer.id = offer.p = saved->id;
            offer.start = engine::FormatDateTime(saved->startDate());
            offer.end = engine::FormatDateTime(saved->endDate());
            offer.type = EventShopProductInfo::Type::package;
            // Skipping is enough here and no removal is needed, since the list was cleared of
            // suggestions before the loop.
            if (IsShopProductLimitReached(*row)) continue;
            Log::Warning("show " + saved->id);
            AddProductToList(packageDataList, offer);
        }
    // 4. The server's package offers.
    for (const auto& offer : eventShopPackageProductInfos) {
        // Coming last, the server has the final word: an ended offer also removes a suggestion
        // with the same ID that the step before has just listed.
        const ShopProductData* row = GameData::FindShopProduct(offer.id);
        if (!row) {
            Log::Warning("no package data: " + offer.id);
        } else if (!IsProductOnEvent(&offer) || IsShopProductLimitReached(*row)) {
            RemoveProductFromList(packageDataList, offer);
        } else {
            Log::Warning("show " + offer.id);
            AddProductToList(packageDataList, offer);
        }
    }
}

// Picks the id under which the store is asked to sell a product: the server's offer may give
// costumes and packages another one, and other categories use their own ID. PriceText and
// TryBuyProduct both come here, so the price shown and the price charged belong to the same sale.
std::string ShopManager::PurchaseIdOf(const ShopProductData& data) const {
    const EventShopProductInfo* offer = nullptr;
    if (data.category == ShopProductCategory::costume)
        FindOffer(eventShopCostumeProductInfos, data.ID, &offer);
    if (data.category == ShopProductCategory::package)
        FindOffer(eventShopPackageProductInfos, data.ID, &offer);
    // No offer, or one that names the product itself, needs no look into the store.
    if (!offer || offer->p == data.ID) return data.ID;
    // The server's "p" chooses what the store charges: only a purchase id of this very product.
    const engine::StoreProduct* sold = engine::PurchaseStore::Instance().FindProduct(offer->p);
    // If an offer for product A names a sale id that the store lists for product B, or does not
    // list at all, A is sold under its own ID.
    if (!sold || sold->productId != data.ID) {
        Log::Error("offer " + offer->ToString() + ": the purchase id " + offer->p + " does not sell " +
                   data.ID + "; the product's own price is used");
        return data.ID;
    }
    return offer->p;
}

std::string ShopManager::PriceText(const ShopProductData& data, int mul) const {
    // Widened before multiplying, so a large price times a count cannot overflow an int. A price
    // of 300 with mul 10 gives "3000".
    if (data.currency != CurrencyType::Cash) return std::to_string(static_cast<int64_t>(mul) * data.price);
    const std::string purchaseId = PurchaseIdOf(data);
    const engine::StoreProduct* product = engine::PurchaseStore::Instance().FindProduct(purchaseId);
    // The store may not know the product, for example while its catalogue is not loaded. The label
    // then gets a placeholder, not a wrong price.
    if (!product) {
        Log::Error("product not found: " + data.ID);
        return "???";
    }
    // A single unit keeps the store's own text, with whatever currency and format it carries. For
    // more units there is no such text, so the number is multiplied and formatted plainly.
    if (mul == 1) return product->priceText;
    return engine::FormatNumber(product->price * mul);
}

void ShopManager::UpdatePriceText(const ShopProductData& data, engine::Text* text, int mul) const {
    if (text) text->set_text(PriceText(data, mul));
}

// ---- buying --------------------------------------------------------------------------------------

bool ShopManager::BuyChecked(const ShopProductData& data,
                             const std::function<void(const std::string&)>& onFail) {
    // Tells the caller about a refusal itself through onFail. On false the caller must simply
    // return, or the failure would be reported twice.
    const RuleResult check = rules::CanBuyProduct(data);
    if (check) return true;
    if (check.refusal == Refusal::atLimit)
        Log::Warning("[buyitem] limit reached: " + data.ID + " => " + std::to_string(data.limit));
    if (onFail) onFail(FailCode(check.refusal));
    return false;
}

void ShopManager::AfterGrant(const ShopProductData& data, const RewardBoxData& reward,
                             const std::function<void(const RewardBoxData&)>& onSuccess) {
    // A product at its limit now leaves its list at once.
    if (IsShopProductLimitReached(data))
        for (auto& [category, list] : productTable)
            std::erase_if(*list, [&](const ShopProductData* p) { return p->ID == data.ID; });
    RewardPopup::Open(reward);
    // The open shop drops a package bought up, or redraws its season offers.
    if (ShopPopup* window = ShopPopup::Current()) window->TryRemoveLimitedProduct(data);
    if (onSuccess) onSuccess(reward);
}

// Cash products go on to the store and are answered later. The others are settled before this
// returns, with exactly one of the two callbacks called if it was given.
void ShopManager::OnBuyProduct(const ShopProductData& data,
                               std::function<void(const RewardBoxData&)> onSuccess,
                               std::function<void(const std::string&)> onFail) {
    if (data.currency == CurrencyType::Cash) {
        TryBuyProduct(data, std::move(onSuccess), std::move(onFail));
        return;
    }
    if (!BuyChecked(data, onFail)) return;
    RewardBoxData reward;
    // Pays and grants in one step and can still refuse after the check, so its own result decides
    // and the reward is used only on success.
    const RuleResult done = rules::BuyProduct(data, &reward);
    if (!done) {
        if (onFail) onFail(FailCode(done.refusal));
        return;
    }
    // Logged after the purchase has gone through, so a refused one does not appear as spending.
    // Other currencies are not logged here.
    if (data.currency == CurrencyType::Gold || data.currency == CurrencyType::Gem)
        AnalyticsManager::LogEvent("spend_virtual_currency",
                                   {EventParam("item_name", data.ID),
                                    EventParam("virtual_currency_name", Enums::Name(data.currency)),
                                    EventParam("value", static_cast<int64_t>(data.price))});
    AfterGrant(data, reward, onSuccess);
}

void ShopManager::OnBuyProductWithAdTicket(const ShopProductData& data,
                                           std::function<void(const RewardBoxData&)> onSuccess,
                                           std::function<void(const std::string&)> onFail) {
    if (!BuyChecked(data, onFail)) return;
    RewardBoxData reward;
    // The last argument makes the ad ticket the payment instead of the product's own currency.
    const RuleResult done = rules::BuyProduct(data, &reward, true);
    if (!done) {
        if (onFail) onFail(FailCode(done.refusal));
        return;
    }
    // A ticket takes the place of a rewarded ad, so goals that count watched ads advance as well.
    QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
    AfterGrant(data, reward, onSuccess);
}

void ShopManager::TryBuyProduct(const ShopProductData& data,
                                std::function<void(const RewardBoxData&)> onSuccess,
                                std::function<void(const std::string&)> onFail) {
    // Checked before the store is asked: nothing is charged for what cannot be granted.
    if (!BuyChecked(data, onFail)) return;
    engine::PurchaseStore& store = engine::PurchaseStore::Instance();
    const std::string purchaseId = PurchaseIdOf(data);
    // Asked before the waiting popup opens, because no answer would come to close it again.
    if (!store.IsReady()) {
        Log::Error("TryBuyProduct: the store is not ready; " + purchaseId + " is not bought");
        LogCashBuy(purchaseId, "failed_not_init");
        if (onFail) onFail(engine::PurchaseFailureName(engine::PurchaseFailureReason::PurchasingUnavailable));
        return;
    }
    // Opened before the store is called, so that an answer given at once finds the popup to close.
    // OnStoreAnswer closes it for each outcome.
    if (PopupManager* popups = Popups()) popups->ShowWaitingPopup(false);
    engine::Ref<ShopManager> self(this);
    // The ID is kept instead of the reference, because the answer may come long after this call
    // has returned; the row is looked up again then.
    const std::string productId = data.ID;
    store.Purchase(purchaseId,
                   [self, productId, purchaseId, onSuccess, onFail](const engine::PurchaseAnswer& answer) {
                       const ShopProductData* row = GameData::FindShopProduct(productId);
                       if (!self || !row) return;
                       self->OnStoreAnswer(*row, purchaseId, answer, onSuccess, onFail);
                   });
}

// Finishes a cash purchase in one of three ways: granted now, recorded as pending, or failed. The
// waiting popup is closed first, so that it does not cover the reward or alert that follows.
void ShopManager::OnStoreAnswer(const ShopProductData& data, const std::string& purchaseId,
                                const engine::PurchaseAnswer& answer,
                                const std::function<void(const RewardBoxData&)>& onSuccess,
                                const std::function<void(const std::string&)>& onFail) {
    if (PopupManager* popups = Popups()) popups->HideWaitingPopup();
    using Outcome = engine::PurchaseAnswer::Outcome;
    if (answer.outcome == Outcome::success) {
        RewardBoxData reward;
        // The transaction keeps the store's id and state but names the game's product, which is
        // what was asked for even if an offer's sale id was charged.
        const engine::StoreTransaction tx{answer.transaction.transactionId, data.ID,
                                          answer.transaction.state};
        // False also when this transaction was granted before, so a repeated answer brings no
        // second reward popup.
        const bool granted = GrantDelivered(tx, &reward);
        if (granted) AfterGrant(data, reward, onSuccess);
        LogCashBuy(purchaseId, granted ? "success" : "fail");
        return;
    }
    if (answer.outcome == Outcome::pending) {
        // Nothing is granted yet. The record keeps the open payment known beyond this run, and the
        // reward waits until the store reports it paid.
        rules::RecordPendingPurchase(answer.transaction.transactionId, data.ID);
        if (PopupManager* popups = Popups())
            popups->Alert(Locale::Get("ui.popup.buy_pending.title"), Locale::Get("ui.popup.buy_pending.msg"));
        LogCashBuy(purchaseId, "pending");
        // Reported through onFail, so that the caller ends its own wait although the payment may
        // still go through.
        if (onFail) onFail("pending");
        return;
    }
    const std::string code = engine::PurchaseFailureName(answer.failure);
    Log::Warning("TryBuyProduct: " + purchaseId + " failed: " + code);
    // A cancel is the player's own; every other failure is told.
    if (answer.failure != engine::PurchaseFailureReason::UserCancelled)
        if (PopupManager* popups = Popups()) popups->AlertBuyFail(code);
    LogCashBuy(purchaseId, "fail");
    if (onFail) onFail(code);
}

// The one way in which a paid transaction becomes a reward. The rules grant each transaction id
// once, and the result is true only for a new grant; callers open the reward popup on that, so a
// transaction delivered twice is shown once.
bool ShopManager::GrantDelivered(const engine::StoreTransaction& tx, RewardBoxData* granted) {
    // The store may name a sale id: the ledger keeps the game's product.
    std::string productId = tx.productId;
    // If the store does not know the id, it is taken as the product's own ID and the rules decide
    // whether it can be granted.
    if (const engine::StoreProduct* sold = engine::PurchaseStore::Instance().FindProduct(tx.productId))
        productId = sold->productId;
    const RuleResult done = rules::GrantPaidPurchase(tx.transactionId, productId, granted);
    if (done) {
        AnalyticsManager::LogEvent("c_shop_buy", {EventParam("id", productId)});
    }
    // Told only once the grant is saved; one granted before is told again (the store asked again).
    if (done || done.refusal == Refusal::alreadyClaimed) {
        // The store is told before the ledger is marked. If the run ends between the two, the
        // entry is still unmarked and ReplayLedger tells the store again, which is harmless
        // compared with never telling it. After any other refusal neither happens, so the payment
        // stays open and can be granted later.
        engine::PurchaseStore::Instance().FinishTransaction(tx.transactionId);
        rules::MarkPurchaseFinished(tx.transactionId);
    }
    return done.Done();
}

void ShopManager::StartStore() {
    if (storeStarted_) return;
    storeStarted_ = true;
    engine::PurchaseStore& store = engine::PurchaseStore::Instance();
    engine::Ref<ShopManager> self(this);
    store.set_onDelivered([self](const engine::StoreTransaction& tx) {
        if (!self) return;
        RewardBoxData reward;
        if (self->GrantDelivered(tx, &reward)) RewardPopup::Open(reward);
    });
    store.Initialize([self](bool ready) {
        if (!ready) Log::Warning("ShopManager: the store is not ready; real-money products cannot be bought");
        if (!self) return;
        self->ReplayLedger();
        // What the player owns in the store comes back to a save that lacks it (a save begun anew).
        if (ready) self->Restore();
    });
}

// Completes what an earlier run left half done. The grants come first: GrantDelivered also marks
// them as finished, so the second loop is left with entries granted earlier.
void ShopManager::ReplayLedger() {
    engine::PurchaseStore& store = engine::PurchaseStore::Instance();
    // Paid but never granted (the run ended between the payment and the grant): granted now.
    for (const auto& entry : rules::PurchasesToGrant()) {
        RewardBoxData reward;
        if (GrantDelivered({entry->transactionId, entry->productId, engine::StoreTransactionState::paid},
                           &reward))
            RewardPopup::Open(reward);
    }
    // Granted but the store never told: told now.
    for (const auto& entry : rules::PurchasesToFinish()) {
        store.FinishTransaction(entry->transactionId);
        rules::MarkPurchaseFinished(entry->transactionId);
    }
}

void ShopManager::Restore() {
    engine::Ref<ShopManager> self(this);
    engine::PurchaseStore::Instance().Restore([self](const std::vector<engine::StoreTransaction>& owned) {
        if (!self) return;
        for (const auto& tx : owned) {
            if (rules::FindPurchase(tx.transactionId)) continue;
            // The store may name a sale id: the ledger keeps the game's product.
            std::string productId = tx.productId;
            if (const engine::StoreProduct* sold = engine::PurchaseStore::Instance().FindProduct(tx.productId))
                productId = sold->productId;
            Log::Info("ShopManager: restoring " + productId + " (" + tx.transactionId + ")");
            RewardBoxData reward;
            const RuleResult done = rules::RestorePurchase(tx.transactionId, productId, &reward);
            // Not a new sale: no purchase event.
            if (done || done.refusal == Refusal::alreadyClaimed) {
                engine::PurchaseStore::Instance().FinishTransaction(tx.transactionId);
                rules::MarkPurchaseFinished(tx.transactionId);
            }
            if (done) RewardPopup::Open(reward);
        }
    });
}

void ShopManager::BuyDecoPackage() {
    const ShopProductData* row = GameData::FindShopProduct(GameData::DecoPackage);
    if (!row) {
        Log::Error("BuyDecoPackage: no product " + GameData::DecoPackage);
        return;
    }
    // No success callback is needed, because AfterGrant opens the reward popup itself. Of the
    // failures only the limit is shown here: those answered by the store have been shown by
    // OnStoreAnswer, and a second alert would repeat them.
    TryBuyProduct(*row, nullptr, [](const std::string& code) {
        if (code == LimitReached)
            if (PopupManager* popups = Popups()) popups->AlertBuyFail(code);
    });
}

void ShopManager::BuyDecoResource(DecoResource resource) {
    PopupManager* popups = Popups();
    if (!popups) return;
    popups->Confirm(Locale::Get("ui.popup.title.check"), Locale::Get("ui.popup.buyconfirm"),
                    Locale::Get("ui.btn.yes"), Locale::Get("ui.btn.no"), [resource] {
                        PopupManager* p = Popups();
                        if (!Wallet::HaveGem(200)) {
                            if (p) p->AlertError("no_resource");
                            return;
                        }
                        const std::string key = "shop_" + Enums::Name(resource) + "_1000";
                        Log::Warning("shop_{resource}_1000: " + key);
                        RewardBoxData reward;
                        if (rules::BuyWithGems(key, 200, &reward)) RewardPopup::Open(reward);
                    });
}

// ---- boxes ---------------------------------------------------------------------------------------

void ShopManager::PaidGacha(const ShopProductData& data, int gachaCount, bool isDiscount, bool isDailyGacha,
                            bool isDailyCostumeGacha) {
    const SaveData* save = PlayData::Data();
    if (!save) return;
    // While the main quest "freeLuckyBox" runs, its single lucky box is free (the daily flags stay).
    if (save->mainQuest && save->mainQuest->questId == "freeLuckyBox" &&
        save->mainQuest->questPhase == QuestPhase::Started && gachaCount == 1 &&
        data.ID == rules::RareLuckyBox) {
        // Goes through the draw without a price, so neither gems nor the daily draw are used up.
        Gacha(data, 1);
        return;
    }
    rules::BoxDraw draw;
    draw.count = gachaCount;
    // Worked out once and kept in the draw, so the check and the payment use the same amount.
    // Either kind of daily draw passes the same flag to the cost; which one is used up is set
    // separately below.
    draw.gemCost =
        rules::BoxDrawCost(data.price, gachaCount, isDiscount, isDailyGacha || isDailyCostumeGacha);
    draw.gemReason = "In app purchase: " + data.ID;
    draw.useDailyDraw = isDailyGacha;
    draw.useDailyCostumeDraw = isDailyCostumeGacha;
    const RuleResult check = rules::CanDrawBox(data, draw);
    if (!check) {
        if (PopupManager* popups = Popups())
            popups->AlertError(check.refusal == Refusal::notEnoughGems ? "no_gem" : NoReward);
        return;
    }
    // Told only after the check, so a refused draw does not start the listener's sequence. The
    // matching onGachaFinished comes from the reward popup in ShowDrawRewards.
    if (onGachaStarted) onGachaStarted();
    std::vector<RewardBoxData> rewards;
    // Pays and draws together, and fills rewards only for a draw that went through.
    if (!rules::DrawBox(data, draw, &rewards)) return;
    QuestEvents::Raise(&QuestEvents::onOpenLuckyBox);
    ShowDrawRewards(rewards);
}

// Draws without payment: no cost, ticket or daily draw is set, so the defaults of BoxDraw apply.
// Whether the draw may be free is for the caller to decide.
void ShopManager::Gacha(const ShopProductData& data, int count) {
    rules::BoxDraw draw;
    draw.count = count;
    if (!rules::CanDrawBox(data, draw)) {
        if (PopupManager* popups = Popups()) popups->AlertError(NoReward);
        return;
    }
    if (onGachaStarted) onGachaStarted();
    std::vector<RewardBoxData> rewards;
    if (!rules::DrawBox(data, draw, &rewards)) return;
    QuestEvents::Raise(&QuestEvents::onOpenLuckyBox);
    ShowDrawRewards(rewards);
}

// Shows the results of one draw in a single popup and reports onGachaFinished from that popup's
// callback, provided the shop still exists by then.
void ShopManager::ShowDrawRewards(const std::vector<RewardBoxData>& rewards) {
    std::vector<std::optional<RewardBoxData>> shown(rewards.begin(), rewards.end());
    engine::Ref<ShopManager> self(this);
    RewardPopup::Open(shown, [self] {
        if (self && self->onGachaFinished) self->onGachaFinished();
    });
}

// Gives the moment, in ticks, at which the next free draw opens. It counts from the server's time,
// so changing the device clock does not shorten the wait: a draw at 10:00 opens the next at 11:00,
// or after 20 seconds in a development build.
int64_t ShopManager::FreeGachaCooldownFinish() {
    const engine::DateTime now = PlayData::ServerUtcNow();
    const engine::DateTime finish =
        engine::Application::isDevelopmentBuild() ? now.AddSeconds(20) : now.AddHours(1);
    Log::Warning("!!!SetFreeGachaCooldown: " + engine::FormatDateTime(now) +
                 ", cooldownFinishDate: " + engine::FormatDateTime(finish));
    return finish.ticks;
}

void ShopManager::FreeGacha(const ShopProductData& data, std::function<void()> onGacha) {
    if (!GameManager::IsNetworkAvailable()) {
        if (PopupManager* popups = Popups()) popups->AlertError("required_connection");
        return;
    }
    if (Wallet::HaveAdTicket(1))
        FreeGachaByTicket(data, std::move(onGacha));
    else
        FreeGachaByAd(data, std::move(onGacha), nullptr);
}

void ShopManager::FreeGachaByTicket(const ShopProductData& data, std::function<void()> onGacha) {
    rules::BoxDraw draw;
    // The ticket and the cooldown are part of the draw itself, so they are settled together with
    // the box and not before it.
    draw.spendAdTicket = true;
    draw.freeCooldownFinish = FreeGachaCooldownFinish();
    // Checked before the ticket is spent: a box that cannot be drawn costs nothing.
    if (!rules::CanDrawBox(data, draw)) {
        if (PopupManager* popups = Popups()) popups->AlertError(NoReward);
        return;
    }
    if (onGachaStarted) onGachaStarted();
    std::vector<RewardBoxData> rewards;
    if (!rules::DrawBox(data, draw, &rewards)) return;
    // Raised here because no ad runs that could raise it. The ad path below leaves this event out,
    // since the ad platform counts a watched ad itself.
    QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
    QuestEvents::Raise(&QuestEvents::onFreeChuruBox);
    QuestEvents::Raise(&QuestEvents::onOpenLuckyBox);
    ShowDrawRewards(rewards);
    if (onGacha) onGacha();
}

void ShopManager::FreeGachaByAd(const ShopProductData& data, std::function<void()> onGacha,
                                std::function<void()> onWatchAdWithTicket) {
    engine::Ref<ShopManager> self(this);
    const std::string productId = data.ID;
    auto go = [self, productId, onGacha, onWatchAdWithTicket] {
        const ShopProductData* row = GameData::FindShopProduct(productId);
        // Tested when the action runs and not when the player taps, because the synchronisation
        // may change what the clock says about the cooldown.
        if (self && row && PlayData::CanGetFreeReward())
            self->DoFreeGachaByAd(*row, onGacha, onWatchAdWithTicket);
    };
    // The network manager may hold the action back until the clock is synchronised; without a
    // manager it runs directly.
    if (NetworkManager* network = NetworkManager::Instance())
        network->SyncAction(go);
    else
        go();
}

// Shows the ad and draws the box from its reward callback. The box is checked beforehand with a
// default draw, as the cooldown is not known until the ad has been watched.
void ShopManager::DoFreeGachaByAd(const ShopProductData& data, std::function<void()> onGacha,
                                  std::function<void()> onWatchAdWithTicket) {
    // Checked before the ad: an ad watched for a box that cannot be drawn would be wasted.
    if (!rules::CanDrawBox(data, rules::BoxDraw{})) {
        if (PopupManager* popups = Popups()) popups->AlertError(NoReward);
        return;
    }
    // Covers the screen while the ad is on its way. Both callbacks below have to close it, or it
    // would stay.
    if (PopupManager* popups = Popups()) popups->ShowWaitingPopup(false);
    engine::Ref<ShopManager> self(this);
    const std::string productId = data.ID;
    ShopAdsPort::Get().ShowRewardedAd(
        "freechuru",
        [self, productId, onGacha, onWatchAdWithTicket] {
            if (PopupManager* popups = Popups()) popups->HideWaitingPopup();
            const ShopProductData* row = GameData::FindShopProduct(productId);
            if (!self || !row) return;
            rules::BoxDraw draw;
            // Taken when the reward arrives, so the hour is counted from the end of the ad and not
            // from the tap. An ad that fails sets no cooldown and the player can try again.
            draw.freeCooldownFinish = FreeGachaCooldownFinish();
            if (self->onGachaStarted) self->onGachaStarted();
            std::vector<RewardBoxData> rewards;
            if (!rules::DrawBox(*row, draw, &rewards)) return;
            QuestEvents::Raise(&QuestEvents::onOpenLuckyBox);
            self->ShowDrawRewards(rewards);
            QuestEvents::Raise(&QuestEvents::onFreeChuruBox);
            if (onGacha) onGacha();
            // Set only by a caller whose player chose the ad while holding tickets; it runs after
            // the draw has succeeded, so a failed draw does not count.
            if (onWatchAdWithTicket) onWatchAdWithTicket();
            AnalyticsManager::LogEvent("ad_reward", {EventParam("adType", "freechuru")});
            AnalyticsManager::LogEvent("ad_reward_freechuru");
        },
        [](const std::string& code) {
            if (PopupManager* popups = Popups()) {
                popups->HideWaitingPopup();
                popups->AlertError(code);
            }
        });
}

void ShopManager::GetMileageReward() {
    engine::Ref<ShopManager> self(this);
    auto take = [self] {
        RewardBoxData reward;
        // The rules decide whether enough mileage is there and take it together with granting the
        // reward. If they refuse, nothing opens.
        if (!rules::TakeMileageReward(&reward)) return;
        RewardPopup::Open(reward, [self] {
            // Reported as at the end of a draw, so whoever listens for finished draws refreshes
            // after a mileage reward too.
            if (self && self->onGachaFinished) self->onGachaFinished();
        });
    };
    if (NetworkManager* network = NetworkManager::Instance())
        network->SyncAction(take);
    else
        take();
}

void ShopManager::GetCostumeMileageReward() {
    engine::Ref<ShopManager> self(this);
    auto take = [self] {
        RewardBoxData reward;
        // Differs from the plain mileage reward in that the parts to choose from come through a
        // port, asked at the moment of taking and not when the button was pressed.
        if (!rules::TakeCostumeMileageReward(CostumeMileagePort::Get().MileageParts(), &reward)) return;
        RewardPopup::Open(reward, [self] {
            if (self && self->onGachaFinished) self->onGachaFinished();
        });
    };
    // As with the other mileage, the action waits for the network manager's synchronisation when
    // there is one.
    if (NetworkManager* network = NetworkManager::Instance())
        network->SyncAction(take);
    else
        take();
}
