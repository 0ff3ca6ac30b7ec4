#include "shop/shop_popup.h"

#include <algorithm>

#include "costumes/costume_data.h"
#include "facilities/facility_manager.h"
#include "foundation/analytics_manager.h"
#include "foundation/enums.h"
#include "foundation/game_data.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "foundation/touch_block.h"
#include "foundation/ui_calls.h"
#include "foundation/ui_style.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/core/static_state.h"
#include "platform/services/purchase_store.h"
#include "platform/ui/ui.h"
#include "player/db_manager.h"
#include "player/network_manager.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "player/wallet.h"
#include "quests/quest_ports.h"
#include "quests/season_event_manager.h"
#include "rules/box_draw.h"
#include "rules/shop_purchase.h"
#include "shop/ad_confirm_popup.h"
#include "shop/iap_suggestion_popup.h"
#include "shop/price_button.h"
#include "shop/shop_box_popups.h"
#include "shop/shop_manager.h"
#include "shop/shop_package_popup.h"
#include "shop/shop_ports.h"
#include "shop/shop_window_templates.h"
#include "world/game_manager.h"

using namespace engine;
using ui_calls::OnClick;
using ui_calls::SetShown;

namespace {

struct Windows {
    Ref<ShopPopup> shop;
};
EngineStatic<Windows> windows;

ShopManager* Shop() {
    return ShopManager::HasInstance() ? ShopManager::Instance() : nullptr;
}

PopupManager* Popups() {
    return PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
}

// After a clock sync (at once without a network manager in the scene).
void Synced(std::function<void()> action) {
    if (NetworkManager* network = NetworkManager::Instance())
        network->SyncAction(std::move(action));
    else
        action();
}

bool ShopTutorialRuns() {
    return QuestTutorialPort::Get().CurrentMiniTutorial() == MiniTutorial::Shop;
}

bool DailyAllClearCompleted() {
    const SaveData* save = PlayData::Data();
    return save && save->dailyAllQuest && save->dailyAllQuest->questPhase == QuestPhase::Completed;
}

void SetIcon(const Ref<Image>& image, const std::string& key) {
    if (image) image->set_sprite(UIStyle::Icon(key));
}

}  // namespace

// ---- rows ---------------------------------------------------------------------------------------

void ShopProductItem::FillProduct() {
    if (!Data) return;
    rewardData = RewardBoxData::Find(Data->ID).value_or(RewardBoxData());
    if (productTitleText) productTitleText->set_text(Locale::Get("shopItem." + Data->ID));
    SetIcon(productThumbnail, "Shop." + Data->ID);
    if (priceButton) {
        ShowProductPrice(priceButton.get(), *Data);
    } else if (priceText) {
        if (priceImage) SetIcon(priceImage, "Price." + Enums::Name(Data->currency));
        if (ShopManager* shop = Shop()) shop->UpdatePriceText(*Data, priceText.get(), 1);
    }
}

void ShopProductItem::OnInit() {
    FillProduct();
}

// ---- the box row ----

void ShopLuckyBoxItem::OnInit() {
    FillProduct();
    if (Data) {
        // The names the shop's tutorial and guides point at.
        const std::string name = Data->ID == "free_lucky_box"      ? "luckyBoxItem"
                                 : Data->ID == rules::RareLuckyBox ? "luckyBoxItem (1)"
                                                                   : "luckyBoxItem (2)";
        gameObject()->set_name(name);
    }
    Refresh();
}

void ShopLuckyBoxItem::Highlight(bool enabled) {
    SetShown(highlight, enabled);
}

void ShopLuckyBoxItem::Refresh() {
    if (!Data) return;
    OnClick(openBoxPopupButton, nullptr);
    SetShown(cooldown, false);
    SetShown(freeGacha, false);
    const std::string id = Data->ID;
    // The free box shows its own state in the button; the others their price.
    const bool freeBox = id == "free_lucky_box";
    if (priceButton) {
        if (freeBox) {
            priceButton->ShowText(false);
            priceButton->ShowIcon(false);
        } else {
            ShowProductPrice(priceButton.get(), *Data);
        }
    } else {
        if (priceText) priceText->gameObject()->SetActive(!freeBox);
        if (priceImage) priceImage->gameObject()->SetActive(!freeBox);
    }
    if (freeBox) {
        if (PlayData::CanGetFreeReward())
            InitFreeGacha();
        else
            StartCooldown();
        return;
    }
    auto open = [id] {
        if (id == rules::RareLuckyBox)
            ShopLuckyBoxPopup::Open();
        else
            ShopCostumeBoxPopup::Open();
        TouchBlock::PreventTouchUntil(10);
    };
    if (ShopTutorialRuns()) {
        // The tutorial leads to the lucky box alone; the other rows wait.
        if (id == rules::RareLuckyBox) OnClick(openBoxPopupButton, open);
        return;
    }
    if (id == rules::RareLuckyBox || id == "costume_box_01")
        OnClick(openBoxPopupButton, open);
    else
        Log::Error("cannot find ShopProduct Data ID: " + id);
}

void ShopLuckyBoxItem::InitFreeGacha() {
    SetShown(freeGacha, true);
    SetShown(cooldown, false);
    if (freeGachaText) freeGachaText->set_text(Locale::Get("ui.btn.free"));
    Ref<ShopLuckyBoxItem> self(this);
    const std::string id = Data ? Data->ID : std::string();
    OnClick(openBoxPopupButton, [self, id] {
        const ShopProductData* row = GameData::FindShopProduct(id);
        ShopManager* shop = Shop();
        if (!row || !shop) return;
        auto done = [self] {
            if (!self) return;
            self->StartCooldown();
            self->Refresh();
        };
        if (!GameManager::IsNetworkAvailable()) {
            if (PopupManager* popups = Popups()) popups->AlertError("required_connection");
            return;
        }
        if (Wallet::HaveAdTicket(1)) {
            Ref<ShopManager> manager(shop);
            AdConfirmPopup::Open(
                "ui.AdConfirmPopup.title", "ui.AdConfirmPopup.churu",
                [manager, id, done] {
                    const ShopProductData* r = GameData::FindShopProduct(id);
                    if (manager && r) manager->FreeGacha(*r, done);
                },
                [manager, id, done] {
                    const ShopProductData* r = GameData::FindShopProduct(id);
                    if (manager && r)
                        manager->FreeGachaByAd(*r, done,
                                               [] { AnalyticsManager::LogEvent("watch_ad_have_ticket"); });
                });
        } else {
            shop->FreeGachaByAd(*row, done);
        }
    });
}

void ShopLuckyBoxItem::StartCooldown() {
    SetShown(freeGacha, false);
    SetShown(cooldown, true);
    if (!cooldownTimer) return;
    Ref<ShopLuckyBoxItem> self(this);
    cooldownTimer->onTimeout = [self] {
        if (!self) return;
        SetShown(self->cooldown, false);
        self->InitFreeGacha();
    };
    cooldownTimer->SetTimer("free_lucky_box");
}

// ---- the costume row ----

void ShopCostumeItem::OnInit() {
    FillProduct();
    if (!Data) return;
    if (descText) descText->set_text(Locale::Get("shopItem." + Data->ID + ".description"));
    if (GameObject* holder = rewardListItemTemplate.get()) {
        ClearShopRewardCells(holder);
        const CostumeData* costumes = CostumeData::Instance();
        for (const auto& [key, count] : rewardData.CostumeItems()) {
            RewardItem* item = BuildShopRewardCell(holder, 110);
            item->SetRewardThumbnail("Costume." + key);
            const CostumePartData* part = costumes ? costumes->Find(key) : nullptr;
            item->SetGradeThumbnail(part ? part->costumeGrade : Grade::Normal);
            item->SetAmountText("");
            item->gameObject()->SetActive(true);
        }
    }
    SetShown(limitedTimeBanner, false);
    SetShown(lookAroundGO, true);
    ShopManager* shop = Shop();
    if (!shop) return;
    const auto& offers = shop->eventShopCostumeProductInfos;
    const auto offer = std::find_if(offers.begin(), offers.end(),
                                    [this](const EventShopProductInfo& o) { return o.id == Data->ID; });
    if (offer == offers.end()) return;
    shop->UpdatePriceText(*Data, priceText.get(), 1);
    const auto end = ParseDateTime(offer->end);
    if (!end) return;  // no banner, no countdown
    PlayData::SetCooldown(Data->ID, end->ticks);
    SetShown(limitedTimeBanner, true);
    SetShown(lookAroundGO, false);
    if (!eventTimer) return;
    Ref<ShopCostumeItem> self(this);
    eventTimer->onTimeout = [self] {
        if (!self) return;
        Transform* parent = self->transform()->parent();
        self->gameObject()->SetActive(false);
        if (auto* rect = parent ? dynamic_cast<RectTransform*>(parent) : nullptr)
            LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    };
    eventTimer->SetTimer(Data->ID);
}

// ---- the package row ----

std::string ShopPackageItem::GetImageKey(const std::string& key) {
    if (key == "gem") return "Price.Gem";
    if (key == "gold") return "Price.Gold";
    if (key == "adTicket") return "Resource.adTicket";
    // The counted amounts have their resource pictures.
    if (key == "churu" || key == "catnip" || key == "sandGlass" || key == "seasonEventPoint")
        return "Resource." + key;
    if (key == "goldSecond") return "Price.Gold";
    if (const InvenItemInfo* item = GameData::FindItem(key))
        return item->category == InvenItemCategory::CatItem ? "CatItem." + key : "Etc.dummy";
    return "Costume." + key;
}

void ShopPackageItem::SetCooldown(int64_t expiryTicks) {
    if (!Data) return;
    PlayData::SetCooldown(Data->ID, expiryTicks);
    if (!eventTimer) return;
    Ref<ShopPackageItem> self(this);
    eventTimer->onTimeout = [self] {
        if (!self) return;
        if (self->eventTimer) self->eventTimer->onTimeout = nullptr;
        Transform* parent = self->transform()->parent();
        self->gameObject()->SetActive(false);
        if (auto* rect = parent ? dynamic_cast<RectTransform*>(parent) : nullptr)
            LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    };
    eventTimer->SetTimer(Data->ID);
}

void ShopPackageItem::OnInit() {
    FillProduct();
    if (!Data) return;
    const std::string& id = Data->ID;
    const bool isSuggestion = id.find("suggestion") != std::string::npos;
    std::shared_ptr<SuggestionShopData> offer;
    if (isSuggestion)
        if (const SaveData* save = PlayData::Data())
            for (const auto& s : save->suggestionShopData)
                if (s && s->id == id) offer = s;
    // Texts.
    std::string desc, cat;
    if (id == "taste_package_new") {
        desc = Locale::Get("shopItem." + id + ".description");
        cat = Locale::Get("costume.strawberry");
    } else if (isSuggestion) {
        desc = IAPSuggestionPopup::GetSuggestionItemDesc(id);
        if (rewardData.CostumeItems().size() == 0) {
            const auto& items = rewardData.InvenItems();
            const std::string first = items.size() > 0 ? items.begin()->first : std::string();
            cat = first.empty() ? std::string() : CatData(ShopPackagePopup::CatKeyOfFavorite(first)).Name();
        } else {
            cat = Locale::Get("costume." + rewardData.CostumeItems().begin()->first);
        }
    } else {
        desc = Locale::Get("shopItem." + id + ".description");
        cat = Locale::Get("shopItem." + id + ".catname");
    }
    if (descText) descText->set_text(desc);
    if (catname) catname->set_text(cat);
    // The contents as small icons.
    if (GameObject* holder = rewardListItemTemplate.get()) {
        ClearShopRewardCells(holder);
        for (const auto& [key, count] : rewardData.AllItems()) {
            if (count <= 0) continue;
            RewardItem* item = BuildShopRewardCell(holder, 110);
            item->SetRewardThumbnail(GetImageKey(key));
            if (item->gradeThumbnail) item->gradeThumbnail->gameObject()->SetActive(false);
            item->SetAmountText(key == "gold" ? Numbers::NumberFormat(count) : Format("x{0}", count));
            item->gameObject()->SetActive(true);
        }
    }
    // Value badge.
    if (isSuggestion) {
        SetShown(valueBadge, true);
        SetShown(discoundBadge, true);
        if (valueText) valueText->set_text(Format("{0}x", Data->valueDisplay));
    } else {
        SetShown(valueBadge, Data->valueDisplay != 0);
        if (valueText) valueText->set_text(Format("{0}x", Data->valueDisplay));
    }
    // Time limit.
    if (isSuggestion && offer) {
        SetCooldown(offer->endDate().ticks);
        SetShown(limitedTimeBanner, true);
        return;
    }
    std::optional<DateTime> end;
    if (ShopManager* shop = Shop())
        for (const auto& o : shop->eventShopPackageProductInfos)
            if (o.id == id) end = ParseDateTime(o.end);
    if (end) {
        SetCooldown(end->ticks);
        SetShown(limitedTimeBanner, true);
    } else {
        SetShown(limitedTimeBanner, false);
    }
}

// ---- the window ---------------------------------------------------------------------------------

ShopPopup* ShopPopup::Current() {
    ShopPopup* window = windows->shop.get();
    return window && !window->IsClosing() ? window : nullptr;
}

namespace {

// Opens the window when the shop's reads have answered (at once while the shop's tutorial runs).
void OpenShopWindowNow() {
    PopupManager* popups = Popups();
    if (!popups || ShopPopup::Current()) return;
    DBManager* db = DBManager::Instance();
    if (!ShopTutorialRuns() && db && !db->IsReadyToOpenShop()) {
        popups->Alert(Locale::Get("ui.btn.ok"), Locale::Get("ui.popup.getting_shop_info"));
        // Asked again for what has not answered.
        if (!db->eventCostumeInfoUpdated) db->GetEventCostumeInfo();
        if (!db->eventPackageInfoUpdated) db->GetEventPackageInfo();
        if (!db->seasonInfoUpdated) db->GetSeasonInfo();
        return;
    }
    HudPort::Get().ShowUI(false, 0, false, false);
    ShopPopup::RegisterTemplates();
    if (auto* window = popups->CreatePopupAs<ShopPopup>(ShopPopup::TemplatePath)) window->Show();
}

}  // namespace

ShopPopup* ShopPopup::Open() {
    if (!Popups()) return nullptr;
    if (ShopPopup* open = Current()) return open;
    if (ShopTutorialRuns())
        OpenShopWindowNow();
    else
        Synced([] { OpenShopWindowNow(); });
    return Current();
}

void ShopPopup::OnCreated() {
    Popup::OnCreated();
    windows->shop = Ref<ShopPopup>(this);
}

void ShopPopup::OnShow() {
    ShopManager* shop = Shop();
    if (shop && !shop->IsInitialized()) shop->Init();
    onClose.Add([] {
        ShopHudPort::Get().ShowMiniUpgradeButton(true);
        HudPort::Get().ShowUI(true, 0, false, false);
    });
    if (titleText) titleText->set_text(Locale::Get("ui.hud.shop"));
    Init();
    if (shopPopupScrollRect && shopPopupScrollRect->content)
        shopPopupScrollRectContentTransform = shopPopupScrollRect->content;
}

std::vector<ShopProductList*> ShopPopup::Lists() const {
    return {packageProductList.get(), costumeProductList.get(), luckyBoxProductList.get(),
            adTicketProductList.get(), goldProductList.get(),    gemProductList.get()};
}

void ShopPopup::Init() {
    if (GameManager::IsNetworkAvailable() && !engine::PurchaseStore::Instance().IsReady())
        engine::PurchaseStore::Instance().Initialize();  // its answer is the shop manager's
    // The upgrade shortcut goes as the shop opens (not at the next change of gold).
    ShopHudPort::Get().ShowMiniUpgradeButton(false);
    UpdateSeasonEventUI();
    UpdateDecoShopUI();
    RouteClicks(tutorialMode_);
    ShopManager* shop = Shop();
    if (!shop) return;
    // Review mode is a remote switch for the store's reviewers; it never runs on the desktop.
    if (GameManager::Is_iOS_Review()) shop->AddSuggestionShopItemForReview();
    shop->UpdateEventProducts();
    if (GameManager::Is_iOS_Review()) shop->ForceAddProduct("costume_21_cupid", ShopProductCategory::costume);
    ShowPackageSection();
    if (costumeProductList) costumeProductList->ShowList(shop->costumeSetDataList);
    if (luckyBoxProductList) luckyBoxProductList->ShowList(shop->luckyBoxDataList);
    if (adTicketProductList) adTicketProductList->ShowList(shop->adTicketDataList);
    if (goldProductList) goldProductList->ShowList(shop->goldDataList);
    if (gemProductList) gemProductList->ShowList(shop->gemProductDataList);
    if (luckyBoxProductList)
        shopRandomBox = LuckyBoxRow(rules::RareLuckyBox);
    UpdateDailyGachaHighlight();
}

void ShopPopup::ShowPackageSection() {
    ShopManager* shop = Shop();
    const bool any = shop && !shop->packageDataList.empty();
    for (const auto& go : specialPackageGroup) SetShown(go, any);
    if (packageProductList) {
        if (any)
            packageProductList->ShowList(shop->packageDataList);
        else
            packageProductList->gameObject()->SetActive(false);
    }
}

void ShopPopup::RouteClicks(bool tutorial) {
    Ref<ShopPopup> self(this);
    for (ShopProductList* list : Lists()) {
        if (!list) continue;
        list->onClickItem = [self, tutorial](ShopProductItem* item) {
            if (!self) return;
            if (tutorial)
                self->OnClickShopProductTutorial(item);
            else
                self->OnClickShopProduct(item);
        };
    }
}

void ShopPopup::SetTutorialMode(bool enabled) {
    tutorialMode_ = enabled;
    RouteClicks(enabled);
    if (!enabled) RefreshLuckyBoxUI();
}

void ShopPopup::UpdateSeasonEventUI() {
    SeasonEventManager* season = SeasonEventManager::HasInstance() ? SeasonEventManager::Instance() : nullptr;
    OnClick(seasonPassBuyButton, [] {
        Synced([] {
            if (SeasonEventManager::HasInstance())
                SeasonEventManager::Instance()->BuySeasonEventProduct(SeasonEventManager::seasonEventPass);
        });
        TouchBlock::PreventTouchUntil(10);
    });
    auto points = [](const std::string& id) {
        return [id] {
            Synced([id] {
                if (SeasonEventManager::HasInstance()) SeasonEventManager::Instance()->BuySeasonEventProduct(id);
            });
            TouchBlock::PreventTouchUntil(10);
        };
    };
    OnClick(seasonPointSmallButton, points(SeasonEventManager::seasonEventPointSmall));
    OnClick(seasonPointLargeButton, points(SeasonEventManager::seasonEventPointLarge));
    const std::string pointName = Locale::Get("seasonEventPoint.name");
    if (buySeasonEventPointSmallText)
        buySeasonEventPointSmallText->set_text(Locale::Get("ui.buyEventPointTitle", pointName, 20));
    if (buySeasonEventPointLargeText)
        buySeasonEventPointLargeText->set_text(Locale::Get("ui.buyEventPointTitle", pointName, 100));
    SeasonShop& store = SeasonShopPort::Get();
    if (store.IsStoreReady()) {
        auto price = [&store](const Ref<Text>& text, const std::string& id) {
            if (!text) return;
            const std::optional<std::string> p = store.LocalizedPrice(id);
            text->set_text(p ? *p : Locale::Get("ui.offlineReward.required_connection"));
        };
        price(seasonPassPriceText, SeasonEventManager::seasonEventPass);
        price(seasonPointSmallPriceText, SeasonEventManager::seasonEventPointSmall);
        price(seasonPointLargePriceText, SeasonEventManager::seasonEventPointLarge);
    }
    const bool inSeason = season && season->IsSeason();
    SetShown(seasonEventGroup, inSeason);
    if (inSeason) {
        const SaveData* save = PlayData::Data();
        SetShown(seasonPassGO, !(save && save->haveSeasonPass));
    }
}

void ShopPopup::UpdateDecoShopUI() {
    OnClick(buyDecoPackageButton, [] {
        Synced([] {
            if (ShopManager* shop = Shop()) shop->BuyDecoPackage();
        });
        TouchBlock::PreventTouchUntil(10);
    });
    const ShopProductData* row = GameData::FindShopProduct("decopackage");
    if (ShopManager* shop = Shop(); shop && row) shop->UpdatePriceText(*row, buyDecoPackagePriceText.get(), 1);
}

void ShopPopup::OnClickShopProduct(ShopProductItem* item) {
    if (!item || !item->Data) return;
    const std::string id = item->Data->ID;
    Ref<ShopPopup> self(this);
    Synced([self, id] {
        const ShopProductData* row = GameData::FindShopProduct(id);
        if (self && row) self->DoClickShopProduct(*row);
    });
}

void ShopPopup::DoClickShopProduct(const ShopProductData& data) {
    ShopManager* shop = Shop();
    PopupManager* popups = Popups();
    if (!shop) return;
    switch (data.currency) {
        case CurrencyType::Gem:
            BuyShopProductPopup::Open(data);
            return;
        case CurrencyType::Ad: {
            if (!GameManager::IsNetworkAvailable()) {
                Log::Error("check internet!!!");
                return;
            }
            // The limit and the reward are checked before a ticket or an ad is spent on them.
            if (const RuleResult check = rules::CanBuyProduct(data); !check) {
                if (popups)
                    popups->AlertError(check.refusal == Refusal::atLimit ? ShopManager::LimitReached
                                                                         : ShopManager::NoReward);
                return;
            }
            if (Wallet::HaveAdTicket(1)) {
                shop->OnBuyProductWithAdTicket(data, [](const RewardBoxData&) {
                    QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
                });
                return;
            }
            const std::string id = data.ID;
            Ref<ShopManager> manager(shop);
            ShopAdsPort::Get().ShowRewardedAd(
                "freechuru2",
                [manager, id] {
                    AnalyticsManager::LogEvent("ad_reward", {EventParam("adType", "freechuru2")});
                    AnalyticsManager::LogEvent("ad_reward_freechuru2");
                    const ShopProductData* row = GameData::FindShopProduct(id);
                    if (manager && row) manager->OnBuyProduct(*row);
                },
                [](const std::string& code) {
                    if (PopupManager* p = Popups()) p->AlertError(code, nullptr, "error.title");
                });
            return;
        }
        case CurrencyType::Cash:
            break;
        default:
            Log::Error("no CurrencyType found: " + data.ID);
            return;
    }
    if (!GameData::Instance()->isShopAvailable) {
        if (popups) popups->Alert(Locale::Get("ui.popup.shop.not_yet_available.title"),
                          Locale::Get("ui.popup.shop.not_yet_available"));
        return;
    }
    AnalyticsManager::LogEvent("c_shop_buy_cash", {EventParam("item_name", data.ID)});
    if (data.ID == "taste_package_new") {
        ShopCostumePackagePopup::Open(data);
        return;
    }
    if (data.ID.find("suggestion") != std::string::npos) {
        if (ShopManager::IsShopProductLimitReached(data)) return;
        IAPSuggestionPopup::Open(data.ID, false);
        return;
    }
    if (data.category == ShopProductCategory::package) {
        ShopSpecialPackagePopup::Open(data);
        return;
    }
    if (data.category == ShopProductCategory::costume) {
        ShopCostumePackagePopup::Open(data);
        return;
    }
    shop->TryBuyProduct(data, nullptr, [](const std::string& code) {
        if (PopupManager* p = Popups(); p && code == ShopManager::LimitReached) p->AlertBuyFail(code);
    });
}

void ShopPopup::OnClickShopProductTutorial(ShopProductItem* item) {
    if (item && item->Data && item->Data->ID == rules::RareLuckyBox) ShopLuckyBoxPopup::Open();
}

void ShopPopup::TryRemoveLimitedProduct(const ShopProductData& data) {
    switch (data.category) {
        case ShopProductCategory::package:
        case ShopProductCategory::suggestion: {
            ShopManager* shop = Shop();
            if (shop && ShopManager::IsShopProductLimitReached(data))
                std::erase_if(shop->packageDataList, [&](const ShopProductData* p) { return p && p->ID == data.ID; });
            ShowPackageSection();
            if (shopPopupScrollRect && shopPopupScrollRect->content)
                LayoutRebuilder::ForceRebuildLayoutImmediate(shopPopupScrollRect->content.get());
            return;
        }
        case ShopProductCategory::season:
            UpdateSeasonEventUI();
            return;
        case ShopProductCategory::costume:
        case ShopProductCategory::luckyBox:
        case ShopProductCategory::adTicket:
        case ShopProductCategory::gold:
        case ShopProductCategory::gem:
        case ShopProductCategory::deco:
            return;
        default:
            Log::Error(Format("!!!Invalid ShopItemCategory: {0}", Enums::Name(data.category)));
            return;
    }
}

void ShopPopup::RefreshLuckyBoxUI() {
    if (luckyBoxProductList) luckyBoxProductList->UpdateList();
}

ShopLuckyBoxItem* ShopPopup::LuckyBoxRow(const std::string& productId) const {
    if (!luckyBoxProductList) return nullptr;
    for (ShopProductItem* row : luckyBoxProductList->GetList())
        if (row->Data && row->Data->ID == productId) return dynamic_cast<ShopLuckyBoxItem*>(row);
    return nullptr;
}

void ShopPopup::SnapToLuckyBox() {
    StartRoutine(SnapRoutine());
}

Routine ShopPopup::SnapRoutine() {
    if (shopPopupScrollRect && shopPopupScrollRect->content)
        LayoutRebuilder::ForceRebuildLayoutImmediate(shopPopupScrollRect->content.get());
    co_await WaitForEndOfFrame{};
    if (shopPopupScrollRect && shopPopupScrollRect->content && shopRandomBoxGroup)
        UIScroll::SnapTo(shopPopupScrollRect.get(), shopPopupScrollRect->content.get(), shopRandomBoxGroup.get(),
                         UIScrollMode::Vertical, 0.5f);
}

void ShopPopup::ShowUI(bool visible) {
    if (canvasGroup) {
        canvasGroup->set_alpha(visible ? 1.0f : 0.0f);
        canvasGroup->blocksRaycasts = visible;
        canvasGroup->interactable = visible;
    }
    UpdateDailyGachaHighlight();
}

void ShopPopup::UpdateDailyGachaHighlight() {
    const SaveData* save = PlayData::Data();
    const bool on = save && save->isDailyGachaAvailable && DailyAllClearCompleted();
    if (on) SnapToLuckyBox();
    if (shopRandomBox) shopRandomBox->Highlight(on);
}

// ---- the gem confirmation -----------------------------------------------------------------------

double BuyShopProductPopup::GoldOf(const ShopProductData& data) {
    const auto reward = RewardBoxData::Find(data.ID);
    FacilityManager* facilities = FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
    if (!reward || !facilities) return 0;
    return facilities->GetElapseTimeGoldEarningWithoutBonus(reward->goldSecond);
}

BuyShopProductPopup* BuyShopProductPopup::Open(const ShopProductData& data) {
    PopupManager* popups = Popups();
    if (!popups) return nullptr;
    ShopPopup::RegisterTemplates();
    auto* window = popups->CreatePopupAs<BuyShopProductPopup>(TemplatePath);
    if (window) window->Show(data);
    return window;
}

void BuyShopProductPopup::Show(const ShopProductData& data) {
    SetTitle(Locale::Get("ui.popup.shop.purchasegold"));
    SetMessage(Numbers::NumberFormat(GoldOf(data)));
    SetCurrencyType(CurrencyType::Gem);
    SetPrice(data.price);
    const std::string id = data.ID;
    const int gemPrice = data.price;
    onConfirm.Add([id, gemPrice] {
        const ShopProductData* row = GameData::FindShopProduct(id);
        if (Wallet::HaveGem(gemPrice)) {
            if (ShopManager* shop = Shop(); shop && row) shop->OnBuyProduct(*row);
        } else if (PopupManager* p = Popups()) {
            p->AlertError("no_gem", nullptr, "error.title");
        }
        TouchBlock::PreventTouchUntil(10);
    });
    Popup::Show();
}

// ---- the shop button ----------------------------------------------------------------------------

bool ShopButton::DailyLuckyBoxBadge() {
    const SaveData* save = PlayData::Data();
    return save && save->isDailyGachaAvailable && DailyAllClearCompleted();
}

std::optional<bool> ShopButton::SuggestionBadge() {
    const SaveData* save = PlayData::Data();
    if (!save || save->suggestionShopData.empty()) return std::nullopt;
    const int64_t now = DeviceClock::UtcNow().ticks;
    for (const auto& offer : save->suggestionShopData) {
        if (!offer) continue;
        const ShopProductData* row = GameData::FindShopProduct(offer->id);
        if (row && !ShopManager::IsShopProductLimitReached(*row) && offer->endDate().ticks >= now) return true;
    }
    return false;
}

void ShopButton::UpdateUI() {
    SetShown(dailyLuckyBox, DailyLuckyBoxBadge());
    SetShown(freeChuru, PlayData::CanGetFreeReward());
    if (const std::optional<bool> s = SuggestionBadge()) SetShown(suggestion, *s);
}
