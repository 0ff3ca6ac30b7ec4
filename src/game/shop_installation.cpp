#include "game/shop_installation.h"

#include <memory>

#include "decorations/deco_ports.h"
#include "foundation/costume_catalogue_port.h"
#include "foundation/game_data.h"
#include "game/ads_installation.h"
#include "platform/services/purchase_store.h"
#include "shop/shop_manager.h"
#include "shop/shop_ports.h"

namespace {

ShopManager* Shop() {
    return ShopManager::HasInstance() ? ShopManager::Instance() : nullptr;
}

struct GameDecoShop final : DecoShop {
    void BuyDecoPackage() override {
        if (ShopManager* shop = Shop()) shop->BuyDecoPackage();
    }
    void UpdatePriceText(const std::string& productId, engine::Text* text, int mul) override {
        const ShopProductData* row = GameData::FindShopProduct(productId);
        ShopManager* shop = Shop();
        if (row && shop) shop->UpdatePriceText(*row, text, mul);
    }
};

// The free box's ad is a rewarded ad like the marina's: watched, it opens the box; refused or
// skipped, the box stays shut with the ad layer's code.
struct GameShopAds final : ShopAds {
    void ShowRewardedAd(const std::string&, std::function<void()> onSuccess,
                        std::function<void(const std::string& code)> onError) override {
        ShowGameRewardedAd(std::move(onSuccess), std::move(onError));
    }
};

// The costume box's mileage reward draws from the catalogue's mileage parts.
struct GameCostumeMileage final : CostumeMileage {
    std::vector<std::string> MileageParts() override { return CostumeCataloguePort::Get().MileageParts(); }
};

}  // namespace

void InstallShopLinks() {
    if (!DecoShopPort::IsInstalled()) DecoShopPort::Install(std::make_shared<GameDecoShop>());
    if (!ShopAdsPort::IsInstalled()) ShopAdsPort::Install(std::make_shared<GameShopAds>());
    if (!CostumeMileagePort::IsInstalled()) CostumeMileagePort::Install(std::make_shared<GameCostumeMileage>());
    engine::PurchaseStore::Instance().set_shippedCatalogue("data/store_catalogue.json");
}
