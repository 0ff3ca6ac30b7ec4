#include "shop/shop_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "foundation/reward_box_data.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/game_object.h"
#include "platform/services/analytics.h"
#include "platform/services/purchase_store.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "records/quest_status.h"
#include "records/suggestion_shop_data.h"
#include "rules/shop_purchase.h"
#include "testing/test_support.h"

namespace {

using engine::PurchaseStore;

// The shop over a loaded save and the store of the data folder, with the reward window on hand.
class ShopManagerTest : public engine::testing::ShippedContentTest {
protected:
    ShopManagerTest() { Launch(); }

    // A launch of the game: a fresh engine over the same data folder, the save loaded, the shop
    // manager in the scene and its store started.
    void Launch() {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
        AnalyticsManager::Instance()->Init();
        EXPECT_TRUE(PlayData::Load());
        PopupManager::Build();
        RewardPopup::RegisterTemplate();
        PurchaseStore::Instance().set_shippedCatalogue("data/store_catalogue.json");
        shop = engine::GameObject::Create("ShopManager")->AddComponent<ShopManager>();
        Step(3);
        ASSERT_TRUE(shop->IsStoreStarted());
        ASSERT_TRUE(PurchaseStore::Instance().IsReady());
    }
    static void Script(const std::string& json) {
        std::ofstream(engine::Application::persistentDataPath() + "/" + PurchaseStore::ScriptFile) << json;
    }
    static const ShopProductData& Row(const std::string& id) {
        const ShopProductData* row = GameData::FindShopProduct(id);
        EXPECT_TRUE(row) << id;
        return *row;
    }
    static int Held(const std::string& key) {
        const auto item = Wallet::FindInvenItem(key);
        return item ? item->value : 0;
    }
    // The app analytics events of a name, in order, with the one parameter asked for.
    static std::vector<std::string> Events(const std::string& param = "") {
        std::vector<std::string> out;
        for (const auto& e : engine::AnalyticsService::ReadEvents()) {
            if (e["service"] != "app") continue;
            std::string line = e["event"].get<std::string>();
            if (!param.empty() && e["params"].contains(param) && e["params"][param].is_string())
                line += ":" + e["params"][param].get<std::string>();
            out.push_back(line);
        }
        return out;
    }
    static std::vector<std::string> Only(const std::vector<std::string>& events, const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    void BuyAndWait(const ShopProductData& row) {
        shop->TryBuyProduct(
            row, [this](const RewardBoxData&) { ++succeeded; },
            [this](const std::string& code) { failures.push_back(code); });
        Step(60);
    }
    bool RewardWindowOpen() { return PopupManager::Instance()->IsRewardPopupOpen(); }

    // Belongs to the engine's scene, so each Launch replaces it and a copy kept from before is no
    // longer valid.
    ShopManager* shop = nullptr;
    int succeeded = 0;
    std::vector<std::string> failures;
};

// A real-money purchase: the grant's "c_shop_buy" comes before the purchase's success, the product
// is counted once, its ledger entry and the store's transaction are finished, and the save goes to
// the cloud copy.
TEST_F(ShopManagerTest, ARealMoneyPurchaseIsGrantedOnceAndFinishedAfterTheSave) {
    const int gems = Wallet::Gems().Value();
    BuyAndWait(Row("gem_100"));
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(Wallet::Gems().Value(), gems + 100);
    EXPECT_EQ(Held("gem_100"), 1);
    const auto shopEvents = Only(Events("progress"), "i_shop_buy_cash");
    const auto all = Events();
    const auto grant = std::find(all.begin(), all.end(), "c_shop_buy");
    const auto success = std::find(all.begin(), all.end(), "i_shop_buy_cash");
    ASSERT_NE(grant, all.end());
    ASSERT_NE(success, all.end());
    EXPECT_LT(grant - all.begin(), success - all.begin()) << "c_shop_buy before i_shop_buy_cash";
    EXPECT_EQ(shopEvents, std::vector<std::string>{"i_shop_buy_cash:success"});
    ASSERT_EQ(PlayData::Data()->purchaseLedger.size(), 1u);
    EXPECT_EQ(PlayData::Data()->purchaseLedger[0]->state, PurchaseState::finished);
    ASSERT_EQ(PurchaseStore::Instance().Transactions().size(), 1u);
    EXPECT_EQ(PurchaseStore::Instance().Transactions()[0].state, engine::StoreTransactionState::finished);
    EXPECT_TRUE(SaveReasonGoesToCloud(SaveReason::buyShopItem));
    EXPECT_TRUE(RewardWindowOpen());

    // Nothing is delivered again at the next launch.
    Launch();
    EXPECT_EQ(Held("gem_100"), 1);
    EXPECT_EQ(Wallet::Gems().Value(), gems + 100);
}

TEST_F(ShopManagerTest, ACancelledPurchaseGrantsNothing) {
    Script(R"({"answers": ["UserCancelled", "PaymentDeclined"]})");
    const int gems = Wallet::Gems().Value();
    BuyAndWait(Row("gem_100"));
    BuyAndWait(Row("gem_100"));
    EXPECT_EQ(succeeded, 0);
    EXPECT_EQ(failures, (std::vector<std::string>{"UserCancelled", "PaymentDeclined"}));
    EXPECT_EQ(Wallet::Gems().Value(), gems);
    EXPECT_EQ(Held("gem_100"), 0);
    EXPECT_TRUE(PlayData::Data()->purchaseLedger.empty());
    EXPECT_EQ(Only(Events("progress"), "i_shop_buy_cash"),
              (std::vector<std::string>{"i_shop_buy_cash:fail", "i_shop_buy_cash:fail"}));
    EXPECT_FALSE(RewardWindowOpen());
}

// A pending purchase approved at the next launch is granted exactly once, and not again at a third.
TEST_F(ShopManagerTest, APendingPurchaseApprovedAtTheNextLaunchIsGrantedOnce) {
    Script(R"({"answers": ["pending"]})");
    const int gems = Wallet::Gems().Value();
    BuyAndWait(Row("gem_550"));
    EXPECT_EQ(failures, std::vector<std::string>{"pending"});
    ASSERT_EQ(PlayData::Data()->purchaseLedger.size(), 1u);
    EXPECT_EQ(PlayData::Data()->purchaseLedger[0]->state, PurchaseState::pending);
    EXPECT_EQ(Wallet::Gems().Value(), gems);

    Script(R"({"approvePendingAtLaunch": true})");
    Launch();
    EXPECT_EQ(Wallet::Gems().Value(), gems + 550);
    EXPECT_EQ(Held("gem_550"), 1);
    ASSERT_EQ(PlayData::Data()->purchaseLedger.size(), 1u);
    EXPECT_EQ(PlayData::Data()->purchaseLedger[0]->state, PurchaseState::finished);
    EXPECT_TRUE(RewardWindowOpen()) << "the late purchase is shown";

    Launch();
    EXPECT_EQ(Wallet::Gems().Value(), gems + 550);
    EXPECT_EQ(Held("gem_550"), 1);
}

// A limit-1 product bought already is not listed, and its purchase refuses before any store
// transaction.
TEST_F(ShopManagerTest, ALimitOneProductBoughtIsNotListedAndRefusedBeforeTheStore) {
    // The rest of the test depends on this limit: with a higher one the product would stay listed
    // after one purchase.
    ASSERT_EQ(Row(GameData::TastePackage).limit, 1);
    // The row of this launch's tables.
    auto listed = [this] {
        const ShopProductData* row = &Row(GameData::TastePackage);
        return std::count(shop->packageDataList.begin(), shop->packageDataList.end(), row);
    };
    EXPECT_EQ(listed(), 1);
    BuyAndWait(Row(GameData::TastePackage));
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(listed(), 0) << "leaves the list at once";

    Launch();
    EXPECT_EQ(listed(), 0) << "not listed at the next start";
    // Counted after the launch and just before the refused purchase, so an unchanged number shows
    // that this attempt opened no transaction.
    const size_t transactions = PurchaseStore::Instance().Transactions().size();
    BuyAndWait(Row(GameData::TastePackage));
    // Exactly one entry also shows that the first purchase reported no failure.
    EXPECT_EQ(failures, std::vector<std::string>{ShopManager::LimitReached});
    EXPECT_EQ(PurchaseStore::Instance().Transactions().size(), transactions) << "the store was never asked";
    EXPECT_EQ(Held(GameData::TastePackage), 1);
}

// An offer's "p" chooses what the store charges: only a purchase id of the same product is taken.
TEST_F(ShopManagerTest, AnOffersPurchaseIdMustSellTheOffersProduct) {
    EventShopProductInfo offer;
    offer.id = "costume_21_cupid";
    offer.type = EventShopProductInfo::Type::costume;
    offer.p = "costume_21_cupid_sale";
    // The list holds copies, so a later change to offer has no effect until the list is assigned
    // again.
    shop->eventShopCostumeProductInfos = {offer};
    EXPECT_EQ(shop->PurchaseIdOf(Row("costume_21_cupid")), "costume_21_cupid_sale");
    // The price follows the purchase id, not the product: this is the text of the sale id the
    // offer names.
    EXPECT_EQ(shop->PriceText(Row("costume_21_cupid"), 1), "$0.99");
    offer.p = "gem_1200";
    shop->eventShopCostumeProductInfos = {offer};
    EXPECT_EQ(shop->PurchaseIdOf(Row("costume_21_cupid")), "costume_21_cupid") << "another product's id";
    offer.p = "nothing_the_store_sells";
    shop->eventShopCostumeProductInfos = {offer};
    EXPECT_EQ(shop->PurchaseIdOf(Row("costume_21_cupid")), "costume_21_cupid");
}

// Covers the forms a price can take: the store's own text, a multiple of it as a plain number
// (4.99 times 2 gives "9.98", without the currency sign), an in-game price, and a product the
// store does not know.
TEST_F(ShopManagerTest, PriceTexts) {
    EXPECT_EQ(shop->PriceText(Row("gem_550"), 1), "$4.99");
    EXPECT_EQ(shop->PriceText(Row("gem_550"), 2), "9.98") << "the crossed-out price: a plain number";
    EXPECT_EQ(shop->PriceText(Row("gold_8h"), 1), std::to_string(Row("gold_8h").price));
    EXPECT_EQ(shop->PriceText(Row("gold_8h"), 2), std::to_string(2 * Row("gold_8h").price));
    // A copy, so that changing the ID leaves the shared table row as it is.
    ShopProductData unknown = Row("gem_100");
    unknown.ID = "not_sold_by_the_store";
    EXPECT_EQ(shop->PriceText(unknown, 1), "???");
}

TEST_F(ShopManagerTest, WhenAnOfferRuns) {
    const engine::DateTime now =
        engine::DateTime::FromParts(2026, 6, 1, 12, 0, 0).WithKind(engine::DateTimeKind::Utc);
    // The clock is held still so that the cases that start or end "this very tick" compare equal
    // times; with a running clock they would already lie in the past.
    engine::DeviceClock::SetUtcNow(now);
    const std::string at = engine::FormatDateTime(now);
    const std::string before = engine::FormatDateTime(now.AddHours(-1));
    const std::string after = engine::FormatDateTime(now.AddHours(1));
    struct Case {
        const char* name;
        std::string start, end, p;
        bool runs;
    };
    // Both ends of the window are exclusive: an offer runs while start < now < end. An empty start
    // counts as started, and an empty end makes the offer run even when its start is an hour away.
    // An end that is present but unreadable is not treated as empty: that offer does not run. A
    // purchase id of only a space counts as none.
    const Case cases[] = {
        {"no end runs whatever the start", after, "", "x", true},
        {"within its window", before, after, "x", true},
        {"no start: started", "", after, "x", true},
        {"starting this very tick: not yet", at, after, "x", false},
        {"ending this very tick: over", before, at, "x", false},
        {"the test id never runs", before, after, "costume_test", false},
        {"no purchase id", before, after, " ", false},
        {"an end that does not parse", before, "not a date", "x", false},
    };
    for (const Case& c : cases) {
        EventShopProductInfo offer;
        offer.id = "costume_21_cupid";
        offer.start = c.start;
        offer.end = c.end;
        offer.p = c.p;
        EXPECT_EQ(ShopManager::IsProductOnEvent(&offer), c.runs) << c.name;
    }
    EXPECT_FALSE(ShopManager::IsProductOnEvent(nullptr));
    // The fixed time is shared by the whole process, so it is undone here, or later tests would
    // run at that date.
    engine::DeviceClock::UseSystemClock();
}

// A visible costume product that is also a server offer is listed once, and goes when the offer ends.
TEST_F(ShopManagerTest, OffersComeAndGoInTheirLists) {
    const engine::DateTime now = engine::DeviceClock::UtcNow();
    EventShopProductInfo offer;
    offer.id = "costume_21_cupid";
    offer.p = "costume_21_cupid";
    offer.type = EventShopProductInfo::Type::costume;
    offer.end = engine::FormatDateTime(now.AddHours(5));
    shop->eventShopCostumeProductInfos = {offer, offer};
    shop->UpdateEventProducts();
    shop->UpdateEventProducts();
    EXPECT_EQ(std::count(shop->costumeSetDataList.begin(), shop->costumeSetDataList.end(), &Row(offer.id)),
              1);
    shop->eventShopCostumeProductInfos[0].end = engine::FormatDateTime(now.AddHours(-5));
    shop->eventShopCostumeProductInfos.resize(1);
    shop->UpdateEventProducts();
    EXPECT_EQ(std::count(shop->costumeSetDataList.begin(), shop->costumeSetDataList.end(), &Row(offer.id)),
              0);

    // A suggestion offer whose day has passed stays until it is bought up.
    auto old = std::make_shared<SuggestionShopData>("suggestion_ship01");
    old->startDateTick = now.AddHours(-48).ticks;
    PlayData::Data()->suggestionShopData.push_back(old);
    shop->UpdateEventProducts();
    const ShopProductData& ship = Row("suggestion_ship01");
    EXPECT_EQ(std::count(shop->packageDataList.begin(), shop->packageDataList.end(), &ship), 1);
    Wallet::AddInvenItem(ship.ID, 1, "shop");
    shop->UpdateEventProducts();
    EXPECT_EQ(std::count(shop->packageDataList.begin(), shop->packageDataList.end(), &ship), 0);

    shop->ForceAddProduct("costume_21_cupid", ShopProductCategory::gem);
    EXPECT_EQ(std::count(shop->gemProductDataList.begin(), shop->gemProductDataList.end(), &Row(offer.id)),
              0);
    shop->ForceAddProduct("costume_21_cupid", ShopProductCategory::costume);
    EXPECT_EQ(std::count(shop->costumeSetDataList.begin(), shop->costumeSetDataList.end(), &Row(offer.id)),
              1);
}

// Each read of the server's costume offers replaces the offers and the costumes they sell: an offer
// whose reward box holds no costume sells none, and a part of no running read is on sale nowhere.
TEST_F(ShopManagerTest, TheCostumesOnSaleAreRebuiltWithEachReadOfTheCostumeOffers) {
    EventShopProductInfo cupid;
    cupid.id = cupid.p = "costume_21_cupid";
    cupid.type = EventShopProductInfo::Type::costume;
    cupid.end = "2030-01-01 00:00:00";
    EventShopProductInfo gems = cupid;
    gems.id = gems.p = "gem_100";
    shop->SetEventCostumeProducts({gems, cupid});
    ASSERT_EQ(shop->eventShopCostumeProductInfos.size(), 2u);
    ASSERT_EQ(shop->eventCostumes.size(), 1u) << "the gems' box sells no costume";
    EXPECT_EQ(shop->eventCostumes[0].productName, "costume_21_cupid");
    EXPECT_EQ(shop->eventCostumes[0].end, "2030-01-01 00:00:00");
    EXPECT_EQ(shop->IsEventCostume("beret"), &shop->eventCostumes[0]);
    EXPECT_EQ(shop->IsEventCostume("[angelSet]wings"), &shop->eventCostumes[0]);
    EXPECT_EQ(shop->IsEventCostume("[deliverySet]cap"), nullptr);
    shop->SetEventCostumeProducts({});
    EXPECT_TRUE(shop->eventCostumes.empty());
    EXPECT_EQ(shop->IsEventCostume("beret"), nullptr);
}

// With 300 gems and a box at 30: an eleven-draw leaves 0 gems, adds 11 to the mileage, grants eleven
// rewards "luckyBox: rare_lucky_box_01" in one window and raises the box's quest event once.
TEST_F(ShopManagerTest, AnElevenDrawOfABoxAtThirty) {
    const ShopProductData& box = Row("rare_lucky_box_01");
    ASSERT_EQ(box.price, 30);
    Wallet::SetGem(300);
    const int mileage = PlayData::Data()->mileage;
    int questEvents = 0;
    QuestEvents::Get().onOpenLuckyBox.Subscribe([&] { ++questEvents; });
    int started = 0, finished = 0;
    shop->onGachaStarted = [&] { ++started; };
    shop->onGachaFinished = [&] { ++finished; };
    shop->PaidGacha(box, 11, true, false, false);
    EXPECT_EQ(Wallet::Gems().Value(), 0);
    EXPECT_EQ(PlayData::Data()->mileage, mileage + 11);
    EXPECT_EQ(questEvents, 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Only(Events("reason"), "i_get_reward:luckyBox: rare_lucky_box_01").size(), 11u);
    EXPECT_TRUE(RewardWindowOpen());

    // Not enough for another: nothing changes.
    shop->PaidGacha(box, 1, false, false, false);
    EXPECT_EQ(PlayData::Data()->mileage, mileage + 11);
    EXPECT_EQ(questEvents, 1);
}

TEST_F(ShopManagerTest, TheFirstLuckyBoxIsFreeWhileItsQuestRuns) {
    const ShopProductData& box = Row("rare_lucky_box_01");
    Wallet::SetGem(0);
    PlayData::Data()->isDailyGachaAvailable = true;
    PlayData::Data()->mainQuest = std::make_shared<QuestStatus>("freeLuckyBox");
    PlayData::Data()->mainQuest->questPhase = QuestPhase::Started;
    shop->PaidGacha(box, 1, false, true, false);
    EXPECT_EQ(PlayData::Data()->mileage, 1) << "drawn for nothing";
    EXPECT_TRUE(PlayData::Data()->isDailyGachaAvailable) << "the daily draw is kept";
}

TEST_F(ShopManagerTest, TheFreeBoxByTicketCountsAsAnAdAndByAdWithoutAdsDrawsNothing) {
    const ShopProductData& free = Row(GameData::FreeLuckyBox);
    int ads = 0, freeBoxes = 0, boxes = 0;
    QuestEvents::Get().onShowRewardedAd.Subscribe([&] { ++ads; });
    QuestEvents::Get().onFreeChuruBox.Subscribe([&] { ++freeBoxes; });
    QuestEvents::Get().onOpenLuckyBox.Subscribe([&] { ++boxes; });
    Wallet::AddAdTicket(1 - (Wallet::HaveAdTicket(1) ? Wallet::AdTicketData()->value : 0), "test");
    ASSERT_TRUE(PlayData::CanGetFreeReward());
    shop->FreeGachaByTicket(free, nullptr);
    EXPECT_EQ(ads, 1);
    EXPECT_EQ(freeBoxes, 1);
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(Wallet::HaveAdTicket(1));
    EXPECT_FALSE(PlayData::CanGetFreeReward()) << "cooling down";
    EXPECT_EQ(PlayData::Data()->mileage, 0);

    // The ad service of this build has no ads: the error is shown, no draw, no cooldown change.
    const int64_t cooldown = PlayData::GetCooldown("free_lucky_box");
    shop->DoFreeGachaByAd(free, nullptr, nullptr);
    Step(2);
    EXPECT_EQ(freeBoxes, 1);
    EXPECT_EQ(PlayData::GetCooldown("free_lucky_box"), cooldown);
}

}  // namespace
