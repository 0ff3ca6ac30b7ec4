// The mini tutorials on the real main scene after the first-run tutorial: how they start, what they
// record, and the steps of the quest window, the marina, the cat invite, the favourite cat and the
// daily quests.
#include "cats/cat_info_popup.h"
#include "cats/cat_list_item.h"
#include "cats/cats_popup.h"
#include "facilities/marina_manager.h"
#include "facilities/marina_popup.h"
#include "facilities/marina_ports.h"
#include "quests/quest_popup.h"
#include "records/quest_status.h"
#include "tutorial/tutorial_names.h"
#include "tutorial/tutorial_test_support.h"
#include "player/progress.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

class TutorialMiniTutorialsTest : public TutorialPlayTest {
protected:
    // A player past the tutorial whose main quest waits in the given phase; the scratcher built at
    // level 10.
    static SaveData PastTheTutorial(QuestPhase phase) {
        SaveData save = Prepared(1535, 10, 2);
        auto scratcher = std::make_shared<FacilityData>();
        scratcher->key = "scratcher";
        scratcher->level = 10;
        save.facilityDatas.push_back(scratcher);
        save.mainQuest = std::make_shared<QuestStatus>("buildFacility");
        save.mainQuest->questPhase = phase;
        return save;
    }
    static std::vector<MiniTutorial> Completed() {
        return PlayData::Data() ? PlayData::Data()->miniTutorialProgress : std::vector<MiniTutorial>{};
    }
    static QuestPopup* QuestWindow() { return QuestPopup::Current(); }
    static MiniTutorial Mark() { return Tutorial()->currentMiniTutorial; }
    // The player taps a HUD button once the HUD shows it.
    void TapHudButton(const std::string& name) {
        auto shown = [this, name] {
            engine::GameObject* button = ui->Find(name);
            return button && ui->IsVisible(button);
        };
        ASSERT_TRUE(StepUntil(shown, 10)) << "the HUD's " << name << " never showed";
        ASSERT_TRUE(ui->Tap(name));
    }
    void OpenQuestWindow() {
        ASSERT_NO_FATAL_FAILURE(TapHudButton("QuestButton"));
        ASSERT_TRUE(StepUntil([] { return QuestWindow() != nullptr; }, 2));
        Seconds(0.5f);
    }
    static void SetMainQuestPhase(QuestPhase phase) { PlayData::Data()->mainQuest->questPhase = phase; }
};

TEST_F(TutorialMiniTutorialsTest, AnUnknownValueIsRefusedAndAKnownOneIsMarkedAtOnceAndNeverStartedTwice) {
    StoreSave(PastTheTutorial(QuestPhase::WaitForReward));
    Start();
    Seconds(1);
    for (int value : {18, -1}) {
        LogCapture log;
        Tutorial()->StartMiniTutorial(static_cast<MiniTutorial>(value));
        EXPECT_EQ(log.Count(LogLevel::Error, "StartMiniTutorial: not supported mini tutorial: " +
                                                 (value == 18 ? std::string("18") : std::string("None"))),
                  1)
            << value;
        EXPECT_FALSE(Tutorial()->IsMiniTutorial()) << value;
    }
    Tutorial()->StartMiniTutorial(MiniTutorial::Quest);
    EXPECT_TRUE(Tutorial()->IsMiniTutorial());
    EXPECT_EQ(Mark(), MiniTutorial::Quest);
    EXPECT_TRUE(Pointers()->IsOn());  // the quest button is circled
    LogCapture log;
    Tutorial()->StartMiniTutorial(MiniTutorial::Quest);
    EXPECT_TRUE(log.Contains("StartMiniTutorial: Quest runs already"));
}

TEST_F(TutorialMiniTutorialsTest, TheQuestTutorialWithItsRewardWaitingGoesStraightToTheClaim) {
    StoreSave(PastTheTutorial(QuestPhase::WaitForReward));
    Start();
    Seconds(1);
    Tutorial()->StartMiniTutorial(MiniTutorial::Quest);
    ASSERT_NO_FATAL_FAILURE(OpenQuestWindow());
    EXPECT_TRUE(Pointers()->IsOn());
    ASSERT_NE(QuestWindow()->mainQuestItem, nullptr);
    ASSERT_TRUE(TapIn(QuestWindow()->mainQuestItem->gameObject(), "getRewardButton"));
    ASSERT_TRUE(StepUntil([] { return Progress::IsMiniTutorialComplete(MiniTutorial::Quest); }, 10));
    EXPECT_EQ(Completed(), std::vector<MiniTutorial>{MiniTutorial::Quest});
    EXPECT_EQ(QuestWindow(), nullptr);
    // The claim opened the next main quest, which the first-run tutorial has met already: it starts
    // no mini tutorial of its own.
    EXPECT_EQ(PlayData::Data()->mainQuest->questId, "levelUpFishingSpot10");
    EXPECT_EQ(Mark(), MiniTutorial::None);
}

TEST_F(TutorialMiniTutorialsTest, MiniTutorialsChainedThroughTheQuestsEachRecordTheirOwnValue) {
    StoreSave(PastTheTutorial(QuestPhase::WaitForReward));
    Start();
    Seconds(1);
    Tutorial()->StartMiniTutorial(MiniTutorial::Quest);
    Tutorial()->StartMiniTutorial(MiniTutorial::FacilityBuild02);  // waits for Quest
    EXPECT_EQ(Mark(), MiniTutorial::FacilityBuild02);
    ASSERT_NO_FATAL_FAILURE(OpenQuestWindow());
    SetMainQuestPhase(QuestPhase::Completed);
    ASSERT_TRUE(StepUntil([] { return Progress::IsMiniTutorialComplete(MiniTutorial::Quest); }, 5));
    // One mark for all: the first to end clears it though the later one still runs.
    EXPECT_EQ(Mark(), MiniTutorial::None);
    EXPECT_TRUE(Tutorial()->IsMiniTutorialRunning(MiniTutorial::FacilityBuild02));
    Tutorial()->StartMiniTutorial(MiniTutorial::FacilityUpgrade02);
    EXPECT_EQ(Mark(), MiniTutorial::FacilityUpgrade02);
    Seconds(0.5f);
    // The next quest's reward waits; both lead to it.
    SetMainQuestPhase(QuestPhase::WaitForReward);
    ASSERT_NO_FATAL_FAILURE(OpenQuestWindow());
    SetMainQuestPhase(QuestPhase::Completed);
    auto bothEnded = [] {
        return !Tutorial()->IsMiniTutorialRunning(MiniTutorial::FacilityBuild02) &&
               !Tutorial()->IsMiniTutorialRunning(MiniTutorial::FacilityUpgrade02);
    };
    ASSERT_TRUE(StepUntil(bothEnded, 10));
    EXPECT_EQ(Completed(), (std::vector<MiniTutorial>{MiniTutorial::Quest, MiniTutorial::FacilityBuild02,
                                                      MiniTutorial::FacilityUpgrade02}));
    EXPECT_EQ(Mark(), MiniTutorial::None);
}

TEST_F(TutorialMiniTutorialsTest, TheDailyQuestTutorialWithoutAGuideButtonReleasesTheQuestWindow) {
    StoreSave(PastTheTutorial(QuestPhase::Started));
    LogCapture log;
    Start();
    Seconds(1);
    Tutorial()->StartMiniTutorial(MiniTutorial::DailyQuest);
    EXPECT_EQ(Mark(), MiniTutorial::DailyQuest);
    ASSERT_NO_FATAL_FAILURE(OpenQuestWindow());
    Seconds(0.5f);
    EXPECT_EQ(log.Count(LogLevel::Error, "no guide button!"), 1);
    ASSERT_NE(QuestWindow(), nullptr);
    EXPECT_FALSE(QuestWindow()->preventClose);
    EXPECT_FALSE(Progress::IsMiniTutorialComplete(MiniTutorial::DailyQuest));
    EXPECT_NE(Mark(), MiniTutorial::DailyQuest);
    ASSERT_TRUE(TapIn(QuestWindow()->gameObject(), "CloseButton"));
    EXPECT_TRUE(StepUntil([] { return QuestWindow() == nullptr; }, 2));
}

TEST_F(TutorialMiniTutorialsTest, TheFavouriteCatTutorialRunsOnceAndLeavesTheFlagAloneWhenDone) {
    SaveData done = PastTheTutorial(QuestPhase::Started);
    done.canAddFavoriteCat = true;
    done.miniTutorialProgress = {MiniTutorial::FavoriteCat};
    StoreSave(done);
    Start();
    Seconds(1);
    Tutorial()->StartMiniTutorial(MiniTutorial::FavoriteCat);
    EXPECT_FALSE(Tutorial()->IsMiniTutorial());
    EXPECT_TRUE(PlayData::Data()->canAddFavoriteCat);
    // Not done: the flag is cleared until the slots are shown, and the fishing spot is pointed at.
    PlayData::Data()->miniTutorialProgress.clear();
    Tutorial()->StartMiniTutorial(MiniTutorial::FavoriteCat);
    EXPECT_TRUE(Tutorial()->IsMiniTutorial());
    EXPECT_FALSE(PlayData::Data()->canAddFavoriteCat);
    Seconds(0.5f);
    EXPECT_TRUE(Pointers()->IsOn());
    TapFacility("fishingSpot");
    ASSERT_NE(FacilityWindow(), nullptr);
    EXPECT_TRUE(FacilityWindow()->preventClose);
    Seconds(2.2f);
    EXPECT_TRUE(PlayData::Data()->canAddFavoriteCat);
}

TEST_F(TutorialMiniTutorialsTest, AMarinaThatRefusesTheVisitReleasesItsWindowAndTheStepsStartOver) {
    // The marina finds no cat to send.
    struct NoVisitor final : NullMarinaRoster {
        Grade ConfirmVisitCatGrade() override { return Grade::Normal; }
    };
    MarinaRosterPort::Install(std::make_shared<NoVisitor>());
    // A main quest still to do (the scratcher is not built).
    SaveData save = PastTheTutorial(QuestPhase::Started);
    std::erase_if(save.facilityDatas, [](const auto& f) { return f->key == "scratcher"; });
    save.mainQuest = std::make_shared<QuestStatus>("buildScratcher");
    save.mainQuest->questPhase = QuestPhase::Started;
    StoreSave(save);
    LogCapture log;
    Start();
    Seconds(1);
    Tutorial()->StartMiniTutorial(MiniTutorial::Quest);
    ASSERT_NO_FATAL_FAILURE(OpenQuestWindow());
    ASSERT_TRUE(TapIn(QuestWindow()->gameObject(), "CloseButton"));
    Seconds(1);
    // The marina pointed at; its window opens locked with the visit button pointed at.
    TapFacility("marina");
    ASSERT_NE(FacilityWindow(), nullptr);
    Seconds(0.5f);
    EXPECT_TRUE(FacilityWindow()->preventClose);
    ASSERT_TRUE(TapIn(FacilityWindow()->gameObject(), "actionButton"));
    Seconds(1.5f);
    EXPECT_TRUE(log.Contains("no visit started; the marina window is released"));
    ASSERT_NE(FacilityWindow(), nullptr);
    EXPECT_FALSE(FacilityWindow()->preventClose);
    ASSERT_TRUE(TapIn(FacilityWindow()->gameObject(), "CloseButton"));
    ASSERT_TRUE(StepUntil([] { return FacilityWindow() == nullptr; }, 2));
    Seconds(0.5f);
    // Back at the marina.
    EXPECT_TRUE(Pointers()->IsOn());
    EXPECT_TRUE(Tutorial()->IsMiniTutorialRunning(MiniTutorial::Quest));
    EXPECT_FALSE(Progress::IsMiniTutorialComplete(MiniTutorial::Quest));
}

TEST_F(TutorialMiniTutorialsTest, TheScratcherWindowClosedBeforeLevelTenBringsThePointersBackToTheScratcher) {
    SaveData save = PastTheTutorial(QuestPhase::Started);
    for (const auto& f : save.facilityDatas)
        if (f->key == "scratcher") f->level = 1;
    save.mainQuest = std::make_shared<QuestStatus>("buildScratcher");
    save.mainQuest->questPhase = QuestPhase::Started;
    StoreSave(save);
    Start();
    Seconds(1);
    Tutorial()->StartMiniTutorial(MiniTutorial::FacilityUpgrade02);
    ASSERT_NO_FATAL_FAILURE(OpenQuestWindow());
    ASSERT_TRUE(TapIn(QuestWindow()->gameObject(), "CloseButton"));
    Seconds(1);
    TapFacility("scratcher");
    ASSERT_NE(FacilityWindow(), nullptr);
    Seconds(0.5f);
    EXPECT_TRUE(Pointers()->IsOn());  // on the window's upgrade button
    ASSERT_TRUE(TapIn(FacilityWindow()->gameObject(), "CloseButton"));
    ASSERT_TRUE(StepUntil([] { return FacilityWindow() == nullptr; }, 2));
    Seconds(0.5f);
    EXPECT_TRUE(Pointers()->IsOn());
    EXPECT_TRUE(Tutorial()->IsMiniTutorialRunning(MiniTutorial::FacilityUpgrade02));
    EXPECT_FALSE(Progress::IsMiniTutorialComplete(MiniTutorial::FacilityUpgrade02));
}

}  // namespace

// The invite tutorial leads to the bobtail's invite button; while the bobtail's conditions are not
// met, closing its window hands the cat list back to the player, who can close it (and the steps
// start over from the HUD's cat button).
TEST_F(TutorialMiniTutorialsTest, TheInviteTutorialNeverShutsThePlayerInTheCatListWhileTheCatCannotCome) {
    StoreSave(PastTheTutorial(QuestPhase::Started));
    Start();
    Seconds(1);
    Tutorial()->StartMiniTutorial(MiniTutorial::InviteCat02);
    ASSERT_NO_FATAL_FAILURE(TapHudButton("CatsButton"));
    auto listOpen = [] { return PopupManager::HasInstance() && CatsPopup::IsOpen(); };
    ASSERT_TRUE(StepUntil(listOpen, 2));
    engine::Ref<CatsPopup> list(PopupManager::Instance()->CurrentCatsPopup.get());
    EXPECT_TRUE(list->preventClose);
    ASSERT_TRUE(TapIn(list->gameObject(), TutorialNames::CatsAllTab));
    Seconds(0.5f);
    CatListItem* bobtail = nullptr;
    for (CatListItem* row : list->AllContainer()->gameObject()->GetComponentsInChildren<CatListItem>())
        if (row->Data && row->Data->key == "bobTail") bobtail = row;
    ASSERT_NE(bobtail, nullptr);
    ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(bobtail->gameObject()));
    ASSERT_TRUE(StepUntil([] { return CatInfoPopup::Current() != nullptr; }, 2));
    CatInfoPopup* window = CatInfoPopup::Current();
    EXPECT_FALSE(window->preventClose);  // no favourite toys: the invite cannot happen
    Seconds(1);
    ASSERT_TRUE(TapIn(window->gameObject(), "CloseButton"));
    ASSERT_TRUE(StepUntil([] { return CatInfoPopup::Current() == nullptr; }, 2));
    Seconds(0.5f);
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->preventClose);
    ASSERT_TRUE(TapIn(list->gameObject(), "CloseButton"));
    EXPECT_TRUE(StepUntil([] { return !CatsPopup::IsOpen(); }, 2));
    // Still not invited: the tutorial runs on and points at the cat button again.
    Seconds(0.5f);
    EXPECT_TRUE(Tutorial()->IsMiniTutorialRunning(MiniTutorial::InviteCat02));
    EXPECT_TRUE(Pointers()->IsOn());
}
