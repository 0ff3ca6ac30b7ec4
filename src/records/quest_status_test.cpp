#include "records/quest_status.h"
#include "player/wallet.h"

#include <memory>

#include <gtest/gtest.h>

#include "records/cat_data.h"
#include "records/facility_data.h"
#include "platform/core/log.h"
#include "quests/quest_test_support.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

using QuestStatusTest = QuestTest;

// The grade follows the type: 1 for a resident, 0 for a guest or a ready cat. The result is shared
// because the resident list and the scene hook both hold cats by shared_ptr.
std::shared_ptr<CatData> Cat(const std::string& key, CatType type, int level = 1) {
    auto cat = std::make_shared<CatData>(key);
    cat->type = type;
    cat->level = level;
    cat->grade = type == CatType::resident ? 1 : 0;
    return cat;
}

// Both records hang on the same event with different targets, 2 for daily_ad and 3 for season_ad.
// The daily record therefore unsubscribes in the middle of the second firing, and the event must
// still deliver that firing to the season record.
TEST_F(QuestStatusTest, TwoRunningQuestsOfOneGoalBothCountAFiring) {
    QuestStatus daily("daily_ad");
    QuestStatus season("season_ad");
    daily.StartQuest();
    season.StartQuest();
    EXPECT_EQ(daily.questPhase, QuestPhase::Started);
    EXPECT_EQ(events().onShowRewardedAd.SubscriberCount(), 2u);

    QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
    EXPECT_EQ(daily.questProgress, 1);
    EXPECT_EQ(season.questProgress, 1);

    QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
    EXPECT_EQ(daily.questPhase, QuestPhase::WaitForReward);
    EXPECT_FALSE(daily.IsListening());
    // The count drops from 2 to 1 because reaching the target detaches a record by itself, without
    // waiting for the claim.
    EXPECT_EQ(events().onShowRewardedAd.SubscriberCount(), 1u);

    // A record that no longer listens does not see later firings.
    QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
    EXPECT_EQ(daily.questProgress, 2);
    EXPECT_EQ(season.questProgress, 3);
    EXPECT_EQ(season.questPhase, QuestPhase::WaitForReward);
    EXPECT_FALSE(events().onShowRewardedAd.HasSubscribers());
}

// The island already meets both goals before the records start, and no event is raised. Completion
// has to come from the measurement that StartQuest makes; otherwise a player who is ahead of the
// quest would wait for an event that may not come again.
TEST_F(QuestStatusTest, GoalsAlreadyMetCompleteAtAttach) {
    auto cafe = std::make_shared<FacilityData>("cafe");
    cafe->level = 7;
    PlayData::Data()->facilityDatas.push_back(cafe);
    AddRow(Row(QuestType::daily, "cafe_level", GoalType::facilityLevelMet, "cafe", 5, "gems5"));

    QuestStatus unlock("main_build");
    unlock.StartQuest();
    EXPECT_EQ(unlock.questPhase, QuestPhase::WaitForReward);
    EXPECT_EQ(unlock.questProgress, 1);

    QuestStatus level("cafe_level");
    level.StartQuest();
    EXPECT_EQ(level.questPhase, QuestPhase::WaitForReward);
    EXPECT_EQ(level.questProgress, 7);  // the measured value, above the target
    // A goal met at the start must leave no subscriber behind, or later upgrades would go on
    // changing a record that waits for its claim.
    EXPECT_FALSE(events().onFacilityUpgrade.HasSubscribers());
}

TEST_F(QuestStatusTest, FacilityEventsCountTheirFacility) {
    QuestStatus unlock("main_build");
    unlock.StartQuest();
    EXPECT_EQ(unlock.questProgress, 0);
    FacilityData other("sunbed");
    other.level = 1;
    // The firing reaches the record, but the facility's key is not the row's, so progress stays 0.
    // The next firing carries "cafe" and completes the goal of 1, although the save's facility
    // list was not touched.
    QuestEvents::Raise(&QuestEvents::onUnlockFacility, other);
    EXPECT_EQ(unlock.questProgress, 0);
    FacilityData cafe("cafe");
    cafe.level = 1;
    QuestEvents::Raise(&QuestEvents::onUnlockFacility, cafe);
    EXPECT_EQ(unlock.questPhase, QuestPhase::WaitForReward);
}

// Follows two invite goals with different keys through one scene. "any" takes each cat in the
// scene at the start, while a named key needs a resident of that kind, so the ready "miso" does
// not count yet.
TEST_F(QuestStatusTest, CatInviteCountsTheSceneAndCompletesWhenTheRoomsAreFull) {
    links().catsInScene = [] {
        return std::vector<std::shared_ptr<CatData>>{Cat("coco", CatType::guest),
                                                     Cat("miso", CatType::ready)};
    };
    AddRow(Row(QuestType::daily, "invite_any", GoalType::catInvite, "any", 5, "gems5"));
    AddRow(Row(QuestType::daily, "invite_miso", GoalType::catInvite, "miso", 1, "gems5"));
    QuestStatus any("invite_any");
    any.StartQuest();
    EXPECT_EQ(any.questProgress, 2);  // guests count for "any"
    EXPECT_EQ(any.questPhase, QuestPhase::Started);

    QuestStatus keyed("invite_miso");
    keyed.StartQuest();
    EXPECT_EQ(keyed.questProgress, 0);  // only a resident of the kind counts
    CatData miso("miso");
    miso.type = CatType::resident;
    // One firing moves both records: the keyed one from 0 to its target 1, the open one from 2 to
    // 3. The scene hook still returns two cats, so the 3 comes from adding one, not from measuring
    // the scene again.
    QuestEvents::Raise(&QuestEvents::onInviteCat, miso);
    EXPECT_EQ(keyed.questPhase, QuestPhase::WaitForReward);
    EXPECT_EQ(any.questProgress, 3);

    // Three residents fill the first island's rooms: a cat quest completes whatever its key.
    for (const char* key : {"a", "b", "c"})
        PlayData::Data()->residentCatDatas.push_back(Cat(key, CatType::resident));
    CatData guest("nabi");
    guest.type = CatType::guest;
    QuestEvents::Raise(&QuestEvents::onInviteCat, guest);
    // Adding one would give 4. With the rooms full no further cat can move in, so the progress is
    // set to the target of 5 instead and the quest can still be finished.
    EXPECT_EQ(any.questProgress, 5);
    EXPECT_EQ(any.questPhase, QuestPhase::WaitForReward);

    // The full-room rule holds for this goal type too, and already at the start: no cat is called
    // "nobody", yet the progress goes straight to the target of 4 without an event.
    AddRow(Row(QuestType::daily, "bonus_cat", GoalType::catBonusUpgrade_cat, "nobody", 4, "gems5"));
    QuestStatus bonus("bonus_cat");
    bonus.StartQuest();
    EXPECT_EQ(bonus.questPhase, QuestPhase::WaitForReward);
    EXPECT_EQ(bonus.questProgress, 4);
}

// Sets a measured goal beside a counted one. main_last takes the highest resident level (3 from
// coco, not 2 from miso), level_nabi looks for a cat that is not a resident and stays at 0, and
// level_ups counts firings from 0.
TEST_F(QuestStatusTest, CatLevelGoalsFollowTheResidents) {
    auto& residents = PlayData::Data()->residentCatDatas;
    residents.push_back(Cat("coco", CatType::resident, 3));
    residents.push_back(Cat("miso", CatType::resident, 2));
    AddRow(Row(QuestType::daily, "level_nabi", GoalType::catLevelMet, "nabi", 2, "gems5"));
    AddRow(Row(QuestType::daily, "level_ups", GoalType::catBonusUpgrade_level, "", 2, "gems5"));

    QuestStatus any("main_last");
    any.StartQuest();
    EXPECT_EQ(any.questProgress, 3);
    QuestStatus missing("level_nabi");
    missing.StartQuest();
    EXPECT_EQ(missing.questProgress, 0);
    QuestStatus ups("level_ups");
    ups.StartQuest();

    // A cat's level-up reaches the quests through the record itself.
    GameData::Instance()->catCommonData.baseCost = 1;
    // With a base cost of 1, the 100 XP pay for all four levels, and the calls with 0 spend what
    // is left. miso goes 2, 3, 4, 5, 6: level_ups completes at the second step and main_last at
    // the third, so the fourth changes neither.
    residents[1]->AddXp(100);  // one level per call
    residents[1]->AddXp(0);
    residents[1]->AddXp(0);
    residents[1]->AddXp(0);
    EXPECT_EQ(residents[1]->level, 6);
    EXPECT_EQ(any.questProgress, 5);  // it stopped listening when level 5 reached its target
    EXPECT_EQ(any.questPhase, QuestPhase::WaitForReward);
    EXPECT_EQ(ups.questPhase, QuestPhase::WaitForReward);
    EXPECT_EQ(missing.questProgress, 0);
}

// The row's key is compared with the name the event carries. "lamp" completes the "any" row and
// leaves the "sofa" row at 0, so a firing for another decoration must not count toward a named
// one.
TEST_F(QuestStatusTest, DecorationGoalsMatchTheirName) {
    AddRow(Row(QuestType::daily, "recipe_sofa", GoalType::make_decoItem_recipe, "sofa", 1, "gems5"));
    AddRow(Row(QuestType::daily, "recipe_any", GoalType::make_decoItem_recipe, "any", 1, "gems5"));
    QuestStatus sofa("recipe_sofa");
    QuestStatus any("recipe_any");
    sofa.StartQuest();
    any.StartQuest();
    QuestEvents::Raise(&QuestEvents::onGetDecoRecipe, std::string("lamp"));
    EXPECT_EQ(sofa.questPhase, QuestPhase::Started);
    EXPECT_EQ(sofa.questProgress, 0);
    EXPECT_EQ(any.questPhase, QuestPhase::WaitForReward);
    QuestEvents::Raise(&QuestEvents::onGetDecoRecipe, std::string("sofa"));
    EXPECT_EQ(sofa.questPhase, QuestPhase::WaitForReward);
}

// Mixes goals that read the current state of the island with one that counts firings. The special
// level 2 and the cafe's favorite cat satisfy their rows at the start, while the upgrade goal
// ignores the existing levels and begins at 0.
TEST_F(QuestStatusTest, FacilityAndCatHouseGoalsReadTheIsland) {
    auto house = std::make_shared<FacilityData>(GameData::CatHouse);
    house->level = 1;
    house->specialLevel = 2;
    auto cafe = std::make_shared<FacilityData>("cafe");
    cafe->level = 1;
    cafe->favoriteCats = {"coco"};
    PlayData::Data()->facilityDatas = {house, cafe};
    AddRow(Row(QuestType::daily, "special2", GoalType::catHouseSpecialUpgrade, "", 2, "gems5"));
    AddRow(Row(QuestType::daily, "special3", GoalType::catHouseSpecialUpgrade, "", 3, "gems5"));
    AddRow(Row(QuestType::daily, "favorite", GoalType::favoriteCatUpgrade, "", 1, "gems5"));
    AddRow(Row(QuestType::daily, "upgrades", GoalType::facilityLevelUp, "", 2, "gems5"));
    AddRow(Row(QuestType::daily, "full", GoalType::facilityLevelUp, "", 9, "gems5"));

    QuestStatus special2("special2"), special3("special3"), favorite("favorite"), upgrades("upgrades");
    for (QuestStatus* q : {&special2, &special3, &favorite, &upgrades}) q->StartQuest();
    EXPECT_EQ(special2.questPhase, QuestPhase::WaitForReward);
    EXPECT_EQ(special3.questPhase, QuestPhase::Started);
    EXPECT_EQ(favorite.questPhase, QuestPhase::WaitForReward);
    EXPECT_EQ(upgrades.questProgress, 0);
    QuestEvents::Raise(&QuestEvents::onFacilityUpgrade);
    QuestEvents::Raise(&QuestEvents::onFacilityUpgrade);
    EXPECT_EQ(upgrades.questPhase, QuestPhase::WaitForReward);
    // The event carries no value, so the handler reads the level from the house in the save. The
    // level must be changed before the event is raised, or the record would measure the old 2
    // against its target of 3.
    house->specialLevel = 3;
    QuestEvents::Raise(&QuestEvents::onCatHouseSpecialUpgrade);
    EXPECT_EQ(special3.questPhase, QuestPhase::WaitForReward);

    // Set this late on purpose of order: had the hook answered true earlier, the "upgrades" record
    // would have completed at its start instead of counting two firings. Now a goal of 9 upgrades
    // jumps from 0 to 9, since no upgrade is left to make.
    links().isEveryFacilityFullLevel = [] { return true; };
    QuestStatus full("full");
    full.StartQuest();
    EXPECT_EQ(full.questPhase, QuestPhase::WaitForReward);
    EXPECT_EQ(full.questProgress, 9);
}

TEST_F(QuestStatusTest, GoalsWithoutAnEventStayStarted) {
    AddRow(Row(QuestType::daily, "play", GoalType::playGame, "", 1, "gems5"));
    // The cast makes a goal value that the listener code does not know. Such a row must not stop
    // the start: the record still becomes Started, and the error names the number.
    AddRow(Row(QuestType::daily, "strange", static_cast<GoalType>(55), "", 1, "gems5"));
    QuestStatus play("play");
    play.StartQuest();
    EXPECT_EQ(play.questPhase, QuestPhase::Started);
    EXPECT_FALSE(play.IsListening());
    LogCapture logs;
    QuestStatus strange("strange");
    strange.StartQuest();
    EXPECT_EQ(strange.questPhase, QuestPhase::Started);
    EXPECT_EQ(logs.Count(LogLevel::Error, "QuestManager AddQuest: no such quest type: 55"), 1);
    // With no subscription, a direct call is what moves this record. One step reaches the target
    // of 1, and the completion test works without a listener.
    play.UpdateQuest();
    EXPECT_EQ(play.questPhase, QuestPhase::WaitForReward);
}

// The stored phase decides what a start does, not the progress: the waiting record has progress 0
// of 2 and still keeps waiting. A claimed daily record stays claimed, while a claimed main record
// moves along the chain.
TEST_F(QuestStatusTest, StartingAWaitingOrClaimedRecord) {
    QuestStatus waiting("daily_ad");
    waiting.questPhase = QuestPhase::WaitForReward;
    waiting.StartQuest();
    EXPECT_EQ(waiting.questPhase, QuestPhase::WaitForReward);
    EXPECT_FALSE(events().onShowRewardedAd.HasSubscribers());

    QuestStatus daily("daily_ad");
    daily.questPhase = QuestPhase::Completed;
    daily.StartQuest();
    EXPECT_EQ(daily.questPhase, QuestPhase::Completed);
    EXPECT_EQ(daily.questId, "daily_ad");

    LogCapture logs;
    QuestStatus main("main_build");
    main.questPhase = QuestPhase::Completed;
    main.questProgress = 1;
    main.StartQuest();
    // The same object becomes the next link: new id, progress back from 1 to 0, phase None. It
    // does not listen yet, so a caller has to start it once more.
    EXPECT_EQ(main.questId, "main_invite");
    EXPECT_EQ(main.questPhase, QuestPhase::None);
    EXPECT_EQ(main.questProgress, 0);
    EXPECT_TRUE(logs.Contains("||||||start next main quest: main_invite"));
    main.StartQuest();  // the next link starts at the next start
    EXPECT_EQ(main.questPhase, QuestPhase::Started);

    // The last link has no successor, so the record keeps its id and the end of the chain is
    // logged.
    QuestStatus last("main_last");
    last.questPhase = QuestPhase::Completed;
    last.StartQuest();
    EXPECT_EQ(last.questId, "main_last");
    EXPECT_TRUE(logs.Contains("||||||All main quest complete!"));
}

// An id without a row leaves questData null. The record must survive that at each step: the goal
// type reads as none, the start stops at Ready, and both calls log the id.
TEST_F(QuestStatusTest, ARecordWithoutARowStaysReady) {
    LogCapture logs;
    QuestStatus lost("no_such_quest");
    EXPECT_EQ(lost.GetGoalType(), GoalType::none);
    lost.StartQuest();
    EXPECT_EQ(lost.questPhase, QuestPhase::Ready);
    EXPECT_TRUE(logs.Contains("no questData: no_such_quest"));
    // The phase is forced by hand, because a start cannot bring a record without a row past Ready.
    // Detaching then logs and leaves the phase alone.
    lost.questPhase = QuestPhase::Started;
    lost.RemoveQuestListener();
    EXPECT_EQ(lost.questPhase, QuestPhase::Started);
    EXPECT_TRUE(logs.Contains("questId is not in Gamedata: no_such_quest"));
}

// Starting twice runs the row's open action twice but subscribes once; a second subscription would
// count each trade double. The all-clear record stays at Ready after its start and adds no
// subscriber to its event.
TEST_F(QuestStatusTest, TheOpenActionRunsAtEveryStartAndTheAllClearNeverListens) {
    AddRow(Row(QuestType::daily, "opens", GoalType::tradeAny, "", 1, "gems5", "OpenTrade"));
    std::vector<std::string> actions;
    links().runOpenAction = [&](const std::string& a) { actions.push_back(a); };
    QuestStatus opens("opens");
    opens.StartQuest();
    opens.StartQuest();  // already listening: no second subscription
    EXPECT_EQ(actions, (std::vector<std::string>{"OpenTrade", "OpenTrade"}));
    EXPECT_EQ(events().onTrade.SubscriberCount(), 1u);

    QuestStatus allClear(GameData::DailyAllQuestId);
    allClear.StartQuest();
    EXPECT_EQ(allClear.questPhase, QuestPhase::Ready);
    EXPECT_FALSE(events().onFinishDailyAllQuest.HasSubscribers());
}

TEST_F(QuestStatusTest, TheClaimGrantsShowsSavesAndLogs) {
    std::vector<std::string> shown, saves;
    int nextMain = 0;
    links().showRewards = [&](const RewardBoxData& r) { shown.push_back(r.ID); };
    links().saveToServer = [&](const std::string& reason) { saves.push_back(reason); };
    links().updateNextMainQuest = [&] { ++nextMain; };
    const int gems = Wallet::Gems().Value();

    QuestStatus daily("daily_ad");
    daily.SetFirstDailyQuest();
    daily.questPhase = QuestPhase::WaitForReward;
    daily.CompleteQuest();
    EXPECT_EQ(daily.questPhase, QuestPhase::Completed);
    EXPECT_EQ(Wallet::Gems().Value(), gems + 5);
    EXPECT_EQ(shown, std::vector<std::string>{"gems5"});
    EXPECT_EQ(saves, std::vector<std::string>{"questComplete"});
    EXPECT_EQ(AppEvents("firstDailyQuest_daily_ad_start").size(), 1u);
    EXPECT_EQ(AppEvents("dqc_daily_ad").size(), 1u);
    EXPECT_EQ(AppEvents("firstDailyQuest_daily_ad_end").size(), 1u);
    EXPECT_EQ(nextMain, 0);

    QuestStatus main("main_build");
    main.questPhase = QuestPhase::WaitForReward;
    main.CompleteQuest();
    EXPECT_EQ(AppEvents("mqc_main_build").size(), 1u);
    EXPECT_EQ(nextMain, 1);
    EXPECT_EQ(main.questPhase, QuestPhase::Completed);

    // A reward key without a box grants nothing and shows nothing; the claim still ends.
    AddRow(Row(QuestType::season, "no_box", GoalType::watchAd, "", 1, "missing_box"));
    QuestStatus noBox("no_box");
    noBox.questPhase = QuestPhase::WaitForReward;
    noBox.CompleteQuest();
    EXPECT_EQ(noBox.questPhase, QuestPhase::Completed);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(Wallet::Gems().Value(), gems + 10);
}

TEST_F(QuestStatusTest, TheClaimWithoutAServerSaveWritesTheLocalSave) {
    QuestStatus daily("daily_ad");
    daily.questPhase = QuestPhase::WaitForReward;
    daily.CompleteQuest();
    auto saved = SaveData::LoadFromString(PlayData::GetRawJsonString());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->gems, Wallet::Gems().Value());
}

// The quest manager counts the day (QuestManagerTest.TheAllClearEventFiresOncePerDay); a record on
// its own has no day to count against and reports the condition at every check.
TEST_F(QuestStatusTest, WithoutAQuestManagerThreeFinishedDailiesFireTheAllClearEventAtEveryCheck) {
    int fired = 0;
    events().onFinishDailyAllQuest.Subscribe([&] { ++fired; });
    auto& dailies = PlayData::Data()->dailyQuests;
    for (const char* id : {"daily_ad", "daily_pet", "daily_share"})
        dailies.push_back(std::make_shared<QuestStatus>(id));
    // Completed and WaitForReward both count as finished, but the third record has not begun, so
    // the first firing must not report the all-clear.
    dailies[0]->questPhase = QuestPhase::Completed;
    dailies[1]->questPhase = QuestPhase::WaitForReward;
    // Its target of 3 keeps this record listening through all three firings, and each one runs a
    // completion check. The dailies themselves are never started here; the check reads their
    // phases from the save.
    QuestStatus season("season_ad");
    season.StartQuest();
    QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
    EXPECT_EQ(fired, 0);

    dailies[2]->questPhase = QuestPhase::Completed;
    QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
    QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
    EXPECT_EQ(fired, 2);
    QuestStatus main("main_last");
    main.UpdateQuest(1);  // a main record's check never fires it
    EXPECT_EQ(fired, 2);
}

TEST_F(QuestStatusTest, AClaimIsMarkedBeforeItsRewardSoEverySaveHoldsBoth) {
    // What every local save of the claim writes: the gems and the record's phase.
    auto record = std::make_shared<QuestStatus>("daily_ad");
    PlayData::Data()->dailyQuests.push_back(record);
    record->questPhase = QuestPhase::WaitForReward;
    const int gems = Wallet::Gems().Value();
    int saves = 0;
    PlayData::saveStepProbe() = [&](PlayData::SaveStep step) {
        if (step != PlayData::SaveStep::Serialize) return;
        ++saves;
        // A save that banks the reward holds the claim too (a kill now cannot bring back a claimable
        // record whose reward is paid).
        if (Wallet::Gems().Value() != gems) {
            EXPECT_EQ(record->questPhase, QuestPhase::Completed);
        }
    };
    record->CompleteQuest();
    PlayData::saveStepProbe() = nullptr;
    EXPECT_GT(saves, 0);
    auto stored = SaveData::LoadFromString(PlayData::GetRawJsonString());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->gems, gems + 5);
    ASSERT_EQ(stored->dailyQuests.size(), 1u);
    EXPECT_EQ(stored->dailyQuests[0]->questPhase, QuestPhase::Completed);
}

TEST_F(QuestStatusTest, AClaimPaysOnceAndOnlyAReachedGoalIsClaimed) {
    const int gems = Wallet::Gems().Value();
    struct Case {
        QuestPhase phase;
        int paid;
    };
    for (const Case& c : {Case{QuestPhase::WaitForReward, 5}, Case{QuestPhase::Completed, 0},
                          Case{QuestPhase::Started, 0}, Case{QuestPhase::None, 0}}) {
        const int before = Wallet::Gems().Value();
        QuestStatus daily("daily_ad");
        daily.questPhase = c.phase;
        daily.CompleteQuest();
        daily.CompleteQuest();  // tapped twice
        EXPECT_EQ(Wallet::Gems().Value() - before, c.paid) << static_cast<int>(c.phase);
    }
    EXPECT_EQ(Wallet::Gems().Value(), gems + 5);
}

TEST_F(QuestStatusTest, AMainClaimHandsOverBeforeTheGrantAndNeverTouchesTheRecordAfter) {
    // The save holds the only handle: the hand-over lets go of the claimed record during its claim.
    PlayData::Data()->mainQuest = std::make_shared<QuestStatus>("main_build");
    PlayData::Data()->mainQuest->questPhase = QuestPhase::WaitForReward;
    std::vector<std::string> order;
    links().updateNextMainQuest = [&] {
        order.push_back("next");
        PlayData::Data()->mainQuest = std::make_shared<QuestStatus>("main_invite");
    };
    links().showRewards = [&](const RewardBoxData&) { order.push_back("shown"); };
    links().saveToServer = [&](const std::string&) {
        order.push_back("saved");
        EXPECT_EQ(PlayData::Data()->mainQuest->questId, "main_invite");
    };
    const int gems = Wallet::Gems().Value();
    QuestStatus* claimed = PlayData::Data()->mainQuest.get();
    claimed->CompleteQuest();  // the sanitizer build catches any touch of the freed record
    EXPECT_EQ(order, (std::vector<std::string>{"next", "shown", "saved"}));
    EXPECT_EQ(Wallet::Gems().Value(), gems + 5);
    EXPECT_EQ(AppEvents("mqc_main_build").size(), 1u);
}

TEST_F(QuestStatusTest, TransferringTheIslandCountsAndSaves) {
    AddRow(Row(QuestType::main, "transfer", GoalType::transferIsland, "velmora02", 1, "gems5"));
    auto quest = std::make_shared<QuestStatus>("transfer");
    PlayData::Data()->mainQuest = quest;
    quest->StartQuest();
    // The handler must save after the completion test, not before it: the stored record is
    // expected to be waiting for its claim already, not still Started.
    QuestEvents::Raise(&QuestEvents::onTransferIsland);
    auto saved = SaveData::LoadFromString(PlayData::GetRawJsonString());
    ASSERT_TRUE(saved);
    ASSERT_TRUE(saved->mainQuest);
    EXPECT_EQ(saved->mainQuest->questPhase, QuestPhase::WaitForReward);
}

TEST_F(QuestStatusTest, ARecordGoneOrCopiedDoesNotListen) {
    auto record = std::make_unique<QuestStatus>("daily_ad");
    record->StartQuest();
    // The copy takes over the phase but not the subscription, so Started does not prove that a
    // record listens. A copied record needs its own StartQuest to count again.
    QuestStatus copy = *record;
    EXPECT_FALSE(copy.IsListening());
    EXPECT_EQ(copy.questPhase, QuestPhase::Started);
    EXPECT_EQ(events().onShowRewardedAd.SubscriberCount(), 1u);
    record.reset();
    EXPECT_FALSE(events().onShowRewardedAd.HasSubscribers());
    QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
    EXPECT_EQ(copy.questProgress, 0);

    // A record that outlives its engine's events finds nothing to unsubscribe from.
    auto survivor = std::make_unique<QuestStatus>("daily_ad");
    survivor->StartQuest();
    // Replacing the engine destroys the events the survivor subscribed to. Its weak_ptr has
    // expired by the time it is destroyed, so the old id must be neither followed into freed
    // events nor used on the new ones.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    survivor.reset();
    EXPECT_FALSE(events().onShowRewardedAd.HasSubscribers());
}

TEST_F(QuestStatusTest, RowQueries) {
    GameData* data = GameData::Instance();
    EXPECT_EQ(QuestStatus::GetQuestIndex(data->mainQuests[1]), 1);
    EXPECT_EQ(QuestStatus::GetQuestIndex(data->dailyQuests[2]), 2);
    EXPECT_EQ(QuestStatus::GetQuestIndex(data->seasonEventQuests[0]), 0);
    // The lookup goes by id, not by address or by the other fields: a copy of a real row with an
    // id that its family lacks gives -1.
    QuestData stray = data->dailyQuests[0];
    stray.id = "elsewhere";
    EXPECT_EQ(QuestStatus::GetQuestIndex(stray), -1);
    struct Case {
        const char* id;
        bool guided, main, daily;
    };
    // Being guided depends on the goal, not the family: season_ad is guided though it is not a
    // daily quest, while daily_pet is a daily quest without a guide.
    for (const Case& c : {Case{"daily_ad", true, false, true}, Case{"daily_share", true, false, true},
                          Case{"daily_pet", false, false, true}, Case{"main_build", false, true, false},
                          Case{"season_ad", true, false, false}}) {
        QuestStatus q(c.id);
        EXPECT_EQ(q.IsDailyGuidedQuest(), c.guided) << c.id;
        EXPECT_EQ(q.IsMainQuest(), c.main) << c.id;
        EXPECT_EQ(q.IsDailyQuest(), c.daily) << c.id;
    }
    QuestStatus reset("daily_ad");
    reset.questProgress = 4;
    reset.questPhase = QuestPhase::Completed;
    // A claimed daily record does not restart by itself, so clearing both progress and phase is
    // what makes it playable again.
    reset.ResetQuest();
    EXPECT_EQ(reset.questProgress, 0);
    EXPECT_EQ(reset.questPhase, QuestPhase::None);
}

}  // namespace
