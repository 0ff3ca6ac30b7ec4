#include "quests/season_event_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/save_data.h"
#include "player/wallet.h"
#include "quests/quest_test_support.h"
#include "records/event_level.h"
#include "records/quest_status.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::DeviceClock;

// The store as a test sets it: what it sells and every purchase it was asked for.
struct ShopRecorder final : SeasonShop {
    // Empty at first, so the store sells nothing until a test fills it. CanSell and LocalizedPrice
    // answer from this set; BuyProduct does not look at it.
    std::set<std::string> selling;
    std::vector<std::string> bought;
    bool CanSell(const std::string& id) override { return selling.count(id) > 0; }
    std::optional<std::string> LocalizedPrice(const std::string& id) override {
        if (!selling.count(id)) return std::nullopt;
        return std::string("$1.00");
    }
    bool IsStoreReady() override { return true; }
    void BuyProduct(const std::string& id, std::function<void()> onGranted,
                    std::function<void(const std::string&)>) override {
        // The request is recorded first and the grant runs before the call returns, so a test can
        // check the outcome on its next line. The failure callback is never called: this store has
        // no failing purchase.
        bought.push_back(id);
        if (onGranted) onGranted();
    }
};

// Five ladder levels, the repeat level 6, five grade-1, four grade-2 and four grade-3 quests, the
// sand glass box, and a season running from 1 to 31 March (local, UTC+9) on a synchronised clock.
class SeasonEventManagerTest : public QuestTest {
protected:
    SeasonEventManagerTest() {
        GameData* data = GameData::Instance();
        data->seasonEventLevelDatas.clear();
        for (int level = 1; level <= 5; ++level) data->seasonEventLevelDatas.push_back({level, "free1", "pass1"});
        data->RepeatSeasonEventLevelData = {6, "repeatFree", "pass1"};
        data->seasonEventQuests.clear();
        const GoalType goals[] = {GoalType::catInteraction, GoalType::hairBall, GoalType::giveChuru,
                                  GoalType::giveCatMeal, GoalType::catVisit};
        for (int grade = 1; grade <= 3; ++grade)
            for (int i = 0; i < (grade == 1 ? 5 : 4); ++i) {
                QuestData row = Row(QuestType::season, "season" + std::to_string(grade) + "_" + std::to_string(i),
                                    goals[i], "", 2, "gems5");
                row.level = grade;
                AddRow(row);
            }
        const auto cashProduct = [](const std::string& id, int limit) {
            ShopProductData product;
            product.ID = id;
            product.currency = CurrencyType::Cash;
            product.limit = limit;
            return product;
        };
        data->shopProducts = {cashProduct(SeasonEventManager::seasonEventPass, 1),
                              cashProduct(SeasonEventManager::seasonEventPointSmall, 0)};
        std::vector<RewardBoxData> boxes = GemBoxes();
        RewardBoxData glass;
        glass.ID = "sandGlass_01";
        glass.sandGlass = 1;
        boxes.push_back(glass);
        RewardBoxData::InitTable(boxes);
        PlayData::Data()->tutorialProgress = 2047;
        DeviceClock::SetUtcOffsetMinutes(9 * 60);
        SetLocalNow(DateTime::FromParts(2026, 3, 10, 12, 0, 0));
        NetworkTimeSynchronizer::set_Synced(true);
        SeasonShopPort::Install(shop);
        manager = engine::GameObject::Create("SeasonEventManager")->AddComponent<SeasonEventManager>();
        manager->drawSeed = 7;
    }
    ~SeasonEventManagerTest() override {
        SeasonShopPort::Reset();
        DeviceClock::UseSystemClock();
    }
    static void SetLocalNow(DateTime local) {
        DeviceClock::SetUtcNow(local.WithKind(DateTimeKind::Local).ToUniversalTime().WithKind(DateTimeKind::Utc));
    }
    static SaveData& Save() { return *PlayData::Data(); }
    static SeasonData March(const std::string& name = "2026spring") {
        return {name, "2026-03-01 00:00:00", "2026-03-31 00:00:00"};
    }
    // An accepted record and the start-up steps after the two waits.
    void StartIn(const SeasonData& record) {
        ASSERT_TRUE(manager->ReceiveSeasonData(record));
        manager->StartSeason();
        ASSERT_TRUE(manager->IsStarted());
    }
    static std::vector<std::string> QuestIds() {
        std::vector<std::string> ids;
        for (const auto& q : Save().currentSeasonEventQuests) ids.push_back(q->questId);
        return ids;
    }
    static int Grade(const std::string& id) { return id[6] - '0'; }
    static void SetPoints(int points) {
        Wallet::AddSeasonEventPoint(points - Wallet::SeasonEventPointCount(), "default");
    }

    // Member initialisers run before the constructor body, so the store already exists when the
    // body installs it. Keeping it here lets a test change what is sold after the manager was
    // made.
    std::shared_ptr<ShopRecorder> shop = std::make_shared<ShopRecorder>();
    SeasonEventManager* manager = nullptr;
};

// ---- the season record ------------------------------------------------------------------------------

TEST_F(SeasonEventManagerTest, ARejectedRecordMovesNoDateAndTheNameAndDatesCommitTogether) {
    // A passing check alone accepts nothing: the loop below still expects receivedSeasonData to be
    // false and the name to be "notReady". The dates are read after it and serve as the values a
    // rejected record must not touch.
    ASSERT_TRUE(manager->CheckSeasonData(March()));
    const DateTime start = manager->seasonStartDate;
    const DateTime end = manager->seasonEndDate;
    struct Case {
        SeasonData record;
        const char* error;
    };
    // Each case breaks one field and keeps the others valid, so the logged error must name that
    // field. A name made of spaces counts as missing, just like an empty one.
    for (const Case& c : {Case{{"", "2027-01-01 00:00:00", "2027-02-01 00:00:00"}, "seasonName"},
                          Case{{"   ", "2027-01-01 00:00:00", "2027-02-01 00:00:00"}, "seasonName"},
                          Case{{"x", "not a date", "2027-02-01 00:00:00"}, "startTime"},
                          Case{{"x", "2027-01-01 00:00:00", ""}, "endTime"}}) {
        // A new capture per case keeps the errors of earlier cases out of the count, which must be
        // exactly one.
        engine::LogCapture log;
        EXPECT_FALSE(manager->ReceiveSeasonData(c.record)) << c.error;
        EXPECT_EQ(log.Count(engine::LogLevel::Error, c.error), 1) << c.error;
        EXPECT_EQ(manager->seasonStartDate, start) << c.error << ": a rejected record leaves the dates";
        EXPECT_EQ(manager->seasonEndDate, end) << c.error;
        EXPECT_FALSE(manager->receivedSeasonData);
        EXPECT_EQ(manager->currentSeasonName, "notReady");
    }
    ASSERT_TRUE(manager->ReceiveSeasonData(March("2026spring")));
    EXPECT_EQ(manager->currentSeasonName, "2026spring");
    EXPECT_TRUE(manager->receivedSeasonData);
}

TEST_F(SeasonEventManagerTest, TheSeasonRunsFromItsStartToJustBeforeItsEndOnASyncedClockOnline) {
    ASSERT_TRUE(manager->ReceiveSeasonData(March()));
    struct Case {
        DateTime local;
        bool synced, online, inSeason;
    };
    // The first four cases sit on both edges: one second before the start is out, the start itself
    // is in, one second before the end is in, the end itself is out. The last two stand in
    // mid-season and switch off the clock's synchronisation or the network, and either one alone
    // is enough to end the season for the player.
    for (const Case& c : {Case{DateTime::FromParts(2026, 2, 28, 23, 59, 59), true, true, false},
                          Case{DateTime::FromParts(2026, 3, 1, 0, 0, 0), true, true, true},
                          Case{DateTime::FromParts(2026, 3, 30, 23, 59, 59), true, true, true},
                          Case{DateTime::FromParts(2026, 3, 31, 0, 0, 0), true, true, false},
                          Case{DateTime::FromParts(2026, 3, 10, 12, 0, 0), false, true, false},
                          Case{DateTime::FromParts(2026, 3, 10, 12, 0, 0), true, false, false}}) {
        SetLocalNow(c.local);
        NetworkTimeSynchronizer::set_Synced(c.synced);
        engine::Application::Facts().internetReachability =
            c.online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                     : engine::NetworkReachability::NotReachable;
        EXPECT_EQ(manager->IsSeason(), c.inSeason) << engine::FormatDateTime(c.local);
    }
    // The last case leaves the application offline. These facts are shared, so they are set back
    // to online for whatever runs next.
    engine::Application::Facts().internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

TEST_F(SeasonEventManagerTest, TheButtonShowsOnlyInSeasonAfterTheTutorial) {
    EXPECT_FALSE(manager->ShowSeasonButton()) << "no record yet";
    ASSERT_TRUE(manager->ReceiveSeasonData(March()));
    EXPECT_TRUE(manager->ShowSeasonButton());
    // The record and the clock still say the season is on, so the tutorial progress alone decides
    // the change of answer.
    Save().tutorialProgress = 2;
    EXPECT_FALSE(manager->ShowSeasonButton());
}

// ---- start-up and a new season ----------------------------------------------------------------------

TEST_F(SeasonEventManagerTest, AFirstStartInASeasonResetsAndDrawsFiveGradeOneQuests) {
    Save().currentSeasonEventName = "";
    Wallet::AddSandGlass(3, "default");
    StartIn(March());
    EXPECT_EQ(Save().currentSeasonEventName, "2026spring");
    EXPECT_EQ(Save().eventQuestRefreshCount, 1);
    EXPECT_EQ(Wallet::SeasonEventPointCount(), 0);
    EXPECT_FALSE(Wallet::HaveSandGlass(1));
    ASSERT_EQ(Save().eventLevels.size(), 5u);
    for (const auto& level : Save().eventLevels) {
        ASSERT_TRUE(level && level->seasonEventLevelData);
        EXPECT_EQ(level->freeRewardPhase, EventRewardPhase::NotReady);
    }
    ASSERT_TRUE(Save().repeatEventLevel);
    EXPECT_TRUE(Save().repeatEventLevel->isRepeatLevel());
    const auto ids = QuestIds();
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 5u) << "distinct rows";
    for (const auto& id : ids) EXPECT_EQ(Grade(id), 1) << id;
    for (const auto& q : Save().currentSeasonEventQuests) EXPECT_TRUE(q->IsListening()) << q->questId;
}

TEST_F(SeasonEventManagerTest, ARelaunchInTheSameSeasonResumesAndANewNameResets) {
    StartIn(March());
    SetPoints(45);
    Save().currentSeasonEventQuests[0]->questPhase = QuestPhase::WaitForReward;
    const auto ids = QuestIds();
    // The next scene start in the same season.
    engine::Destroy(manager->gameObject());
    Step();
    manager = engine::GameObject::Create("SeasonEventManager2")->AddComponent<SeasonEventManager>();
    StartIn(March());
    EXPECT_EQ(QuestIds(), ids);
    EXPECT_EQ(Wallet::SeasonEventPointCount(), 45);
    EXPECT_EQ(Save().currentSeasonEventQuests[0]->questPhase, QuestPhase::WaitForReward);
    EXPECT_EQ(Save().eventLevels[1]->freeRewardPhase, EventRewardPhase::WaitForReward);

    // A record with another name: points, levels and the pass are gone, a first set is drawn.
    Save().haveSeasonPass = true;
    engine::Destroy(manager->gameObject());
    Step();
    manager = engine::GameObject::Create("SeasonEventManager3")->AddComponent<SeasonEventManager>();
    StartIn(March("2026summer"));
    EXPECT_EQ(Save().currentSeasonEventName, "2026summer");
    EXPECT_EQ(Wallet::SeasonEventPointCount(), 0);
    EXPECT_FALSE(Save().haveSeasonPass);
    EXPECT_EQ(Save().eventQuestRefreshCount, 1);
    for (const auto& level : Save().eventLevels) EXPECT_EQ(level->freeRewardPhase, EventRewardPhase::NotReady);
}

TEST_F(SeasonEventManagerTest, TheStartUpWaitsForARecordAndTheClock) {
    NetworkTimeSynchronizer::set_Synced(false);
    // Init goes through the real waits, unlike StartIn. The record and the clock are then supplied
    // one after the other, with a few frames after each, to show that neither is enough alone.
    manager->Init();
    Step(3);
    EXPECT_FALSE(manager->IsStarted());
    ASSERT_TRUE(manager->ReceiveSeasonData(March()));
    Step(3);
    EXPECT_FALSE(manager->IsStarted()) << "the clock is not synchronised yet";
    NetworkTimeSynchronizer::set_Synced(true);
    Step(3);
    EXPECT_TRUE(manager->IsStarted());
    EXPECT_EQ(QuestIds().size(), 5u);
}

TEST_F(SeasonEventManagerTest, ASeasonThatBeginsWhileTheGameRunsStartsThenWithItsFirstSet) {
    Save().currentSeasonEventName = "2025winter";
    Wallet::AddSeasonEventPoint(70, "default");
    SetLocalNow(DateTime::FromParts(2026, 2, 28, 23, 59, 0));
    manager->Init();
    ASSERT_TRUE(manager->ReceiveSeasonData(March()));
    Step(3);
    EXPECT_FALSE(manager->IsStarted()) << "the season has not begun";
    EXPECT_FALSE(manager->ShowSeasonButton());
    EXPECT_EQ(Save().currentSeasonEventName, "2025winter");
    // Midnight passes while the game runs: the button shows, and the season is set up with it.
    SetLocalNow(DateTime::FromParts(2026, 3, 1, 0, 0, 1));
    Step(3);
    EXPECT_TRUE(manager->ShowSeasonButton());
    ASSERT_TRUE(manager->IsStarted());
    EXPECT_EQ(Save().currentSeasonEventName, "2026spring");
    EXPECT_EQ(Wallet::SeasonEventPointCount(), 0) << "the past season's points are gone";
    EXPECT_EQ(Save().eventLevels.size(), 5u);
    ASSERT_EQ(QuestIds().size(), 5u);
    for (const auto& q : Save().currentSeasonEventQuests) EXPECT_TRUE(q->IsListening()) << q->questId;
}

TEST_F(SeasonEventManagerTest, OutsideTheSeasonNothingStarts) {
    SetLocalNow(DateTime::FromParts(2026, 4, 2, 12, 0, 0));
    // The record is still accepted two days after the season's end: whether a record is well
    // formed and whether its season is running are separate questions. StartSeason then leaves the
    // save without quests.
    ASSERT_TRUE(manager->ReceiveSeasonData(March()));
    manager->StartSeason();
    EXPECT_FALSE(manager->IsStarted());
    EXPECT_TRUE(Save().currentSeasonEventQuests.empty());
    EXPECT_FALSE(manager->ShowNoti());
}

// ---- quest sets ---------------------------------------------------------------------------------------

TEST_F(SeasonEventManagerTest, TheGradeAndTheSizeOfASetFollowItsNumber) {
    struct Case {
        int count, grade, quests;
    };
    // The pairs 1 and 2, and 9 and 10, stand on the two borders: sets up to 1 are grade 1 with
    // five quests, 2 to 9 grade 2 with four, and from 10 on grade 3 with four.
    for (const Case& c : {Case{0, 1, 5}, Case{1, 1, 5}, Case{2, 2, 4}, Case{9, 2, 4}, Case{10, 3, 4}, Case{25, 3, 4}}) {
        EXPECT_EQ(SeasonEventManager::QuestGrade(c.count), c.grade) << c.count;
        manager->RefreshSeasonEventQuest(c.count);
        const auto ids = QuestIds();
        EXPECT_EQ(ids.size(), static_cast<size_t>(c.quests)) << c.count;
        for (const auto& id : ids) EXPECT_EQ(Grade(id), c.grade) << c.count << " " << id;
    }
}

TEST_F(SeasonEventManagerTest, ARefreshDropsTheUnclaimedQuestsAndTheyStopListening) {
    StartIn(March());
    // These two pointers keep the quests alive after the save has dropped them, so their state can
    // still be looked at.
    std::shared_ptr<QuestStatus> running = Save().currentSeasonEventQuests[0];
    std::shared_ptr<QuestStatus> waiting = Save().currentSeasonEventQuests[1];
    ASSERT_TRUE(running->IsListening());
    waiting->questPhase = QuestPhase::WaitForReward;
    manager->MoveToNextEventQuest();
    EXPECT_FALSE(running->IsListening());
    for (const auto& q : Save().currentSeasonEventQuests)
        EXPECT_NE(q, waiting) << "an unclaimed quest is dropped with its set";
    // The set number went from 1 to 2, which moves the draw from five grade-1 quests to four of
    // grade 2.
    EXPECT_EQ(Save().eventQuestRefreshCount, 2);
    EXPECT_EQ(QuestIds().size(), 4u);
    for (const auto& id : QuestIds()) EXPECT_EQ(Grade(id), 2);
}

TEST_F(SeasonEventManagerTest, TheNextFreeSetIsAtTheNextFourOClock) {
    struct Case {
        DateTime now, next;
    };
    // 04:00 itself already belongs to the new day: at 03:59:59 the reset is one second away, at
    // 04:00:00 it is a full day away. The last case rolls over the month and the year.
    for (const Case& c :
         {Case{DateTime::FromParts(2026, 3, 10, 3, 30, 0), DateTime::FromParts(2026, 3, 10, 4, 0, 0)},
          Case{DateTime::FromParts(2026, 3, 10, 3, 59, 59), DateTime::FromParts(2026, 3, 10, 4, 0, 0)},
          Case{DateTime::FromParts(2026, 3, 10, 4, 0, 0), DateTime::FromParts(2026, 3, 11, 4, 0, 0)},
          Case{DateTime::FromParts(2026, 3, 10, 23, 0, 0), DateTime::FromParts(2026, 3, 11, 4, 0, 0)},
          Case{DateTime::FromParts(2026, 12, 31, 12, 0, 0), DateTime::FromParts(2027, 1, 1, 4, 0, 0)}})
        EXPECT_EQ(SeasonEventManager::NextQuestResetTime(c.now), c.next) << engine::FormatDateTime(c.now);
}

// An absent cooldown read "not finished" here and "finished" in the player state: the manager makes
// it when it is missing, so both answer alike and the window and the button agree.
TEST_F(SeasonEventManagerTest, AMissingCooldownIsMadeSoEveryAnswerAgrees) {
    Save().cooldowns.Remove(GameData::SeasonEventQuest);
    ASSERT_FALSE(Save().cooldowns.ContainsKey(GameData::SeasonEventQuest));
    // The question itself has a side effect: it adds the missing cooldown, which the next line
    // checks. The clock reads 10 March 12:00, so the cooldown ends on 11 March at 04:00.
    const bool finished = manager->IsCoolDownFinished();
    ASSERT_TRUE(Save().cooldowns.ContainsKey(GameData::SeasonEventQuest));
    EXPECT_FALSE(finished) << "the next 04:00 is ahead";
    EXPECT_EQ(PlayData::IsCooldownFinished(GameData::SeasonEventQuest), finished);
    // At 04:00 the next morning the set is free.
    SetLocalNow(DateTime::FromParts(2026, 3, 11, 4, 0, 0));
    // The end moment counts as finished; no second has to pass beyond 04:00.
    EXPECT_TRUE(manager->IsCoolDownFinished());
    EXPECT_EQ(PlayData::IsCooldownFinished(GameData::SeasonEventQuest), true);
}

TEST_F(SeasonEventManagerTest, AtFourOClockTheSetIsFreeAndTheDotShows) {
    StartIn(March());
    EXPECT_FALSE(manager->ShowNoti());
    SetLocalNow(DateTime::FromParts(2026, 3, 11, 4, 0, 0));
    EXPECT_TRUE(manager->ShowNoti());
    // Taking the set at exactly 04:00 on 11 March starts a cooldown that runs to 04:00 on 12
    // March, so the dot goes out.
    manager->MoveToNextEventQuest();
    EXPECT_FALSE(manager->ShowNoti()) << "the next free set is at 04:00 tomorrow";
    // The dot has two separate causes. The cooldown is still running here, so the waiting reward
    // alone must light it.
    Save().currentSeasonEventQuests[1]->questPhase = QuestPhase::WaitForReward;
    EXPECT_TRUE(manager->ShowNoti()) << "a quest waits for its reward";
}

// ---- sand glasses -----------------------------------------------------------------------------------------

TEST_F(SeasonEventManagerTest, ASandGlassBuysANewSetAtOnceAndNothingWithoutOne) {
    StartIn(March());
    EXPECT_FALSE(manager->UseSandGlassAndMoveToNextLevel());
    EXPECT_EQ(Save().eventQuestRefreshCount, 1);
    Wallet::AddSandGlass(1, "default");
    EXPECT_TRUE(manager->UseSandGlassAndMoveToNextLevel());
    EXPECT_FALSE(Wallet::HaveSandGlass(1));
    EXPECT_EQ(Save().eventQuestRefreshCount, 2);
    EXPECT_EQ(QuestIds().size(), 4u);
}

TEST_F(SeasonEventManagerTest, BuyingASandGlassLooksTheBoxUpBeforeTakingTheGems) {
    Wallet::AddGem(1000 - Wallet::Gems().Value(), "test");
    std::vector<std::string> shown;
    links().showRewards = [&shown](const RewardBoxData& r) { shown.push_back(r.ID); };
    EXPECT_TRUE(manager->ConfirmBuySandGlass());
    EXPECT_EQ(Wallet::Gems().Value(), 700);
    EXPECT_TRUE(Wallet::HaveSandGlass(1));
    EXPECT_EQ(shown, std::vector<std::string>{"sandGlass_01"});

    // The box is gone from the game data: nothing is taken.
    RewardBoxData gems;
    gems.ID = "gems5";
    gems.gem = 5;
    RewardBoxData::InitTable({gems});
    EXPECT_FALSE(manager->ConfirmBuySandGlass());
    EXPECT_EQ(Wallet::Gems().Value(), 700);
    EXPECT_EQ(Wallet::SandGlassData()->value, 1);
}

TEST_F(SeasonEventManagerTest, TooFewGemsBuyNoSandGlass) {
    Wallet::AddGem(299 - Wallet::Gems().Value(), "test");
    EXPECT_FALSE(manager->ConfirmBuySandGlass());
    EXPECT_EQ(Wallet::Gems().Value(), 299);
    EXPECT_FALSE(Wallet::HaveSandGlass(1));
}

// ---- levels -----------------------------------------------------------------------------------------------

TEST_F(SeasonEventManagerTest, SavedLevelListsOfTheWrongLengthArePaddedOrLeftAndTheRepeatLevelIsMade) {
    struct Case {
        size_t saved;
        bool nullEntry, repeat;
    };
    // With no saved levels, all five are made; with two, three are added; with five and a hole at
    // index 2, only the hole is filled; with eight, nothing is cut off.
    for (const Case& c : {Case{0, false, false}, Case{2, false, true}, Case{5, true, false}, Case{8, false, true}}) {
        SaveData save;
        for (size_t i = 0; i < c.saved; ++i) {
            auto level = std::make_shared<EventLevel>();
            // Completed marks the saved entries: a level made by the repair starts as NotReady, so
            // the phase later tells a kept entry from a new one.
            level->freeRewardPhase = EventRewardPhase::Completed;
            save.eventLevels.push_back(level);
        }
        if (c.nullEntry) save.eventLevels[2].reset();
        if (c.repeat) save.repeatEventLevel = std::make_shared<EventLevel>();
        SeasonEventManager::RepairLevels(save);
        ASSERT_EQ(save.eventLevels.size(), std::max<size_t>(c.saved, 5)) << c.saved;
        for (size_t i = 0; i < 5; ++i) {
            ASSERT_TRUE(save.eventLevels[i]) << c.saved << " " << i;
            ASSERT_TRUE(save.eventLevels[i]->seasonEventLevelData) << c.saved << " " << i;
            EXPECT_EQ(save.eventLevels[i]->seasonEventLevelData->level, static_cast<int>(i) + 1);
            // An entry is kept if it was saved and was not the one emptied above, so saved
            // progress must survive the repair.
            const bool kept = i < c.saved && !(c.nullEntry && i == 2);
            EXPECT_EQ(save.eventLevels[i]->freeRewardPhase,
                      kept ? EventRewardPhase::Completed : EventRewardPhase::NotReady)
                << c.saved << " " << i;
        }
        for (size_t i = 5; i < save.eventLevels.size(); ++i)
            EXPECT_FALSE(save.eventLevels[i]->seasonEventLevelData) << "an entry past the table stays unbound";
        ASSERT_TRUE(save.repeatEventLevel);
        EXPECT_TRUE(save.repeatEventLevel->isRepeatLevel());
    }
}

TEST_F(SeasonEventManagerTest, ThePointsArmTheLevelsTheyReach) {
    StartIn(March());
    SetPoints(45);  // through the player state's hook
    SeasonEventManager::RefreshRewardPhase();
    EXPECT_EQ(Save().eventLevels[0]->freeRewardPhase, EventRewardPhase::WaitForReward);
    EXPECT_EQ(Save().eventLevels[1]->freeRewardPhase, EventRewardPhase::WaitForReward);
    EXPECT_EQ(Save().eventLevels[2]->freeRewardPhase, EventRewardPhase::NotReady);
    EXPECT_EQ(Save().repeatEventLevel->freeRewardPhase, EventRewardPhase::NotReady);
    // A claim pays once: the second tap before the redraw pays nothing.
    const int gems = Wallet::Gems().Value();
    EXPECT_TRUE(SeasonEventManager::ClaimFreeReward(*Save().eventLevels[0]));
    EXPECT_FALSE(SeasonEventManager::ClaimFreeReward(*Save().eventLevels[0]));
    EXPECT_FALSE(SeasonEventManager::ClaimPassReward(*Save().eventLevels[0])) << "no pass";
    EXPECT_EQ(Wallet::Gems().Value(), gems + 1);
}

// The repeat row's level is one above the ladder: with the five levels its threshold is 6 x 20 + 30.
TEST_F(SeasonEventManagerTest, TheRepeatLevelNeedsFiftyPointsPastTheLastLevel) {
    StartIn(March());
    // The five levels end at 100 points and the repeat reward needs 50 more, so 149 is the last
    // total that falls short.
    SetPoints(149);
    SeasonEventManager::RefreshRewardPhase();
    EXPECT_EQ(Save().repeatEventLevel->freeRewardPhase, EventRewardPhase::NotReady);
    SetPoints(150);
    SeasonEventManager::RefreshRewardPhase();
    EXPECT_EQ(Save().repeatEventLevel->freeRewardPhase, EventRewardPhase::WaitForReward);
}

// ---- purchases ----------------------------------------------------------------------------------------------

TEST_F(SeasonEventManagerTest, APassHeldOrAProductWithoutARowIsRefusedBeforeAnyPayment) {
    EXPECT_FALSE(manager->CanOfferSeasonPass()) << "the store does not sell it";
    shop->selling = {SeasonEventManager::seasonEventPass};
    EXPECT_TRUE(manager->CanOfferSeasonPass());
    EXPECT_TRUE(manager->BuySeasonEventProduct(SeasonEventManager::seasonEventPass));
    ASSERT_EQ(shop->bought.size(), 1u);

    Save().haveSeasonPass = true;
    EXPECT_FALSE(manager->CanOfferSeasonPass());
    EXPECT_FALSE(manager->BuySeasonEventProduct(SeasonEventManager::seasonEventPass));
    Save().haveSeasonPass = false;
    Wallet::AddInvenItem(SeasonEventManager::seasonEventPass, 1, "test");
    EXPECT_FALSE(manager->BuySeasonEventProduct(SeasonEventManager::seasonEventPass)) << "bought this season";
    EXPECT_FALSE(manager->BuySeasonEventProduct(SeasonEventManager::seasonEventPointLarge)) << "no shop row";
    EXPECT_EQ(shop->bought.size(), 1u) << "the store was asked for nothing more";
    EXPECT_TRUE(manager->BuySeasonEventProduct(SeasonEventManager::seasonEventPointSmall));
    EXPECT_EQ(shop->bought.size(), 2u);
}

TEST_F(SeasonEventManagerTest, WithoutAShopThePassIsNotOffered) {
    SeasonShopPort::Reset();
    EXPECT_FALSE(manager->CanOfferSeasonPass());
}

TEST_F(SeasonEventManagerTest, ThePeriodTextNamesBothDates) {
    ASSERT_TRUE(manager->ReceiveSeasonData(March()));
    // The checks stay with the shape, two parts in brackets with a tilde between them, so a change
    // of the date format does not break the test.
    const std::string period = manager->GetSesonEventPeriodString();
    EXPECT_EQ(period.front(), '(');
    EXPECT_NE(period.find(" ~ "), std::string::npos);
    EXPECT_EQ(period.back(), ')');
}

}  // namespace
