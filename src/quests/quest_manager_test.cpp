#include "quests/quest_manager.h"

#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "player/network_time_synchronizer.h"
#include "player/player_ports_test_support.h"
#include "quests/quest_ports.h"
#include "quests/quest_remap.h"
#include "quests/quest_test_support.h"
#include "records/quest_status.h"

using engine::DateTime;
using engine::DeviceClock;
using engine::LogCapture;
using engine::TimeSpan;

namespace {

// Starting a tutorial is only noted and does not change the running one, so a test that wants a
// tutorial to be running sets that field itself.
struct TutorialRecorder final : QuestTutorial {
    std::vector<MiniTutorial> started;
    MiniTutorial running = MiniTutorial::None;
    void StartMiniTutorial(MiniTutorial t) override { started.push_back(t); }
    MiniTutorial CurrentMiniTutorial() const override { return running; }
};

// Both ways of setting a guide write the same field, so a test can put a guide in place and see
// whether the manager ended it.
struct GuideRecorder final : QuestGuide {
    GuideType guide = GuideType::none;
    void StartGuide(GuideType g) override { guide = g; }
    GuideType CurrentGuideType() const override { return guide; }
    void SetGuideType(GuideType g) override { guide = g; }
};

struct CatsRecorder final : QuestCats {
    // Keeps the amount of each call, not just the number of calls, so the count passed on can be
    // checked.
    std::vector<int> hairBalls;
    int meals = 0;
    int interactionLoops = 0;
    void MakeHairBall(int count) override { hairBalls.push_back(count); }
    void ResetCatMealRemainTime() override { ++meals; }
    void StartCatInteractionLoop() override { ++interactionLoops; }
};

class QuestManagerTest : public QuestTest {
protected:
    // The order matters at the end: rows, ports, save and clock are all in place before the
    // manager exists.
    QuestManagerTest() {
        // The daily pool of the game's shape: the first-day set and three more.
        for (const char* id : {"shareScreenshot", "hairBall", "catInteraction", "watchAd", "catVisit"}) {
            // The goal follows from the id, with shareScreenshot as the last case. Every row added
            // here needs a progress of 1, so a single update finishes it.
            const GoalType goal = std::string(id) == "hairBall"         ? GoalType::hairBall
                                  : std::string(id) == "catInteraction" ? GoalType::catInteraction
                                  : std::string(id) == "watchAd"        ? GoalType::watchAd
                                  : std::string(id) == "catVisit"       ? GoalType::catVisit
                                                                        : GoalType::shareScreenshot;
            AddRow(Row(QuestType::daily, id, goal, "", 1, "gems5"));
        }
        tutorial = std::make_shared<TutorialRecorder>();
        cats = std::make_shared<CatsRecorder>();
        guides = std::make_shared<GuideRecorder>();
        QuestTutorialPort::Install(tutorial);
        QuestGuidePort::Install(guides);
        QuestCatsPort::Install(cats);
        PlayData::Data()->tutorialProgress = 2047;  // past the first-run tutorial
        // Nine hours ahead of UTC: the noon set below is 21:00 local, three hours before the
        // reset.
        DeviceClock::SetUtcOffsetMinutes(9 * 60);
        DeviceClock::SetUtcNow(
            DateTime::FromParts(2026, 3, 10, 12, 0, 0).WithKind(engine::DateTimeKind::Utc));
        manager = engine::GameObject::Create("QuestManager")->AddComponent<QuestManager>();
    }
    ~QuestManagerTest() override {
        // The ports and the remap table are shared by the whole process, so they are put back
        // here; otherwise the next test would meet these recorders or a leftover remap.
        QuestTutorialPort::Reset();
        QuestGuidePort::Reset();
        QuestCatsPort::Reset();
        QuestRemap::Set({});
    }

    static SaveData& Save() { return *PlayData::Data(); }
    static void Sync(bool synced) { NetworkTimeSynchronizer::set_Synced(synced); }
    // A set drops duplicates, so a size of three proves three different quests and not merely
    // three records.
    static std::set<std::string> DailyIds() {
        std::set<std::string> ids;
        for (const auto& q : Save().dailyQuests) ids.insert(q->questId);
        return ids;
    }

    std::shared_ptr<TutorialRecorder> tutorial;
    std::shared_ptr<GuideRecorder> guides;
    std::shared_ptr<CatsRecorder> cats;
    // Does not own the component, which belongs to its game object; after that object is destroyed
    // the pointer must not be used.
    QuestManager* manager = nullptr;
};

TEST_F(QuestManagerTest, APlayerPastTheTutorialWithoutAMainQuestGetsTheChainsFirstLink) {
    ASSERT_FALSE(Save().mainQuest);
    manager->Init();
    ASSERT_TRUE(Save().mainQuest);
    EXPECT_EQ(Save().mainQuest->questId, "main_build");
    EXPECT_EQ(Save().mainQuest->questPhase, QuestPhase::Started);
    EXPECT_EQ(AppEvents("mqs_main_build").size(), 1u);
    // Before the tutorial nothing is touched.
    Save().mainQuest.reset();
    // With the tutorial unfinished Init returns before the main quest step, so the removed record
    // is not made anew.
    Save().tutorialProgress = 1;
    manager->Init();
    EXPECT_FALSE(Save().mainQuest);
}

TEST_F(QuestManagerTest, AClaimedMainLinkHandsOverToTheNextAndTheLastStays) {
    manager->Init();
    // Held here so the claimed record can still be read after the save has moved on to the next
    // link.
    auto first = Save().mainQuest;
    first->UpdateQuest(1);
    ASSERT_EQ(first->questPhase, QuestPhase::WaitForReward);
    first->CompleteQuest();
    ASSERT_TRUE(Save().mainQuest);
    EXPECT_EQ(Save().mainQuest->questId, "main_invite");
    EXPECT_EQ(Save().mainQuest->questPhase, QuestPhase::Started);
    EXPECT_EQ(first->questPhase, QuestPhase::Completed);  // the claimed record, still held here
    EXPECT_TRUE(QuestManager::IsQuestCompleted("main_build"));
    // The current link is not completed yet: its own index is not below itself.
    EXPECT_FALSE(QuestManager::IsQuestCompleted("main_invite"));
    // An id outside the chain counts as passed.
    EXPECT_TRUE(QuestManager::IsQuestCompleted("not_in_chain"));

    // The last link has no successor, so claiming it leaves the record in place as Completed. It
    // never counts as passed either, since no link comes after it.
    Save().mainQuest = std::make_shared<QuestStatus>("main_last");
    Save().mainQuest->questPhase = QuestPhase::WaitForReward;
    Save().mainQuest->CompleteQuest();
    EXPECT_EQ(Save().mainQuest->questId, "main_last");
    EXPECT_EQ(Save().mainQuest->questPhase, QuestPhase::Completed);
    EXPECT_FALSE(QuestManager::IsQuestCompleted("main_last"));
}

TEST_F(QuestManagerTest, AStaleMainIdMovesOnInsteadOfStallingTheChain) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> remap;
        std::string expected;
    };
    // The first case has a remap entry that names a valid row; the second has none and falls back
    // to the first link. The old progress of 4 must be gone in both.
    for (const Case& c : {Case{{{"main_renamed", "main_invite"}}, "main_invite"}, Case{{}, "main_build"}}) {
        QuestRemap::Set(c.remap);
        Save().mainQuest = std::make_shared<QuestStatus>("main_renamed");
        Save().mainQuest->questProgress = 4;
        // Opened before the call, so that it catches the error naming the stale id.
        LogCapture logs;
        manager->InitMainQuest();
        EXPECT_EQ(Save().mainQuest->questId, c.expected);
        EXPECT_EQ(Save().mainQuest->questPhase, QuestPhase::Started);
        EXPECT_EQ(Save().mainQuest->questProgress, 0);
        EXPECT_TRUE(logs.Contains("main_renamed"));
    }
}

TEST_F(QuestManagerTest, TheOpenActionsRunAfterTheStartAndReachTheirFeatures) {
    // Queues the whole table at once, so a new action is covered here without being listed, though
    // the counts below must then be raised.
    for (const std::string& action : QuestManager::QuestActionNames()) manager->StartQuestAction(action);
    EXPECT_TRUE(tutorial->started.empty());  // deferred to the next frame
    // One frame runs the whole queue, the action that starts the dailies included.
    Step();
    EXPECT_EQ(QuestManager::QuestActionNames().size(), 21u);
    // Seventeen mini tutorials, and the daily quests' own.
    EXPECT_EQ(tutorial->started.size(), 18u);
    // A single call with the manager's own count of 8.
    EXPECT_EQ(cats->hairBalls, std::vector<int>{8});
    EXPECT_EQ(cats->meals, 1);
    EXPECT_EQ(cats->interactionLoops, 1);
    EXPECT_TRUE(Save().canShowDailyQuest);

    LogCapture logs;
    manager->StartQuestAction("NoSuchAction");
    Step();
    EXPECT_TRUE(logs.Contains("NoSuchAction"));
}

TEST_F(QuestManagerTest, StartingTheDailiesGivesTheFirstDaySetOnce) {
    // A synchronised clock is needed for the cooldown key checked below; without it the timer
    // would only be deferred.
    Sync(true);
    manager->StartDailyQuest();
    EXPECT_TRUE(Save().canShowDailyQuest);
    EXPECT_EQ(DailyIds(), (std::set<std::string>{"shareScreenshot", "hairBall", "catInteraction"}));
    for (const auto& q : Save().dailyQuests) {
        EXPECT_TRUE(q->logOnComplete);
        EXPECT_EQ(q->questPhase, QuestPhase::Started);
    }
    ASSERT_TRUE(Save().dailyAllQuest);
    EXPECT_EQ(Save().dailyAllQuest->questPhase, QuestPhase::Ready);
    EXPECT_TRUE(Save().cooldowns.ContainsKey("DailyAllQuest"));
    // True because of the daily in the save; the recorder reports no running tutorial.
    EXPECT_TRUE(QuestManager::IsScreenshotQuest());

    // With three dailies present it only sets the flag and starts the mini tutorial.
    auto before = Save().dailyQuests;
    manager->StartDailyQuest();
    EXPECT_EQ(Save().dailyQuests, before);
    EXPECT_EQ(std::count(tutorial->started.begin(), tutorial->started.end(), MiniTutorial::DailyQuest), 2);
}

TEST_F(QuestManagerTest, TheResetInstantIsTheNextLocalMidnightOfTheServerClockInTheFixedForm) {
    Sync(true);
    // The server says 23:30 local (UTC+9) on 10 March; the device clock is a day off.
    InstallServerClock([] {
        return DateTime::FromParts(2026, 3, 10, 14, 30, 0).WithKind(engine::DateTimeKind::Utc);
    });
    Save().canShowDailyQuest = true;
    // The new save's text was made on the device clock, nine months ahead: not kept.
    ASSERT_FALSE(Save().nextDailyQuestResetTime.empty());
    manager->ResetDailyQuestTimer();
    EXPECT_EQ(Save().nextDailyQuestResetTime, "2026-03-11T00:00:00");
    // Midnight at UTC+9 is 15:00 UTC on the day before, which is why the cooldown shows 10 March
    // and the text 11 March.
    EXPECT_EQ(PlayData::GetCooldown("DailyAllQuest"), DateTime::FromParts(2026, 3, 10, 15, 0, 0).ticks);
    // Still ahead: kept. An older culture form reads back; a broken text counts as blank.
    Save().nextDailyQuestResetTime = "3/11/2026 12:00:00 AM";
    manager->ResetDailyQuestTimer();
    EXPECT_EQ(Save().nextDailyQuestResetTime, "2026-03-11T00:00:00");
    Save().nextDailyQuestResetTime = "not a date";
    manager->ResetDailyQuestTimer();
    EXPECT_EQ(Save().nextDailyQuestResetTime, "2026-03-11T00:00:00");
    // An instant of the past moves on to the coming midnight.
    InstallServerClock([] {
        // 11:00 local on 11 March: the stored midnight is eleven hours old, so the next one is 12
        // March.
        return DateTime::FromParts(2026, 3, 11, 2, 0, 0).WithKind(engine::DateTimeKind::Utc);
    });
    manager->ResetDailyQuestTimer();
    EXPECT_EQ(Save().nextDailyQuestResetTime, "2026-03-12T00:00:00");
}

TEST_F(QuestManagerTest, TheDailyResetWaitsForTheSynchronisedClockAndHappensAtItsMidnight) {
    Sync(true);
    DateTime server = DateTime::FromParts(2026, 3, 10, 12, 0, 0).WithKind(engine::DateTimeKind::Utc);
    // Captured by reference, so each later change of the variable moves the clock the manager
    // reads.
    InstallServerClock([&server] { return server; });
    manager->StartDailyQuest();
    const auto firstDay = Save().dailyQuests;
    Save().dailyQuests[0]->UpdateQuest(1);
    ASSERT_EQ(Save().dailyQuests[0]->questPhase, QuestPhase::WaitForReward);

    // A new launch before the first time answer: the device clock (days ahead) decides nothing.
    Sync(false);
    server = server + TimeSpan::FromDays(3);
    // Resumes the records and leaves a check waiting for the first synchronised frame.
    manager->Init();
    EXPECT_EQ(Save().dailyQuests, firstDay);
    EXPECT_FALSE(manager->ShouldUpdateQuest());
    manager->CheckUpdateDailyQuest();
    EXPECT_EQ(Save().dailyQuests, firstDay);

    // Not yet midnight on the server: nothing either, synchronised or not.
    server = DateTime::FromParts(2026, 3, 10, 14, 59, 0).WithKind(engine::DateTimeKind::Utc);
    Sync(true);
    Step();
    EXPECT_EQ(Save().dailyQuests, firstDay);

    // The first answer after midnight local redraws at once (the re-check of the first sync).
    server = DateTime::FromParts(2026, 3, 10, 15, 0, 1).WithKind(engine::DateTimeKind::Utc);
    Sync(false);
    // A second start is needed because the step above spent the waiting check; without it the next
    // synchronisation would trigger nothing.
    manager->Init();
    EXPECT_EQ(Save().dailyQuests, firstDay);
    Sync(true);
    Step();
    // Compares records, not ids, so it holds even if chance draws the same three quests again.
    EXPECT_NE(Save().dailyQuests, firstDay);
    EXPECT_EQ(Save().dailyQuests.size(), 3u);
    // One second past midnight is already 11 March local, so the new timer points to the end of
    // that day.
    EXPECT_EQ(Save().nextDailyQuestResetTime, "2026-03-12T00:00:00");
    EXPECT_EQ(Save().dailyAllQuest->questProgress, 0);
    EXPECT_TRUE(Save().isDailyGachaAvailable);
}

TEST_F(QuestManagerTest, ADrawTakesThreeDifferentDailiesAndNeverTheAllClear) {
    Sync(true);
    Save().canShowDailyQuest = true;
    // The draw is random, so it is repeated to make a duplicate or a stray all-clear quest likely
    // to show.
    for (int i = 0; i < 30; ++i) {
        manager->RefreshDailyQuests();
        const auto ids = DailyIds();
        EXPECT_EQ(ids.size(), 3u);
        EXPECT_EQ(ids.count("DailyAllQuest"), 0u);
    }
    // A save holding two dailies, or a daily whose row is gone, is drawn again at the next start.
    Save().dailyQuests.pop_back();
    manager->InitDailyQuests();
    EXPECT_EQ(Save().dailyQuests.size(), 3u);
    // Only the id is changed; the count is still three, so the missing row alone is reason enough
    // for a new draw.
    Save().dailyQuests[0]->questId = "gone_daily";
    manager->InitDailyQuests();
    EXPECT_EQ(DailyIds().count("gone_daily"), 0u);
}

TEST_F(QuestManagerTest, TheAllClearEventFiresOncePerDay) {
    Sync(true);
    int fired = 0;
    events().onFinishDailyAllQuest.Subscribe([&] { ++fired; });
    DateTime server = DateTime::FromParts(2026, 3, 10, 12, 0, 0).WithKind(engine::DateTimeKind::Utc);
    InstallServerClock([&server] { return server; });
    manager->StartDailyQuest();
    QuestStatus season("season_ad");
    season.StartQuest();
    // Five is more than these quests need, so each one is finished by a single update. Only the
    // last of them completes the set, and the event fires once.
    for (const auto& q : Save().dailyQuests) q->UpdateQuest(5);
    EXPECT_EQ(fired, 1);
    // Later checks the same day fire nothing more.
    QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
    QuestEvents::Raise(&QuestEvents::onShowRewardedAd);
    EXPECT_EQ(fired, 1);
    // The next day's three fire it again.
    server = server + TimeSpan::FromDays(1);
    manager->CheckUpdateDailyQuest();
    for (const auto& q : Save().dailyQuests) q->UpdateQuest(5);
    EXPECT_EQ(fired, 2);
}

TEST_F(QuestManagerTest, RemovingQuestsDetachesThem) {
    Sync(true);
    manager->Init();
    manager->StartDailyQuest();
    const std::string id = Save().dailyQuests[0]->questId;
    // Keeps the removed record alive, so its listening state can still be asked for.
    auto record = Save().dailyQuests[0];
    manager->RemoveQuest(id);
    EXPECT_EQ(Save().dailyQuests.size(), 2u);
    EXPECT_FALSE(record->IsListening());
    manager->RemoveQuest("main_build");
    EXPECT_FALSE(Save().mainQuest);
    // This id and the next leave the dailies as they are: a row that is neither daily nor main
    // matches no branch, and an id without a row returns early.
    manager->RemoveQuest("season_ad");  // season quests are the season event's
    manager->RemoveQuest("no_row");
    EXPECT_EQ(Save().dailyQuests.size(), 2u);
}

TEST_F(QuestManagerTest, TheManagerGoingAwayEmptiesTheEventsOfOtherOwners) {
    manager->Init();  // main_build listens to the facility unlocks
    ASSERT_TRUE(events().onUnlockFacility.HasSubscribers());
    // The main record is still in the save at this point, so the empty event is the work of the
    // manager's OnDestroy and not of a vanishing record.
    engine::DestroyImmediate(manager->gameObject());
    EXPECT_FALSE(events().onUnlockFacility.HasSubscribers());
}

TEST_F(QuestManagerTest, AReachedGoalEndsItsGuide) {
    Sync(true);
    // Set to the guide of the quest's own goal, since a guide for any other goal would be left
    // standing.
    guides->guide = GuideType::watchAd;
    QuestStatus ad("daily_ad");
    ad.StartQuest();
    ad.UpdateQuest(2);
    EXPECT_EQ(guides->guide, GuideType::none);
    EXPECT_EQ(QuestManager::Goal2Guide(GoalType::catVisit), GuideType::catVisit);
    EXPECT_EQ(QuestManager::Goal2Guide(GoalType::hairBall), GuideType::none);
}

}  // namespace
