// The first stages on the real main scene of a fresh player. What the cats do not do yet (the boat
// arrival, their detail window, going to the fishing spot and leaving it) is played by the test,
// each at the moment the cats would do it.
#include <algorithm>

#include "cats/cat_animator.h"
#include "cats/cat_talk.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_unlock_popup.h"
#include "foundation/analytics_manager.h"
#include "game/game_ports.h"
#include "platform/storage/player_prefs.h"
#include "player/save_data.h"
#include "player/world_drop.h"
#include "tutorial/tutorial_test_support.h"
#include "player/progress.h"
#include "player/wallet.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;

namespace {

class TutorialStagesTest : public TutorialSceneTest {
protected:
    // Every press of a toast, 0.6 s after it showed, and the second the stage waits after it.
    void PressMessage() {
        Seconds(0.6f);
        Press();
        Seconds(1.1f);
    }

    Cat* PassCatVisit() {
        Cat* cat = WaitForTheCatsArrival();
        catWindow->Open();
        Step(2);
        for (int i = 0; i < 3; ++i) PressMessage();
        Step(2);
        EXPECT_TRUE(ui->Tap("CloseButton"));
        Seconds(1);
        return cat;
    }

    void PassFacilityBuild() {
        Wallet::AddGold(1e7);
        UnlockFacilityUI* sign = UnlockFacilityUI::Instance();
        ASSERT_NE(sign, nullptr);
        ASSERT_TRUE(sign->button);
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(sign->button->gameObject()));
        Seconds(1);
        ASSERT_TRUE(ui->Tap("UnlockButton"));
        Seconds(1);
    }

    // The cat reaches the fishing spot and sits fishing.
    static void SitFishing(Cat* cat) { cat->animator->currentState = AnimationState("sit_facility_fishing"); }

    // The cat leaves the spot and drops its box, as the cats do before the stage is done.
    void LeaveAndDrop(Cat* cat) {
        cat->SpawnDrop();
        Tutorial()->firstTimeUsedFacility = true;
        Step(2);
    }

    // The player presses until the reward window has gone (at most 20 presses).
    void CloseRewardWindow() {
        for (int i = 0; i < 20 && GameObject::Find("RewardPopup(Clone)"); ++i) {
            Press();
            Seconds(0.7f);
        }
        Seconds(1);
    }

    // From the end of the facility stage to the opened box.
    void UseTheSpotAndOpenTheBox(Cat* cat) {
        Seconds(5.5f);
        SitFishing(cat);
        Step(2);
        catWindow->Open();
        Seconds(1.2f);
        PressMessage();
        PressMessage();
        Seconds(3.2f);
        LeaveAndDrop(cat);
        PressMessage();
        PressMessage();
        Step(2);
        ASSERT_TRUE(ui->Tap("CloseButton"));
        Seconds(1);
        ASSERT_FALSE(WorldDrop::currentDrops().empty());
        WorldDrop::currentDrops().front()->OnClick();
    }
};

TEST_F(TutorialStagesTest, AFreshStartRunsTheFirstLaunchOnceThenTheFirstCatComesByBoatWithoutTheSign) {
    LogCapture log;
    ASSERT_NE(Start(), nullptr);
    Seconds(0.5f);
    EXPECT_EQ(Progress(), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "StartTutorial: NotStarted, tutorialProgress: 0"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "StartTutorial: CatVisit, tutorialProgress: 1"), 1);
    EXPECT_EQ(PlayData::Data()->numberFormatMode, NumberFormatMode::Auto);
    EXPECT_EQ(CountOf(Events(), "m_tutorial_start"), 1);
    // The tutorial leads: the fallback sign over the first facility is not shown.
    ASSERT_TRUE(UnlockFacilityUI::HasInstance());
    EXPECT_FALSE(UnlockFacilityUI::Instance()->IsShown());
    // The cat comes by boat; once the camera's arrival sequence is over it is pointed at and its
    // window may open.
    Cat* cat = WaitForTheCatsArrival();
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->data->key, GameData::TutorialCatKey);
    EXPECT_TRUE(Pointers()->IsOn());
    EXPECT_TRUE(Progress::CanOpenCatInfoPopup());
    Seconds(3);
    EXPECT_EQ(Progress(), 1);
}

TEST_F(TutorialStagesTest, WithNoCatOnTheIslandTheVisitSaysSoAndWaitsUsingNoCat) {
    // No boat brings the cat (no free berth, a failed spawn).
    struct NoBoatRoster final : CatRoster {
        GameCatRoster game;
        void Init() override { game.Init(); }
        void InitCatMeals() override { game.InitCatMeals(); }
        void SpawnTutorialCat() override {}
        void DestroyHairBalls() override { game.DestroyHairBalls(); }
        int CatCount() override { return game.CatCount(); }
        engine::Transform* CatAt(int index) override { return game.CatAt(index); }
        engine::Transform* AnyCat() override { return game.AnyCat(); }
        engine::Transform* SpineBone(engine::Transform* cat) override { return game.SpineBone(cat); }
    };
    CatRosterPort::Install(std::make_shared<NoBoatRoster>());
    LogCapture log;
    ASSERT_NE(Start(), nullptr);
    Seconds(2);
    EXPECT_TRUE(log.Contains("TutorialCat: no cat is on the island yet"));
    EXPECT_FALSE(Pointers()->IsOn());
    EXPECT_EQ(Progress(), 1);
    // A cat comes: the stage goes on with it.
    Cat* cat = SpawnTutorialKindCat();
    ASSERT_NE(cat, nullptr);
    Seconds(2);
    EXPECT_EQ(Tutorial()->TutorialCat(), cat->ai.get());
    EXPECT_TRUE(Pointers()->IsOn());
}

TEST_F(TutorialStagesTest, AnalyticsThatNeverComesUpHoldsTheFirstLaunchAFewSecondsOnly) {
    // The service is made but never starts.
    AnalyticsManager::Instance()->gameObject()->SetActive(false);
    LogCapture log;
    ASSERT_NE(Start(), nullptr);
    Seconds(TutorialManager::AnalyticsWaitSeconds - 1);
    EXPECT_EQ(Progress(), 0);
    Seconds(2);
    EXPECT_EQ(Progress(), 1);
    EXPECT_TRUE(log.Contains("analytics is not ready after"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "StartTutorial: CatVisit, tutorialProgress: 1"), 1);
}

TEST_F(TutorialStagesTest, ASaveConflictKeepsTheCatVisitWaitingUntilThePlayerHasChosen) {
    LogCapture log;
    ASSERT_NE(Start(), nullptr);
    Seconds(2);
    PlayData::set_isSaveRestricted(true);
    // Started again while the conflict waits: the first step holds.
    Tutorial()->StopAllRoutines();
    Tutorial()->StartTutorial(Progress());
    WaitForTheCatsArrival();
    Seconds(2);
    EXPECT_EQ(log.Count(LogLevel::Warning, "TutorialCatVisit"), 1);  // only the first run's
    EXPECT_FALSE(Pointers()->IsOn());
    PlayData::set_isSaveRestricted(false);
    Seconds(1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "TutorialCatVisit"), 2);
    // The stage goes on: once the boat's camera sequence is over, the cat is pointed at.
    WaitForTheCatsArrival();
    EXPECT_TRUE(Pointers()->IsOn());
}

TEST_F(TutorialStagesTest, TheCatVisitPointsAtTheCatHoldsItsWindowForThreeMessagesThenEnds) {
    ASSERT_NE(Start(), nullptr);
    Cat* cat = WaitForTheCatsArrival();
    ASSERT_NE(cat, nullptr);
    EXPECT_TRUE(Pointers()->IsOn());
    EXPECT_TRUE(Progress::CanOpenCatInfoPopup());
    catWindow->Open();
    Step(2);
    EXPECT_FALSE(Pointers()->IsOn());
    EXPECT_TRUE(cat->catTalk->IsTutorialTalking());
    Popup* window = catWindow->CurrentCatInfoPopup();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->preventClose);
    // Before the third message the window cannot be closed.
    PressMessage();
    window->Close();
    Step(2);
    EXPECT_NE(catWindow->CurrentCatInfoPopup(), nullptr);
    PressMessage();
    PressMessage();
    Step(2);
    // Released, with the close button pointed at.
    EXPECT_FALSE(window->preventClose);
    EXPECT_TRUE(Pointers()->IsOn());
    EXPECT_EQ(Progress(), 1);
    ASSERT_TRUE(ui->Tap("CloseButton"));
    Seconds(1);
    EXPECT_EQ(Progress(), 3);
    EXPECT_EQ(CountOf(Events(), "m_tutorial_complete_00_catvisit"), 1);
    // The next stage shows the sign over the fishing spot.
    ASSERT_TRUE(UnlockFacilityUI::Instance()->IsShown());
    EXPECT_EQ(UnlockFacilityUI::Instance()->facility->key(), "fishingSpot");
}

TEST_F(TutorialStagesTest, TheFacilityStageIsPassedByTappingThroughThePointersToBuildTheFishingSpot) {
    ASSERT_NE(Start(), nullptr);
    PassCatVisit();
    ASSERT_EQ(Progress(), 3);
    EXPECT_TRUE(Pointers()->IsOn());
    PassFacilityBuild();
    Facility* spot = FacilityManager::Instance()->FindFacility("fishingSpot");
    ASSERT_NE(spot, nullptr);
    EXPECT_GE(spot->data->level, 1);
    EXPECT_EQ(Progress(), 7);
    EXPECT_EQ(CountOf(Events(), "m_tutorial_complete_01_facilitybuild"), 1);
    EXPECT_FALSE(GameObject::Find("FacilityUnlockPopup(Clone)"));
}

TEST_F(TutorialStagesTest, TheFirstUseAndRewardGrantTwentyWoolBallsOnceAndSendEveryEventOnce) {
    ASSERT_NE(Start(), nullptr);
    Cat* cat = PassCatVisit();
    PassFacilityBuild();
    ASSERT_EQ(Progress(), 7);
    UseTheSpotAndOpenTheBox(cat);
    EXPECT_EQ(behaviour->useCalls, 1);
    EXPECT_GE(behaviour->notUseCalls, 1);
    EXPECT_TRUE(cat->animator->aniFinished);
    Step(2);
    EXPECT_EQ(Progress(), 15);
    CloseRewardWindow();
    auto wool = Wallet::FindInvenItem("woolBall_00");
    ASSERT_TRUE(wool);
    EXPECT_EQ(wool->value, 20);
    const std::vector<std::string> events = Events();
    std::vector<std::string> stage;
    for (const std::string& e : events)
        if (e.rfind("m_tutorial_complete_02_", 0) == 0) stage.push_back(e);
    const std::vector<std::string> expected = {
        "m_tutorial_complete_02_01_start",       "m_tutorial_complete_02_02_waitUnlock",
        "m_tutorial_complete_02_03_clickMsg",    "m_tutorial_complete_02_04_waitcatNotBusy",
        "m_tutorial_complete_02_05_waitFishing", "m_tutorial_complete_02_06_catinfoPopup",
        "m_tutorial_complete_02_07_clickRotMsg", "m_tutorial_complete_02_08_waitRotate",
        "m_tutorial_complete_02_09_endFish",     "m_tutorial_complete_02_10_rewardMsg",
        "m_tutorial_complete_02_11_getReward",   "m_tutorial_complete_02_12_finish"};
    EXPECT_EQ(stage, expected);
    EXPECT_EQ(CountOf(events, "m_tutorial_start"), 1);
}

TEST_F(TutorialStagesTest, AKillRightAfterTheBoxKeepsTheItemsOnceAndTheStageBit) {
    ASSERT_NE(Start(), nullptr);
    Cat* cat = PassCatVisit();
    PassFacilityBuild();
    UseTheSpotAndOpenTheBox(cat);
    // What is on disk the moment the box was opened, before any later save point.
    const auto stored = SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->tutorialProgress & 8, 8);
    int wool = 0;
    for (const auto& item : stored->invenItems)
        if (item && item->key == "woolBall_00") wool = item->value;
    EXPECT_EQ(wool, 20);
}

TEST_F(TutorialStagesTest, WithNoBoxToOpenTheCatMakesTheDropAgainAndTheGateOpensForIt) {
    LogCapture log;
    ASSERT_NE(Start(), nullptr);
    Cat* cat = PassCatVisit();
    PassFacilityBuild();
    Seconds(5.5f);
    SitFishing(cat);
    Step(2);
    catWindow->Open();
    Seconds(1.2f);
    PressMessage();
    PressMessage();
    Seconds(3.2f);
    // The cat left the spot, but no box lies on the island.
    Tutorial()->firstTimeUsedFacility = true;
    Step(2);
    PressMessage();
    PressMessage();
    Step(2);
    ASSERT_TRUE(ui->Tap("CloseButton"));
    Seconds(1);
    EXPECT_TRUE(log.Contains("no gift box lies on the island"));
    EXPECT_EQ(behaviour->useCalls, 2);
    EXPECT_FALSE(PlayData::Data()->canOpenRewardBox);
    // The cat fishes again and this time drops its box: the gate opens and the box is pointed at.
    SitFishing(cat);
    Step(2);
    LeaveAndDrop(cat);
    Step(2);
    EXPECT_TRUE(PlayData::Data()->canOpenRewardBox);
    EXPECT_TRUE(Pointers()->IsOn());
    ASSERT_FALSE(WorldDrop::currentDrops().empty());
    WorldDrop::currentDrops().front()->OnClick();
    Step(2);
    EXPECT_EQ(Progress(), 15);
}

}  // namespace
