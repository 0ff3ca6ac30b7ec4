// The manager's own rules: the next stage, the toasts, the waits, the pointers it puts on windows,
// and the cats it answers. On the main scene of a player who finished the tutorial, so no stage runs
// unless a test starts one.
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "tutorial/tutorial_test_support.h"
#include "world/world_ports.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Routine;

namespace {

class TutorialManagerTest : public TutorialSceneTest {
protected:
    TutorialManager* StartDone() {
        TutorialSceneTest::StartDone();
        return Tutorial();
    }
};

// Complete is the answer both when just that stage is left (511) and when nothing is (1535 and
// 2047). The warning tells the two apart: it is expected while a stage is still to run. For a gap,
// 5 is binary 101, so bit 1 is the first clear one and CatVisit comes before any later stage.
TEST_F(TutorialManagerTest, TheNextStageIsTheFirstClearBitInStageOrder) {
    struct Case {
        int bits;
        TutorialProgress next;
        bool logged;
    };
    for (const Case& c :
         {Case{0, TutorialProgress::NotStarted, true}, Case{1, TutorialProgress::CatVisit, true},
          Case{3, TutorialProgress::FacilityBuild, true},
          // A gap: the stage missing first.
          Case{5, TutorialProgress::CatVisit, true}, Case{511, TutorialProgress::Complete, true},
          // Bits of no stage play no part.
          Case{512, TutorialProgress::NotStarted, true}, Case{512 + 3, TutorialProgress::FacilityBuild, true},
          Case{1535, TutorialProgress::Complete, false}, Case{2047, TutorialProgress::Complete, false}}) {
        // A new capture per case keeps the warning of an earlier case out of this count.
        LogCapture log;
        EXPECT_EQ(TutorialManager::GetNextTutorial(c.bits), c.next) << c.bits;
        EXPECT_EQ(log.Count(LogLevel::Warning, "GetNextTutorial: " + Enums::Name(c.next)), c.logged ? 1 : 0)
            << c.bits;
    }
}

TEST_F(TutorialManagerTest, EveryLaterStageStartsItsRoutineAndAFinishedTutorialNoneAgain) {
    TutorialManager* tutorial = StartDone();
    ASSERT_NE(tutorial, nullptr);
    struct Case {
        int bits;
        const char* routineLog;
    };
    // Each value is a run of low bits, so the stage after the run is the one due: 15 has bits 0 to
    // 3 set and starts the facility upgrade, 31 adds bit 4 and starts the cat house.
    for (const Case c : {Case{15, "TutorialFacilityUpgrade"}, Case{31, "TutorialCatHouseBuild"},
                         Case{63, "TutorialCatHouseUpgrade"}, Case{127, "TutorialInviteCat"},
                         Case{511, "TutorialComplete"}}) {
        LogCapture log;
        tutorial->StartTutorial(c.bits);
        // No frame passes between the start and this check, so the routine must write its log line
        // in its first step, before it waits for anything.
        EXPECT_EQ(log.Count(LogLevel::Warning, c.routineLog), 1) << c.bits;
        tutorial->StopAllRoutines();
    }
    LogCapture log;
    // 1535 is 2047 without 512, the bit that belongs to no stage, so the tutorial counts as
    // finished and the completion routine must stay off.
    tutorial->StartTutorial(1535);
    EXPECT_EQ(log.Count(LogLevel::Warning, "StartTutorial: Complete, tutorialProgress: 1535"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "TutorialComplete"), 0);
}

TEST_F(TutorialManagerTest, APressDuringThePreDelayIsNotCountedAndTheNextOneClosesTheToast) {
    TutorialManager* tutorial = StartDone();
    ASSERT_NE(tutorial, nullptr);
    bool done = false;
    // The pointers go in as parameters, not as captures: a coroutine copies its parameters into
    // its frame, while captures would die with this temporary lambda at the end of the statement.
    tutorial->StartRoutine([](TutorialManager* t, bool* flag) -> Routine {
        Routine toast = t->OpenMessageAndWaitForClick(std::string("Hello"), 0.5f, 0);
        co_await toast;
        *flag = true;
    }(tutorial, &done));
    Step(5);
    ASSERT_TRUE(GameObject::Find("MessagePopup(Clone)"));
    Press();  // within the pre-delay
    Seconds(2);
    EXPECT_FALSE(done);
    EXPECT_TRUE(GameObject::Find("MessagePopup(Clone)"));
    Press();
    Seconds(0.5f);
    EXPECT_FALSE(done);  // one second after the press
    Seconds(1);
    EXPECT_TRUE(done);
}

TEST_F(TutorialManagerTest, AToastWithoutWaitingGoesByItselfAfterItsDelay) {
    TutorialManager* tutorial = StartDone();
    ASSERT_NE(tutorial, nullptr);
    tutorial->OpenMessage("Going", 0.5f, 1);
    Step(5);
    EXPECT_TRUE(GameObject::Find("MessagePopup(Clone)"));
    // The delays add up to 1.5 seconds, so four leave room for the toast to close and be
    // destroyed.
    Seconds(4);
    EXPECT_FALSE(GameObject::Find("MessagePopup(Clone)"));
}

TEST_F(TutorialManagerTest, RoutinesInSequenceRunInOrderAndAnEmptySequenceEndsAfterOneFrame) {
    TutorialManager* tutorial = StartDone();
    ASSERT_NE(tutorial, nullptr);
    std::vector<int> order;
    auto mark = [](std::vector<int>* o, int n, float wait) -> Routine {
        co_await engine::WaitForSeconds{wait};
        o->push_back(n);
    };
    std::vector<Routine> two;
    // The first routine is the slower one. Run side by side they would record 2 before 1, so the
    // order {1, 2} shows that the second waits for the first to end.
    two.push_back(mark(&order, 1, 0.3f));
    two.push_back(mark(&order, 2, 0.0f));
    const engine::RoutineHandle both = tutorial->StartRoutine(tutorial->SequentialCoroutine(std::move(two)));
    const engine::RoutineHandle none = tutorial->StartRoutine(tutorial->SequentialCoroutine({}));
    EXPECT_TRUE(none.IsRunning());
    Step();
    EXPECT_FALSE(none.IsRunning());
    Seconds(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(both.IsRunning());
}

TEST_F(TutorialManagerTest, TheFacilityWaitEndsAtTheLevel) {
    TutorialManager* tutorial = StartDone();
    ASSERT_NE(tutorial, nullptr);
    Facility* spot = FacilityManager::Instance()->FindFacility("fishingSpot");
    ASSERT_NE(spot, nullptr);
    spot->data->level = 3;
    const engine::RoutineHandle wait =
        tutorial->StartRoutine(tutorial->WaitforFacilityUpgrade("fishingSpot", 5));
    Step(3);
    EXPECT_TRUE(wait.IsRunning());
    // The level is written straight into the data, with no upgrade made, so the wait has to notice
    // the value itself.
    spot->data->level = 5;
    Step(2);
    EXPECT_FALSE(wait.IsRunning());
}

TEST_F(TutorialManagerTest, TheCloseButtonPointerReleasesTheWindowAndAMissingPartLogs) {
    TutorialManager* tutorial = StartDone();
    ASSERT_NE(tutorial, nullptr);
    catWindow->Open();
    Step(30);
    Popup* window = catWindow->CurrentCatInfoPopup();
    ASSERT_NE(window, nullptr);
    // Locked on purpose: pointing at the close button has to unlock the window, or the player
    // could not follow the pointer.
    window->preventClose = true;
    tutorial->StartRoutine(tutorial->HighlightCloseButton(engine::Ref<Popup>(window), true));
    Step(2);
    EXPECT_FALSE(window->preventClose);
    Highlighter* pointers = Pointers();
    ASSERT_TRUE(pointers->circle && pointers->finger);
    const glm::vec3 button = window->transform()->Find("Window/CloseButton")->position();
    EXPECT_NEAR(pointers->circle->transform()->position().x, button.x, 1);
    EXPECT_NEAR(pointers->finger->transform()->position().y, button.y, 1);
    // Cleared here so that a pointer seen after the next call could come from that call alone.
    pointers->StopAll();

    LogCapture log;
    tutorial->StartRoutine(tutorial->HighlightUIByName(engine::Ref<Popup>(window), "NoSuchPart", true));
    Step(2);
    EXPECT_TRUE(log.Contains("has no active NoSuchPart"));
    EXPECT_FALSE(pointers->IsOn());
}

TEST_F(TutorialManagerTest, AnInviteConditionRowPastTheListIsSkippedWithAnError) {
    TutorialManager* tutorial = StartDone();
    ASSERT_NE(tutorial, nullptr);
    catWindow->rowCount = 2;
    catWindow->Open();
    Step(30);
    Highlighter* pointers = Pointers();
    struct Case {
        int index;
        bool shown;
    };
    // With two rows, 0 and 1 are the valid indexes and 2 is the first one past the end. -1 is
    // accepted as well and shows a circle without an error.
    for (const Case& c : {Case{-1, true}, Case{0, true}, Case{1, true}, Case{2, false}, Case{7, false}}) {
        pointers->StopAll();
        LogCapture log;
        tutorial->StartRoutine(tutorial->HighlightInviteCondition(c.index));
        Step(2);
        EXPECT_EQ(pointers->IsOn(), c.shown) << c.index;
        EXPECT_EQ(log.Count(LogLevel::Error, "HighlightInviteCondition"), c.shown ? 0 : 1) << c.index;
        // Never a finger on the conditions.
        EXPECT_FALSE(pointers->finger && pointers->finger->activeSelf()) << c.index;
    }
}

TEST_F(TutorialManagerTest, TheCatsAnswerTheSameCatWhileItLivesAndNothingLoggedWithoutOne) {
    TutorialManager* tutorial = StartDone();
    ASSERT_NE(tutorial, nullptr);
    {
        LogCapture log;
        EXPECT_EQ(tutorial->RandomResidentCat(), nullptr);
        EXPECT_TRUE(log.Contains("RandomResidentCat: the island has no resident cat"));
    }
    EXPECT_EQ(tutorial->TutorialCat(), nullptr);
    auto record = std::make_shared<CatData>("ashort");
    record->SetType(CatType::resident);
    record->grade = 1;
    Cat* first = CatManager::Instance()->SpawnResidantCat(record, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(tutorial->TutorialCat(), first->ai.get());
    EXPECT_EQ(tutorial->RandomResidentCat(), first->ai.get());
    // A second cat shows that the cached one wins: without the cache the last cat of the roster
    // would be the answer.
    Cat* later = SpawnTutorialKindCat();
    ASSERT_NE(later, nullptr);
    // Kept while it lives, chosen again once it is gone.
    EXPECT_EQ(tutorial->TutorialCat(), first->ai.get());
    engine::Destroy(first->gameObject());
    Step();
    EXPECT_EQ(tutorial->TutorialCat(), later->ai.get());
}

TEST_F(TutorialManagerTest, TheGuidePortAnswersForTheScenesTutorial) {
    TutorialManager* tutorial = StartDone();
    ASSERT_NE(tutorial, nullptr);
    TutorialGuide& guide = TutorialGuidePort::Get();
    EXPECT_TRUE(guide.InGame());
    // Set by hand with no routine running, so the port is seen to report the mark itself.
    tutorial->currentMiniTutorial = MiniTutorial::Pose;
    EXPECT_EQ(guide.RunningMiniTutorial(), static_cast<int>(MiniTutorial::Pose));
    guide.SetFirstTimeInviteEvent();
    EXPECT_TRUE(tutorial->firstTimeInviteEvent);
    Pointers()->CircleScreenPointPosition({100, 100, 0}, -1);
    EXPECT_TRUE(Pointers()->IsOn());
    guide.HighlighterStopAll();
    EXPECT_FALSE(Pointers()->IsOn());
}

}  // namespace
