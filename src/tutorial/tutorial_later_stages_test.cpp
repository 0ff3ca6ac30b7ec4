// The later stages on the real main scene with the game's own windows, each from the save the stage
// before it left: the fishing spot to level 10, the cat house and its first room, the invitation, the
// name and the closing words.
#include "cats/cat_talk.h"
#include "cats/name_edit_popup.h"
#include "facilities/cat_house_popup.h"
#include "facilities/facility_unlock_popup.h"
#include "facilities/normal_facility_popup.h"
#include "foundation/locale.h"
#include "platform/core/text_format.h"
#include "platform/storage/player_prefs.h"
#include "tutorial/tutorial_test_support.h"
#include "world/logo_manager.h"
#include "player/progress.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Plays each later stage as a player would, by taps on the real scene, starting from a stored
// save. The arguments of Prepared are the progress, the fishing spot's level and the cat house's
// level; a house at level 2 has its first room. Fixed waits are a little longer than the stage's
// own pauses, so a changed pause in a stage can call for a changed wait here. The shared helpers
// use fatal assertions, which end only the helper: a test that calls one runs on after the
// failure.
class TutorialLaterStagesTest : public TutorialPlayTest {
protected:
    // The cat pointed at, tapped, its window open.
    void OpenTheCatsWindow() {
        Cat* cat = ArrivedCat();
        ASSERT_NE(cat, nullptr) << "the tutorial cat never arrived";
        // The pointers come on only when the stage has reached its step at the cat, so a tap made
        // earlier could come while the window is not yet allowed to open.
        ASSERT_TRUE(StepUntil([] { return Pointers()->IsOn(); }, 10)) << "the cat was never pointed at";
        Seconds(1.5f);  // the camera's move to the cat
        TapCat(cat);
        ASSERT_TRUE(StepUntil([] { return CatWindow() != nullptr; }, 2)) << "the cat's window did not open";
    }
    void CloseWindowByItsButton(engine::GameObject* window) {
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(TapIn(window, "CloseButton"));
        // Gives the window time to close and the stage's wait time to notice it.
        Seconds(1);
    }
    // The facility window's main upgrade button, tapped once.
    void TapMainUpgrade() {
        // Null for the cat house's window, which is of another type, so this helper serves only
        // windows like the fishing spot's.
        auto* window = dynamic_cast<NormalFacilityPopup*>(FacilityWindow());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(TapIn(window->UpgradeListMain.get(), "UpgradeButton"));
        Seconds(0.3f);
    }

    // From the start of the upgrade stage to its window's upgrades (the cat's wish seen first).
    void PlayTheCatsWish() {
        ASSERT_TRUE(PressToastOf("tutorial.facilityupgrade0", 20)) << "no first message";
        OpenTheCatsWindow();
        // Outlasts the 2 seconds the stage keeps the window locked with the condition circled.
        Seconds(2.2f);
        ASSERT_TRUE(PressToastOf("tutorial.facilityupgrade1")) << "no message after the cat's wish";
        // The close button is of use only when the lock is off, so the release is checked before
        // the tap.
        ASSERT_TRUE(StepUntil([] { return CatWindow() && !CatWindow()->preventClose; }, 3));
        CloseWindowByItsButton(CatWindow()->gameObject());
        ASSERT_EQ(CatWindow(), nullptr);
        // Passes the stage's 1 second pause after the window closes, so that the spot is already
        // pointed at and its window allowed when the caller taps it.
        Seconds(1.2f);
    }
};

TEST_F(TutorialLaterStagesTest, TheUpgradeStageTakesTheFishingSpotToTenThroughItsWindowWithEveryEvent) {
    StoreSave(Prepared(15, 1, 0));
    Start();
    PlayTheCatsWish();
    // The spot is pointed at; its window opens and stays open.
    TapFacility("fishingSpot");
    ASSERT_NE(dynamic_cast<NormalFacilityPopup*>(FacilityWindow()), nullptr);
    Seconds(1.8f);
    EXPECT_TRUE(FacilityWindow()->preventClose);
    EXPECT_TRUE(Progress::CanUpgradeFacility());
    EXPECT_TRUE(Pointers()->IsOn());
    TapMainUpgrade();
    EXPECT_EQ(Level("fishingSpot"), 2);
    Seconds(3.5f);
    EXPECT_EQ(ToastsOf(Locale::Get("tutorial.facilityupgrade4", 10)), 1);
    for (int i = 0; i < 12 && Level("fishingSpot") < 10; ++i) TapMainUpgrade();
    EXPECT_EQ(Level("fishingSpot"), 10);
    Seconds(2.2f);
    ASSERT_TRUE(PressToastOf("tutorial.facilityupgrade5")) << "no message at level 10";
    Seconds(4.5f);
    // Released, with its close button pointed at.
    EXPECT_FALSE(FacilityWindow()->preventClose);
    CloseWindowByItsButton(FacilityWindow()->gameObject());
    Seconds(1);
    EXPECT_EQ(Progress(), 31);
    const std::vector<std::string> expected = {
        "m_tutorial_complete_03_01_start",        "m_tutorial_complete_03_02_startMsg",
        "m_tutorial_complete_03_03_clickMsg",     "m_tutorial_complete_03_06_popupOpen",
        "m_tutorial_complete_03_09_clickUpMsg",   "m_tutorial_complete_03_10_openPopup",
        "m_tutorial_complete_03_11_openfaPopup",  "m_tutorial_complete_03_13_clickUpBtn",
        "m_tutorial_complete_03_18_up10",         "m_tutorial_complete_03_19_clickMsg",
        "m_tutorial_complete_03_22_closeFaPopup", "m_tutorial_complete_03_23_finish"};
    EXPECT_EQ(TutorialEventsStartingWith("m_tutorial_complete_03_"), expected);
    // The next stage has begun.
    EXPECT_TRUE(StepUntil([] { return ToastOpen(); }, 5));
}

// The waits for level 2 and level 10 both hold from the start, so no upgrade is tapped in this
// test.
TEST_F(TutorialLaterStagesTest, ASpotAlreadyAtTenSkipsTheKeepUpgradingMessage) {
    StoreSave(Prepared(15, 10, 0));
    Start();
    PlayTheCatsWish();
    TapFacility("fishingSpot");
    ASSERT_NE(FacilityWindow(), nullptr);
    // Runs past the 1 second lock step and the 3 seconds on the gold text, to where the skipped
    // message would have been shown.
    Seconds(5);
    EXPECT_EQ(ToastsOf(Locale::Get("tutorial.facilityupgrade4", 10)), 0);
    ASSERT_TRUE(PressToastOf("tutorial.facilityupgrade5")) << "no message at level 10";
    Seconds(4.5f);
    CloseWindowByItsButton(FacilityWindow()->gameObject());
    EXPECT_EQ(Progress(), 31) << ::testing::PrintToString(
        TutorialEventsStartingWith("m_tutorial_complete_03"));
}

TEST_F(TutorialLaterStagesTest, AnotherFacilitysWindowAtTheUpgradeStepIsNeverLockedAndTheStageGoesOn) {
    // A cat house stands already (the marina never opens during the tutorial).
    StoreSave(Prepared(15, 1, 1));
    // Set up before the start, so that the error logged when the wrong window opens is caught.
    LogCapture log;
    Start();
    PlayTheCatsWish();
    // The player opens the cat house's window instead of the spot's.
    TapFacility("catHouse");
    ASSERT_NE(FacilityWindow(), nullptr);
    // Makes sure that the window is of the other type; otherwise the checks below would prove
    // nothing.
    ASSERT_EQ(dynamic_cast<NormalFacilityPopup*>(FacilityWindow()), nullptr);
    Seconds(1.5f);
    EXPECT_TRUE(log.Contains("the open facility window is not the fishing spot's"));
    EXPECT_FALSE(FacilityWindow()->preventClose);
    CloseWindowByItsButton(FacilityWindow()->gameObject());
    ASSERT_EQ(FacilityWindow(), nullptr);
    // Its own window then takes the spot to 10, and the stage ends as ever.
    TapFacility("fishingSpot");
    // Nine taps are needed here, as the spot is still at level 1; the stage's level waits pass
    // while the taps go on.
    for (int i = 0; i < 12 && Level("fishingSpot") < 10; ++i) TapMainUpgrade();
    EXPECT_EQ(Level("fishingSpot"), 10);
    // After the level is reached the stage still has up to 3 seconds on its gold step and 2 more
    // before the message.
    Seconds(6);
    ASSERT_TRUE(PressToastOf("tutorial.facilityupgrade5")) << "no message at level 10";
    Seconds(4.5f);
    // The stage remembered no window of its own, so this also covers its last step, which closes
    // whichever facility window is open.
    ASSERT_NE(FacilityWindow(), nullptr);
    CloseWindowByItsButton(FacilityWindow()->gameObject());
    EXPECT_EQ(Progress(), 31);
}

TEST_F(TutorialLaterStagesTest, TheCatHouseIsBuiltFromItsSignAndGivenItsFirstRoom) {
    StoreSave(Prepared(31, 10, 0));
    Start();
    ASSERT_TRUE(PressToastOf("tutorial.cathousebuild0", 20)) << "no first message";
    OpenTheCatsWindow();
    EXPECT_FALSE(Progress::CanOpenFacilityInfoPopup());
    Seconds(3.2f);
    ASSERT_TRUE(PressToastOf("tutorial.cathousebuild1"));
    ASSERT_TRUE(PressToastOf("tutorial.cathousebuild2"));
    CloseWindowByItsButton(CatWindow()->gameObject());
    // The sign over the cat house, its unlock window, its build button.
    ASSERT_TRUE(UnlockFacilityUI::Instance()->IsShown());
    EXPECT_EQ(UnlockFacilityUI::Instance()->facility->key(), "catHouse");
    ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(UnlockFacilityUI::Instance()->button->gameObject()));
    ASSERT_TRUE(StepUntil([] { return engine::FindObjectOfType<FacilityUnlockPopup>() != nullptr; }, 2));
    Seconds(0.5f);
    ASSERT_TRUE(ui->Tap("UnlockButton"));
    Seconds(1);
    EXPECT_GE(Level("catHouse"), 1);
    // Written before the last wait.
    EXPECT_EQ(Progress(), 63);
    const auto stored = SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->tutorialProgress, 63);
    // The room stage: the cat house's window and its room button.
    ASSERT_TRUE(PressToastOf("tutorial.cathouseupgrade0", 8)) << "no room message";
    TapFacility("catHouse");
    auto* house = dynamic_cast<CatHouseFacilityPopup*>(FacilityWindow());
    ASSERT_NE(house, nullptr);
    Seconds(0.5f);
    EXPECT_TRUE(house->preventClose);
    ASSERT_TRUE(TapIn(house->UpgradeList_catRoom.get(), "UpgradeButton_catRoom"));
    Seconds(0.5f);
    EXPECT_EQ(Level("catHouse"), 2);
    EXPECT_FALSE(house->preventClose);
    CloseWindowByItsButton(house->gameObject());
    Seconds(1);
    EXPECT_EQ(Progress(), 127);
    const std::vector<std::string> expected = {
        "m_tutorial_complete_04_01_waitMsg",       "m_tutorial_complete_04_02_MsgClicked",
        "m_tutorial_complete_04_03_catClicked",    "m_tutorial_complete_04_04_showCondition",
        "m_tutorial_complete_04_05_stopHighlight", "m_tutorial_complete_04_06_waitMsg",
        "m_tutorial_complete_04_07_waitMsg",       "m_tutorial_complete_04_08_popupClose",
        "m_tutorial_complete_04_09_openUnlock",    "m_tutorial_complete_04_10_clickUnlock",
        "m_tutorial_complete_04_11_finish",        "m_tutorial_complete_04_cathousebuild"};
    EXPECT_EQ(TutorialEventsStartingWith("m_tutorial_complete_04_"), expected);
    EXPECT_EQ(TutorialEventsStartingWith("m_tutorial_complete_05_").size(), 1u);
}

// The house stands at level 1 without a room, so the stage has to show its message and wait.
TEST_F(TutorialLaterStagesTest, AnotherFacilitysWindowDuringTheRoomStageBringsTheMessageBack) {
    StoreSave(Prepared(63, 10, 1));
    Start();
    ASSERT_TRUE(PressToastOf("tutorial.cathouseupgrade0", 20));
    TapFacility("fishingSpot");
    ASSERT_NE(FacilityWindow(), nullptr);
    CloseWindowByItsButton(FacilityWindow()->gameObject());
    ASSERT_TRUE(PressToastOf("tutorial.cathouseupgrade0", 5)) << "the message did not come back";
    // Once at the start and once after the wrong window was closed.
    EXPECT_EQ(ToastsOf(Locale::Get("tutorial.cathouseupgrade0")), 2);
    EXPECT_EQ(Progress(), 63);
}

// Level 2 means that the room is there already, so the stage never enters its loop and no message
// is shown.
TEST_F(TutorialLaterStagesTest, ACatHouseWithARoomAlreadyFinishesTheRoomStageAtOnce) {
    StoreSave(Prepared(63, 10, 2));
    Start();
    ASSERT_TRUE(StepUntil([] { return Progress() == 127; }, 3));
    EXPECT_EQ(ToastsOf(Locale::Get("tutorial.cathouseupgrade0")), 0);
}

TEST_F(TutorialLaterStagesTest, TheInviteTheNameAndTheClosingWordsEndTheTutorialWithEveryGateOpen) {
    StoreSave(Prepared(127, 10, 2));
    Start();
    ASSERT_TRUE(PressToastOf("tutorial.invitecat0", 20)) << "no invite message";
    OpenTheCatsWindow();
    Seconds(0.5f);
    CatInfoPopup* window = CatWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->preventClose);
    ASSERT_TRUE(TapIn(window->gameObject(), "inviteButton"));
    ASSERT_TRUE(StepUntil([] { return Progress() == 255; }, 2));
    // On disk at once, with the new resident.
    const auto stored = SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->tutorialProgress, 255);
    ASSERT_EQ(stored->residentCatDatas.size(), 1u);
    // The name: two messages, then the name window; the name costs nothing.
    const double gold = PlayData::Data()->golds;
    ASSERT_TRUE(PressToastOf("tutorial.nameedit0", 20)) << "no name message";
    ASSERT_TRUE(PressToastOf("tutorial.nameedit1"));
    ASSERT_TRUE(StepUntil([] { return engine::FindObjectOfType<NameEditPopup>() != nullptr; }, 3));
    NameEditPopup* name = engine::FindObjectOfType<NameEditPopup>();
    name->nameInputField->set_text("Mimi");
    ASSERT_TRUE(TapIn(name->gameObject(), "ConfirmButton"));
    Seconds(1);
    EXPECT_EQ(PlayData::Data()->residentCatDatas.front()->Name(), "Mimi");
    EXPECT_GE(PlayData::Data()->golds, gold);
    OpenTheCatsWindow();
    Seconds(2.5f);
    CloseWindowByItsButton(CatWindow()->gameObject());
    EXPECT_EQ(Progress(), 511);
    for (const char* key :
         {"tutorial.complete0", "tutorial.complete1", "tutorial.complete2", "tutorial.complete3"})
        ASSERT_TRUE(PressToastOf(key, 5)) << key;
    Seconds(1);
    EXPECT_EQ(Progress(), 1535);
    EXPECT_TRUE(Progress::IsTutorialCompleteAll());
    for (bool gate : {Progress::CanOpenCatInfoPopup(), Progress::CanOpenFacilityInfoPopup(),
                      Progress::CanUpgradeFacility(), Progress::CanShowInviteCondition()})
        EXPECT_TRUE(gate);
    std::vector<std::string> tutorial = TutorialEventsStartingWith("m_tutorial_");
    ASSERT_FALSE(tutorial.empty());
    EXPECT_EQ(tutorial.back(), "m_tutorial_complete");
    EXPECT_EQ(TutorialEventsStartingWith("m_tutorial_complete_06_invitecat").size(), 1u);
    EXPECT_EQ(TutorialEventsStartingWith("m_tutorial_complete_07_nameedit").size(), 1u);
}

// The cat must stay under the pointer for as long as the player takes, or the finger would show an
// empty place.
TEST_F(TutorialLaterStagesTest, ThePointedAtCatStandsStillUntilItsWindowOpens) {
    StoreSave(Prepared(127, 10, 2));
    Start();
    ASSERT_TRUE(PressToastOf("tutorial.invitecat0", 20)) << "no invite message";
    Cat* cat = ArrivedCat();
    ASSERT_NE(cat, nullptr);
    ASSERT_TRUE(StepUntil([] { return Pointers()->IsOn(); }, 10));
    Seconds(1);
    const glm::vec3 pointed = cat->transform()->position();
    // Long enough for a cat that is not held to have walked off.
    Seconds(15);
    EXPECT_TRUE(cat->ai->IsHeldStill());
    // Allows only for tiny movements in place, not for a step.
    EXPECT_LT(glm::distance(cat->transform()->position(), pointed), 0.05f) << "the cat walked off the pointer";
    TapCat(cat);
    ASSERT_TRUE(StepUntil([] { return CatWindow() != nullptr; }, 2)) << "the cat's window did not open";
    EXPECT_FALSE(cat->ai->IsHeldStill()) << "let go once its window is open";
}

// The house is at level 1, so one invite condition fails while the progress says that the invite
// is due.
TEST_F(TutorialLaterStagesTest, AnUnmetInviteConditionLeavesTheCatsWindowFreeAndShowsTheRow) {
    // The cat house has no room: the invite cannot happen.
    StoreSave(Prepared(127, 10, 1));
    LogCapture log;
    Start();
    ASSERT_TRUE(PressToastOf("tutorial.invitecat0", 20));
    OpenTheCatsWindow();
    Seconds(0.5f);
    // Conditions count from 0, so 1 is the second row.
    EXPECT_TRUE(log.Contains("TutorialInviteCat: the invite condition 1 is not met"));
    EXPECT_FALSE(CatWindow()->preventClose);
    EXPECT_TRUE(Pointers()->IsOn());
    CloseWindowByItsButton(CatWindow()->gameObject());
    EXPECT_EQ(CatWindow(), nullptr);
    // The cat is pointed at again; once a room is bought the invite goes through.
    Seconds(0.5f);
    EXPECT_TRUE(Pointers()->IsOn());
    // Closing the window without an invite must leave the stage unfinished.
    EXPECT_EQ(Progress(), 127);
}

// Checks that the invite is on disk before its camera sequence ends, and that the next launch
// takes up the stage after it.
TEST_F(TutorialLaterStagesTest, AKillAfterTheInviteStartsTheNextLaunchAtTheName) {
    StoreSave(Prepared(127, 10, 2));
    Start();
    ASSERT_TRUE(PressToastOf("tutorial.invitecat0", 20));
    OpenTheCatsWindow();
    Seconds(0.5f);
    ASSERT_TRUE(TapIn(CatWindow()->gameObject(), "inviteButton"));
    ASSERT_TRUE(StepUntil([] { return Progress() == 255; }, 2));
    // Killed here: the next launch reads what is on disk.
    SaveService::ForgetMark();
    // A fresh capture, so that the first run's start of the invite stage is not found by the last
    // check.
    LogCapture log;
    Start();
    // The relaunch's stage starts once the logo has played (2.5 s), as every launch after the first
    // visit does; the ceremony the killed run was in costs the relaunch nothing.
    const auto named = [&log] { return log.Contains("StartTutorial: NameEdit, tutorialProgress: 255"); };
    int frames = 0;
    // Counts single frames to measure the time, and gives up after 480 of them, 8 seconds at 60
    // frames a second.
    while (!named() && frames < 60 * 8) {
        Frame();
        ++frames;
    }
    ASSERT_TRUE(named()) << "the relaunch never started the name stage";
    const float seconds = static_cast<float>(frames) / 60.0f;
    // With the logo shown for 2.5 seconds, a start before 2.4 seconds, or 144 frames, fails.
    EXPECT_GE(seconds, LogoManager::ShowDuration - 0.1f) << "the name stage came before the logo had played";
    // The upper limit catches a launch that waits for something besides the logo and its fade,
    // such as the ceremony of the killed run.
    EXPECT_LE(seconds, LogoManager::ShowDuration + LogoManager::FadeDuration + 0.5f);
    EXPECT_FALSE(log.Contains("StartTutorial: InviteCat"));
}

}  // namespace
