// Pictures of the shop as a German player sees it: the HUD's shop button with its badges (a
// suggestion offer running, the daily draw waiting), the shop's package section with the offer's
// value and discount badges and its countdown, a limited costume row counting down, the boxes with
// the free box on its cooldown; and the lucky box window with its cat in the delivery cap, the
// mileage at "3/10" and the daily draw not ready. With VELMORA_SCREENSHOT_DIR set the PNGs are also
// written there for a look.
#include <gtest/gtest.h>

#include "foundation/locale.h"
#include "game/main_scene_test_support.h"
#include "hud/main_ui.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "player/db_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "records/quest_status.h"
#include "records/suggestion_shop_data.h"
#include "shop/shop_box_popups.h"
#include "shop/shop_manager.h"
#include "shop/shop_popup.h"
#include "testing/picture_capture.h"

namespace {

class ShopWindowPictureTest : public MainScenePictureTest {
protected:
    void ScrollTo(ShopPopup* shop, engine::RectTransform* target) {
        engine::ScrollRect* scroll = shop->shopPopupScrollRect.get();
        engine::RectTransform* content = scroll ? scroll->content.get() : nullptr;
        ASSERT_TRUE(content && target);
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
        UIScroll::SnapTo(scroll, content, target, UIScrollMode::Vertical, 0.1f);
        Step(30);
    }
};

TEST_F(ShopWindowPictureTest, TheShopAndTheLuckyBoxWindowInGerman) {
    engine::Screen::SetResolution(1080, 1920);
    SaveData save = VeteranSave({"marina", "catHouse", "fishingSpot"}, {"ashort", "butter"}, 125000);
    save.gems = 240;
    save.mileage = 3;
    save.isDailyGachaAvailable = true;
    save.invenItems.push_back(std::make_shared<InvenItemData>("adTicket", 4));
    save.suggestionShopData.push_back(std::make_shared<SuggestionShopData>("suggestion_ship01"));
    StoreSaveOnDisk(save);
    engine::SceneManager::LoadScene("main");
    for (int i = 0; i < 600 && !ShopManager::HasInstance(); ++i) Step();
    ASSERT_TRUE(ShopManager::HasInstance());
    Step(900);  // the opening session's windows come and go
    NetworkTimeSynchronizer::set_Synced(true);
    Locale::SetLocale(SystemLanguage::German);
    // The free box taken an hour ago less twenty minutes: forty minutes left.
    PlayData::SetCooldown("free_lucky_box", PlayData::ServerUtcNow().AddMinutes(40).ticks);
    // The server's limited costume offer, ending in a day and a half.
    EventShopProductInfo offer;
    offer.id = offer.p = "costume_21_cupid";
    offer.start = "2000-01-01 00:00:00";
    offer.end = engine::FormatDateTime(engine::DeviceClock::UtcNow().AddHours(36));
    ShopManager::Instance()->eventShopCostumeProductInfos = {offer};

    ShopButton* badges = ShopButton::AttachTo(MainUI::Instance()->shopButton.get());
    ASSERT_TRUE(badges);
    Step(70);
    EXPECT_TRUE(badges->suggestion->activeSelf());
    EXPECT_FALSE(badges->freeChuru->activeSelf()) << "the free box waits for its cooldown";
    capture.Save(capture.Render(), "shop_button_de.png");

    DBManager* db = DBManager::Instance();
    for (int i = 0; i < 600 && db && !db->IsReadyToOpenShop(); ++i) Step();
    ShopPopup* shop = ShopPopup::Open();
    for (int i = 0; i < 60 && !shop; ++i) {
        Step();
        shop = ShopPopup::Current();
    }
    ASSERT_TRUE(shop);
    Step(60);
    EXPECT_TRUE(shop->packageProductList->gameObject()->activeSelf()) << "the package section";
    ASSERT_FALSE(shop->costumeProductList->GetList().empty());
    auto* costume = dynamic_cast<ShopCostumeItem*>(shop->costumeProductList->GetList()[0]);
    ASSERT_TRUE(costume);
    EXPECT_TRUE(costume->limitedTimeBanner->activeSelf());
    capture.Save(capture.Render(), "shop_packages_de.png");
    ScrollTo(shop, costume->rect.get() ? costume->rect.get() : nullptr);
    capture.Save(capture.Render(), "shop_costume_de.png");
    ShopLuckyBoxItem* freeBox = shop->LuckyBoxRow("free_lucky_box");
    ASSERT_TRUE(freeBox);
    EXPECT_TRUE(freeBox->cooldown->activeSelf());
    ScrollTo(shop, shop->shopRandomBoxGroup.get());
    capture.Save(capture.Render(), "shop_boxes_de.png");

    ShopLuckyBoxPopup* box = ShopLuckyBoxPopup::Open();
    ASSERT_TRUE(box);
    Step(90);
    EXPECT_EQ(box->mileageGauge->progressText->text(), "3/10");
    EXPECT_TRUE(box->dailyGachaButton->notReady->activeSelf());
    ASSERT_TRUE(box->previewCat);
    capture.Save(capture.Render(), "shop_lucky_box_de.png");
}

}  // namespace
