// The balance panel on the main scene: what it shows, the hours it lets pass, the simulated day and
// the automatic play, and that a build for players has none.
#include "platform/app/development_build.h"

#include <gtest/gtest.h>

#include "game/main_scene_test_support.h"
#include "hud/main_ui.h"
#include "platform/app/application.h"

#if VELMORA_DEVELOPMENT_BUILD
#include "devtools/balance_admin.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "foundation/numbers.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "player/developer_changes.h"
#include "player/wallet.h"
#endif

namespace {

class BalancePanelTest : public MainSceneTest {
protected:
    void Start(bool development) {
        engine::Application::Facts().isDevelopmentBuild = development;
        StoreSave(VeteranSave({"marina", "catHouse", "fishingSpot", "scratcher", "drinkShop"}, {"ashort"}, 5000));
        ASSERT_TRUE(LoadMainScene(1));
    }
};

#if VELMORA_DEVELOPMENT_BUILD

class BalanceAdminTest : public BalancePanelTest {
protected:
    void SetUp() override {
        Start(true);
        ASSERT_TRUE(MainUI::HasInstance());
        panel = engine::FindObjectOfType<BalanceAdmin>(true);
        ASSERT_NE(panel, nullptr);
    }
    static double EarningWithoutBonus(int seconds) {
        return FacilityManager::Instance()->GetElapseTimeGoldEarningWithoutBonus(seconds);
    }
    BalanceAdmin* panel = nullptr;
};

TEST_F(BalanceAdminTest, TheLastStepOfTheStartShowsThePanelWithItsThreeLabels) {
    EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
    EXPECT_EQ(panel->moveHourText->text(), "아침 9시");
    EXPECT_NE(panel->playingTimeText->text().find("일 "), std::string::npos);
    EXPECT_EQ(panel->estimateIncomeGoldsText->text(),
              Numbers::NumberFormat(FacilityManager::Instance()->GetElapseTimeGoldEarning(BalanceAdmin::EstimateSeconds),
                                    false));
    // The two labels follow once a second; a label written over comes back within a second.
    panel->playingTimeText->set_text("x");
    panel->estimateIncomeGoldsText->set_text("x");
    Seconds(1.1f);
    EXPECT_NE(panel->playingTimeText->text(), "x");
    EXPECT_NE(panel->estimateIncomeGoldsText->text(), "x");
}

TEST(BalanceAdminText, ThePlayingTimeShowsDaysHoursMinutesAndSecondsWithoutLeadingZeros) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {{0, "0일 0:0:0"},
                          {86400 + 2 * 3600 + 5 * 60 + 9, "1일 2:5:9"},
                          {59.9, "0일 0:0:59"},
                          {24 * 3600 - 1, "0일 23:59:59"},
                          {30 * 86400 + 3600, "30일 1:0:0"}};
    for (const Case& c : cases)
        EXPECT_EQ(BalanceAdmin::PlayingTimeText(engine::TimeSpan::FromSeconds(c.seconds)), c.text) << c.seconds;
}

TEST(BalanceAdminText, HoursEarnAtMostTwoHoursTimesOneAndAHalf) {
    struct Case {
        int hours, seconds;
    };
    for (const Case c : {Case{0, 0}, Case{1, 5400}, Case{2, 10800}, Case{5, 10800}, Case{10, 10800}, Case{-3, 0}})
        EXPECT_EQ(BalanceAdmin::EarningSecondsOf(c.hours), c.seconds) << c.hours;
}

TEST_F(BalanceAdminTest, HoursPassWithTheOfflineIncomeRules) {
    struct Case {
        int hours;
        int earningSeconds;
    };
    for (const Case c : {Case{1, 5400}, Case{5, 10800}, Case{0, 0}}) {
        const double gold = Wallet::Golds().Value();
        const double played = PlayData::TotalPlayingTime().TotalSeconds();
        const double expected = EarningWithoutBonus(c.earningSeconds);
        EXPECT_DOUBLE_EQ(panel->ElapseTimeWithOffLineBonus(c.hours), expected) << c.hours;
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), gold + expected) << c.hours;
        EXPECT_NEAR(PlayData::TotalPlayingTime().TotalSeconds(), played + c.hours * 3600.0, 0.01) << c.hours;
    }
    EXPECT_GT(EarningWithoutBonus(5400), 0);
    EXPECT_TRUE(DeveloperChanges::IsSaveChanged());
}

TEST_F(BalanceAdminTest, NegativeHoursChangeNothing) {
    const double gold = Wallet::Golds().Value();
    const double played = PlayData::TotalPlayingTime().TotalSeconds();
    engine::LogCapture logs;
    EXPECT_DOUBLE_EQ(panel->ElapseTimeWithOffLineBonus(-5), 0);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), gold);
    EXPECT_NEAR(PlayData::TotalPlayingTime().TotalSeconds(), played, 0.01);
    EXPECT_TRUE(logs.Contains("cannot pass"));
}

TEST_F(BalanceAdminTest, FiveDayStepsMakeADayWithItsGemsAndTheMarinaAdsBack) {
    PlayData::Data()->marinaAdWatchCount = 3;
    const int gems = Wallet::Gems().Value();
    const double played = PlayData::TotalPlayingTime().TotalSeconds();
    const double oneStep = EarningWithoutBonus(10800);
    const double gold = Wallet::Golds().Value();
    const std::vector<std::string> labels = {"점심 12시", "오후 4시", "저녁 8시", "밤 11시", "아침 9시"};
    for (int i = 0; i < 5; ++i) {
        panel->ElapseTimeSquencial();
        EXPECT_EQ(panel->moveHourText->text(), labels[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(Wallet::Gems().Value(), i < 4 ? gems : gems + 100) << i;
        EXPECT_EQ(PlayData::Data()->marinaAdWatchCount, i < 4 ? 3 : 0) << i;
    }
    EXPECT_EQ(panel->ElapseTimeSquential_index, 0);
    EXPECT_NEAR(PlayData::TotalPlayingTime().TotalSeconds(), played + 24 * 3600.0, 0.01);
    EXPECT_NEAR(Wallet::Golds().Value(), gold + 5 * oneStep, 1e-6 * (gold + 5 * oneStep));
}

TEST_F(BalanceAdminTest, AnAutoPlayPassUpgradesOnlyWhileTheGoldIsAboveTheCheapestCost) {
    const auto [cheapest, cost] = BalanceAdmin::GetLowestFacility();
    ASSERT_NE(cheapest, nullptr);
    for (Facility* f : FacilityManager::Instance()->CatUsableFacilities())
        if (f->data->level < FacilityManager::CurrentIslandData()->maxLv) {
            EXPECT_LE(cost, f->data->UpgradeCost());
        }
    // Gold exactly the cost: no upgrade (a pass of no hours brings no income).
    Wallet::SetGold(cost);
    const int level = cheapest->data->level;
    panel->AutoPlay(0);
    EXPECT_EQ(cheapest->data->level, level);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), cost);
    // A little more: the cheapest is upgraded and paid for.
    Wallet::SetGold(cost + 1);
    panel->AutoPlay(0);
    EXPECT_EQ(cheapest->data->level, level + 1);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 1);
}

TEST_F(BalanceAdminTest, AnAutoPlayedDayIsFivePassesOfFiveHoursEachWithItsGrowthLogged) {
    const double played = PlayData::TotalPlayingTime().TotalSeconds();
    Wallet::SetGold(0);
    int levels = 0;
    for (Facility* f : FacilityManager::Instance()->CatUsableFacilities()) levels += f->data->level;
    engine::LogCapture logs;
    panel->AutoPlayDay(1);
    EXPECT_NEAR(PlayData::TotalPlayingTime().TotalSeconds(), played + 25 * 3600.0, 0.01);
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning, "상승률: "), 5);
    EXPECT_GT(panel->upgradesMade, 0);
    int after = 0;
    for (Facility* f : FacilityManager::Instance()->CatUsableFacilities()) after += f->data->level;
    EXPECT_EQ(after, levels + panel->upgradesMade);
    // Every pass spent down to the cheapest cost, or until every facility reached the island's top.
    const auto [left, cost] = BalanceAdmin::GetLowestFacility();
    if (left) {
        EXPECT_LE(Wallet::Golds().Value(), cost);
    } else {
        for (Facility* f : FacilityManager::Instance()->CatUsableFacilities())
            EXPECT_EQ(f->data->level, FacilityManager::CurrentIslandData()->maxLv) << f->key();
    }
    panel->AutoPlayDay(0);
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning, "상승률: "), 5);
}

#endif

// A run as players have it (and a build for players in any case): no panel shows.
TEST_F(BalancePanelTest, ARunAsPlayersHaveItShowsNoPanel) {
    Start(false);
    ASSERT_TRUE(MainUI::HasInstance());
#if VELMORA_DEVELOPMENT_BUILD
    BalanceAdmin* panel = engine::FindObjectOfType<BalanceAdmin>(true);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->gameObject()->activeInHierarchy());
    EXPECT_TRUE(panel->moveHourText->text().empty());
    EXPECT_TRUE(panel->playingTimeText->text().empty());
#else
    EXPECT_EQ(engine::GameObject::Find("BalanceAdmin"), nullptr);
#endif
}

}  // namespace
