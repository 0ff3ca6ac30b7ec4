#include "player/offline_reward_popup.h"

#include <gtest/gtest.h>

#include "foundation/numbers.h"
#include "foundation/popup_test_support.h"
#include "platform/core/date_text.h"
#include "player/offline_reward_manager.h"
#include "player/play_data.h"
#include "player/offline_reward_test_support.h"
#include "player/player_ports_test_support.h"
#include "player/progress.h"
#include "player/reward_window_names.h"
#include "player/wallet.h"

namespace {

// A return to the island with the real windows: the offline income window and the offer window.
class OfflineRewardPopupTest : public PopupSceneTest {
protected:
    void SetUp() override {
        PopupSceneTest::SetUp();
        ASSERT_TRUE(PlayData::Load());
        Progress::SetTutorialComplete(TutorialProgress::Complete);
        InstallServerClock([this] { return now; });
        InstallPlayerFeatures(2.0);
        offline = engine::GameObject::Create("OfflineRewardManager")->AddComponent<OfflineRewardManager>();
        links().clockSynced = [] { return true; };
        Step();
    }
    OfflineRewardRecorder& links() { return *recorder; }
    std::shared_ptr<OfflineRewardRecorder> recorder = InstallOfflineRewardRecorder();
    engine::DateTime now = engine::DateTime::FromParts(2026, 12, 27, 12, 0, 0, 0, engine::DateTimeKind::Utc);
    OfflineRewardManager* offline = nullptr;
};

TEST_F(OfflineRewardPopupTest, AReturnAfterThirtyMinutesShowsTheMinutesTheGoldAndTheGifts) {
    // The last online time is stored first and the clock moved afterwards; the gap of 30 minutes
    // is what the window reports.
    PlayData::Data()->lastOnlineDate = engine::FormatDateTime(now);
    PlayData::Data()->skippedCatVisitRewards.resize(2);
    now = now.AddMinutes(30);
    offline->ShowOfflineReward();
    Seconds(0.4f);
    ASSERT_TRUE(ui->IsVisible("OfflineRewardPopup(Clone)"));
    EXPECT_EQ(ui->TextOf(reward_window_names::kOfflineTitle), Locale::Get("ui.popup.offlinereward.title"));
    EXPECT_EQ(ui->TextOf("GoldMessageText"), Locale::Get("ui.popup.offlinereward.message", "30"));
    EXPECT_EQ(ui->TextOf("IncomeText"), Numbers::NumberFormat(2700));
    EXPECT_EQ(ui->TextOf("RewardMessageText"), Locale::Get("ui.popup.offlinereward.gift.message", "2"));
    // The gifts are reported once.
    EXPECT_TRUE(PlayData::Data()->skippedCatVisitRewards.empty());
    ASSERT_TRUE(ui->Tap(reward_window_names::kOfflineConfirm));
    Seconds(0.5f);
    EXPECT_FALSE(ui->IsVisible("OfflineRewardPopup(Clone)"));
}

TEST_F(OfflineRewardPopupTest, TheOfferWindowSpendsATicketAndShowsTheGoldPage) {
    Wallet::AddAdTicket(1, "test");
    PlayData::Data()->additionalRewardGold = 900;
    offline->TryGetAdditionalOfflineGold();
    Seconds(0.4f);
    ASSERT_TRUE(ui->IsVisible("GetAdditionalOfflineRewardPopup(Clone)"));
    EXPECT_EQ(ui->TextOf("IncomeText"), Numbers::NumberFormat(900));
    EXPECT_TRUE(ui->IsVisible("WatchAdButton"));
    EXPECT_EQ(ui->TextOf(reward_window_names::kAdditionalOfflineConfirm), Locale::Get("ui.useAdTicket"));
    const double before = Wallet::Golds().Value();
    ASSERT_TRUE(ui->Tap(reward_window_names::kAdditionalOfflineConfirm));
    Seconds(0.4f);
    EXPECT_EQ(Wallet::AdTicketData()->value, 0);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), before + 900);
    EXPECT_TRUE(manager->IsRewardPopupOpen());
}

}  // namespace
