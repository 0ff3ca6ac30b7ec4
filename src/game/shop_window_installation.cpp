#include "game/shop_window_installation.h"

#include <memory>

#include "costumes/costume_book_popup.h"
#include "costumes/costume_data.h"
#include "facilities/facility_unlock_popup.h"
#include "facilities/mini_upgrade_button.h"
#include "foundation/game_data.h"
#include "hud/main_ui.h"
#include "platform/services/purchase_store.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "quests/notice_manager.h"
#include "quests/season_event_manager.h"
#include "shop/iap_suggestion_popup.h"
#include "shop/shop_manager.h"
#include "shop/shop_box_popups.h"
#include "shop/shop_popup.h"
#include "shop/shop_ports.h"

namespace {

ShopManager* Shop() {
    return ShopManager::HasInstance() ? ShopManager::Instance() : nullptr;
}

struct GameShopWindowState final : ShopWindowState {
    bool IsShopPopupOpen() override { return ShopPopup::IsShopPopupOpen(); }
};

// The offers after the tubelent's and the first ship's unlock windows.
struct GameSuggestionShop final : SuggestionShop {
    bool IsShopProductLimitReached(const std::string& productId) override {
        const ShopProductData* row = GameData::FindShopProduct(productId);
        // A product the table lacks cannot be offered: it counts as sold out.
        return !row || ShopManager::IsShopProductLimitReached(*row);
    }
    void AddSuggestionShopItem(const std::string& productId) override {
        if (ShopManager* shop = Shop()) shop->AddSuggestionShopItem(productId);
    }
    void OpenSuggestionPopup(const std::string& productId) override { IAPSuggestionPopup::Open(productId, true); }
};

// The season's pass and point packs, sold through the shop's store and granted by its ledger.
struct GameSeasonShop final : SeasonShop {
    bool IsStoreReady() override { return engine::PurchaseStore::Instance().IsReady(); }
    bool CanSell(const std::string& productId) override {
        const ShopProductData* row = GameData::FindShopProduct(productId);
        return IsStoreReady() && row && !ShopManager::IsShopProductLimitReached(*row) &&
               engine::PurchaseStore::Instance().FindProduct(productId) != nullptr;
    }
    std::optional<std::string> LocalizedPrice(const std::string& productId) override {
        const engine::StoreProduct* product = engine::PurchaseStore::Instance().FindProduct(productId);
        if (!product) return std::nullopt;
        return product->priceText;
    }
    void BuyProduct(const std::string& productId, std::function<void()> onGranted,
                    std::function<void(const std::string&)> onFailed) override {
        const ShopProductData* row = GameData::FindShopProduct(productId);
        ShopManager* shop = Shop();
        if (!row || !shop) {
            if (onFailed) onFailed(ShopManager::NoReward);
            return;
        }
        shop->TryBuyProduct(
            *row,
            [onGranted](const RewardBoxData&) {
                if (onGranted) onGranted();
            },
            std::move(onFailed));
    }
};

// A banner notice's way to the shop: shown while the shop is in the game.
struct GameNoticeShop final : NoticeShop {
    bool CanOpenShop() override { return Shop() != nullptr; }
    bool IsShopPopupOpen() override { return ShopPopup::IsShopPopupOpen(); }
    void OpenShopPopup() override { ShopPopup::Open(); }
};

// The costume box window's book button: the collection's costume book on its mileage tab.
struct GameCostumeBook final : CostumeBook {
    void Open() override { CostumeBookPopup::Open(CostumeBookMode::Mileage); }
};

// The costume book's marks of parts on sale: the shop's costume offers.
struct GameEventCostumeOffers final : EventCostumeOffers {
    std::vector<EventCostumeInfo> Offers() override {
        ShopManager* shop = Shop();
        return shop ? shop->eventCostumes : std::vector<EventCostumeInfo>{};
    }
};

// The main screen's upgrade shortcut around the shop: back with the offer of the moment.
struct GameShopHud final : ShopHud {
    void ShowMiniUpgradeButton(bool visible) override {
        MainUI* hud = MainUI::HasInstance() ? MainUI::Instance() : nullptr;
        if (!hud) return;
        hud->ShowMiniUpgradeButton(visible);
        if (!visible || !hud->miniUpgradeButton || !Progress::IsTutorialCompleteAll()) return;
        if (auto* mini = hud->miniUpgradeButton->GetComponent<MiniUpgradeButton>()) mini->Init();
    }
};

}  // namespace

void InstallShopWindowLinks() {
    ShopPopup::RegisterTemplates();
    if (!ShopWindowStatePort::IsInstalled()) ShopWindowStatePort::Install(std::make_shared<GameShopWindowState>());
    if (!SuggestionShopPort::IsInstalled()) SuggestionShopPort::Install(std::make_shared<GameSuggestionShop>());
    if (!SeasonShopPort::IsInstalled()) SeasonShopPort::Install(std::make_shared<GameSeasonShop>());
    if (!NoticeShopPort::IsInstalled()) NoticeShopPort::Install(std::make_shared<GameNoticeShop>());
    if (!CostumeBookPort::IsInstalled()) CostumeBookPort::Install(std::make_shared<GameCostumeBook>());
    if (!ShopHudPort::IsInstalled()) ShopHudPort::Install(std::make_shared<GameShopHud>());
    if (!EventCostumeOffersPort::IsInstalled())
        EventCostumeOffersPort::Install(std::make_shared<GameEventCostumeOffers>());
}
