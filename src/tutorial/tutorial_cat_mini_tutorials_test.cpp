// The screenshot and cat bonus mini tutorials on the real main scene, each started by its quest at
// launch: the share tutorial without a resident, its lead into the screenshot mode, the island
// window's gold line and the quest step of a resident burmese, the cat window's level bonus.
#include "cats/cat_info_popup.h"
#include "facilities/island_info_popup.h"
#include "records/quest_status.h"
#include "tutorial/tutorial_test_support.h"
#include "player/progress.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

class TutorialCatMiniTutorialsTest : public TutorialPlayTest {
protected:
    // A player past the tutorial whose main quest (the given one) has just opened, with the given
    // kinds as residents.
    static SaveData OnTheQuest(const char* questId, std::vector<std::string> residents) {
        SaveData save = Prepared(1535, 10, 2);
        for (const std::string& key : residents) {
            auto cat = std::make_shared<CatData>(key);
            cat->type = CatType::resident;
            cat->grade = 1;
            save.residentCatDatas.push_back(cat);
        }
        save.mainQuest = std::make_shared<QuestStatus>(questId);
        save.mainQuest->questPhase = QuestPhase::Started;
        return save;
    }
    static MiniTutorial Mark() { return Tutorial()->currentMiniTutorial; }
    // The quest's open action has started the mini tutorial (the quests start once the scene is up).
    bool QuestStarted(MiniTutorial tutorial) {
        return StepUntil([tutorial] { return Tutorial() && Tutorial()->currentMiniTutorial == tutorial; },
                         20);
    }
    static Cat* FirstCat() {
        return CatManager::HasInstance() && !CatManager::Instance()->cats.empty()
                   ? CatManager::Instance()->cats.front().get()
                   : nullptr;
    }
    // The first cat's window, opened as a tap on the cat opens it.
    CatInfoPopup* OpenFirstCatsWindow() {
        if (!StepUntil([] { return FirstCat() != nullptr; }, 20)) return nullptr;
        CatInfoPopup* window = CatInfoPopup::Open(FirstCat());
        Seconds(0.5f);
        return window;
    }
    // The invite bonus tutorial played: the island window opened from the HUD, its gold line shown
    // and explained, the window closed, the last message read.
    void PlayTheInviteBonus(std::vector<std::string> residents) {
        StoreSave(OnTheQuest("catBonusUpgrade_cat", std::move(residents)));
        Start();
        ASSERT_TRUE(QuestStarted(MiniTutorial::CatInviteBonus));
        progressBefore = PlayData::Data()->mainQuest->questProgress;
        ASSERT_TRUE(StepUntil([this] { return ui->IsVisible("IslandButton"); }, 10));
        Seconds(0.2f);
        EXPECT_TRUE(Pointers()->IsOn());  // on the island button
        ASSERT_TRUE(ui->Tap("IslandButton"));
        ASSERT_TRUE(StepUntil([] { return IslandInfoPopup::Current() != nullptr; }, 2));
        Seconds(0.2f);
        EXPECT_TRUE(IslandInfoPopup::Current()->preventClose);
        ASSERT_TRUE(PressToastOf("tutorial.catGoldBonus_cat1", 4));
        Seconds(1.2f);
        ASSERT_NE(IslandInfoPopup::Current(), nullptr);
        EXPECT_FALSE(IslandInfoPopup::Current()->preventClose);
        ASSERT_TRUE(TapIn(IslandInfoPopup::Current()->gameObject(), "CloseButton"));
        ASSERT_TRUE(StepUntil([] { return IslandInfoPopup::Current() == nullptr; }, 2));
        ASSERT_TRUE(PressToastOf("tutorial.catGoldBonus_cat2", 4));
        EXPECT_TRUE(Progress::IsMiniTutorialComplete(MiniTutorial::CatInviteBonus));
        EXPECT_EQ(Mark(), MiniTutorial::None);
    }
    int progressBefore = 0;
};

TEST_F(TutorialCatMiniTutorialsTest, TheShareTutorialWithoutAResidentEndsNotCompleted) {
    StoreSave(OnTheQuest("shareScreenshot#main", {}));
    LogCapture log;
    Start();
    const std::string ended =
        "MiniTutorialShareScreenshot: the island has no resident cat; the tutorial ends";
    ASSERT_TRUE(StepUntil([&log, &ended] { return log.Count(LogLevel::Error, ended) > 0; }, 20));
    Seconds(0.5f);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "MiniTutorialShareScreenshot: the island has no resident cat; the tutorial ends"),
              1);
    EXPECT_FALSE(Progress::IsMiniTutorialComplete(MiniTutorial::ShareScreenshot));
    EXPECT_EQ(Mark(), MiniTutorial::None);
    EXPECT_FALSE(Tutorial()->IsMiniTutorialRunning(MiniTutorial::ShareScreenshot));
    EXPECT_FALSE(Pointers()->IsOn());
}

TEST_F(TutorialCatMiniTutorialsTest, TheShareTutorialLocksTheCatWindowAndLeadsIntoTheScreenshotMode) {
    StoreSave(OnTheQuest("shareScreenshot#main", {"ashort"}));
    Start();
    ASSERT_TRUE(QuestStarted(MiniTutorial::ShareScreenshot));
    Seconds(0.5f);
    EXPECT_TRUE(Pointers()->IsOn());  // on the cat
    CatInfoPopup* window = OpenFirstCatsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->preventClose);
    EXPECT_TRUE(Pointers()->IsOn());  // on the window's screenshot button
    // Screenshots are open during this mini tutorial only.
    EXPECT_TRUE(GameManager::IsScreenshotAvailable());
    ASSERT_TRUE(TapIn(window->gameObject(), "screenshotButton"));
    ASSERT_TRUE(StepUntil([] { return TutorialScreenshotPort::Get().IsActive(); }, 3));
    Seconds(0.2f);
    // The shutter is pointed at and the way back is closed until a picture is shared.
    engine::Transform* back = TutorialScreenshotPort::Get().BackButton();
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->GetComponent<engine::Button>()->interactable());
    EXPECT_TRUE(Pointers()->IsOn());
    EXPECT_FALSE(Progress::IsMiniTutorialComplete(MiniTutorial::ShareScreenshot));
}

TEST_F(TutorialCatMiniTutorialsTest, TheInviteBonusTutorialCountsAResidentBurmeseTowardsItsQuest) {
    ASSERT_NO_FATAL_FAILURE(PlayTheInviteBonus({"ashort", "burmese"}));
    EXPECT_EQ(PlayData::Data()->mainQuest->questProgress, progressBefore + 1);
}

TEST_F(TutorialCatMiniTutorialsTest, TheInviteBonusTutorialWithoutABurmeseLeavesTheQuestAlone) {
    ASSERT_NO_FATAL_FAILURE(PlayTheInviteBonus({"ashort"}));
    EXPECT_EQ(PlayData::Data()->mainQuest->questProgress, progressBefore);
}

TEST_F(TutorialCatMiniTutorialsTest, TheLevelBonusTutorialIsCompletedWhileTheLevelUpButtonIsStillCircled) {
    StoreSave(OnTheQuest("levelUpCat5", {"ashort"}));
    Start();
    ASSERT_TRUE(QuestStarted(MiniTutorial::CatLevelBonus));
    CatInfoPopup* window = OpenFirstCatsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->preventClose);
    EXPECT_TRUE(Pointers()->IsOn());  // on the level bonus line
    ASSERT_TRUE(PressToastOf("tutorial.catGoldBonus_level", 4));
    EXPECT_TRUE(Progress::IsMiniTutorialComplete(MiniTutorial::CatLevelBonus));
    EXPECT_EQ(Mark(), MiniTutorial::None);
    ASSERT_NE(CatWindow(), nullptr);
    EXPECT_FALSE(CatWindow()->preventClose);
    EXPECT_TRUE(Pointers()->IsOn());  // on the level-up button
    ASSERT_TRUE(TapIn(CatWindow()->gameObject(), "CloseButton"));
    ASSERT_TRUE(StepUntil([] { return CatWindow() == nullptr; }, 2));
    Seconds(0.2f);
    EXPECT_FALSE(Pointers()->IsOn());
    // Completed: a second start does nothing.
    Tutorial()->StartMiniTutorial(MiniTutorial::CatLevelBonus);
    EXPECT_EQ(Mark(), MiniTutorial::None);
}

}  // namespace
