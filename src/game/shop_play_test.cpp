// The shop on the assembled game, from a returning player's save: with 300 gems and the lucky box
// at 30, an eleven-draw leaves no gems, adds eleven to the mileage, grants eleven rewards in one
// reward window and raises the box's quest event once; a real-money purchase through the store is
// granted once, counted, its ledger entry finished, and the save sent on to the cloud copy. The
// pictures of the eleven-draw's reward window are written when the machine has a headless display
// (and to VELMORA_SCREENSHOT_DIR).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "game/main_scene_test_support.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/render/screen.h"
#include "platform/services/analytics.h"
#include "platform/services/purchase_store.h"
#include "platform/storage/player_prefs.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/reward_popup.h"
#include "player/save_service.h"
#include "rules/shop_purchase.h"
#include "shop/shop_manager.h"
#include "testing/picture_capture.h"
#include "testing/ui_driver.h"

namespace {

using engine::testing::UIDriver;

class ShopPlayTest : public MainSceneTest {
protected:
    bool Start(int gems) {
        engine::Screen::SetResolution(1080, 1920);
        // The loading scene's analytics start-up, which the main scene alone does not run.
        AnalyticsManager::Instance()->Init();
        SaveData save = Veteran({"ashort", "butter", "dotori"});
        save.gems = gems;
        StoreSave(save);
        if (!LoadMainScene(3)) return false;
        ui = std::make_unique<UIDriver>(*engine_);
        return ShopManager::HasInstance() && ShopManager::Instance()->IsStoreStarted() &&
               engine::PurchaseStore::Instance().IsReady();
    }
    static int Count(const std::string& event, const std::string& param, const std::string& value) {
        int n = 0;
        for (const auto& e : engine::AnalyticsService::ReadEvents())
            if (e["service"] == "app" && e["event"] == event &&
                e["params"].value(param, std::string()) == value)
                ++n;
        return n;
    }
    void Picture(const char* file) {
        if (capture.Attach(engine())) {
            capture.Save(capture.Render(), file);
            capture.Detach();
        }
    }

    std::unique_ptr<UIDriver> ui;
    engine::testing::PictureCapture capture;
};

TEST_F(ShopPlayTest, AnElevenDrawWithThreeHundredGemsOfABoxAtThirty) {
    ASSERT_TRUE(Start(300));
    ShopManager* shop = ShopManager::Instance();
    const ShopProductData* box = GameData::FindShopProduct("rare_lucky_box_01");
    ASSERT_TRUE(box);
    ASSERT_EQ(box->price, 30);
    // The gems the eleven-draw asks for, whatever the opening session granted.
    Wallet::SetGem(300);
    const int mileage = PlayData::Data()->mileage;
    int questEvents = 0;
    QuestEvents::Get().onOpenLuckyBox.Subscribe([&] { ++questEvents; });
    const uint64_t commits = SaveService::CommitCount();

    shop->PaidGacha(*box, 11, true, false, false);
    EXPECT_EQ(Wallet::Gems().Value(), 0);
    EXPECT_EQ(PlayData::Data()->mileage, mileage + 11);
    EXPECT_EQ(Count("i_get_reward", "reason", "luckyBox: rare_lucky_box_01"), 11);
    EXPECT_EQ(questEvents, 1);
    EXPECT_EQ(SaveService::CommitCount(), commits + 1) << "one save after the draw";
    ASSERT_TRUE(PopupManager::Instance()->IsRewardPopupOpen()) << "one reward window for the eleven";

    // The window as the player sees it: the first reward, then the results of all eleven.
    Step(90);
    Picture("shop_eleven_draw_first.png");
    for (int i = 0; i < 14 && PopupManager::Instance()->IsRewardPopupOpen(); ++i) {
        ui->Tap("RewardPopup(Clone)/Window/NextButton");
        Step(45);
        RewardPopup* window = dynamic_cast<RewardPopup*>(PopupManager::Instance()->CurrentRewardPopup.get());
        if (window && window->resultGroup && window->resultGroup->activeInHierarchy()) {
            Step(60);
            Picture("shop_eleven_draw_results.png");
            break;
        }
    }
    const auto stored = SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->gems, 0);
    EXPECT_EQ(stored->mileage, mileage + 11) << "the last draw's mileage is saved";
}

TEST_F(ShopPlayTest, ARealMoneyPurchaseThroughTheStore) {
    ASSERT_TRUE(Start(0));
    ShopManager* shop = ShopManager::Instance();
    const ShopProductData* gems = GameData::FindShopProduct("gem_1200");
    ASSERT_TRUE(gems);
    const int before = Wallet::Gems().Value();
    engine::LogCapture logs;
    bool granted = false;
    shop->TryBuyProduct(*gems, [&](const RewardBoxData&) { granted = true; });
    EXPECT_TRUE(PopupManager::Instance()->IsWaitingPopupOpen()) << "waiting for the store";
    Step(60);
    EXPECT_TRUE(granted);
    EXPECT_EQ(Wallet::Gems().Value(), before + 1200);
    EXPECT_EQ(Wallet::FindInvenItem("gem_1200")->value, 1);
    EXPECT_FALSE(PopupManager::Instance()->IsWaitingPopupOpen());
    ASSERT_EQ(PlayData::Data()->purchaseLedger.size(), 1u);
    EXPECT_EQ(PlayData::Data()->purchaseLedger[0]->state, PurchaseState::finished);
    EXPECT_EQ(SaveService::LastCommitReason(), SaveReason::buyShopItem)
        << "the grant's save, which the cloud follows";
    EXPECT_EQ(Count("i_shop_buy_cash", "progress", "success"), 1);
    EXPECT_EQ(Count("c_shop_buy", "id", "gem_1200"), 1);
}

// A package the store says the player owns (bought, granted and finished on an earlier install)
// comes back once to a save begun anew: the start-up restores it, and a second start grants
// nothing more.
TEST_F(ShopPlayTest, AStoreOwnedPackageComesBackOnceToASaveBegunAnew) {
    engine::PurchaseStore& store = engine::PurchaseStore::Instance();
    store.set_shippedCatalogue("data/store_catalogue.json");
    store.Initialize();
    Step(2);
    ASSERT_TRUE(store.IsReady());
    std::string bought;
    store.Purchase(GameData::DecoPackage, [&](const engine::PurchaseAnswer& answer) {
        if (answer.outcome == engine::PurchaseAnswer::Outcome::success) bought = answer.transaction.transactionId;
    });
    Step(30);
    ASSERT_FALSE(bought.empty());
    store.FinishTransaction(bought);

    ASSERT_TRUE(Start(0));
    const auto counted = Wallet::FindInvenItem(GameData::DecoPackage);
    ASSERT_TRUE(counted) << "restored at the start";
    EXPECT_EQ(counted->value, 1);
    const auto entry = rules::FindPurchase(bought);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->state, PurchaseState::finished);
    EXPECT_EQ(Count("c_shop_buy", "id", GameData::DecoPackage), 0) << "a restore is no new sale";
    const auto stored = SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->purchaseLedger.size(), 1u) << "kept by the save";

    // The next start: the ledger holds it, nothing is granted again.
    ASSERT_TRUE(LoadMainScene(3));
    ASSERT_TRUE(ShopManager::HasInstance() && ShopManager::Instance()->IsStoreStarted());
    Step(10);
    EXPECT_EQ(Wallet::FindInvenItem(GameData::DecoPackage)->value, 1);
    EXPECT_EQ(PlayData::Data()->purchaseLedger.size(), 1u);
}

}  // namespace
