// The price on a buy button: the amount with the currency's icon, "Free" without an icon when it
// costs nothing; a shop row's button shows a real-money product's store price and a box's gems.
#include "shop/price_button.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/data_rows.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "platform/core/core.h"
#include "platform/services/purchase_store.h"
#include "platform/ui/ui.h"
#include "shop/shop_manager.h"
#include "testing/test_support.h"

namespace {

class PriceButtonTest : public engine::testing::ShippedContentTest {
protected:
    PriceButtonTest() {
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
        engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        button = PriceButton::Build(canvas, "BuyButton");
    }
    bool IconShown() const { return button->icon->gameObject()->activeSelf(); }
    std::string Text() const { return button->priceText->text(); }

    PriceButton* button = nullptr;
};

TEST_F(PriceButtonTest, AnAmountShowsWithItsCurrencysIconAndNothingToPayIsFreeWithoutOne) {
    ASSERT_TRUE(button->icon);
    ASSERT_TRUE(button->priceText);
    ASSERT_EQ(button->PriceTypeIcons.size(), 5u);
    struct Case {
        PriceData price;
        std::string text;
        bool icon;
    };
    const Case cases[] = {
        {{CurrencyType::Gem, 30}, "30", true},
        {{CurrencyType::Gold, 1200}, "1200", true},
        {{CurrencyType::Gem, 0}, Locale::Get("ui.btn.free"), false},
        {{CurrencyType::Ad, 0}, Locale::Get("ui.btn.free"), false},
        {{CurrencyType::Churu, 5}, "5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price.ToString());
        button->UpdatePrice(c.price);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(IconShown(), c.icon);
        if (c.icon) {
            EXPECT_EQ(button->icon->sprite(), button->IconOf(c.price.type));
        }
    }
    EXPECT_NE(button->IconOf(CurrencyType::Gem), button->IconOf(CurrencyType::Gold));
    EXPECT_FALSE(button->IconOf(CurrencyType::None)) << "no icon for no currency";
    EXPECT_EQ((PriceData{CurrencyType::Gem, 30}).ToString(), "type: Gem, value : 30");
    button->ShowText(false);
    EXPECT_FALSE(button->priceText->gameObject()->activeSelf());
    button->ShowText(true);
    button->ShowIcon(true);
    EXPECT_TRUE(IconShown());
    button->SetText("12.5");
    EXPECT_EQ(Text(), "12.5");
}

TEST_F(PriceButtonTest, AProductsPriceIsTheStoresForRealMoneyAndItsOwnOtherwise) {
    engine::PurchaseStore::Instance().set_shippedCatalogue("data/store_catalogue.json");
    engine::PurchaseStore::Instance().Initialize();
    engine::GameObject::Create("ShopManager")->AddComponent<ShopManager>();
    Step(3);
    ASSERT_TRUE(engine::PurchaseStore::Instance().IsReady());
    const ShopProductData* gems = GameData::FindShopProduct("gem_550");
    const ShopProductData* box = GameData::FindShopProduct("rare_lucky_box_01");
    ASSERT_TRUE(gems && box);
    ShowProductPrice(button, *gems);
    EXPECT_EQ(Text(), "$4.99");
    EXPECT_TRUE(IconShown());
    EXPECT_EQ(button->icon->sprite(), button->IconOf(CurrencyType::Cash));
    ShowProductPrice(button, *box);
    EXPECT_EQ(Text(), "30");
    EXPECT_EQ(button->icon->sprite(), button->IconOf(CurrencyType::Gem));
    ShopProductData unknown = *gems;
    unknown.ID = "gem_999";
    ShowProductPrice(button, unknown);
    EXPECT_EQ(Text(), "???") << "a product the store does not sell";
}

}  // namespace
