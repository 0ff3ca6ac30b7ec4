// The rewarded ads, the ad tickets and the gold buff on the assembled game, played from a save the
// game wrote after the tutorial with three tickets, over the local ads stand-in: a ticket doubles
// the shown income for five minutes; watching instead logs each ad event once and keeps the tickets;
// with no fill the alert shows and no waiting window is left; a reward after the close rewards
// nothing; the marina's skip goes through the stand-in. A fresh start logs the analytics start
// before the sign-in, and a failed dependency check still reaches the island. The pictures of the
// choice window and of the running buff are written when the machine has a headless display (and
// to VELMORA_SCREENSHOT_DIR).
#include <gtest/gtest.h>

#include "accounts/authentication_manager.h"
#include "facilities/marina_manager.h"
#include "foundation/analytics_manager.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "game/main_scene_test_support.h"
#include "hud/hud_sources_port.h"
#include "hud/main_ui.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/render/screen.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/ui/ui.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/save_service.h"
#include "records/marina_slot_data.h"
#include "shop/ad_confirm_popup.h"
#include "shop/gold_buff_manager.h"
#include "testing/picture_capture.h"
#include "testing/ui_driver.h"

namespace {

using engine::DateTime;
using engine::testing::UIDriver;

const DateTime kStart = DateTime::FromParts(2026, 5, 4, 10, 0, 0).WithKind(engine::DateTimeKind::Utc);

class AdsPlayTest : public MainSceneTest {
protected:
    // A player past the tutorial with three ad tickets, as the game saved it, and the stand-in told
    // what to answer.
    void StoreTicketSave(engine::LocalAdsConfig ads = StandIn()) {
        ASSERT_TRUE(engine::LocalAdsSdk::WriteConfig(ads));
        StoreSave(VisitorOnTheWay());
        ASSERT_TRUE(PlayData::Load());
        Wallet::AddAdTicket(3, "test");
        SaveService::Commit(SaveReason::localSave);
        SaveService::ForgetMark();
    }
    static engine::LocalAdsConfig StandIn() {
        engine::LocalAdsConfig c;
        c.loadSeconds = 0.2;
        c.watchSeconds = 1.0;
        return c;
    }
    // Three residents and a visitor on its way to the marina, hours from arriving.
    static SaveData VisitorOnTheWay() {
        SaveData save = Veteran({"ashort", "butter", "dotori"});
        auto slot = std::make_shared<MarinaSlotData>();
        slot->phase = CatVisitPhase::OnGoing;
        slot->catKey = "coco";
        slot->rewardItemKey = "visitCatRewardNormal";
        slot->startDate = engine::FormatDateTime(kStart);
        slot->finishDate = engine::FormatDateTime(kStart.AddHours(8));
        save.catVisits = {slot};
        return save;
    }
    bool Start() {
        engine::Screen::SetResolution(1080, 1920);
        // The loading screen starts analytics before the main scene comes.
        AnalyticsManager::Instance();
        Step(3);
        engine::DeviceClock::SetUtcNow(kStart);
        NetworkTimeSynchronizer::Instance();
        if (!LoadMainScene(3)) return false;
        SetServerTime(kStart);
        StartTouches();
        watch = QuestEvents::Get().onShowRewardedAd.Subscribe([this] { ++watchAd; });
        return true;
    }
    // Taps the HUD's gold-buff button; the choice window when tickets are held.
    AdConfirmPopup* TapGoldBuff() {
        MainUI* hud = MainUI::Instance();
        EXPECT_TRUE(StepUntil([hud] { return UIDriver::IsVisible(hud->GoldBuffBtn->gameObject()); }, 3));
        TapObject(hud->GoldBuffBtn->gameObject());
        Step(40);
        return engine::FindObjectOfType<AdConfirmPopup>();
    }
    static int Tickets() {
        const auto t = Wallet::AdTicketData();
        return t ? t->value : 0;
    }
    static int Events(const std::string& name, const std::string& param = "", const std::string& value = "") {
        int n = 0;
        for (auto& e : engine::AnalyticsService::ReadEvents()) {
            if (e["service"] != "app" || e["event"] != name) continue;
            if (!param.empty() && (!e["params"].contains(param) || e["params"][param] != value)) continue;
            ++n;
        }
        return n;
    }
    static std::string AlertMessage() {
        for (DialogPopup* d : engine::FindObjectsOfType<DialogPopup>())
            if (!dynamic_cast<AdConfirmPopup*>(d) && d->messageText) return d->messageText->text();
        return {};
    }
    static std::string IncomeText() { return MainUI::Instance()->incomeGoldsText->text(); }
    void Picture(const char* file) {
        if (capture.Attach(engine())) {
            capture.Save(capture.Render(), file);
            capture.Detach();
        }
    }

    engine::testing::PictureCapture capture;
    int watchAd = 0;
    uint64_t watch = 0;
};

TEST_F(AdsPlayTest, ATicketDoublesTheShownIncomeForFiveMinutes) {
    StoreTicketSave();
    ASSERT_TRUE(Start());
    const double before = HudSourcesPort::Get().GoldEarning(10);
    const std::string beforeText = IncomeText();
    ASSERT_GT(before, 0);
    AdConfirmPopup* window = TapGoldBuff();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->adTicketCount->text(), "3");
    EXPECT_TRUE(UIDriver::IsVisible(window->watchAdButton->gameObject()));
    Picture("ad_confirm_3_tickets.png");
    TapObject(window->confirmButton->gameObject());
    const DateTime started = NetworkTimeSynchronizer::GetCurrentTime();
    const DateTime end = GoldBuffManager::Instance()->goldBuffEndDate;
    // The server clock moves on with the machine's time between frames, so a loaded machine is
    // given a little room.
    EXPECT_NEAR((end - started).TotalSeconds(), 300.0, 2.0) << "five minutes from the tap";
    EXPECT_EQ(Tickets(), 2);
    EXPECT_EQ(watchAd, 1);
    EXPECT_EQ(Events("ad_reward"), 0) << "a ticket is no ad";
    Seconds(2.5f);
    EXPECT_NEAR(HudSourcesPort::Get().GoldEarning(10), 2 * before, before * 1e-6);
    EXPECT_NE(IncomeText(), beforeText) << "the HUD shows the doubled income";
    MainUI* hud = MainUI::Instance();
    EXPECT_TRUE(UIDriver::IsVisible(hud->goldBuffIcon.get()));
    EXPECT_FALSE(UIDriver::IsVisible(hud->GoldBuffBtn->gameObject()));
    Picture("gold_buff_hud.png");
    SetServerTime(end.AddSeconds(-6));
    Seconds(1.5f);
    EXPECT_NEAR(HudSourcesPort::Get().GoldEarning(10), 2 * before, before * 1e-6) << "still running near its end";
    EXPECT_GT(hud->goldBuffFillImage->fillAmount(), 0.9f) << "the gauge is nearly used up";
    SetServerTime(end.AddSeconds(1));
    Seconds(1.5f);
    EXPECT_NEAR(HudSourcesPort::Get().GoldEarning(10), before, before * 1e-6) << "over after 300 s";
    EXPECT_EQ(IncomeText(), beforeText);
    EXPECT_TRUE(UIDriver::IsVisible(hud->GoldBuffBtn->gameObject()));
}

TEST_F(AdsPlayTest, WatchingInsteadLogsEachAdEventOnceAndKeepsTheTickets) {
    StoreTicketSave();
    ASSERT_TRUE(Start());
    AdConfirmPopup* window = TapGoldBuff();
    ASSERT_NE(window, nullptr);
    TapObject(window->watchAdButton->gameObject());
    ASSERT_TRUE(StepUntil([] { return GoldBuffManager::Instance()->IsGoldBuff(); }, 3));
    Seconds(0.5f);
    EXPECT_EQ(Tickets(), 3);
    EXPECT_EQ(Events("ad_attempts"), 1);
    EXPECT_EQ(Events("ad_reward", "adType", "goldbuff"), 1);
    EXPECT_EQ(Events("ad_reward_goldbuff"), 1);
    EXPECT_EQ(Events("watch_ad_have_ticket"), 1);
    EXPECT_EQ(watchAd, 1);
}

TEST_F(AdsPlayTest, WithFillOffTheNoFillAlertShowsAndNoWaitingWindowIsLeft) {
    engine::LocalAdsConfig none = StandIn();
    none.fill = false;
    none.loadSeconds = 0;
    StoreTicketSave(none);
    ASSERT_TRUE(Start());
    AdConfirmPopup* window = TapGoldBuff();
    ASSERT_NE(window, nullptr);
    TapObject(window->watchAdButton->gameObject());
    Step(30);
    const std::string message = AlertMessage();
    EXPECT_TRUE(message == Locale::Get("ui.popup.error.ad_no_fill") ||
                message == Locale::Get("ui.popup.error.ad_not_ready"))
        << message;
    EXPECT_FALSE(PopupManager::Instance()->IsWaitingPopupOpen());
    EXPECT_FALSE(GoldBuffManager::Instance()->IsGoldBuff());
    EXPECT_EQ(Tickets(), 3);
    // The marina's skip, which opens a waiting window, is released the same way.
    MarinaManager::Instance()->SkipByAd(0);
    Step(30);
    EXPECT_FALSE(PopupManager::Instance()->IsWaitingPopupOpen());
}

TEST_F(AdsPlayTest, ARewardAfterTheCloseRewardsNothingElse) {
    engine::LocalAdsConfig late = StandIn();
    late.outcome = engine::LocalAdsConfig::Outcome::RewardAfterClose;
    StoreTicketSave(late);
    ASSERT_TRUE(Start());
    const float hoursBefore = MarinaManager::GetMarinaSlotData(0)->reducedHours;
    AdConfirmPopup* window = TapGoldBuff();
    ASSERT_NE(window, nullptr);
    TapObject(window->watchAdButton->gameObject());
    Seconds(3);
    // The next feature's ad (the marina's skip) is told to complete, and gets only its own reward.
    engine::LocalAdsSdk::WriteConfig(StandIn());
    MarinaManager::Instance()->SkipByAd(0);
    ASSERT_TRUE(StepUntil([hoursBefore] { return MarinaManager::GetMarinaSlotData(0)->reducedHours > hoursBefore; }, 4));
    Seconds(0.5f);
    EXPECT_FALSE(GoldBuffManager::Instance()->IsGoldBuff()) << "the late reward started no buff";
    EXPECT_EQ(Events("ad_reward_goldbuff"), 0);
    EXPECT_EQ(Events("ad_reward_marina"), 1);
    EXPECT_FLOAT_EQ(MarinaManager::GetMarinaSlotData(0)->reducedHours, hoursBefore + MarinaManager::SkipHours);
    EXPECT_EQ(watchAd, 1) << "only the marina's ad was watched to its end";
    EXPECT_FALSE(PopupManager::Instance()->IsWaitingPopupOpen());
    EXPECT_EQ(Tickets(), 3);
}

TEST_F(AdsPlayTest, TheMarinasAdSkipGoesThroughTheStandIn) {
    StoreTicketSave();
    ASSERT_TRUE(Start());
    const float hoursBefore = MarinaManager::GetMarinaSlotData(0)->reducedHours;
    MarinaManager::Instance()->SkipByAd(0);
    EXPECT_TRUE(PopupManager::Instance()->IsWaitingPopupOpen());
    ASSERT_TRUE(StepUntil([hoursBefore] { return MarinaManager::GetMarinaSlotData(0)->reducedHours > hoursBefore; }, 4));
    Step();
    EXPECT_FALSE(PopupManager::Instance()->IsWaitingPopupOpen());
    EXPECT_EQ(Events("ad_reward", "adType", "marina"), 1);
    EXPECT_EQ(watchAd, 1);
    EXPECT_EQ(Tickets(), 3);
}

// A fresh start: the loading screen starts analytics, whose start-up signs the player in; with the
// dependency check failing the sign-in never starts and the island comes after the grace time.
class FreshStartTest : public MainSceneTest,
                       public ::testing::WithParamInterface<bool> {};

TEST_P(FreshStartTest, TheAnalyticsStartComesBeforeTheSignInAndTheIslandIsReached) {
    const bool checkFails = GetParam();
    if (checkFails) engine::CloudClient::SetDependencyStatus(engine::DependencyStatus::UnavailableOther);
    engine::LogCapture log;
    engine::SceneManager::LoadScene("loading");
    AuthenticationManager* account = AuthenticationManager::Instance();
    bool startedBeforeSignIn = true;
    int frames = 0;
    while (engine::SceneManager::ActiveSceneName() != "main" && frames < 60 * 12) {
        if (!account->UserId().empty() && !log.Contains("AnalyticsManager Init Started")) startedBeforeSignIn = false;
        Step();
        ++frames;
    }
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "main") << "the island is reached";
    EXPECT_TRUE(log.Contains("AnalyticsManager Init Started"));
    EXPECT_TRUE(startedBeforeSignIn);
    EXPECT_EQ(!account->UserId().empty(), !checkFails);
    EXPECT_EQ(AnalyticsManager::Instance()->IsInitialized(), !checkFails);
    if (checkFails) {
        EXPECT_GT(frames, 60 * 5) << "the loading screen waited its grace";
    }
}

INSTANTIATE_TEST_SUITE_P(DependencyCheck, FreshStartTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Fails") : std::string("Passes");
                         });

}  // namespace
