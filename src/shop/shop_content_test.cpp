// The shop's content is complete: every product can be granted (its reward box exists), every
// real-money product is sold by the store's shipped catalogue and every catalogue row sells a
// product, every product has its texts in every language and its picture, and the boxes, packs
// and fixed products the code names are there.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/enums.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/reward_box_data.h"
#include "platform/core/resources.h"
#include "testing/test_support.h"

namespace {

// Loads the product tables and the string table once per case. The cases then read the data
// directly, without a shop manager or a save.
class ShopContentTest : public engine::testing::ShippedContentTest {
protected:
    ShopContentTest() {
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
    }
};

TEST_F(ShopContentTest, EveryProductHasItsRewardBoxTextsAndPicture) {
    const auto& products = GameData::Instance()->shopProducts;
    // An empty or badly loaded table would pass the loop below without checking a single row, so a
    // minimum size is required first.
    ASSERT_GE(products.size(), 20u);
    std::set<std::string> ids;
    for (const auto& p : products) {
        SCOPED_TRACE(p.ID);
        // insert reports false in second when the ID is already in the set, which catches a
        // duplicate row that a lookup by ID could not tell apart.
        EXPECT_TRUE(ids.insert(p.ID).second) << "one row per product";
        EXPECT_TRUE(RewardBoxData::IsExist(p.ID)) << "a product without its reward box cannot be sold";
        EXPECT_NE(p.category, ShopProductCategory::none);
        EXPECT_NE(p.currency, CurrencyType::None);
        // Only gem and gold rows need a price of their own here. What a cash product costs is
        // taken from the store, and the catalogue case checks it there.
        if (p.currency == CurrencyType::Gem || p.currency == CurrencyType::Gold) {
            EXPECT_GT(p.price, 0);
        }
        EXPECT_TRUE(Locale::IsExist("shopItem." + p.ID));
        EXPECT_TRUE(Locale::IsExist("shopItem." + p.ID + ".description"));
        EXPECT_TRUE(ImageData::Instance()->Contains("Shop." + p.ID));
    }
    // The products the code names, in their groups.
    const std::pair<const char*, ShopProductCategory> named[] = {
        {"free_lucky_box", ShopProductCategory::luckyBox},
        {"rare_lucky_box_01", ShopProductCategory::luckyBox},
        {"costume_box_01", ShopProductCategory::luckyBox},
        {"decopackage", ShopProductCategory::deco},
        {"taste_package_new", ShopProductCategory::package},
        {"seasoneventpasspackage", ShopProductCategory::season},
        {"seasoneventpoint_small", ShopProductCategory::season},
        {"seasoneventpoint_large", ShopProductCategory::season},
        {"suggestion_tubelent", ShopProductCategory::suggestion},
        {"suggestion_ship01", ShopProductCategory::suggestion},
        {"costume_21_cupid", ShopProductCategory::costume},
    };
    for (const auto& [id, category] : named) {
        const ShopProductData* row = GameData::FindShopProduct(id);
        // Ends the case on a missing row, because the next check dereferences it.
        ASSERT_TRUE(row) << id;
        EXPECT_EQ(row->category, category) << id;
    }
    // A lookup of an unknown ID gives null; this one must stay unknown.
    EXPECT_FALSE(GameData::FindShopProduct("lucky_box_gem")) << "the lucky box is rare_lucky_box_01";
    EXPECT_EQ(GameData::FindShopProduct("free_lucky_box")->currency, CurrencyType::Ad);
    EXPECT_EQ(GameData::FindShopProduct("rare_lucky_box_01")->currency, CurrencyType::Gem);
    // The same key that BuyDecoResource builds from the resource's name, for example
    // shop_wood_1000. A renamed box would break that purchase without a compile error.
    for (const char* resource : {"wood", "cloth", "seed", "shootingStar"})
        EXPECT_TRUE(RewardBoxData::IsExist(std::string("shop_") + resource + "_1000")) << resource;
    EXPECT_TRUE(RewardBoxData::IsExist("mileage"));
    for (const char* key :
         {"ui.popup.buy_pending.title", "ui.popup.buy_pending.msg", "ui.popup.buy_failed.limit_reached.msg",
          "ui.popup.buy_failed.no_reward.msg", "ui.popup.error.no_reward", "ui.popup.error.no_gem",
          "ui.popup.error.required_connection", "ui.popup.error.ad_unavailable", "ui.popup.buy_failed.title"})
        EXPECT_TRUE(Locale::IsExist(key)) << key;
    // Failure codes become part of a text key, for example
    // ui.popup.buy_failed.PaymentDeclined.msg, so each code listed here needs its own text.
    for (const char* code :
         {"PurchasingUnavailable", "ExistingPurchasePending", "ProductUnavailable", "SignatureInvalid",
          "UserCancelled", "PaymentDeclined", "DuplicateTransaction", "Unknown"})
        EXPECT_TRUE(Locale::IsExist(std::string("ui.popup.buy_failed.") + code + ".msg")) << code;
}

TEST_F(ShopContentTest, TheStoresCatalogueSellsEveryRealMoneyProductAndNothingElse) {
    const auto text = engine::Resources::LoadText("data/store_catalogue.json");
    ASSERT_TRUE(text);
    // With exceptions turned off, malformed JSON gives a discarded value instead of throwing. That
    // value is not an array, so the next check reports it.
    const auto catalogue = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_TRUE(catalogue.is_array());
    std::set<std::string> sold;
    for (const auto& row : catalogue) {
        const std::string id = row.at("id");
        // A row may leave out its product when the sale id is the product's ID. Naming it
        // separately lets several sale ids sell one product, such as an offer at another price.
        const std::string product = row.value("product", id);
        const ShopProductData* p = GameData::FindShopProduct(product);
        ASSERT_TRUE(p) << id << " sells no product of the shop";
        EXPECT_EQ(p->currency, CurrencyType::Cash) << id;
        EXPECT_FALSE(row.value("priceText", std::string()).empty()) << id;
        EXPECT_GT(row.value("price", 0.0), 0.0) << id;
        // A product bought once is no consumable for the store.
        if (p->limit == 1) {
            // The default of true makes a row that does not mention the flag fail: a product
            // limited to one must say outright that it is no consumable.
            EXPECT_FALSE(row.value("consumable", true)) << id;
        }
        // Gathers the product and not the sale id, since the loop below looks for products.
        sold.insert(product);
    }
    // The other direction: the loop above proves that each row sells a cash product, this one that
    // no cash product lacks a row.
    for (const auto& p : GameData::Instance()->shopProducts)
        if (p.currency == CurrencyType::Cash) {
            EXPECT_TRUE(sold.count(p.ID)) << p.ID << " is not in the store";
        }
}

}  // namespace
