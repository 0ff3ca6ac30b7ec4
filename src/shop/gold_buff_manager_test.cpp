// The gold buff: twice the gold for five minutes (half a minute in development builds), restarted
// and never lengthened, its end written to the save at once, started with an ad or an ad ticket,
// and a ticket spent only when the buff can start.
#include "foundation/locale.h"
#include "platform/ui/ui.h"
#include "platform/app/development_build.h"
#include "shop/ad_confirm_popup.h"
#include "shop/gold_buff_manager.h"
#include "shop/shop_ads_test_support.h"
#include "player/progress.h"
#include "player/wallet.h"

namespace {

class GoldBuffTest : public AdsTest {
protected:
    GoldBuffTest() {
        RegisterAdConfirmPopup();
        buff = engine::GameObject::Create("GoldBuffManager")->AddComponent<GoldBuffManager>();
        goldBuffEvents = QuestEvents::Get().onGoldBuff.Subscribe([this] { ++goldBuffCount; });
        Progress::SetTutorialComplete(TutorialProgress::Complete);
        Step();
        buff->Init();
    }
    static AdConfirmPopup* Window() { return engine::FindObjectOfType<AdConfirmPopup>(); }
    // The message of the open error alert ("" when none is open).
    static std::string AlertMessage() {
        for (DialogPopup* d : engine::FindObjectsOfType<DialogPopup>())
            if (!dynamic_cast<AdConfirmPopup*>(d) && d->messageText) return d->messageText->text();
        return {};
    }
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }

    GoldBuffManager* buff = nullptr;
    int goldBuffCount = 0;
    uint64_t goldBuffEvents = 0;
};

TEST_F(GoldBuffTest, ABuffLastsHalfAMinuteInDevelopmentBuildsAndFiveMinutesOtherwise) {
    auto& facts = engine::Application::Facts();
    // A build for players is never a development build, whatever the fact says.
    for (const auto& [development, seconds] :
         {std::pair{true, engine::kDevelopmentBuild ? 30.0 : 300.0}, std::pair{false, 300.0}}) {
        facts.isDevelopmentBuild = development;
        buff->OnStartGoldBuff();
        EXPECT_DOUBLE_EQ(buff->LeftBuffTime().TotalSeconds(), seconds) << (development ? "development" : "release");
    }
    facts.isDevelopmentBuild = false;
}

TEST_F(GoldBuffTest, AStartWhileABuffRunsRestartsItFromNowAndNeverAddsToIt) {
    engine::Application::Facts().isDevelopmentBuild = false;
    buff->OnStartGoldBuff();
    // Moves the clock without running a frame, so the second start sees exactly 300 - 180 = 120
    // seconds left. Adding to them would give 420.
    engine::DeviceClock::Advance(engine::TimeSpan::FromSeconds(180));  // 2 minutes left
    buff->OnStartGoldBuff();
    EXPECT_DOUBLE_EQ(buff->LeftBuffTime().TotalSeconds(), 300.0) << "now + 5 minutes, not 7";
}

TEST_F(GoldBuffTest, TheMultiplierFollowsTheBuffWithinASecondOnlyOnceTheTutorialIsComplete) {
    engine::Application::Facts().isDevelopmentBuild = false;
    Progress::SetTutorialComplete(TutorialProgress::NameEdit);
    buff->OnStartGoldBuff();
    Seconds(2);
    EXPECT_FLOAT_EQ(buff->goldBuffBonus, 1.0f) << "during the tutorial the buff earns nothing more";
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(buff->goldBuffBonus, 2.0f);
    EXPECT_FLOAT_EQ(GoldBuffManager::CurrentBonus(), 2.0f) << "what the facilities read";
    engine::DeviceClock::Advance(engine::TimeSpan::FromSeconds(300));
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(buff->goldBuffBonus, 1.0f) << "back to 1 within a second of the end";
    EXPECT_FALSE(buff->IsGoldBuff());
}

TEST_F(GoldBuffTest, WithTheClockUnsynchronisedTheTimeLeftIsMeasuredOnTheDeviceClock) {
    // The end is set directly, without a start, so the time left depends on the clock alone: 90
    // seconds, then 90 - 30 = 60 once the device clock moves.
    buff->goldBuffEndDate = now.AddSeconds(90);
    NetworkTimeSynchronizer::set_Synced(false);
    EXPECT_DOUBLE_EQ(buff->LeftBuffTime().TotalSeconds(), 90.0);
    engine::DeviceClock::Advance(engine::TimeSpan::FromSeconds(30));
    EXPECT_DOUBLE_EQ(buff->LeftBuffTime().TotalSeconds(), 60.0);
}

TEST_F(GoldBuffTest, TheBuffsEndIsWrittenToTheSaveAtOnceSoARestartKeepsIt) {
    buff->OnStartGoldBuff();
    // Copied before Load, which reads the save anew; comparing the loaded text with itself would
    // prove nothing.
    const std::string end = PlayData::Data()->goldBuffEndDate;
    ASSERT_TRUE(PlayData::Load()) << "the save as it is on disk";
    EXPECT_EQ(PlayData::Data()->goldBuffEndDate, end);
    // Wipes the manager's own copy, so that the running buff below can come only from what Init
    // read out of the save.
    buff->goldBuffEndDate = engine::DateTime::MinValue();
    buff->Init();
    EXPECT_TRUE(buff->IsGoldBuff());
    EXPECT_EQ(goldBuffCount, 1) << "the getGoldBuff goal event";
}

TEST_F(GoldBuffTest, AnUnreadableEndInTheSaveIsLoggedAndMeansNoBuff) {
    PlayData::Data()->goldBuffEndDate = "not a date";
    // A running buff is put in place first. Without it the check below would hold even if
    // SetGoldBuff left the old end alone.
    buff->goldBuffEndDate = now.AddSeconds(60);
    buff->SetGoldBuff();
    EXPECT_FALSE(buff->IsGoldBuff());
    EXPECT_EQ(PlayData::Data()->goldBuffEndDate, "not a date") << "the save is not written over";
}

TEST_F(GoldBuffTest, TheChoiceWindowShowsTheTicketsHeldAndOffersTheAdBesideThem) {
    struct Case {
        int tickets;
        const char* count;
        const char* confirmKey;
        bool watchShown;
    };
    Wallet::AddAdTicket(3, "test");
    for (const Case c : {Case{3, "3", "ui.useAdTicket", true}, Case{0, "0", "ui.btn.yes", false}}) {
        SCOPED_TRACE(c.count);
        Wallet::AddAdTicket(c.tickets - Tickets(), "test");
        ASSERT_TRUE(Wallet::AdTicketData()) << "a record is there, even with 0 tickets";
        AdConfirmPopup* window = AdConfirmPopup::Open("ui.popup.marina.skiptime", "ui.AdConfirmPopup.goldbuff", {}, {});
        ASSERT_TRUE(window);
        EXPECT_EQ(window->adTicketCount->text(), c.count);
        EXPECT_EQ(window->confirmButtonText->text(), Locale::Get(c.confirmKey));
        EXPECT_NE(window->confirmButtonText->text().rfind('[', 0), 0u) << "a text of the string table";
        EXPECT_EQ(window->watchAdButton->gameObject()->activeSelf(), c.watchShown);
        window->Close();
        Step(40);
    }
}

TEST_F(GoldBuffTest, ConfirmingWithThreeTicketsSpendsOneAndStartsTheBuffWithoutAnAd) {
    AdsWithFakeSdk();
    Wallet::AddAdTicket(3, "test");
    buff->GoldBuffButtonClick();
    AdConfirmPopup* window = Window();
    ASSERT_TRUE(window) << "tickets held: the choice window";
    window->OnClickConfirmButton();
    Step();
    EXPECT_EQ(Tickets(), 2);
    EXPECT_TRUE(buff->IsGoldBuff());
    EXPECT_EQ(watchAdCount, 1);
    EXPECT_EQ(goldBuffCount, 1);
    EXPECT_EQ(sdk.shows, 0);
    EXPECT_EQ(Events("ad_reward"), 0);
    EXPECT_EQ(Events("ad_attempts"), 0);
}

TEST_F(GoldBuffTest, WatchingAnAdWhileHoldingTicketsSendsEachEventOnceAndKeepsTheTickets) {
    AdsWithFakeSdk();
    Wallet::AddAdTicket(3, "test");
    buff->GoldBuffButtonClick();
    AdConfirmPopup* window = Window();
    ASSERT_TRUE(window);
    window->watchAdButton->onClick.Invoke();
    EXPECT_EQ(sdk.shows, 1);
    sdk.Reward();
    sdk.Close();
    Step(2);
    EXPECT_EQ(Tickets(), 3);
    EXPECT_TRUE(buff->IsGoldBuff());
    EXPECT_EQ(Events("ad_attempts"), 1);
    EXPECT_EQ(Events("ad_reward", "adType", "goldbuff"), 1);
    EXPECT_EQ(Events("ad_reward_goldbuff"), 1);
    EXPECT_EQ(Events("watch_ad_have_ticket"), 1);
    EXPECT_EQ(watchAdCount, 1) << "counted once, by the platform";
}

TEST_F(GoldBuffTest, TicketsTappedWhileTheClockIsUnsynchronisedCostOneTicketForTheOneBuff) {
    Wallet::AddAdTicket(3, "test");
    NetworkTimeSynchronizer::set_Synced(false);
    for (int i = 0; i < 3; ++i) buff->OnGoldBuffButtonClick();
    EXPECT_EQ(Tickets(), 3) << "nothing is spent before the buff can start";
    EXPECT_FALSE(buff->IsGoldBuff());
    NetworkTimeSynchronizer::set_Synced(true);
    NetworkTimeSynchronizer::onSynced().Run();
    EXPECT_EQ(Tickets(), 2);
    EXPECT_TRUE(buff->IsGoldBuff());
    EXPECT_EQ(watchAdCount, 1);
    EXPECT_EQ(goldBuffCount, 1);
    NetworkTimeSynchronizer::onSynced().Run();
    EXPECT_EQ(Tickets(), 2) << "the wait ran once";
}

TEST_F(GoldBuffTest, ConfirmingOfflineSaysSoAndSpendsNothing) {
    Wallet::AddAdTicket(3, "test");
    engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    buff->OnGoldBuffButtonClick();
    Step(30);
    EXPECT_EQ(AlertMessage(), Locale::Get("ui.popup.error.required_connection"));
    EXPECT_EQ(Tickets(), 3);
    EXPECT_FALSE(buff->IsGoldBuff());
    engine::Application::Facts().internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

TEST_F(GoldBuffTest, WithNoFillTheAlertShowsAndNoBuffStarts) {
    AdsWithFakeSdk(false);
    // The first load was left in flight by passing false; failing it leaves the SDK with nothing
    // to show.
    sdk.Failed();  // no load in flight, none loaded
    buff->GoldBuffButtonClick();
    Step(30);
    EXPECT_EQ(AlertMessage(), Locale::Get("ui.popup.error.ad_no_fill"));
    // A waiting popup left open would stay over the alert after the request has already failed.
    EXPECT_FALSE(PopupManager::Instance()->IsWaitingPopupOpen());
    EXPECT_FALSE(buff->IsGoldBuff());
}

TEST_F(GoldBuffTest, ARewardAfterTheCloseGivesNoBuff) {
    AdsWithFakeSdk();
    buff->GoldBuffButtonClick();
    // Closed before the reward: the ad ends unrewarded here, and the late reward below must not
    // revive it.
    sdk.Close();
    sdk.Reward();
    Step(5);
    EXPECT_FALSE(buff->IsGoldBuff());
    EXPECT_EQ(Events("ad_reward"), 0);
    EXPECT_EQ(watchAdCount, 0);
}

}  // namespace
