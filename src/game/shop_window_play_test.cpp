// The shop's windows on the assembled game, played from a returning player's save: the HUD's shop
// button opens the shop once its reads have answered (the "getting shop info" notice while they are
// held); the free box taken with a ticket starts its hour's cooldown, counted down in its row, and
// its badge goes off; the first ship's unlock window leaves one suggestion offer of 24 hours and a
// second close starts the same one again; a gem product without the gems is refused with "no_gem"
// and nothing changes; a Normal and a Special costume in a package show a bonus of 19 and, bought,
// the package leaves the shop; the lucky box quest's tutorial leads from the HUD to the first draw.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

#include "costumes/cat_costume.h"
#include "cats/cat.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_unlock_popup.h"
#include "facilities/mini_upgrade_button.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "game/main_scene_test_support.h"
#include "hud/main_ui.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/render/screen.h"
#include "platform/services/purchase_store.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/ui.h"
#include "player/db_manager.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/progress.h"
#include "player/reward_popup.h"
#include "player/save_service.h"
#include "records/quest_status.h"
#include "records/suggestion_shop_data.h"
#include "shop/iap_suggestion_popup.h"
#include "shop/shop_box_popups.h"
#include "shop/shop_manager.h"
#include "shop/shop_package_popup.h"
#include "shop/shop_popup.h"
#include "testing/ui_driver.h"
#include "tutorial/tutorial_manager.h"
#include "world/game_manager.h"
#include <algorithm>
#include <cmath>

namespace {

using engine::testing::UIDriver;

class ShopWindowPlayTest : public MainSceneTest {
protected:
    bool Start(SaveData save) {
        engine::Screen::SetResolution(1080, 1920);
        StoreSave(save);
        if (!LoadMainScene(1)) return false;
        ui = std::make_unique<UIDriver>(*engine_);
        // The opening session's windows are gone; the shop's reads have answered.
        for (int i = 0; i < 600 && !(DBManager::Instance() && DBManager::Instance()->IsReadyToOpenShop()); ++i)
            Step();
        return ShopManager::HasInstance() && engine::PurchaseStore::Instance().IsReady();
    }
    static SaveData Player(int gems = 0, int tickets = 0) {
        SaveData save = Veteran({"ashort"});
        save.gems = gems;
        if (tickets > 0) save.invenItems.push_back(std::make_shared<InvenItemData>("adTicket", tickets));
        return save;
    }
    static PopupManager* Popups() { return PopupManager::Instance(); }
    // The text of the alert on screen, or none.
    static std::string AlertText() {
        for (DialogPopup* d : engine::FindObjectsOfType<DialogPopup>())
            if (d->gameObject()->name().find("AlertPopup") != std::string::npos && d->messageText)
                return d->messageText->text();
        return {};
    }
    static void SetServerTime(engine::DateTime utc) {
        engine::DeviceClock::SetUtcNow(utc);
        NetworkManager::Instance()->SetOnlineTime(utc);
        NetworkTimeSynchronizer::set_Synced(true);
    }
    void CloseAllWindows() {
        for (Popup* p : engine::FindObjectsOfType<Popup>()) {
            p->preventClose = false;
            p->Close();
        }
        Step(40);
    }
    bool OpenShopFromTheHud() {
        if (!ui->Tap("ShopButton")) return false;
        Step(60);
        return ShopPopup::Current() != nullptr;
    }
    std::unique_ptr<UIDriver> ui;
};

TEST_F(ShopWindowPlayTest, TheHudOpensTheShopOnceItsReadsHaveAnsweredAndSaysSoWhileTheyAreHeld) {
    ASSERT_TRUE(Start(Player()));
    DBManager* db = DBManager::Instance();
    ASSERT_TRUE(db);
    // The package offers' read has not answered yet: the notice, and the read is asked again.
    db->eventPackageInfoUpdated = false;
    ASSERT_TRUE(ui->Tap("ShopButton"));
    Step(30);
    EXPECT_EQ(ShopPopup::Current(), nullptr);
    EXPECT_EQ(AlertText(), Locale::Get("ui.popup.getting_shop_info"));
    for (int i = 0; i < 600 && !db->eventPackageInfoUpdated; ++i) Step();
    EXPECT_TRUE(db->eventPackageInfoUpdated) << "the read asked again has answered";
    CloseAllWindows();
    Step(30);
    ASSERT_TRUE(OpenShopFromTheHud());
    ShopPopup* shop = ShopPopup::Current();
    // Every list of the shop is there, the boxes with their three rows.
    ASSERT_TRUE(shop->luckyBoxProductList);
    EXPECT_EQ(shop->luckyBoxProductList->GetList().size(), 3u);
    EXPECT_FALSE(shop->gemProductList->GetList().empty());
    EXPECT_FALSE(shop->seasonEventGroup->activeSelf()) << "no season runs";
    EXPECT_TRUE(ShopWindowStatePort::Get().IsShopPopupOpen());
    engine::GameObject* shortcut = MainUI::Instance()->miniUpgradeButton.get();
    ASSERT_TRUE(shortcut);
    EXPECT_FALSE(shortcut->activeSelf()) << "the upgrade shortcut goes as the shop opens";
    ASSERT_TRUE(ui->Tap("ShopPopup(Clone)/Window/Heading/CloseButton"));
    Step(60);
    EXPECT_EQ(ShopPopup::Current(), nullptr);
    EXPECT_TRUE(shortcut->activeSelf()) << "and comes back as it closes";
    auto* mini = shortcut->GetComponent<MiniUpgradeButton>();
    ASSERT_TRUE(mini);
    EXPECT_EQ(mini->isShowing, mini->CanUpgrade()) << "with the offer of the moment";
}

TEST_F(ShopWindowPlayTest, TheFreeBoxByTicketStartsItsHourAndTheBadgeGoesOff) {
    ASSERT_TRUE(Start(Player(0, 2)));
    ShopButton* badges = ShopButton::AttachTo(MainUI::Instance()->shopButton.get());
    ASSERT_TRUE(badges);
    Seconds(1.2f);
    EXPECT_TRUE(badges->freeChuru->activeSelf()) << "the free box is ready";
    ASSERT_TRUE(OpenShopFromTheHud());
    ShopLuckyBoxItem* row = ShopPopup::Current()->LuckyBoxRow("free_lucky_box");
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->freeGacha->activeSelf());
    ShopPopup::Current()->SnapToLuckyBox();
    Step(60);
    ASSERT_TRUE(ui->Tap("luckyBoxItem/Head/OpenButton"));
    Step(30);
    // Two tickets held: the choice window; its confirm spends one.
    ASSERT_TRUE(ui->Tap("AdConfirmPopup(Clone)/Window/Buttons/ConfirmButton"));
    Step(10);
    EXPECT_EQ(Wallet::AdTicketData()->value, 1);
    const int64_t expected = ShopManager::FreeGachaCooldownFinish();
    EXPECT_NEAR(static_cast<double>(PlayData::GetCooldown("free_lucky_box")), static_cast<double>(expected),
                2.0 * engine::TimeSpan::TicksPerSecond)
        << "the synced clock and the cooldown's length";
    EXPECT_FALSE(PlayData::CanGetFreeReward());
    EXPECT_TRUE(row->cooldown->activeSelf());
    EXPECT_FALSE(row->freeGacha->activeSelf());
    Seconds(1.2f);
    EXPECT_FALSE(badges->freeChuru->activeSelf());
    // The row counts down and turns back into the free draw at zero, the shop still open.
    const std::string left = row->cooldownTimer->leftTimeText->text();
    EXPECT_TRUE(left.rfind("00:59:", 0) == 0 || left.rfind("00:00:", 0) == 0) << left;
    SetServerTime(PlayData::ServerUtcNow().AddMinutes(10));
    Seconds(1.0f);
    EXPECT_NE(row->cooldownTimer->leftTimeText->text(), left) << "the countdown moves";
    // At zero the row is the free draw again, the shop still open.
    SetServerTime(PlayData::ServerUtcNow().AddHours(1));
    Seconds(1.0f);
    EXPECT_TRUE(row->freeGacha->activeSelf());
    EXPECT_FALSE(row->cooldown->activeSelf());
}

TEST_F(ShopWindowPlayTest, TheShipsUnlockWindowLeavesOneOfferOfADayAndASecondCloseStartsItAgain) {
    ASSERT_TRUE(Start(Player()));
    Facility* ship = FacilityManager::Instance()->FindFacility("ship01");
    ASSERT_TRUE(ship);
    const engine::DateTime start = engine::DeviceClock::UtcNow();
    FacilityUnlockPopup* unlock = FacilityUnlockPopup::Open(ship);
    ASSERT_TRUE(unlock);
    Step(30);
    unlock->Close();
    Step(60);
    ASSERT_EQ(PlayData::Data()->suggestionShopData.size(), 1u);
    const auto offer = PlayData::Data()->suggestionShopData[0];
    EXPECT_EQ(offer->id, "suggestion_ship01");
    EXPECT_NEAR(engine::TimeSpan::FromTicks(offer->endDate().ticks - start.ticks).TotalHours(), 24.0, 0.01);
    IAPSuggestionPopup* window = IAPSuggestionPopup::Current();
    ASSERT_TRUE(window) << "the offer window opens at once";
    EXPECT_EQ(window->leftTimeText->text().substr(0, 1), "0") << window->leftTimeText->text();
    EXPECT_GT(window->RewardCellCount(), 0);
    EXPECT_FALSE(window->beforePriceText->text().empty()) << "the crossed-out price";
    // The offer is saved on disk at once.
    const auto stored = SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->suggestionShopData.size(), 1u);
    window->Close();
    Step(30);
    // The badge of the shop button shows while the offer runs.
    ShopButton* badges = ShopButton::AttachTo(MainUI::Instance()->shopButton.get());
    Seconds(1.2f);
    EXPECT_TRUE(badges->suggestion->activeSelf());
    // A second close an hour later: the same offer, started again.
    engine::DeviceClock::SetUtcNow(engine::DeviceClock::UtcNow().AddHours(1));
    unlock = FacilityUnlockPopup::Open(ship);
    ASSERT_TRUE(unlock);
    Step(30);
    unlock->Close();
    Step(60);
    EXPECT_EQ(PlayData::Data()->suggestionShopData.size(), 1u) << "never a second record";
    EXPECT_GT(PlayData::Data()->suggestionShopData[0]->startDateTick, start.AddMinutes(59).ticks);
    // The shop lists it in its package section.
    CloseAllWindows();
    Step(30);
    ASSERT_TRUE(OpenShopFromTheHud());
    bool listed = false;
    for (ShopProductItem* r : ShopPopup::Current()->packageProductList->GetList())
        listed = listed || (r->Data && r->Data->ID == "suggestion_ship01");
    EXPECT_TRUE(listed);
}

TEST_F(ShopWindowPlayTest, AGemProductWithoutTheGemsIsRefusedAndTheSaveStaysAsItWas) {
    ASSERT_TRUE(Start(Player(10)));
    ASSERT_TRUE(OpenShopFromTheHud());
    const std::string before = engine::PlayerPrefs::GetString(PlayData::SaveFileName);
    const double gold = Wallet::Golds().Value();
    const ShopProductData* row = GameData::FindShopProduct("gold_8h");
    ASSERT_TRUE(row);
    ShopPopup::Current()->DoClickShopProduct(*row);
    Step(30);
    ASSERT_TRUE(ui->Tap("BuyShopProductPopup(Clone)/Window/Buttons/ConfirmButton"));
    Step(30);
    EXPECT_EQ(AlertText(), Locale::Get("ui.popup.error.no_gem"));
    EXPECT_EQ(Wallet::Gems().Value(), 10);
    EXPECT_LT(Wallet::Golds().Value(), gold + 1e6) << "only the island's own earning";
    EXPECT_EQ(engine::PlayerPrefs::GetString(PlayData::SaveFileName), before) << "nothing written";
}

TEST_F(ShopWindowPlayTest, ANormalAndASpecialCostumeShowNineteenAndTheBoughtPackageLeavesTheShop) {
    ASSERT_TRUE(Start(Player()));
    ShopManager* shop = ShopManager::Instance();
    // The server's costume offer of the cupid package, running for another day.
    EventShopProductInfo offer;
    offer.id = offer.p = "costume_21_cupid";
    offer.start = "2000-01-01 00:00:00";
    offer.end = engine::FormatDateTime(engine::DeviceClock::UtcNow().AddDays(1));
    shop->eventShopCostumeProductInfos = {offer};
    ASSERT_TRUE(OpenShopFromTheHud());
    ShopPopup* window = ShopPopup::Current();
    ASSERT_EQ(window->costumeProductList->GetList().size(), 1u);
    auto* row = dynamic_cast<ShopCostumeItem*>(window->costumeProductList->GetList()[0]);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->limitedTimeBanner->activeSelf()) << "a limited offer counts down";
    const ShopProductData* cupid = GameData::FindShopProduct("costume_21_cupid");
    window->DoClickShopProduct(*cupid);
    Step(30);
    auto* package = engine::FindObjectOfType<ShopCostumePackagePopup>();
    ASSERT_TRUE(package);
    EXPECT_FLOAT_EQ(std::round(package->GetTotalGoldBonus(*cupid) * 100.0f), 19.0f);
    EXPECT_EQ(package->goldBonusDescText->text(), Locale::Get("ui.ShopShowCasePopup.majorEffect.costume", "19"));
    EXPECT_EQ(package->DetailRowCount(), 3) << "two costumes and the gems";
    ASSERT_TRUE(ui->Tap("ShopCostumePackagePopup(Clone)/Window/Foot/BuyRow/BuyButton"));
    for (int i = 0; i < 120 && !PopupManager::Instance()->IsRewardPopupOpen(); ++i) Step();
    EXPECT_TRUE(PopupManager::Instance()->IsRewardPopupOpen());
    EXPECT_EQ(Wallet::FindInvenItem("costume_21_cupid")->value, 1);
    Step(60);
    EXPECT_TRUE(window->costumeProductList->GetList().empty() ||
                std::none_of(shop->costumeSetDataList.begin(), shop->costumeSetDataList.end(),
                             [](const ShopProductData* p) { return p->ID == "costume_21_cupid"; }))
        << "bought up, it leaves the shop";
    EXPECT_TRUE(std::none_of(shop->costumeSetDataList.begin(), shop->costumeSetDataList.end(),
                             [](const ShopProductData* p) { return p->ID == "costume_21_cupid"; }));
    // A window left open from before cannot buy it again: refused before the store is asked.
    const size_t ledger = PlayData::Data()->purchaseLedger.size();
    package = nullptr;
    CloseAllWindows();
    Step(30);
    auto* stale = ShopCostumePackagePopup::Open(*cupid);
    ASSERT_TRUE(stale);
    stale->OnBuy(*cupid);
    Step(60);
    EXPECT_EQ(PlayData::Data()->purchaseLedger.size(), ledger) << "no second payment";
    EXPECT_EQ(Wallet::FindInvenItem("costume_21_cupid")->value, 1);
}

// The lucky box quest's mini tutorial, as the quest opens it: the shop button circled, the shop held
// in its tutorial mode at its boxes, the lucky box row, the box window's single draw; the quest then
// waits for its reward, the box window and the shop are the player's again.
TEST_F(ShopWindowPlayTest, TheLuckyBoxQuestLeadsFromTheHudToTheFirstDraw) {
    SaveData save = Player(40);
    save.mainQuest = std::make_shared<QuestStatus>("getLuckyBox");
    save.mainQuest->questPhase = QuestPhase::Started;
    ASSERT_TRUE(Start(save));
    TutorialManager* tutorial = TutorialManager::Instance();
    tutorial->StartMiniTutorial(MiniTutorial::Shop);
    Step(10);
    EXPECT_EQ(tutorial->currentMiniTutorial, MiniTutorial::Shop);
    // Where the taps land, for the main road's script (screen pixels from the bottom-left corner).
    auto where = [this](const char* what, const char* path) {
        const glm::vec2 p = UIDriver::ScreenCenterOf(ui->Find(path));
        std::cout << "main road: " << what << ": tap " << static_cast<int>(p.x) << " " << static_cast<int>(p.y) << "\n";
    };
    where("the shop button", "ShopButton");
    ASSERT_TRUE(ui->Tap("ShopButton"));
    Step(60);
    ShopPopup* shop = ShopPopup::Current();
    ASSERT_TRUE(shop) << "the shop opens at once for the tutorial";
    EXPECT_TRUE(shop->preventClose);
    EXPECT_TRUE(shop->IsTutorialMode());
    // In the tutorial the costume box does nothing.
    ShopLuckyBoxItem* costumeBox = shop->LuckyBoxRow("costume_box_01");
    ASSERT_TRUE(costumeBox);
    costumeBox->openBoxPopupButton->onClick.Invoke();
    Step(10);
    EXPECT_EQ(ShopCostumeBoxPopup::Current(), nullptr);
    where("the lucky box row", "luckyBoxItem (1)/Head/OpenButton");
    ASSERT_TRUE(ui->Tap("luckyBoxItem (1)/Head/OpenButton"));
    Step(60);
    ShopLuckyBoxPopup* box = ShopLuckyBoxPopup::Current();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->preventClose) << "held on its draw";
    where("the single draw", "GachaButton/Button");
    where("the box window's close", "ShopLuckyBoxPopup(Clone)/Window/Head/Heading/CloseButton");
    where("the shop's OK", "ShopPopup(Clone)/Window/Foot/OkButton");
    EXPECT_TRUE(box->IsCatShown());
    ASSERT_TRUE(ui->Tap("GachaButton/Button"));
    Step(30);
    EXPECT_EQ(PlayData::Data()->mainQuest->questPhase, QuestPhase::WaitForReward);
    EXPECT_EQ(Wallet::Gems().Value(), 10);
    EXPECT_TRUE(Progress::IsMiniTutorialComplete(MiniTutorial::Shop));
    EXPECT_FALSE(box->preventClose);
    // The rewards, then the box window's close and the shop's OK.
    for (int i = 0; i < 30 && PopupManager::Instance()->IsRewardPopupOpen(); ++i) {
        ui->TapAt({540, 400});
        Step(60);
    }
    EXPECT_FALSE(PopupManager::Instance()->IsRewardPopupOpen());
    ASSERT_TRUE(ui->Tap("ShopLuckyBoxPopup(Clone)/Window/Head/Heading/CloseButton"));
    Step(60);
    EXPECT_FALSE(shop->IsTutorialMode());
    EXPECT_FALSE(shop->preventClose);
    ASSERT_TRUE(ui->Tap("ShopPopup(Clone)/Window/Foot/OkButton"));
    Step(60);
    EXPECT_EQ(ShopPopup::Current(), nullptr);
    EXPECT_EQ(tutorial->currentMiniTutorial, MiniTutorial::None);
}

// Too few gems and the free box on its cooldown: the draw cannot be paid, so the box window is not
// held; closing it lets the shop go and the quest waits for a later draw.
TEST_F(ShopWindowPlayTest, WithNothingToPayTheBoxWindowClosesAndTheQuestGoesOnLater) {
    SaveData save = Player(5);
    save.mainQuest = std::make_shared<QuestStatus>("getLuckyBox");
    save.mainQuest->questPhase = QuestPhase::Started;
    ASSERT_TRUE(Start(save));
    PlayData::SetCooldown("free_lucky_box", PlayData::ServerUtcNow().AddHours(1).ticks);
    TutorialManager* tutorial = TutorialManager::Instance();
    tutorial->StartMiniTutorial(MiniTutorial::Shop);
    Step(10);
    ASSERT_TRUE(OpenShopFromTheHud());
    ASSERT_TRUE(ui->Tap("luckyBoxItem (1)/Head/OpenButton"));
    Step(60);
    ShopLuckyBoxPopup* box = ShopLuckyBoxPopup::Current();
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->preventClose);
    ASSERT_TRUE(ui->Tap("ShopLuckyBoxPopup(Clone)/Window/Head/Heading/CloseButton"));
    Step(60);
    ShopPopup* shop = ShopPopup::Current();
    ASSERT_TRUE(shop);
    EXPECT_FALSE(shop->preventClose) << "the shop can close";
    EXPECT_FALSE(shop->IsTutorialMode());
    EXPECT_FALSE(Progress::IsMiniTutorialComplete(MiniTutorial::Shop));
    EXPECT_EQ(tutorial->currentMiniTutorial, MiniTutorial::None);
    // Later, with gems, a draw from the box window completes the quest all the same (the first
    // draw that waits for the clock, the tutorial's pointer gone).
    Wallet::SetGem(30);
    ASSERT_TRUE(ui->Tap("luckyBoxItem (1)/Head/OpenButton"));
    Step(60);
    ASSERT_TRUE(ShopLuckyBoxPopup::Current());
    ASSERT_TRUE(ui->Tap("GachaButton/Button"));
    Step(30);
    EXPECT_EQ(Wallet::Gems().Value(), 0);
    EXPECT_EQ(PlayData::Data()->mainQuest->questPhase, QuestPhase::WaitForReward);
}

// The guards of the windows: an ad product is checked before a ticket is spent; the offer window
// is not opened without a saved offer; review mode, a remote switch for the store's reviewers, stays
// off on the desktop and the saved offers stay.
TEST_F(ShopWindowPlayTest, TheShopsGuardsHoldBeforeAnythingIsSpent) {
    SaveData save = Player(0, 3);
    save.suggestionShopData.push_back(std::make_shared<SuggestionShopData>("suggestion_ship01"));
    ASSERT_TRUE(Start(save));
    EXPECT_FALSE(GameManager::Is_iOS_Review());
    ASSERT_TRUE(OpenShopFromTheHud());
    ASSERT_EQ(PlayData::Data()->suggestionShopData.size(), 1u) << "the saved offer stays";
    EXPECT_EQ(PlayData::Data()->suggestionShopData[0]->id, "suggestion_ship01");
    // An ad product at its limit (the ship's offer bought once): refused, the tickets kept.
    ShopProductData limited = *GameData::FindShopProduct("free_lucky_box");
    limited.ID = "suggestion_ship01";
    PlayData::Data()->invenItems.push_back(std::make_shared<InvenItemData>("suggestion_ship01", 1, true));
    limited.limit = 1;
    ShopPopup::Current()->DoClickShopProduct(limited);
    Step(10);
    EXPECT_EQ(Wallet::AdTicketData()->value, 3) << "no ticket spent on what cannot be sold";
    CloseAllWindows();
    // No saved offer: the window does not open.
    engine::LogCapture log;
    EXPECT_EQ(IAPSuggestionPopup::Open("suggestion_tubelent", false), nullptr);
    EXPECT_EQ(IAPSuggestionPopup::Open("no_such_product", false), nullptr);
    EXPECT_EQ(IAPSuggestionPopup::Current(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "IAPSuggestionPopup: no offer to show"), 2);
}

// A package of items no cat likes is shown on a random cat, and the special package of a cat's
// favourite toy previews that cat with its grade's bonus.
TEST_F(ShopWindowPlayTest, APackageShowsTheCatThatLikesItsFirstItemOrARandomOne) {
    ASSERT_TRUE(Start(Player()));
    const ShopProductData* starter = GameData::FindShopProduct("starter_package");
    ASSERT_TRUE(starter);
    auto* special = ShopSpecialPackagePopup::Open(*starter);
    ASSERT_TRUE(special);
    Step(30);
    EXPECT_TRUE(special->previewCat) << "no favourite item: a cat of the table all the same";
    EXPECT_TRUE(special->GetPackageCatKey().empty());
    special->Close();
    Step(60);
    const ShopProductData* taste = GameData::FindShopProduct("taste_package_new");
    auto* window = ShopSpecialPackagePopup::Open(*taste);
    ASSERT_TRUE(window);
    Step(30);
    // Its first item is the wool ball, the ashort's favourite (a Normal cat).
    EXPECT_EQ(window->GetPackageCatKey(), "ashort");
    ASSERT_TRUE(window->previewCat);
    EXPECT_EQ(window->previewCat->data->key, "ashort");
    EXPECT_FLOAT_EQ(window->GetTotalGoldBonus(*taste), GameData::Instance()->catGradeStatDatas[0].baseGoldBonus);
}

// The lucky box window: the cat in the delivery cap under its name, the mileage as "3/10", the daily
// draw not ready before the three dailies; hidden while a draw's rewards show.
TEST_F(ShopWindowPlayTest, TheLuckyBoxWindowShowsItsCatInTheCapAndTheMileage) {
    SaveData save = Player(100);
    save.mileage = 3;
    save.isDailyGachaAvailable = true;
    ASSERT_TRUE(Start(save));
    ShopLuckyBoxPopup* box = ShopLuckyBoxPopup::Open();
    ASSERT_TRUE(box);
    Step(60);
    ASSERT_TRUE(box->previewCat);
    auto* costume = box->previewCat->gameObject()->GetComponent<CatCostume>();
    ASSERT_TRUE(costume);
    EXPECT_TRUE(costume->IsEquipped(ShopLuckyBoxPopup::CapKey));
    EXPECT_EQ(box->deliveryCatNameText->text(), Locale::Get("catName." + box->previewCat->data->key));
    const int max = GameData::Instance()->CurrentMaxMileage(0);
    EXPECT_EQ(box->mileageGauge->progressText->text(), "3/" + std::to_string(max));
    EXPECT_TRUE(box->dailyGachaButton->notReady->activeSelf()) << "fewer than three dailies done";
    EXPECT_EQ(box->dailyGachaButton->priceText->text(), ShopLuckyBoxPopup::DailyPriceText(30));
    EXPECT_EQ(ShopLuckyBoxPopup::DailyPriceText(25), "12.5");
    EXPECT_TRUE(box->IsCatShown());
    ASSERT_TRUE(ui->Tap("GachaButton/Button"));
    Step(10);
    EXPECT_FALSE(box->IsCatShown()) << "the cat steps away while the rewards show";
    for (int i = 0; i < 30 && PopupManager::Instance()->IsRewardPopupOpen(); ++i) {
        ui->TapAt({540, 400});
        Step(60);
    }
    EXPECT_TRUE(box->IsCatShown());
    EXPECT_EQ(box->mileageGauge->progressText->text(), "4/" + std::to_string(max));
}

}  // namespace
