#pragma once
// The shop window: the shop manager's six lists (packages, costumes, boxes, ad tickets, gold, gems),
// the season offers while a season runs and the decoration package. A tap on a product becomes the
// right purchase: the gem confirmation, a ticket or an ad, or a real-money purchase through an offer
// window. The box row draws the free box (a ticket or an ad, then an hour's cooldown) and opens the
// box windows; a costume row of a server offer counts its time down and leaves the list at its end.
//
// The window is opened by `ShopPopup::Open` (the popup manager's shop opener): after a clock sync,
// and unless the shop's mini tutorial runs, it refuses with "ui.popup.getting_shop_info" while the
// offer and season reads have not answered. The main screen's shop button (`ShopButton`) carries the
// badges of the free box, the daily draw and the suggestion offers, refreshed once a second.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/list_ui.h"
#include "foundation/popup.h"
#include "foundation/reward_box_data.h"
#include "foundation/widgets.h"

struct ShopProductData;
class PriceButton;

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

// A product row of the shop lists: title, thumbnail, price.
class ShopProductItem : public ListItemRenderer<const ShopProductData*> {
public:
    engine::Ref<engine::Text> productTitleText;
    engine::Ref<engine::Image> productThumbnail;
    engine::Ref<engine::Image> priceImage;
    engine::Ref<engine::Text> priceText;
    // The price button the row's price and icon belong to.
    engine::Ref<PriceButton> priceButton;
    RewardBoxData rewardData;

protected:
    void OnInit() override;
    // The common fill of every row (reward box, title, thumbnail, price).
    void FillProduct();
};

// The box row: the free box's draw and cooldown, or the button that opens a box window.
class ShopLuckyBoxItem : public ShopProductItem {
public:
    engine::Ref<engine::GameObject> cooldown;
    engine::Ref<CooldownTimer> cooldownTimer;
    engine::Ref<engine::GameObject> freeGacha;
    engine::Ref<engine::Text> freeGachaText;
    engine::Ref<engine::Button> openBoxPopupButton;
    engine::Ref<engine::GameObject> highlight;

    void Refresh();
    void Highlight(bool enabled);
    void UpdateUI() override { Refresh(); }
    void InitFreeGacha();
    void StartCooldown();

protected:
    void OnInit() override;
    // The row takes no list click: its open button does what the box needs.
    void BindParts() override {}
};

// The costume row: its costumes, and for a server offer the time left until it leaves the list.
class ShopCostumeItem : public ShopProductItem {
public:
    engine::Ref<engine::Text> descText;
    engine::Ref<engine::GameObject> rewardListItemTemplate;
    engine::Ref<engine::GameObject> lookAroundGO;
    engine::Ref<engine::GameObject> limitedTimeBanner;
    engine::Ref<CooldownTimer> eventTimer;

protected:
    void OnInit() override;
};

// The package row: its contents as small icons, the cat it is made for, its value and time limit.
class ShopPackageItem : public ShopProductItem {
public:
    engine::Ref<engine::Text> descText;
    engine::Ref<engine::GameObject> rewardListItemTemplate;
    engine::Ref<engine::Text> catname;
    engine::Ref<engine::GameObject> valueBadge;
    engine::Ref<engine::Text> valueText;
    engine::Ref<engine::GameObject> discoundBadge;
    engine::Ref<engine::GameObject> limitedTimeBanner;
    engine::Ref<CooldownTimer> eventTimer;

    // The sprite key of a reward icon.
    static std::string GetImageKey(const std::string& key);
    // Stores the expiry as the product's named cooldown and counts it down; at zero the row hides.
    void SetCooldown(int64_t expiryTicks);

protected:
    void OnInit() override;
};

class ShopProductList : public ListUI<ShopProductItem, const ShopProductData*> {};

class ShopPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/ShopPopup";

    engine::Ref<engine::GameObject> seasonEventGroup;
    engine::Ref<engine::Text> buySeasonEventPointSmallText;
    engine::Ref<engine::Text> buySeasonEventPointLargeText;
    engine::Ref<engine::GameObject> seasonPassGO;
    engine::Ref<engine::Button> seasonPassBuyButton;
    engine::Ref<engine::Text> seasonPassPriceText;
    engine::Ref<engine::Button> seasonPointSmallButton;
    engine::Ref<engine::Text> seasonPointSmallPriceText;
    engine::Ref<engine::Button> seasonPointLargeButton;
    engine::Ref<engine::Text> seasonPointLargePriceText;
    engine::Ref<engine::GameObject> DecoGroup;
    engine::Ref<engine::Button> buyDecoPackageButton;
    engine::Ref<engine::Text> buyDecoPackagePriceText;
    engine::Ref<ShopProductList> packageProductList;
    engine::Ref<ShopProductList> costumeProductList;
    engine::Ref<ShopProductList> luckyBoxProductList;
    engine::Ref<ShopProductList> adTicketProductList;
    engine::Ref<ShopProductList> goldProductList;
    engine::Ref<ShopProductList> gemProductList;
    std::vector<engine::Ref<engine::GameObject>> specialPackageGroup;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<ShopLuckyBoxItem> shopRandomBox;
    engine::Ref<engine::RectTransform> shopRandomBoxGroup;
    engine::Ref<engine::ScrollRect> shopPopupScrollRect;
    engine::Ref<engine::RectTransform> shopPopupScrollRectContentTransform;
    engine::Ref<engine::Text> titleText;

    // The popup manager's shop opener (see the file's head). Answers the window when it opened now.
    static ShopPopup* Open();
    // The open shop window, or none.
    static ShopPopup* Current();
    static bool IsShopPopupOpen() { return Current() != nullptr; }
    static void RegisterTemplates();

    void Init();
    void UpdateSeasonEventUI();
    void UpdateDecoShopUI();
    void OnClickShopProduct(ShopProductItem* item);
    void DoClickShopProduct(const ShopProductData& data);
    void OnClickShopProductTutorial(ShopProductItem* item);
    void SetTutorialMode(bool enabled);
    bool IsTutorialMode() const { return tutorialMode_; }
    void TryRemoveLimitedProduct(const ShopProductData& data);
    void RefreshLuckyBoxUI();
    void SnapToLuckyBox();
    void ShowUI(bool visible);
    void UpdateDailyGachaHighlight();
    // The box row of the product shown now, or none.
    ShopLuckyBoxItem* LuckyBoxRow(const std::string& productId) const;
    // Every list, packages first.
    std::vector<ShopProductList*> Lists() const;

    void OnShow() override;

protected:
    void OnCreated() override;

private:
    void RouteClicks(bool tutorial);
    void ShowPackageSection();
    engine::Routine SnapRoutine();
    bool tutorialMode_ = false;
};

// The gem confirmation of a gem-priced product: the gold its reward pays now, the gem price.
class BuyShopProductPopup : public ConfirmPopup {
public:
    inline static const std::string TemplatePath = "Popup/BuyShopProductPopup";
    // The gold the product's reward would pay now (the facilities' earning of its seconds, no buff).
    static double GoldOf(const ShopProductData& data);
    static BuyShopProductPopup* Open(const ShopProductData& data);
    void Show(const ShopProductData& data);
};

// The badges of the main screen's shop button.
class ShopButton : public engine::Component {
public:
    engine::Ref<engine::GameObject> freeChuru;
    engine::Ref<engine::GameObject> dailyLuckyBox;
    engine::Ref<engine::GameObject> suggestion;

    void UpdateUI();
    static bool DailyLuckyBoxBadge();
    // The suggestion badge's state: none keeps it (no saved offer), else whether one runs now.
    static std::optional<bool> SuggestionBadge();
    // The three badges on the shop button (made hidden once).
    static ShopButton* AttachTo(engine::GameObject* button);
};
