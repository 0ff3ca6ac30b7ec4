// The templates of the shop window, its rows, the gem confirmation, the box, package and suggestion
// windows, and the shop button's badges; all built with the window kit.
#include "shop/shop_window_templates.h"

#include "foundation/game_data.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/locale_text.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_samples.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_calls.h"
#include "foundation/ui_style.h"
#include "foundation/widgets.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "shop/iap_suggestion_popup.h"
#include "shop/price_button.h"
#include "shop/shop_box_popups.h"
#include "shop/shop_manager.h"
#include "shop/shop_package_popup.h"
#include "shop/shop_popup.h"

using namespace engine;
namespace ub = ui_build;
using ub::Sizes;

namespace {

// A price button showing the price alone, its currency icon hidden.
Button* PriceOnlyButton(GameObject* parent, const std::string& name, Text*& price, float width = 230) {
    ::PriceButton* button = ::PriceButton::Build(parent, name, width);
    price = button->priceText.get();
    if (Image* icon = button->icon.get()) icon->gameObject()->SetActive(false);
    return button->button();
}

// A section's heading in the shop's column.
Text* Heading(GameObject* parent, const std::string& name, const std::string& key) {
    Text* t = ub::Caption(parent, name, key, Sizes::HeadingText, 64, -1, 1, TextAnchor::MiddleLeft);
    UIStyle::Title(t);
    t->fontSize = t->resizeTextMaxSize = Sizes::HeadingText;
    return t;
}

// A list of rows under `parent`, one column.
template <class Row>
ShopProductList* List(GameObject* parent, const std::string& name, Row* (*build)(GameObject*)) {
    GameObject* list = ub::Column(parent, name, Sizes::RowSpacing);
    build(list);
    auto* ui = list->AddComponent<ShopProductList>();
    ui->rowBuilder = [build](GameObject* l) -> ShopProductItem* { return build(l); };
    return ui;
}

// The common head of a product row: thumbnail, title (and a column under it for more), price.
GameObject* RowHead(GameObject* row, ShopProductItem* item, bool priceButton, GameObject*& texts) {
    GameObject* head = ub::Row(row, "Head", -1, Sizes::Spacing, TextAnchor::MiddleLeft);
    item->productThumbnail = ub::Icon(head, "Thumbnail", Sizes::LargeIcon - 20);
    texts = ub::Column(head, "Texts", 4, TextAnchor::MiddleLeft);
    ub::Size(texts, -1, -1, 1);
    item->productTitleText = ub::SizedLabel(texts, "TitleText", "", Sizes::HeadingText, 56, -1, 1);
    if (priceButton) {
        ::PriceButton* button = ::PriceButton::Build(head, "PriceButton");
        item->priceButton = Ref<::PriceButton>(button);
        item->priceText = button->priceText;
        item->priceImage = button->icon;
    }
    return head;
}

ShopProductItem* BuildProductRow(GameObject* list) {
    Image* row = ub::Plate(list, "ShopProductItem", 150, true);
    auto* item = row->gameObject()->AddComponent<ShopProductItem>();
    GameObject* texts = nullptr;
    RowHead(row->gameObject(), item, true, texts);
    return item;
}

ShopLuckyBoxItem* BuildLuckyBoxRow(GameObject* list) {
    Image* row = ub::Plate(list, "luckyBoxItem", 170, true);
    auto* item = row->gameObject()->AddComponent<ShopLuckyBoxItem>();
    Image* glow = ub::Fill(row->gameObject(), "Highlight");
    glow->set_color({1.0f, 0.86f, 0.3f, 0.45f});
    glow->raycastTarget = false;
    glow->gameObject()->SetActive(false);
    item->highlight = glow->gameObject();
    GameObject* texts = nullptr;
    GameObject* head = RowHead(row->gameObject(), item, false, texts);
    // The open button: the price, the free draw or the time left, one at a time.
    Button* open = ub::ActionButton(head, "OpenButton", "", UIStyle::ButtonKind::Green, 250, 100);
    if (Text* empty = ub::LabelOf(open)) Destroy(empty->gameObject());
    ub::Stack<HorizontalLayoutGroup>(open->gameObject(), 8, 12, TextAnchor::MiddleCenter, false);
    item->priceImage = ub::Icon(open->gameObject(), "PriceIcon", 50, "Price.Gem");
    item->priceText = ub::SizedLabel(open->gameObject(), "PriceText", "", Sizes::ButtonText, 76, -1, 1,
                                     TextAnchor::MiddleCenter);
    UIStyle::ButtonLabel(item->priceText.get());
    // The box's price on the open button, beside the free draw and the cooldown.
    auto* price = open->gameObject()->AddComponent<::PriceButton>();
    price->icon = item->priceImage;
    price->priceText = item->priceText;
    for (const char* currency : {"Cash", "Ad", "Gold", "Gem", "Churu"})
        price->PriceTypeIcons.push_back(UIStyle::Icon(std::string("Price.") + currency));
    item->priceButton = Ref<::PriceButton>(price);
    Text* free = ub::SizedLabel(open->gameObject(), "FreeGachaText", Locale::Get("ui.btn.free"), Sizes::ButtonText,
                                76, -1, 1, TextAnchor::MiddleCenter);
    UIStyle::ButtonLabel(free);
    free->gameObject()->SetActive(false);
    item->freeGacha = free->gameObject();
    item->freeGachaText = free;
    Text* left = ub::SizedLabel(open->gameObject(), "CooldownText", "00:59:59", Sizes::ButtonText, 76, -1, 1,
                                TextAnchor::MiddleCenter);
    UIStyle::ButtonLabel(left);
    auto* timer = left->gameObject()->AddComponent<CooldownTimer>();
    timer->leftTimeText = Ref<Text>(left);
    left->gameObject()->SetActive(false);
    item->cooldown = left->gameObject();
    item->cooldownTimer = Ref<CooldownTimer>(timer);
    item->openBoxPopupButton = open;
    return item;
}

ShopCostumeItem* BuildCostumeRow(GameObject* list) {
    Image* row = ub::Plate(list, "ShopCostumeItem", 220, true);
    auto* item = row->gameObject()->AddComponent<ShopCostumeItem>();
    GameObject* texts = nullptr;
    RowHead(row->gameObject(), item, true, texts);
    item->descText = ub::SizedLabel(texts, "DescText", "", Sizes::CaptionText, 44, -1, 1);
    GameObject* cells = ub::Row(row->gameObject(), "RewardList", 130, 10, TextAnchor::MiddleLeft);
    BuildShopRewardCell(cells, 110)->gameObject()->SetActive(false);
    item->rewardListItemTemplate = cells;
    // Under the costumes: the time left of a server offer, or the invitation to look round.
    GameObject* banner = ub::Row(row->gameObject(), "LimitedTimeBanner", 52, 10, TextAnchor::MiddleLeft);
    ub::Caption(banner, "LimitedText", "ui.shop.limitedTime", Sizes::CaptionText, 48, -1, 0);
    Text* left = ub::SizedLabel(banner, "EventTimerText", "1d 23:59:59", Sizes::CaptionText, 48, -1, 1);
    auto* timer = left->gameObject()->AddComponent<CooldownTimer>();
    timer->leftTimeText = Ref<Text>(left);
    item->eventTimer = Ref<CooldownTimer>(timer);
    banner->SetActive(false);
    item->limitedTimeBanner = banner;
    Text* look = ub::Caption(row->gameObject(), "LookAround", "ui.shop.lookAround", Sizes::CaptionText, 48);
    item->lookAroundGO = look->gameObject();
    return item;
}

ShopPackageItem* BuildPackageRow(GameObject* list) {
    Image* row = ub::Plate(list, "ShopPackageItem", 260, true);
    auto* item = row->gameObject()->AddComponent<ShopPackageItem>();
    GameObject* texts = nullptr;
    RowHead(row->gameObject(), item, true, texts);
    item->catname = ub::SizedLabel(texts, "CatName", "", Sizes::CaptionText, 44, -1, 1);
    item->descText = ub::SizedLabel(row->gameObject(), "DescText", "", Sizes::CaptionText, 90, -1, 1);
    GameObject* icons = ub::Row(row->gameObject(), "RewardList", 130, 10, TextAnchor::MiddleLeft);
    BuildShopRewardCell(icons, 110)->gameObject()->SetActive(false);
    item->rewardListItemTemplate = icons;
    GameObject* badges = ub::Row(row->gameObject(), "Badges", 52, 14, TextAnchor::MiddleLeft);
    Image* value = ub::Plate(badges, "ValueBadge", 48);
    item->valueText = ub::SizedLabel(value->gameObject(), "ValueText", "3x", Sizes::CaptionText, 44, -1, 0,
                                     TextAnchor::MiddleCenter);
    item->valueBadge = value->gameObject();
    Image* discount = ub::Plate(badges, "DiscountBadge", 48);
    ub::Caption(discount->gameObject(), "DiscountText", "ui.shop.discount", Sizes::CaptionText, 44, -1, 0,
                TextAnchor::MiddleCenter);
    discount->gameObject()->SetActive(false);
    item->discoundBadge = discount->gameObject();
    GameObject* banner = ub::Row(badges, "LimitedTimeBanner", 48, 10, TextAnchor::MiddleLeft);
    ub::Size(banner, -1, -1, 1);
    ub::Caption(banner, "LimitedText", "ui.shop.limitedTime", Sizes::CaptionText, 44, -1, 0);
    Text* left = ub::SizedLabel(banner, "EventTimerText", "23:59:59", Sizes::CaptionText, 44, -1, 1);
    auto* timer = left->gameObject()->AddComponent<CooldownTimer>();
    timer->leftTimeText = Ref<Text>(left);
    item->eventTimer = Ref<CooldownTimer>(timer);
    banner->SetActive(false);
    item->limitedTimeBanner = banner;
    return item;
}

// A season offer row: its picture, title and price button.
Button* SeasonOfferRow(GameObject* parent, const std::string& name, const std::string& icon, Text*& title,
                       Text*& price) {
    Image* row = ub::Plate(parent, name, 130);
    ub::Icon(row->gameObject(), "Icon", Sizes::RowIcon, icon);
    title = ub::SizedLabel(row->gameObject(), "TitleText", "", Sizes::BodyText, 80, -1, 1);
    return PriceOnlyButton(row->gameObject(), "BuyButton", price);
}

GameObject* BuildShopPopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::BigWindow("ShopPopup", panel, {40, 120});
    auto* popup = root->AddComponent<ShopPopup>();
    popup->canvasGroup = root->AddComponent<CanvasGroup>();
    Text* title = nullptr;
    Button* close = nullptr;
    ub::TitleRow(panel, title, close, Locale::Get("ui.hud.shop"), "TitleText", "Heading");
    popup->titleText = title;
    popup->closeButton = close;
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    ub::ScrollArea(panel, "ScrollView", scroll, content, 400);
    ub::Stack<VerticalLayoutGroup>(content, Sizes::Spacing, 4, TextAnchor::UpperCenter, true, false);
    popup->shopPopupScrollRect = scroll;

    // The season offers.
    GameObject* season = ub::Column(content, "SeasonEventGroup", Sizes::RowSpacing);
    Heading(season, "SeasonHeading", "ui.shop.season");
    Text* passTitle = nullptr;
    Text* passPrice = nullptr;
    popup->seasonPassBuyButton = SeasonOfferRow(season, "SeasonPass", "Shop.seasoneventpasspackage", passTitle, passPrice);
    passTitle->gameObject()->AddComponent<LocaleText>()->key = "ui.shop.seasonPass";
    passTitle->set_text(Locale::Get("ui.shop.seasonPass"));
    popup->seasonPassGO = popup->seasonPassBuyButton->transform()->parent()->gameObject();
    popup->seasonPassPriceText = passPrice;
    Text* smallTitle = nullptr;
    Text* smallPrice = nullptr;
    popup->seasonPointSmallButton =
        SeasonOfferRow(season, "SeasonPointSmall", "Shop.seasoneventpoint_small", smallTitle, smallPrice);
    popup->buySeasonEventPointSmallText = smallTitle;
    popup->seasonPointSmallPriceText = smallPrice;
    Text* largeTitle = nullptr;
    Text* largePrice = nullptr;
    popup->seasonPointLargeButton =
        SeasonOfferRow(season, "SeasonPointLarge", "Shop.seasoneventpoint_large", largeTitle, largePrice);
    popup->buySeasonEventPointLargeText = largeTitle;
    popup->seasonPointLargePriceText = largePrice;
    popup->seasonEventGroup = season;

    // The packages (the whole section goes when there is none).
    Text* packages = Heading(content, "PackageHeading", "ui.shop.package");
    popup->specialPackageGroup.push_back(Ref<GameObject>(packages->gameObject()));
    popup->packageProductList = List(content, "PackageList", BuildPackageRow);
    Heading(content, "CostumeHeading", "ui.shop.costume");
    popup->costumeProductList = List(content, "CostumeList", BuildCostumeRow);
    GameObject* boxes = ub::Column(content, "LuckyBoxGroup", Sizes::RowSpacing);
    Heading(boxes, "LuckyBoxHeading", "ui.shop.luckyBox");
    popup->luckyBoxProductList = List(boxes, "LuckyBoxList", BuildLuckyBoxRow);
    popup->shopRandomBoxGroup = ub::RectOf(boxes);
    Heading(content, "AdTicketHeading", "ui.shop.adTicket");
    popup->adTicketProductList = List(content, "AdTicketList", BuildProductRow);
    Heading(content, "GoldHeading", "ui.shop.gold");
    popup->goldProductList = List(content, "GoldList", BuildProductRow);
    Heading(content, "GemHeading", "ui.shop.gem");
    popup->gemProductList = List(content, "GemList", BuildProductRow);
    // The decoration package, last.
    GameObject* deco = ub::Column(content, "DecoGroup", Sizes::RowSpacing);
    Heading(deco, "DecoHeading", "ui.shop.deco");
    Image* decoRow = ub::Plate(deco, "DecoPackage", 130);
    ub::Icon(decoRow->gameObject(), "Icon", Sizes::RowIcon, "Shop.decopackage");
    ub::Caption(decoRow->gameObject(), "TitleText", "shopItem.decopackage", Sizes::BodyText, 80);
    Text* decoPrice = nullptr;
    popup->buyDecoPackageButton = PriceOnlyButton(decoRow->gameObject(), "BuyButton", decoPrice);
    popup->buyDecoPackagePriceText = decoPrice;
    popup->DecoGroup = deco;
    // The button that closes the shop at the end of the tutorial's pointing.
    GameObject* foot = ub::Row(panel, "Foot", 110, Sizes::Spacing, TextAnchor::MiddleCenter);
    Button* ok = ub::ActionButton(foot, "OkButton", Locale::Get("ui.btn.ok"), UIStyle::ButtonKind::Yellow);
    ub::LabelOf(ok)->gameObject()->AddComponent<LocaleText>()->key = "ui.btn.ok";
    ui_calls::AddClickOf(ok, Ref<ShopPopup>(popup), [](ShopPopup& shop) { shop.Close(); });
    return root;
}

GameObject* BuildBuyShopProductPopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::DialogWindow("BuyShopProductPopup", panel, 860);
    auto* popup = root->AddComponent<BuyShopProductPopup>();
    Text* title = nullptr;
    Button* close = nullptr;
    ub::CentredTitleRow(panel, title, close);
    popup->titleText = title;
    popup->closeButton = close;
    GameObject* gold = ub::Row(panel, "GoldGroup", 110, Sizes::Spacing, TextAnchor::MiddleCenter);
    ub::Icon(gold, "GoldIcon", 88, "Price.Gold");
    popup->messageText = ub::SizedLabel(gold, "MessageText", "", Sizes::HeadingText + 8, 100, -1, 0);
    GameObject* buttons = ub::Row(panel, "Buttons", 130, 40, TextAnchor::MiddleCenter);
    Button* buy = ub::ActionButton(buttons, "ConfirmButton", "", UIStyle::ButtonKind::Green, 360, 120);
    if (Text* empty = ub::LabelOf(buy)) Destroy(empty->gameObject());
    ub::Stack<HorizontalLayoutGroup>(buy->gameObject(), 8, 12, TextAnchor::MiddleCenter, false);
    popup->resourceImage = ub::Icon(buy->gameObject(), "ResourceImage", 60, "Price.Gem");
    popup->resourceText = ub::SizedLabel(buy->gameObject(), "ResourceText", "", Sizes::ButtonText, 90, -1, 0,
                                         TextAnchor::MiddleCenter);
    UIStyle::ButtonLabel(popup->resourceText.get());
    popup->resourceGroup = buy->gameObject();
    popup->confirmButton = buy;
    return root;
}

// A buy button of a box window: the price, its icon, and the not-ready and done covers.
RandomBoxBuyButton* BoxButton(GameObject* parent, const std::string& name, const std::string& labelKey) {
    GameObject* holder = ub::Column(parent, name, 4, TextAnchor::UpperCenter);
    ub::Size(holder, 300, -1, 1);
    ub::Caption(holder, "Label", labelKey, Sizes::CaptionText, 44, -1, 1, TextAnchor::MiddleCenter);
    Button* b = ub::ActionButton(holder, "Button", "", UIStyle::ButtonKind::Green, -1, 100);
    if (Text* empty = ub::LabelOf(b)) Destroy(empty->gameObject());
    ub::Stack<HorizontalLayoutGroup>(b->gameObject(), 8, 12, TextAnchor::MiddleCenter, false);
    auto* box = holder->AddComponent<RandomBoxBuyButton>();
    box->priceIcon = ub::Icon(b->gameObject(), "PriceIcon", 50, "Price.Gem");
    Text* price = ub::SizedLabel(b->gameObject(), "PriceText", "30", Sizes::ButtonText, 76, -1, 1,
                                 TextAnchor::MiddleCenter);
    UIStyle::ButtonLabel(price);
    box->priceText = price;
    box->button = b;
    box->notReady = ub::Cover(b->gameObject(), "NotReady", "ui.ShopLuckyBoxPopup.dailyNotReady");
    box->completed = ub::Cover(b->gameObject(), "Completed", "ui.ShopLuckyBoxPopup.dailyCompleted");
    box->notReady->SetActive(false);
    box->completed->SetActive(false);
    return box;
}

// The box windows' frame: the head over the cat's stage and the buttons under it. The stage is left
// clear: the stage camera draws the cat there.
struct BoxFrame {
    GameObject* root = nullptr;
    GameObject* head = nullptr;
    GameObject* stage = nullptr;
    GameObject* foot = nullptr;
};

BoxFrame BuildBoxFrame(const std::string& name, ShopProductPreviewPopup* popup, Text*& title) {
    BoxFrame f;
    f.root = popup->gameObject();
    GameObject* window = ub::Stretch("Window", f.root);
    ub::Stack<VerticalLayoutGroup>(window, Sizes::Spacing, 24, TextAnchor::UpperCenter, true, false);
    Image* head = ub::Plate(window, "Head", 120, true);
    Button* close = nullptr;
    ub::TitleRow(head->gameObject(), title, close, "", "TitleText", "Heading");
    popup->closeButton = close;
    f.head = head->gameObject();
    GameObject* stage = ub::Rect("CatStage", window);
    ub::Size(stage, -1, 300, 1, 1);
    GameObject* skipRow = ub::Row(stage, "SkipRow", 90, 0, TextAnchor::LowerRight);
    ub::RectOf(skipRow)->SetAnchors({0, 0}, {1, 0});
    ub::RectOf(skipRow)->set_pivot({0.5f, 0});
    ub::RectOf(skipRow)->set_sizeDelta({-24, 90});
    popup->skipAnimationButton = ub::ActionButton(skipRow, "SkipAnimationButton", Locale::Get("ui.btn.skip"),
                                                  UIStyle::ButtonKind::Normal, 280, 80, Sizes::CaptionText);
    ub::LabelOf(popup->skipAnimationButton.get())->gameObject()->AddComponent<LocaleText>()->key = "ui.btn.skip";
    f.stage = stage;
    popup->stageArea = ub::RectOf(stage);
    // The stage camera's picture fills the part, under its skip button.
    GameObject* picture = ub::Stretch("CatStageImage", stage);
    picture->transform()->SetAsFirstSibling();
    auto* raw = picture->AddComponent<RawImage>();
    raw->raycastTarget = false;
    ub::Size(picture, -1, -1)->set_ignoreLayout(true);
    popup->stageImage = raw;
    Image* foot = ub::Plate(window, "Foot", 200, true);
    f.foot = foot->gameObject();
    (void)name;
    return f;
}

GameObject* BuildLuckyBoxPopup() {
    BuildScope scope;
    GameObject* root = ub::Stretch("ShopLuckyBoxPopup", nullptr);
    auto* popup = root->AddComponent<ShopLuckyBoxPopup>();
    Text* title = nullptr;
    BoxFrame f = BuildBoxFrame("ShopLuckyBoxPopup", popup, title);
    popup->titleText = title;
    popup->deliveryCatNameText = ub::SizedLabel(f.head, "DeliveryCatNameText", "", Sizes::BodyText, 50, -1, 1,
                                                TextAnchor::MiddleCenter);
    popup->mileageTitleText = ub::SizedLabel(f.foot, "MileageTitleText", "", Sizes::BodyText, 50);
    Image* fill = nullptr;
    Text* gaugeText = nullptr;
    Image* bar = ub::Bar(f.foot, "MileageGauge", Sizes::BarHeight + 8, fill, gaugeText, "MileageFill", "MileageText");
    auto* gauge = bar->gameObject()->AddComponent<ProgressGauge>();
    gauge->prgressImage = Ref<Image>(fill);
    gauge->progressText = Ref<Text>(gaugeText);
    popup->mileageGauge = gauge;
    GameObject* mileageRow = ub::Row(f.foot, "MileageRow", 100, Sizes::Spacing, TextAnchor::MiddleCenter);
    popup->mileageDescText = ub::SizedLabel(mileageRow, "MileageDescText", "", Sizes::CaptionText, 80, -1, 1);
    popup->mileageRewardButton = ub::ActionButton(mileageRow, "MileageRewardButton", Locale::Get("ui.btn.getReward"),
                                                  UIStyle::ButtonKind::Yellow, -1, 96);
    ub::LabelOf(popup->mileageRewardButton.get())->gameObject()->AddComponent<LocaleText>()->key = "ui.btn.getReward";
    GameObject* buttons = ub::Row(f.foot, "Buttons", 160, Sizes::Spacing, TextAnchor::MiddleCenter);
    popup->dailyGachaButton = BoxButton(buttons, "DailyGachaButton", "ui.ShopLuckyBoxPopup.daily");
    popup->gachaButton = BoxButton(buttons, "GachaButton", "ui.ShopLuckyBoxPopup.single");
    popup->gacha11Button = BoxButton(buttons, "Gacha11Button", "ui.ShopLuckyBoxPopup.eleven");
    return root;
}

GameObject* BuildCostumeBoxPopup() {
    BuildScope scope;
    GameObject* root = ub::Stretch("ShopCostumeBoxPopup", nullptr);
    auto* popup = root->AddComponent<ShopCostumeBoxPopup>();
    Text* title = nullptr;
    BoxFrame f = BuildBoxFrame("ShopCostumeBoxPopup", popup, title);
    popup->titleText = title;
    GameObject* setRow = ub::Row(f.head, "SetRow", 90, Sizes::Spacing, TextAnchor::MiddleCenter);
    popup->setNameText = ub::SizedLabel(setRow, "SetNameText", "", Sizes::BodyText, 70, -1, 1, TextAnchor::MiddleCenter);
    popup->costumeBookButton = ub::ActionButton(setRow, "CostumeBookButton", Locale::Get("ui.ShopCostumeBoxPopup.book"),
                                                UIStyle::ButtonKind::Normal, -1, 80, Sizes::CaptionText);
    ub::LabelOf(popup->costumeBookButton.get())->gameObject()->AddComponent<LocaleText>()->key =
        "ui.ShopCostumeBoxPopup.book";
    popup->costumeMileageTitleText = ub::SizedLabel(f.foot, "MileageTitleText", "", Sizes::BodyText, 50);
    Image* fill = nullptr;
    Text* gaugeText = nullptr;
    Image* bar = ub::Bar(f.foot, "MileageGauge", Sizes::BarHeight + 8, fill, gaugeText, "MileageFill", "MileageText");
    auto* gauge = bar->gameObject()->AddComponent<ProgressGauge>();
    gauge->prgressImage = Ref<Image>(fill);
    gauge->progressText = Ref<Text>(gaugeText);
    popup->costumeMileageGauge = gauge;
    GameObject* mileageRow = ub::Row(f.foot, "MileageRow", 100, Sizes::Spacing, TextAnchor::MiddleCenter);
    popup->costumeMileageDescText = ub::SizedLabel(mileageRow, "MileageDescText", "", Sizes::CaptionText, 80, -1, 1);
    popup->costumeMileageRewardButton = ub::ActionButton(
        mileageRow, "MileageRewardButton", Locale::Get("ui.btn.getReward"), UIStyle::ButtonKind::Yellow, -1, 96);
    ub::LabelOf(popup->costumeMileageRewardButton.get())->gameObject()->AddComponent<LocaleText>()->key =
        "ui.btn.getReward";
    GameObject* buttons = ub::Row(f.foot, "Buttons", 160, Sizes::Spacing, TextAnchor::MiddleCenter);
    popup->dailyGachaButton = BoxButton(buttons, "DailyGachaButton", "ui.ShopLuckyBoxPopup.daily");
    popup->gachaButton = BoxButton(buttons, "GachaButton", "ui.ShopLuckyBoxPopup.single");
    popup->gacha11Button = BoxButton(buttons, "Gacha11Button", "ui.ShopLuckyBoxPopup.eleven");
    return root;
}

template <class T>
GameObject* BuildPackagePopup(const std::string& name) {
    BuildScope scope;
    GameObject* root = ub::Stretch(name, nullptr);
    auto* popup = root->AddComponent<T>();
    Text* title = nullptr;
    BoxFrame f = BuildBoxFrame(name, popup, title);
    popup->productTitleText = title;
    GameObject* gradeRow = ub::Row(f.head, "GradeRow", 70, Sizes::Spacing, TextAnchor::MiddleLeft);
    popup->mainGradeIcon = ub::Icon(gradeRow, "MainGradeIcon", 60, "Grade.Normal");
    popup->goldBonusDescText = ub::SizedLabel(gradeRow, "GoldBonusDescText", "", Sizes::BodyText, 66, -1, 1);
    popup->productDescText = ub::SizedLabel(f.head, "ProductDescText", "", Sizes::CaptionText, 100, -1, 1);
    GameObject* rows = ub::Column(f.foot, "ProductDetailInfos", 6);
    popup->productDetailInfoTemplateParent = rows;
    Text* price = nullptr;
    GameObject* buyRow = ub::Row(f.foot, "BuyRow", 110, Sizes::Spacing, TextAnchor::MiddleCenter);
    popup->buyButton = PriceOnlyButton(buyRow, "BuyButton", price, 320);
    popup->buyButtonText = price;
    return root;
}

GameObject* BuildSuggestionPopup() {
    BuildScope scope;
    GameObject* panel = nullptr;
    GameObject* root = ub::DialogWindow("IAPSuggestionPopup", panel, 940);
    auto* popup = root->AddComponent<IAPSuggestionPopup>();
    Text* title = nullptr;
    Button* close = nullptr;
    ub::CentredTitleRow(panel, title, close);
    popup->titleText = title;
    popup->closeButton = close;
    GameObject* top = ub::Row(panel, "Top", 160, Sizes::Spacing, TextAnchor::MiddleLeft);
    popup->productThumbnail = ub::Icon(top, "ProductThumbnail", Sizes::LargeIcon);
    GameObject* texts = ub::Column(top, "Texts", 4, TextAnchor::MiddleLeft);
    ub::Size(texts, -1, -1, 1);
    popup->subTitleText = ub::SizedLabel(texts, "SubTitleText", "", Sizes::HeadingText, 56, -1, 1);
    GameObject* value = ub::Row(texts, "ValueRow", 56, 10, TextAnchor::MiddleLeft);
    popup->discountAmount = ub::SizedLabel(value, "DiscountAmount", "3x", Sizes::HeadingText, 56, -1, 0);
    popup->gradeIcon = ub::Icon(value, "GradeIcon", 50, "Grade.Normal");
    popup->prductnameText = ub::SizedLabel(value, "ProductNameText", "", Sizes::CaptionText, 50, -1, 1);
    popup->subTitleDesc = ub::SizedLabel(panel, "SubTitleDesc", "", Sizes::CaptionText, 90, -1, 1);
    GameObject* cells = ub::Row(panel, "RewardItems", 190, 12, TextAnchor::MiddleCenter);
    popup->rewardItemParent = cells;
    popup->rewardEffectText1 = ub::SizedLabel(panel, "RewardEffectText1", "", Sizes::CaptionText, 50, -1, 1);
    popup->rewardEffectText2 = ub::SizedLabel(panel, "RewardEffectText2", "", Sizes::CaptionText, 50, -1, 1);
    GameObject* left = ub::Row(panel, "LeftTimeRoot", 56, 8, TextAnchor::MiddleCenter);
    popup->leftTimeTitleText = ub::SizedLabel(left, "LeftTimeTitleText", "", Sizes::CaptionText, 50, -1, 0);
    popup->leftTimeText = ub::SizedLabel(left, "LeftTimeText", "", Sizes::CaptionText, 50, -1, 0);
    popup->leftTimeRoot = left;
    GameObject* prices = ub::Row(panel, "Prices", 130, 30, TextAnchor::MiddleCenter);
    popup->beforePriceText = ub::SizedLabel(prices, "BeforePriceText", "", Sizes::BodyText, 80, -1, 0);
    popup->beforePriceText->set_color({0.55f, 0.5f, 0.48f, 1});
    Text* price = nullptr;
    popup->buyButton = PriceOnlyButton(prices, "BuyButton", price, 320);
    popup->priceText = price;
    popup->leftTimeSmallText = ub::SizedLabel(panel, "LeftTimeSmallText", "", Sizes::SmallText, 40, -1, 1,
                                              TextAnchor::MiddleCenter);
    return root;
}

const ShopProductData* Row(const char* id) {
    return GameData::FindShopProduct(id);
}

}  // namespace

// ---- shared parts -------------------------------------------------------------------------------

RewardItem* BuildShopRewardCell(GameObject* parent, float size) {
    GameObject* cell = ub::Rect("RewardItem", parent, {0, 0}, {size, size + 40});
    ub::Stack<VerticalLayoutGroup>(cell, 2, 0, TextAnchor::UpperCenter, false);
    ub::Sized(cell, size, size + 40);
    auto* item = cell->AddComponent<RewardItem>();
    Image* back = ub::Image("Back", cell, {0, 0}, {size - 10, size - 10});
    UIStyle::Panel(back, true);
    back->raycastTarget = false;
    ub::Sized(back->gameObject(), size - 10, size - 10);
    Image* picture = ub::Fill(back->gameObject(), "Thumbnail");
    picture->preserveAspect = true;
    ub::RectOf(picture->gameObject())->set_sizeDelta({-24, -24});
    item->rewardThumbnail = picture;
    Image* grade = ub::Image("Grade", back->gameObject(), {0, 0}, {44, 44});
    ub::RectOf(grade->gameObject())->SetAnchors({0, 1}, {0, 1});
    ub::RectOf(grade->gameObject())->set_anchoredPosition({24, -24});
    ub::Size(grade->gameObject(), -1, -1)->set_ignoreLayout(true);
    grade->raycastTarget = false;
    item->gradeThumbnail = grade;
    item->amountText = ub::SizedLabel(cell, "Amount", "", Sizes::SmallText, 36, size, 0, TextAnchor::MiddleCenter);
    return item;
}

void ClearShopRewardCells(GameObject* holder) {
    if (!holder) return;
    Transform* t = holder->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        child->SetActive(false);
        if (i > 0) Destroy(child);
    }
}

ShopPackageDetailInfo* BuildPackageDetailRow(GameObject* parent) {
    Image* row = ub::Plate(parent, "ShopPackageDetailInfo", 80);
    auto* info = row->gameObject()->AddComponent<ShopPackageDetailInfo>();
    info->thumbnail = ub::Icon(row->gameObject(), "Thumbnail", 64);
    info->grade = ub::Icon(row->gameObject(), "Grade", 44);
    info->descText = ub::SizedLabel(row->gameObject(), "DescText", "", Sizes::CaptionText, 60, -1, 1);
    info->amountText = ub::SizedLabel(row->gameObject(), "AmountText", "", Sizes::BodyText, 60, -1, 0);
    return info;
}

// ---- registration -------------------------------------------------------------------------------

void ShopPopup::RegisterTemplates() {
    static const bool registered = [] {
        Resources::RegisterTemplate(TemplatePath, BuildShopPopup);
        Resources::RegisterTemplate(BuyShopProductPopup::TemplatePath, BuildBuyShopProductPopup);
        PopupSamples::Register(TemplatePath, [](PopupManager& m) -> Popup* {
            auto* popup = m.CreatePopupAs<ShopPopup>(TemplatePath);
            if (popup) popup->Show();
            return popup;
        });
        PopupSamples::Register(BuyShopProductPopup::TemplatePath, [](PopupManager&) -> Popup* {
            const ShopProductData* row = Row("gold_24h");
            return row ? BuyShopProductPopup::Open(*row) : nullptr;
        });
        return true;
    }();
    (void)registered;
    RegisterShopBoxTemplates();
    RegisterIAPSuggestionPopup();
}

void RegisterShopBoxTemplates() {
    static const bool registered = [] {
        Resources::RegisterTemplate(ShopLuckyBoxPopup::TemplatePath, BuildLuckyBoxPopup);
        Resources::RegisterTemplate(ShopCostumeBoxPopup::TemplatePath, BuildCostumeBoxPopup);
        Resources::RegisterTemplate(ShopSpecialPackagePopup::TemplatePath,
                                    [] { return BuildPackagePopup<ShopSpecialPackagePopup>("ShopSpecialPackagePopup"); });
        Resources::RegisterTemplate(ShopCostumePackagePopup::TemplatePath,
                                    [] { return BuildPackagePopup<ShopCostumePackagePopup>("ShopCostumePackagePopup"); });
        PopupSamples::Register(ShopLuckyBoxPopup::TemplatePath,
                               [](PopupManager&) -> Popup* { return ShopLuckyBoxPopup::Open(); });
        PopupSamples::Register(ShopCostumeBoxPopup::TemplatePath,
                               [](PopupManager&) -> Popup* { return ShopCostumeBoxPopup::Open(); });
        PopupSamples::Register(ShopSpecialPackagePopup::TemplatePath, [](PopupManager&) -> Popup* {
            const ShopProductData* row = Row("starter_package");
            return row ? ShopSpecialPackagePopup::Open(*row) : nullptr;
        });
        PopupSamples::Register(ShopCostumePackagePopup::TemplatePath, [](PopupManager&) -> Popup* {
            const ShopProductData* row = Row("costume_21_cupid");
            return row ? ShopCostumePackagePopup::Open(*row) : nullptr;
        });
        return true;
    }();
    (void)registered;
}

void RegisterIAPSuggestionPopup() {
    static const bool registered = [] {
        Resources::RegisterTemplate(IAPSuggestionPopup::TemplatePath, BuildSuggestionPopup);
        PopupSamples::Register(IAPSuggestionPopup::TemplatePath, [](PopupManager&) -> Popup* {
            // The sample is an offer the player has: the tubelent's, started now.
            if (SaveData* save = PlayData::Data()) {
                bool held = false;
                for (const auto& s : save->suggestionShopData) held = held || (s && s->id == "suggestion_tubelent");
                if (!held) save->suggestionShopData.push_back(std::make_shared<SuggestionShopData>("suggestion_tubelent"));
            }
            return IAPSuggestionPopup::Open("suggestion_tubelent", false);
        });
        return true;
    }();
    (void)registered;
}

// ---- the shop button's badges -------------------------------------------------------------------

ShopButton* ShopButton::AttachTo(GameObject* button) {
    if (!button) return nullptr;
    if (auto* existing = button->GetComponent<ShopButton>()) return existing;
    auto* ui = button->AddComponent<ShopButton>();
    // The badges stand on the button's top corners, out of its label's way.
    auto badge = [button](const char* name, const char* icon, glm::vec2 at) {
        Image* frame = ub::Image(name, button, at, {52, 52});
        UIStyle::Panel(frame, true);
        frame->raycastTarget = false;
        ub::RectOf(frame->gameObject())->SetAnchors({0.5f, 1}, {0.5f, 1});
        ub::RectOf(frame->gameObject())->set_anchoredPosition(at);
        ub::Size(frame->gameObject(), -1, -1)->set_ignoreLayout(true);
        Image* image = ub::Image("Icon", frame->gameObject(), {0, 0}, {40, 40});
        image->set_sprite(UIStyle::Icon(icon));
        image->raycastTarget = false;
        frame->gameObject()->SetActive(false);
        return Ref<GameObject>(frame->gameObject());
    };
    ui->freeChuru = badge("freeChuru", "Shop.free_lucky_box", {-52, 10});
    ui->dailyLuckyBox = badge("dailyLuckyBox", "Shop.rare_lucky_box_01", {0, 10});
    ui->suggestion = badge("suggestion", "Shop.suggestion", {52, 10});
    return ui;
}
