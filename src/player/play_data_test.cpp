#include "player/play_data.h"
#include "player/progress.h"
#include "player/wallet.h"

#include <gtest/gtest.h>

#include "foundation/prefs_access.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "player/player_ports_test_support.h"
#include "player/player_test_support.h"

namespace {

using PlayDataTest = PlayerTest;

TEST_F(PlayDataTest, AFirstStartMakesAndWritesANewRecord) {
    LoadNew();
    ASSERT_NE(PlayData::Data(), nullptr);
    EXPECT_NE(PlayData::Data()->createDate, engine::DateTime::MinValue());
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 500);
    EXPECT_FALSE(PlayData::GetRawJsonString().empty());
    EXPECT_FALSE(SaveService::IsMarked());
    // The counted items have their entries.
    for (const char* key : {"churu", "adTicket", "catnip", "seasonEventPoint", "sandGlass"})
        EXPECT_TRUE(Wallet::FindInvenItem(key)) << key;
}

// The broken text must be stored before LoadNew, since it is the load that finds it and copies it
// to the second key.
TEST_F(PlayDataTest, AnUnreadableLocalSaveIsKeptAsideNotOverwritten) {
    engine::PlayerPrefs::SetString("savedata", "{ broken save");
    engine::LogCapture log;
    LoadNew();
    EXPECT_EQ(engine::PlayerPrefs::GetString(PlayData::UnreadableSaveKey), "{ broken save");
    EXPECT_GE(log.Count(engine::LogLevel::Error, "LocalSaveLoadError"), 1);
}

TEST_F(PlayDataTest, GoldNeverGoesNegative) {
    LoadNew();
    Wallet::SetGold(100);
    engine::LogCapture log;
    EXPECT_FALSE(Wallet::AddGold(-101));
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 100);
    // The refusal names the amount asked for, as given.
    std::vector<std::string> refusals;
    for (const auto& entry : log.Entries())
        if (entry.message.rfind("AddGold()", 0) == 0) refusals.push_back(entry.message);
    EXPECT_EQ(refusals, std::vector<std::string>{"AddGold() no coin: -101"});
    log.Clear();
    EXPECT_FALSE(Wallet::AddGold(-100.5));
    EXPECT_EQ(log.Entries().back().message, "AddGold() no coin: -100.5");
    EXPECT_TRUE(Wallet::AddGold(-100));
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 0);
    SaveService::ForgetMark();
    EXPECT_TRUE(Wallet::AddGold(0));
    EXPECT_TRUE(SaveService::IsMarked());
    EXPECT_TRUE(Wallet::HaveGold(0));
    EXPECT_FALSE(Wallet::HaveGold(0.5));
}

TEST_F(PlayDataTest, GemsHaveNoFloorAndAreWrittenAtOnce) {
    LoadNew();
    Wallet::SetGem(10);
    Wallet::AddGem(-50, "test");
    EXPECT_EQ(Wallet::Gems().Value(), -40);
    EXPECT_NE(PlayData::GetRawJsonString().find("\"gems\":-40"), std::string::npos);
    EXPECT_FALSE(Wallet::HaveGem(-39));
}

TEST_F(PlayDataTest, CatnipIsWrittenAtOnceChuruAtTheNextSavePoint) {
    LoadNew();
    Wallet::AddCatnip(4, "test");
    EXPECT_NE(PlayData::GetRawJsonString().find(R"({"key":"catnip","value":4)"), std::string::npos);
    Wallet::AddChuru(2, "test");
    EXPECT_EQ(PlayData::GetRawJsonString().find(R"({"key":"churu","value":2)"), std::string::npos);
    EXPECT_TRUE(SaveService::IsMarked());
    SaveService::CommitMarked(SaveReason::localSave);
    EXPECT_NE(PlayData::GetRawJsonString().find(R"({"key":"churu","value":2)"), std::string::npos);
}

TEST_F(PlayDataTest, TheRewardGrantAppliesEveryAmountAndSavesOnce) {
    LoadNew();
    InstallPlayerFeatures(2.0);
    RewardBoxData r;
    r.ID = "quest_reward_1";
    r.gold = 100;
    r.goldSecond = 10;
    r.gem = 3;
    r.churu = 2;
    r.seasonEventPass = 1;
    r.AddInvenItem("woolBall_00", 1);
    r.AddInvenItem("starter_pack", 1);
    r.AddCostumeItem("hat_01", 0);
    engine::LogCapture log;
    const std::string before = PlayData::GetRawJsonString();
    Wallet::AddReward(&r, "quest complete");
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 500 + 100 + 20);
    EXPECT_EQ(Wallet::Gems().Value(), 3);
    EXPECT_EQ(Wallet::ChuruData()->value, 2);
    EXPECT_TRUE(PlayData::Data()->haveSeasonPass);
    EXPECT_EQ(Wallet::FindInvenItem("woolBall_00")->value, 1);
    EXPECT_TRUE(Wallet::FindInvenItem("starter_pack")->isHidden);  // a shop product's counter
    EXPECT_EQ(Wallet::FindCostumeItem("hat_01"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "addreward() hat_01 count: 0"), 1);
    EXPECT_TRUE(Wallet::GotNewItem());
    EXPECT_FALSE(SaveService::IsMarked());
    EXPECT_NE(PlayData::GetRawJsonString(), before);
    EXPECT_NE(PlayData::GetRawJsonString().find("\"haveSeasonPass\":true"), std::string::npos);

    auto events = AppEvents("i_get_reward");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["params"]["key"], "quest_reward_1");
    EXPECT_EQ(events[0]["params"]["reason"], "quest complete");
}

TEST_F(PlayDataTest, TheGrantOfNothingOnlyWarns) {
    LoadNew();
    engine::LogCapture log;
    Wallet::AddReward(nullptr, "x");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no collecatble rewards!"), 1);
    EXPECT_TRUE(AppEvents("i_get_reward").empty());
}

TEST_F(PlayDataTest, SeasonPointsAloneLeaveTheNewItemMarkAndRefreshTheSeason) {
    LoadNew();
    auto features = InstallPlayerFeatures();
    RewardBoxData r;
    r.seasonEventPoint = 20;
    Wallet::AddReward(&r, "x");
    EXPECT_FALSE(Wallet::GotNewItem());
    EXPECT_EQ(Wallet::SeasonEventPointCount(), 20);
    EXPECT_EQ(features->seasonRefreshes, 1);
}

TEST_F(PlayDataTest, InventoryEntriesAreMadeOnceAndAddOnsRefreshFacilities) {
    LoadNew();
    auto features = InstallPlayerFeatures();
    Wallet::AddInvenItem("fish", 3, "test");
    Wallet::AddInvenItem("fish", 0, "test");
    Wallet::AddInvenItem("lantern_addon", 1, "test");
    EXPECT_EQ(Wallet::FindInvenItem("fish")->value, 3);
    EXPECT_EQ(std::count_if(PlayData::Data()->invenItems.begin(), PlayData::Data()->invenItems.end(),
                            [](const auto& e) { return e->key == "fish"; }),
              1);
    EXPECT_EQ(features->addOnRefreshes, 1);
    EXPECT_TRUE(Wallet::HaveInvenItem("fish", 3));
    EXPECT_FALSE(Wallet::HaveInvenItem("fish", 4));
    EXPECT_FALSE(Wallet::HaveCostumeItem("none", 0));
}

TEST_F(PlayDataTest, DecoResourcesAreChargedAllOrNothing) {
    LoadNew();
    Wallet::AddInvenItem("wood", 3, "t");
    Wallet::AddInvenItem("cloth", 20, "t");
    EXPECT_FALSE(Wallet::AddDecoResource("wood", -5));
    EXPECT_EQ(Wallet::WoodData()->value, 3);
    EXPECT_FALSE(Wallet::PurchaseDecoResource({{"wood", 10}, {"cloth", 5}}, 1));
    EXPECT_EQ(Wallet::WoodData()->value, 3);
    EXPECT_EQ(Wallet::ClothData()->value, 20);
    // Two entries of one resource: both are counted before anything is charged.
    EXPECT_FALSE(Wallet::PurchaseDecoResource({{"cloth", 12}, {"cloth", 12}}, 1));
    EXPECT_EQ(Wallet::ClothData()->value, 20);
    EXPECT_TRUE(Wallet::PurchaseDecoResource({{"cloth", 5}, {"wood", 1}, {"seed", 99}}, 3));
    EXPECT_EQ(Wallet::ClothData()->value, 5);
    EXPECT_EQ(Wallet::WoodData()->value, 0);
    EXPECT_FALSE(Wallet::PurchaseDecoResource({}, 1));
    Wallet::SetGem(10);
    EXPECT_FALSE(Wallet::PurchaseDecoResource({{"gem", 11}}, 1));
    EXPECT_TRUE(Wallet::PurchaseDecoResource({{"gem", 4}}, 2));
    EXPECT_EQ(Wallet::Gems().Value(), 2);
}

TEST_F(PlayDataTest, APositiveResourceForAMissingEntryIsAdded) {
    LoadNew();
    EXPECT_TRUE(Wallet::AddDecoResource("shootingStar", 4));
    EXPECT_EQ(Wallet::FindInvenItem("shootingStar")->value, 4);
    EXPECT_FALSE(Wallet::AddDecoResource("seed", -1));
    EXPECT_EQ(Wallet::FindInvenItem("seed")->value, 0);
}

TEST_F(PlayDataTest, CooldownsCompareWithTheClock) {
    LoadNew();
    // A fixed time keeps the comparisons exact to the tick, which a running clock would not allow.
    const engine::DateTime now = engine::DateTime::FromParts(2025, 5, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc);
    InstallServerClock([&] { return now; });
    EXPECT_TRUE(PlayData::IsCooldownFinished("never_set"));
    EXPECT_EQ(PlayData::LeftCooldown("never_set").ticks, 0);
    // An end equal to the present time already counts as finished, with nothing left to wait.
    PlayData::SetCooldown("marinaAd", now.ticks);
    EXPECT_TRUE(PlayData::IsCooldownFinished("marinaAd"));
    EXPECT_EQ(PlayData::LeftCooldown("marinaAd").ticks, 0);
    PlayData::SetCooldown("marinaAd", now.AddMinutes(3).ticks);
    EXPECT_FALSE(PlayData::IsCooldownFinished("marinaAd"));
    EXPECT_EQ(PlayData::LeftCooldown("marinaAd"), engine::TimeSpan::FromMinutes(3));
    // The optional second argument takes the place of the clock: three minutes later the same
    // cooldown is over.
    EXPECT_TRUE(PlayData::IsCooldownFinished("marinaAd", now.AddMinutes(3)));
    // Setting the same key again replaced its end time and added no second entry.
    EXPECT_EQ(PlayData::Data()->cooldowns.Count(), 1);
    EXPECT_TRUE(PlayData::IsFreeRewardAvailable());
}

TEST_F(PlayDataTest, TutorialStepsAreACumulativeSet) {
    LoadNew();
    EXPECT_FALSE(Progress::IsTutorialComplete(TutorialProgress::NotStarted));
    Progress::SetTutorialComplete(TutorialProgress::FacilityBuild);
    EXPECT_EQ(PlayData::Data()->tutorialProgress, 7);
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    EXPECT_EQ(PlayData::Data()->tutorialProgress, 1535);
    EXPECT_TRUE(Progress::IsTutorialCompleteAll());
    EXPECT_TRUE(Progress::CanUpgradeFacility());
    Progress::SetTutorialComplete(TutorialProgress::CatVisit);
    EXPECT_EQ(PlayData::Data()->tutorialProgress, 3);
    EXPECT_FALSE(Progress::CanOpenRewardBox());
    PlayData::Data()->canOpenRewardBox = true;
    EXPECT_TRUE(Progress::CanOpenRewardBox());

    Progress::SetMiniTutorialComplete(MiniTutorial::Pose);
    Progress::SetMiniTutorialComplete(MiniTutorial::Pose);
    EXPECT_EQ(PlayData::Data()->miniTutorialProgress.size(), 1u);
    EXPECT_TRUE(Progress::IsMiniTutorialComplete(MiniTutorial::Pose));
}

// The first call of a day counts and stores the date; the second finds the same day and returns
// false.
TEST_F(PlayDataTest, AttendanceCountsOncePerLocalDay) {
    LoadNew();
    engine::DeviceClock::SetUtcNow(engine::DateTime::FromParts(2025, 5, 1, 9, 0, 0, 0, engine::DateTimeKind::Utc));
    EXPECT_TRUE(PlayData::CheckAttendance());
    EXPECT_FALSE(PlayData::CheckAttendance());
    engine::DeviceClock::Advance(engine::TimeSpan::FromDays(1));
    EXPECT_TRUE(PlayData::CheckAttendance());
    // A stored date in the future gives no attendance, so setting the device clock back does not
    // earn another day.
    PlayData::Data()->lastAttendDate = engine::FormatDateTime(engine::DateTime::FromParts(2030, 1, 1));
    EXPECT_FALSE(PlayData::CheckAttendance());
    // The device clock is shared by the whole process, so the time set here must not stay behind
    // for later tests.
    engine::DeviceClock::UseSystemClock();
}

// Completed quests have been paid out and leave no reward to collect. One quest waiting for its
// reward turns both answers round.
TEST_F(PlayDataTest, QuestSummaries) {
    LoadNew();
    for (int i = 0; i < 3; ++i) {
        auto q = std::make_shared<QuestStatus>("d" + std::to_string(i));
        q->questPhase = QuestPhase::Completed;
        PlayData::Data()->dailyQuests.push_back(q);
    }
    EXPECT_TRUE(PlayData::IsDailyQuestCompleteAll());
    EXPECT_FALSE(PlayData::IsQuestRewardAvailable());
    PlayData::Data()->dailyQuests[1]->questPhase = QuestPhase::WaitForReward;
    EXPECT_FALSE(PlayData::IsDailyQuestCompleteAll());
    EXPECT_TRUE(PlayData::IsQuestRewardAvailable());
}

// A local write while the player has not chosen would carry this run's playing time past the cloud
// copy's, and the next start would take the local save without asking: every commit waits.
TEST_F(PlayDataTest, ASaveConflictBlocksEveryCommitUntilThePlayerHasChosen) {
    LoadNew();
    PlayData::set_isSaveRestricted(true);
    Wallet::SetGem(7);
    engine::LogCapture log;
    for (SaveReason reason : {SaveReason::settings, SaveReason::tutorialStage, SaveReason::localSave})
        EXPECT_FALSE(SaveService::Commit(reason)) << SaveReasonName(reason);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Save Canceled"), 3);
    EXPECT_EQ(PlayData::GetRawJsonString().find("\"gems\":7"), std::string::npos);
    PlayData::set_isSaveRestricted(false);
    EXPECT_TRUE(SaveService::Commit(SaveReason::settings));
    EXPECT_NE(PlayData::GetRawJsonString().find("\"gems\":7"), std::string::npos);
}

TEST_F(PlayDataTest, ASavedGameLoadsBackWithItsValues) {
    LoadNew();
    Wallet::AddCatnip(9, "t");
    Wallet::SetGold(77);
    SaveService::Commit(SaveReason::localSave);
    ASSERT_TRUE(PlayData::Load());
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 77);
    EXPECT_TRUE(Wallet::HaveCatnip(9));
    EXPECT_EQ(Wallet::Catnip().Value()->value, 9);
}

}  // namespace
