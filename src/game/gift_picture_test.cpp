// Pictures of the gift window with two gifts waiting in the player's cloud document, and of the
// banner notice with the project's example banner, as a player sees them over the island. With
// VELMORA_SCREENSHOT_DIR set the PNGs are also written there for a look.
#include <gtest/gtest.h>

#include <fstream>

#include "accounts/authentication_manager.h"
#include "foundation/locale.h"
#include "game/main_scene_test_support.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/render/screen.h"
#include "platform/services/cloud_account.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "quests/gift_manager.h"
#include "quests/gift_popup.h"
#include "quests/notice_manager.h"
#include "quests/notice_popup.h"
#include "testing/picture_capture.h"
#include "testing/test_support.h"

using engine::DateTime;

namespace {

class GiftPictureTest : public MainScenePictureTest {
protected:
    void Start() {
        engine::Screen::SetResolution(1080, 1920);
        engine::DeviceClock::SetUtcOffsetMinutes(0);
        const DateTime now = DateTime::FromParts(2026, 3, 10, 19, 20, 0).WithKind(engine::DateTimeKind::Utc);
        engine::DeviceClock::SetUtcNow(now);
        Locale::SetLocale(SystemLanguage::English);
        StoreSaveOnDisk(VeteranSave({"marina", "catHouse", "fishingSpot"}, {"ashort", "butter"}, 125000));
        AuthenticationManager* account = AuthenticationManager::Instance();
        account->Init();
        Step(3);
        uid = account->UserId();
        NetworkTimeSynchronizer::Instance();
        NetworkManager::Instance()->SetOnlineTime(now);
        NetworkTimeSynchronizer::set_Synced(true);
        engine::SceneManager::LoadScene("main");
        for (int i = 0; i < 600 && !GiftManager::HasInstance(); ++i) Step();
        Step(600);  // the opening session's windows come and go
    }
    std::string uid;
};

TEST_F(GiftPictureTest, TheGiftWindowWithTwoGiftsAndTheBannerNotice) {
    Start();
    ASSERT_FALSE(uid.empty());
    auto text = engine::Resources::LoadText("server/gift_box_sample.json");
    ASSERT_TRUE(text);
    ASSERT_TRUE(engine::CloudAccount::Instance().OperatorWrite(engine::CloudAccount::kUsers, uid,
                                                               {{"gift_data", *text}}));
    GiftManager::Instance()->ShowNoti();
    Step(5);
    ASSERT_EQ(GiftManager::Instance()->Count(), 2);
    GiftPopup* window = GiftPopup::Open();
    ASSERT_NE(window, nullptr);
    Step(60);
    EXPECT_EQ(window->RowCount(), 2);
    EXPECT_TRUE(window->receiveAllButton->gameObject()->activeSelf());
    capture.Save(capture.Render(), "gift_window_en.png");
    window->Close();
    Step(60);

    // The banner, as its cache gives it back.
    std::ifstream in(engine::testing::ShippedContentDir() + "/server/notice_banner.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    NoticeManager* notices = NoticeManager::Instance();
    NoticeImageData record;
    record.Show = "on";
    record.Version = "1";
    record.OnClickAction = "OnLaunchWeb";
    record.EnglishLinkAndroid = "https://velmora.example/spring";
    record.ScreenWidthRatio = 0.8f;
    notices->imageData = record;
    auto sprite = NoticeManager::CreateSpriteFromBytes(bytes);
    ASSERT_TRUE(sprite);
    notices->spriteData = *sprite;
    NoticePopup* banner = NoticePopup::ShowNoticeImagePopup(false);
    ASSERT_NE(banner, nullptr);
    Step(60);
    EXPECT_TRUE(banner->IsBannerShown());
    EXPECT_TRUE(banner->actionButton->gameObject()->activeSelf()) << "a web link to follow";
    capture.Save(capture.Render(), "notice_banner_en.png");
}

}  // namespace
