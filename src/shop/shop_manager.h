#pragma once
// ShopManager: the shop's scene manager. It lists the products of the shop's groups (with their
// limits and the time-limited offers), writes their price texts, sells them and opens the boxes.
//
// Every sale is a rule (rules/shop_purchase.h, rules/box_draw.h): the product's limit and reward box
// are checked before anything is paid, the charge, the purchase count and the grant are one write.
// A real-money purchase goes through the platform store (platform/services/purchase_store.h) and its
// transaction is kept in the save's purchase ledger, granted once per transaction id; the store is
// told only after the grant is saved, and what the store delivers again at a launch (or what the
// ledger holds as paid) is granted then, once.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "costumes/costume_data.h"
#include "foundation/data_rows.h"
#include "foundation/singleton.h"
#include "records/event_shop_product_info.h"

class RewardBoxData;

namespace engine {
class Text;
struct StoreTransaction;
struct PurchaseAnswer;
}  // namespace engine

class ShopManager : public Singleton<ShopManager> {
public:
    using ProductList = std::vector<const ShopProductData*>;

    std::function<void()> onGachaStarted;
    std::function<void()> onGachaFinished;
    std::string deliveryCatKey;
    std::vector<EventShopProductInfo> eventShopCostumeProductInfos;
    std::vector<EventShopProductInfo> eventShopPackageProductInfos;
    // The costumes the costume offers sell (an offer whose reward box holds no costume is left
    // out), rebuilt with the costume offers at each read.
    std::vector<EventCostumeInfo> eventCostumes;
    ProductList packageDataList;
    ProductList costumeSetDataList;
    ProductList luckyBoxDataList;
    ProductList adTicketDataList;
    ProductList goldDataList;
    ProductList gemProductDataList;
    std::map<ShopProductCategory, ProductList*> productTable;

    bool IsInitialized() const { return isInitialized_; }

    void Start() override;
    void Update() override;

    // ---- the catalogue ----
    // Builds the six lists once: visible rows of the groups package to gem, those at their limit left out.
    void Init();
    static bool IsShopProductLimitReached(const ShopProductData& data);
    // The costume and package lists brought in line with the server's offers and the player's
    // suggestion offers.
    void UpdateEventProducts();
    // Whether the offer runs now. Offers run on the device's clock, not the server's, as they always
    // have: a player who sets the device's date can see an offer early.
    static bool IsProductOnEvent(const EventShopProductInfo* eventProduct);
    // The server's costume offers as a read hands them over: the list replaced and eventCostumes
    // rebuilt from it.
    void SetEventCostumeProducts(const std::vector<EventShopProductInfo>& offers);
    // The first costume offer that sells the part, or none (the costume book marks it on sale).
    const EventCostumeInfo* IsEventCostume(const std::string& costumeKey) const;
    void AddProductToList(ProductList& list, const EventShopProductInfo& item);
    void AddProductToList(ShopProductCategory category, const std::string& prdouctId);
    void RemoveProductFromList(ProductList& list, const EventShopProductInfo& item);
    void RemoveSuggestionProductFromList(ProductList& list);
    void ForceAddProduct(const std::string& productId, ShopProductCategory category);
    // Starts the suggestion offer of the product (or starts it again, 24 hours from now) and saves.
    void AddSuggestionShopItem(const std::string& shopItemID);
    // Review mode: every suggestion offer again, starting now.
    void AddSuggestionShopItemForReview();
    // The store's purchase id of a real-money product: the server offer's "p" when the store knows it
    // and it sells this product, else the product's ID (an offer naming another product is refused,
    // logged).
    std::string PurchaseIdOf(const ShopProductData& data) const;
    // The price of data times mul: the store's text for a real-money product (mul 1), its price times
    // mul as a plain number (other mul), "???" when the store does not know it; gems or gold as a number.
    std::string PriceText(const ShopProductData& data, int mul) const;
    void UpdatePriceText(const ShopProductData& data, engine::Text* text, int mul) const;

    // ---- buying ----
    // A product paid in gems, gold, treats or an ad (the caller took the ticket or showed the ad):
    // onFail with "limit_reached", "no_reward", "no_gem" or "no_gold" when it cannot be sold, nothing
    // charged. A real-money product is bought through TryBuyProduct instead.
    void OnBuyProduct(const ShopProductData& data,
                      std::function<void(const RewardBoxData&)> onSuccess = nullptr,
                      std::function<void(const std::string&)> onFail = nullptr);
    // The same for an ad product paid with one ad ticket, spent in the grant's write.
    void OnBuyProductWithAdTicket(const ShopProductData& data,
                                  std::function<void(const RewardBoxData&)> onSuccess = nullptr,
                                  std::function<void(const std::string&)> onFail = nullptr);
    // A real-money purchase of the product through the store, checked first (limit, reward box); on
    // success the grant, its ledger entry, the cloud copy and the reward window, then onSuccess.
    // onFail with the refusal's code or the store's failure name.
    void TryBuyProduct(const ShopProductData& data,
                       std::function<void(const RewardBoxData&)> onSuccess = nullptr,
                       std::function<void(const std::string&)> onFail = nullptr);
    void BuyDecoPackage();
    // Asks, then sells the resource's pack of 1000 for 200 gems.
    void BuyDecoResource(DecoResource resource);

    // ---- boxes ----
    void PaidGacha(const ShopProductData& data, int gachaCount, bool isDiscount, bool isDailyGacha,
                   bool isDailyCostumeGacha);
    // Draws count times without payment.
    void Gacha(const ShopProductData& data, int count);
    void FreeGacha(const ShopProductData& data, std::function<void()> onGacha);
    void FreeGachaByAd(const ShopProductData& data, std::function<void()> onGacha,
                       std::function<void()> onWatchAdWithTicket = nullptr);
    void DoFreeGachaByAd(const ShopProductData& data, std::function<void()> onGacha,
                         std::function<void()> onWatchAdWithTicket);
    void FreeGachaByTicket(const ShopProductData& data, std::function<void()> onGacha);
    // The finish ticks of the free box's cooldown started now (1 hour; 20 s in development builds).
    static int64_t FreeGachaCooldownFinish();
    // The mileage rewards, after a clock sync.
    void GetMileageReward();
    void GetCostumeMileageReward();

    // ---- the store ----
    // Starts the store: its deliveries are granted, and the ledger's paid and granted entries are
    // brought to an end. Runs once the save is loaded.
    void StartStore();
    bool IsStoreStarted() const { return storeStarted_; }
    // Lists the non-consumable products the store says are bought and grants those the ledger lacks
    // (once: a save that already counts one from before its transaction was kept gets nothing
    // twice). Runs at every start once the store is ready.
    void Restore();

    static constexpr const char* LimitReached = "limit_reached";
    static constexpr const char* NoReward = "no_reward";

private:
    bool BuyChecked(const ShopProductData& data, const std::function<void(const std::string&)>& onFail);
    void AfterGrant(const ShopProductData& data, const RewardBoxData& reward,
                    const std::function<void(const RewardBoxData&)>& onSuccess);
    void OnStoreAnswer(const ShopProductData& data, const std::string& purchaseId,
                       const engine::PurchaseAnswer& answer,
                       const std::function<void(const RewardBoxData&)>& onSuccess,
                       const std::function<void(const std::string&)>& onFail);
    // A paid transaction: granted once, then the store told. True when it was granted now.
    bool GrantDelivered(const engine::StoreTransaction& tx, RewardBoxData* granted);
    void ReplayLedger();
    void ShowDrawRewards(const std::vector<RewardBoxData>& rewards);

    bool isInitialized_ = false;
    bool storeStarted_ = false;
};
