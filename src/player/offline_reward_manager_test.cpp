#include "player/offline_reward_manager.h"
#include "player/progress.h"
#include "player/wallet.h"

#include <gtest/gtest.h>

#include "foundation/numbers.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "player/offline_reward_test_support.h"
#include "player/player_ports_test_support.h"
#include "player/player_test_support.h"

namespace {

// A player back on the island: tutorial done, a server clock the test sets, facilities that earn
// 2 gold a second, and recorders in every link.
class OfflineRewardTest : public PlayerTest {
protected:
    void SetUp() override {
        LoadNew();
        LogEveryEvent();
        Progress::SetTutorialComplete(TutorialProgress::Complete);
        InstallServerClock([this] { return now; });
        features = InstallPlayerFeatures(2.0);
        manager = engine::GameObject::Create("OfflineRewardManager")->AddComponent<OfflineRewardManager>();
        OfflineRewardRecorder& l = links();
        l.clockSynced = [this] { return synced; };
        l.setOnSynced = [this](std::function<void()> fn) { onSynced = std::move(fn); };
        l.openOfflineRewardPopup = [this] {
            ++windows;
            windowMinutes = manager->OfflineMinutes();
            windowGold = manager->RewardGold();
        };
        l.alertError = [this](const std::string& code, const std::string&) { errors.push_back(code); };
        l.showGoldReward = [this](double gold) { goldPages.push_back(gold); };
        l.makeOfflineHairBall = [this](float minutes) { hairBallMinutes = minutes; };
        Step();
    }
    void AwayFor(double minutes) {
        PlayData::Data()->lastOnlineDate = engine::FormatDateTime(now);
        now = now.AddSeconds(minutes * 60.0);
    }
    double Gold() const { return Wallet::Golds().Value(); }

    OfflineRewardRecorder& links() { return *recorder; }
    // Installed while the fixture is constructed, so SetUp can fill in its hooks and a test can
    // replace single ones.
    std::shared_ptr<OfflineRewardRecorder> recorder = InstallOfflineRewardRecorder();
    engine::DateTime now = engine::DateTime::FromParts(2026, 12, 27, 12, 0, 0, 0, engine::DateTimeKind::Utc);
    bool synced = true;
    std::function<void()> onSynced;
    OfflineRewardManager* manager = nullptr;
    std::shared_ptr<FakePlayerFeatures> features;
    int windows = 0;
    // -1 marks a value that was not reported, since 0 could be a real answer.
    double windowMinutes = -1;
    double windowGold = -1;
    float hairBallMinutes = -1;
    std::vector<std::string> errors;
    std::vector<double> goldPages;
};

TEST_F(OfflineRewardTest, PaysThreeQuartersOfTheEarningOfTheAbsenceCappedAtTwoHours) {
    struct Case {
        double minutes;
        double gold;  // 2 gold a second for (int)(minutes x 60 x 0.75) seconds
        double shownMinutes;
        bool paid;
    };
    // 3 minutes sit on the limit and are not paid. 3.5 minutes give 157 whole seconds and 314
    // gold, 30 give 1350 seconds and 2700. 180 and 600 are both cut to 120 minutes, so 5400
    // seconds and 10800 gold.
    for (const Case c : {Case{3.0, 0, -1, false}, Case{3.5, 314, 3.5, true}, Case{30, 2700, 30, true},
                         Case{180, 10800, 120, true}, Case{600, 10800, 120, true}}) {
        SCOPED_TRACE(c.minutes);
        windows = 0;
        hairBallMinutes = -1;
        // The rounds share one save, so each payment is checked as a difference from the gold held
        // before it.
        const double before = Gold();
        AwayFor(c.minutes);
        manager->ShowOfflineReward();
        EXPECT_DOUBLE_EQ(Gold() - before, c.gold);
        EXPECT_EQ(windows, c.paid ? 1 : 0);
        if (c.paid) {
            EXPECT_DOUBLE_EQ(windowMinutes, c.shownMinutes);
            EXPECT_DOUBLE_EQ(windowGold, c.gold);
            // The hair balls count the whole absence.
            EXPECT_FLOAT_EQ(hairBallMinutes, static_cast<float>(c.minutes));
        }
        // Every measurement moves the last-seen time to now.
        EXPECT_EQ(engine::ParseDateTime(PlayData::Data()->lastOnlineDate), now);
        // Holds for both outcomes: a paid round clears the minutes at its end and an unpaid one
        // does not set them.
        EXPECT_DOUBLE_EQ(manager->offlineMinutes, 0);
    }
}

TEST_F(OfflineRewardTest, AReturnAfterThirtyMinutesAndAfterThreeHoursPayOnTheServerClock) {
    Wallet::SetGold(0);
    AwayFor(30);
    manager->ShowOfflineReward();
    EXPECT_DOUBLE_EQ(Gold(), 30 * 60 * 0.75 * 2);
    // The payment is on disk at once with the new last-seen time.
    EXPECT_NE(PlayData::GetRawJsonString().find("\"golds\":2700"), std::string::npos);
    AwayFor(180);
    manager->ShowOfflineReward();
    EXPECT_DOUBLE_EQ(Gold(), 2700 + 120 * 60 * 0.75 * 2);
    // The offer is the larger payment, not the sum.
    EXPECT_DOUBLE_EQ(PlayData::Data()->additionalRewardGold, 10800);
}

TEST_F(OfflineRewardTest, TheDeviceClockDoesNotCount) {
    // A device clock set ten hours ahead pays nothing: only the server clock moves the measurement.
    engine::DeviceClock::SetUtcNow(now.AddHours(10));
    // On the server clock the absence is zero. Measured on the device clock it would be ten hours,
    // capped to two, and pay 10800.
    PlayData::Data()->lastOnlineDate = engine::FormatDateTime(now);
    const double before = Gold();
    manager->ShowOfflineReward();
    EXPECT_DOUBLE_EQ(Gold(), before);
    EXPECT_EQ(windows, 0);
}

TEST_F(OfflineRewardTest, AnUnreadableLastOnlineDateIsTakenAsNowAndTheNextReturnIsPaid) {
    PlayData::Data()->lastOnlineDate = "not a date";
    const double before = Gold();
    engine::LogCapture log;
    manager->ShowOfflineReward();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "cannot be read"), 1);
    EXPECT_DOUBLE_EQ(Gold(), before);
    EXPECT_EQ(engine::ParseDateTime(PlayData::Data()->lastOnlineDate), now);
    // Thirty minutes after the unreadable date was replaced, the normal 2700 is paid, so one bad
    // date costs one absence only.
    now = now.AddMinutes(30);
    manager->ShowOfflineReward();
    EXPECT_DOUBLE_EQ(Gold(), before + 2700);
}

TEST_F(OfflineRewardTest, ANewSaveAndAFutureDateAreNotPaid) {
    // A new save holds the largest date-time: the span is negative.
    const double before = Gold();
    engine::LogCapture log;
    manager->ShowOfflineReward();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "timespans is not valid"), 1);
    EXPECT_DOUBLE_EQ(Gold(), before);
    // The date in the future is replaced as well; otherwise later returns would keep giving a
    // negative span.
    EXPECT_EQ(engine::ParseDateTime(PlayData::Data()->lastOnlineDate), now);
}

TEST_F(OfflineRewardTest, NothingBeforeTheTutorialOrDuringACloudConflictAndAnErrorOffline) {
    Progress::ResetTutorial();
    AwayFor(30);
    manager->ShowOfflineReward();
    EXPECT_EQ(windows, 0);
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    PlayData::set_isSaveRestricted(true);
    manager->ShowOfflineReward();
    EXPECT_EQ(windows, 0);
    PlayData::set_isSaveRestricted(false);
    engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    manager->ShowOfflineReward();
    EXPECT_EQ(errors, std::vector<std::string>{"required_connection"});
    EXPECT_EQ(windows, 0);
    // The absence is still there for the next return.
    engine::Application::Facts().internetReachability =
        engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    manager->ShowOfflineReward();
    EXPECT_EQ(windows, 1);
}

TEST_F(OfflineRewardTest, AnUnsyncedClockMeasuresOnceAtTheNextSynchronisation) {
    synced = false;
    AwayFor(30);
    manager->ShowOfflineReward();
    EXPECT_EQ(windows, 0);
    ASSERT_TRUE(static_cast<bool>(onSynced));
    now = now.AddMinutes(10);
    // The callback sets onSynced to null while it runs, so a copy is called to keep the running
    // function alive.
    auto fire = onSynced;
    fire();
    EXPECT_EQ(windows, 1);
    // 30 minutes before the return and 10 spent waiting: the absence is measured when the clock
    // synchronises, not when the player comes back.
    EXPECT_DOUBLE_EQ(windowMinutes, 40);
    EXPECT_FALSE(static_cast<bool>(onSynced));
}

TEST_F(OfflineRewardTest, NoEarningNoWindowAndTheGiftsStayListed) {
    features->goldPerSecond = 0;
    PlayData::Data()->skippedCatVisitRewards.push_back(RewardBoxData{});
    // Long enough to pass the minimum, which is what switches OfflineRewards to the save's list
    // even though the income is 0.
    AwayFor(30);
    manager->ShowOfflineReward();
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(PlayData::Data()->skippedCatVisitRewards.size(), 1u);
    // The manager reports the save's list itself.
    EXPECT_EQ(&manager->OfflineRewards(), &PlayData::Data()->skippedCatVisitRewards);
    manager->ClearRewards();
    EXPECT_TRUE(PlayData::Data()->skippedCatVisitRewards.empty());
}

TEST_F(OfflineRewardTest, CollectingTheOfferWithATicket) {
    Wallet::AddAdTicket(2, "test");
    PlayData::Data()->additionalRewardGold = 500;
    const double before = Gold();
    int questCalls = 0;
    links().onShowRewardedAd = [&] { ++questCalls; };
    manager->TryGetAdditionalOfflineReward();
    EXPECT_EQ(Wallet::AdTicketData()->value, 1);
    EXPECT_EQ(questCalls, 1);
    EXPECT_DOUBLE_EQ(Gold(), before + 500);
    EXPECT_DOUBLE_EQ(PlayData::Data()->additionalRewardGold, 0);
    EXPECT_EQ(goldPages, std::vector<double>{500});
    EXPECT_TRUE(EventLogHas("addoffgold"));
}

TEST_F(OfflineRewardTest, CollectingTheOfferWithAnAdAndAFailedAd) {
    PlayData::Data()->additionalRewardGold = 300;
    std::function<void()> success;
    std::function<void(const std::string&)> failure;
    // Stores both callbacks without running them, so the test decides when the ad fails or
    // succeeds.
    links().showRewardedAd = [&](auto ok, auto fail) {
        success = ok;
        failure = fail;
    };
    // The player has no ticket here, so the call goes on to the ad.
    manager->TryGetAdditionalOfflineReward();
    ASSERT_TRUE(static_cast<bool>(failure));
    failure("ad_not_ready");
    EXPECT_EQ(errors, std::vector<std::string>{"ad_not_ready"});
    // The failed ad leaves the whole offer, which the later success then pays in full.
    EXPECT_DOUBLE_EQ(PlayData::Data()->additionalRewardGold, 300);
    const double before = Gold();
    success();
    EXPECT_DOUBLE_EQ(Gold(), before + 300);
    EXPECT_EQ(AppEvents("ad_reward_offlinereward").size(), 1u);
    ASSERT_EQ(AppEvents("ad_reward").size(), 1u);
}

TEST_F(OfflineRewardTest, WithoutTicketOrAdServiceTheOfferSaysWhyAndStays) {
    PlayData::Data()->additionalRewardGold = 300;
    const double before = Gold();
    // Without this hook the recorder answers that no ad can be shown, the case in which the
    // manager itself raises ad_no_fill.
    links().showRewardedAd = nullptr;
    manager->TryGetAdditionalOfflineReward();
    EXPECT_EQ(errors, std::vector<std::string>{"ad_no_fill"});
    EXPECT_DOUBLE_EQ(PlayData::Data()->additionalRewardGold, 300);
    EXPECT_DOUBLE_EQ(Gold(), before);
    // The watch-ad button says the same.
    manager->GetAdditionalOfflineRewardByAd();
    EXPECT_EQ(errors, (std::vector<std::string>{"ad_no_fill", "ad_no_fill"}));
    EXPECT_DOUBLE_EQ(PlayData::Data()->additionalRewardGold, 300);
}

TEST_F(OfflineRewardTest, TheOfferWindowCarriesTheAmountAndTheWatchAdChoiceIsCounted) {
    PlayData::Data()->additionalRewardGold = 1500;
    std::string income;
    std::function<void()> watchAd;
    links().openAdditionalOfferPopup = [&](const std::string&, const std::string&, auto,
                                                                 auto onWatchAd, const std::string& text) {
        income = text;
        watchAd = onWatchAd;
    };
    // The ad succeeds inside the call, so the offer has been paid by the time watchAd() returns.
    links().showRewardedAd = [](auto ok, auto) { ok(); };
    manager->TryGetAdditionalOfflineGold();
    EXPECT_EQ(income, Numbers::NumberFormat(1500));
    ASSERT_TRUE(static_cast<bool>(watchAd));
    watchAd();
    // This event belongs to the window's watch-ad choice alone; the confirm path passes no such
    // callback.
    EXPECT_EQ(AppEvents("watch_ad_have_ticket").size(), 1u);
    EXPECT_DOUBLE_EQ(PlayData::Data()->additionalRewardGold, 0);
}

}  // namespace
