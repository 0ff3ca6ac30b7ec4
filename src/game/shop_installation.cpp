#include "game/shop_installation.h"

#include <memory>

#include "decorations/deco_ports.h"
#include "foundation/game_data.h"
#include "platform/services/purchase_store.h"
#include "shop/shop_manager.h"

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

}  // namespace

void InstallShopLinks() {
    if (!DecoShopPort::IsInstalled()) DecoShopPort::Install(std::make_shared<GameDecoShop>());
    engine::PurchaseStore::Instance().set_shippedCatalogue("data/store_catalogue.json");
}
