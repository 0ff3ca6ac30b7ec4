// The notices played on the main scene: the operators' text notice and banner in the realtime
// database stand-in, the banner served by a loopback web server. They show once after the offline
// window, not again within two hours, again after them (the banner from its cache), and the banner
// again at once when its version rises.
#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/prefs_keys.h"
#include "game/gift_installation.h"
#include "game/main_scene_test_support.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/resources.h"
#include "platform/render/screen.h"
#include "platform/services/realtime_database.h"
#include "platform/storage/player_prefs.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/offline_reward_popup.h"
#include "player/play_data.h"
#include "quests/notice_manager.h"
#include "quests/notice_popup.h"
#include "testing/test_support.h"

using engine::DateTime;

namespace {

const DateTime kNow = DateTime::FromParts(2026, 3, 10, 12, 0, 0).WithKind(engine::DateTimeKind::Utc);

class BannerServer {
public:
    BannerServer() {
        std::ifstream in(engine::testing::ShippedContentDir() + "/server/notice_banner.png",
                         std::ios::binary);
        banner_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        server_.Get("/notice_banner.png", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content(banner_, "image/png");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BannerServer() {
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/notice_banner.png"; }
    std::atomic<int> hits{0};

private:
    httplib::Server server_;
    std::thread thread_;
    std::string banner_;
    int port_ = 0;
};

class NoticePlayTest : public MainSceneTest {
protected:
    void Publish(const std::string& show, const std::string& version) {
        auto tree = nlohmann::json::parse(*engine::Resources::LoadText("server/realtime_db_notices.json"));
        tree["notice_image"]["Show"] = show;
        tree["notice_image"]["Version"] = version;
        tree["notice_image"]["English"] = server.Url();
        std::ofstream out(engine::RealtimeDatabase::DefaultInstance().documentsPath());
        out << tree.dump(2);
    }
    bool Start() {
        engine::Screen::SetResolution(1080, 1920);
        engine::DeviceClock::SetUtcOffsetMinutes(0);
        engine::DeviceClock::SetUtcNow(kNow);
        Locale::SetLocale(SystemLanguage::English);
        Publish("on", "1");
        SaveData save = Veteran({"ashort", "butter"});
        save.lastOnlineDate = engine::FormatDateTime(kNow - engine::TimeSpan::FromHours(5));
        StoreSave(save);
        NetworkTimeSynchronizer::Instance();
        NetworkManager::Instance()->SetOnlineTime(kNow);
        NetworkTimeSynchronizer::set_Synced(true);
        return LoadMainSceneUntilTheOpeningSessionEnds([this] { Step(); });
    }
    // Steps (with real time for the loopback server) until `count` notice windows are open.
    bool WaitForNotices(int count, float seconds = 5) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (NoticePopup::OpenCount() >= count) {
                Step(40);
                return NoticePopup::OpenCount() == count;
            }
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return NoticePopup::OpenCount() == count;
    }
    static std::vector<NoticePopup*> Notices() {
        std::vector<NoticePopup*> open;
        for (NoticePopup* p : engine::FindObjectsOfType<NoticePopup>())
            if (!p->IsClosing()) open.push_back(p);
        return open;
    }
    void CloseNotices() {
        for (NoticePopup* p : Notices()) p->Close();
        Step(40);
    }
    void Later(engine::TimeSpan span) {
        engine::DeviceClock::Advance(span);
        RefreshNotices();  // as the offline window's closing does
    }

    BannerServer server;
};

TEST_F(NoticePlayTest, TheNoticeAndTheBannerShowOnceAfterTheOfflineWindowAndAgainByTheirRules) {
    ASSERT_TRUE(Start());
    auto offline = engine::FindObjectsOfType<OfflineRewardPopup>();
    ASSERT_FALSE(offline.empty()) << "five hours away: the offline window is up";
    EXPECT_EQ(NoticePopup::OpenCount(), 0) << "nothing before the offline window closes";
    offline.front()->Close();
    ASSERT_TRUE(WaitForNotices(2)) << NoticePopup::OpenCount();
    int banners = 0;
    for (NoticePopup* p : Notices()) {
        if (!p->IsBannerShown()) {
            EXPECT_EQ(p->messageText->text(), NoticeText(NoticeManager::Instance()->textData));
            continue;
        }
        ++banners;
        EXPECT_TRUE(p->bannerImage->sprite().texture) << "the downloaded banner is shown";
        EXPECT_FALSE(p->loadingImage->activeSelf());
        // 0.8 of the reference width, in the picture's shape (1024 x 512).
        EXPECT_NEAR(p->bannerImage->rectTransform()->rect().width, 864, 1);
        EXPECT_NEAR(p->bannerImage->rectTransform()->rect().height, 432, 1);
        EXPECT_TRUE(p->actionButton->gameObject()->activeSelf()) << "the banner's way to the shop";
    }
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(server.hits, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetString(PrefsKeys::NOTICE_IMAGE_VERSION), "1");
    CloseNotices();

    Later(engine::TimeSpan::FromHours(1));
    EXPECT_FALSE(WaitForNotices(1, 1)) << "not again within two hours";

    Later(engine::TimeSpan::FromMinutes(61));
    ASSERT_TRUE(WaitForNotices(2));
    EXPECT_EQ(server.hits, 1) << "the banner of the same version comes from its cache";
    CloseNotices();

    // The operators raise the banner's version: it is new, so it shows at once; the text does not.
    Publish("on", "2");
    Later(engine::TimeSpan::FromMinutes(10));
    ASSERT_TRUE(WaitForNotices(1));
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_TRUE(Notices().front()->IsBannerShown());
    EXPECT_EQ(server.hits, 2);
    EXPECT_EQ(engine::PlayerPrefs::GetString(PrefsKeys::NOTICE_IMAGE_VERSION), "2");
    CloseNotices();

    // The database cannot be read: no notice shows, not even the banner still in memory.
    {
        std::ofstream broken(engine::RealtimeDatabase::DefaultInstance().documentsPath());
        broken << "{ not json";
    }
    Later(engine::TimeSpan::FromHours(3));
    EXPECT_FALSE(WaitForNotices(1, 1)) << "a failed read shows nothing";
}

TEST_F(NoticePlayTest, ABannerSwitchedOffShowsOnlyFromTheSettingsWindowWithTheEmptyMessage) {
    ASSERT_TRUE(Start());
    Publish("off", "1");
    for (auto* p : engine::FindObjectsOfType<OfflineRewardPopup>()) p->Close();
    ASSERT_TRUE(WaitForNotices(1));
    EXPECT_FALSE(Notices().front()->IsBannerShown());
    CloseNotices();
    // The settings window's button: the text and, the banner being off, the empty message.
    ShowNoticesFromSettings();
    ASSERT_TRUE(WaitForNotices(2));
    int empty = 0;
    for (NoticePopup* p : Notices())
        if (p->messageText->text() == Locale::Get("ui.popup.notice.empty.msg")) ++empty;
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(server.hits, 0);
}

}  // namespace
