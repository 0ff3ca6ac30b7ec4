// Every mini tutorial a quest can open either has its routine or waits, listed, for its feature;
// the tutorial manager's window getters answer the windows open now.
#include <memory>

#include "decorations/deco_item_craft_popup.h"
#include "records/quest_status.h"
#include "tutorial/awaited_mini_tutorials.h"
#include "tutorial/tutorial_test_support.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Both tests begin with StartOnTheLastQuest, so any mini tutorial that runs was started by the
// test and not by a quest.
class AwaitedMiniTutorialsTest : public TutorialPlayTest {
protected:
    // A player past the tutorial on the last main quest, which opens no mini tutorial.
    void StartOnTheLastQuest() {
        SaveData save = Prepared(1535, 10, 2);
        save.mainQuest = std::make_shared<QuestStatus>("lastIsland");
        save.mainQuest->questPhase = QuestPhase::Started;
        // The save is stored before Start so that the game begins from it.
        StoreSave(save);
        Start();
        Seconds(1);
    }
};

TEST_F(AwaitedMiniTutorialsTest, EveryMiniTutorialStartsItsRoutineOrNamesTheFeatureItWaitsFor) {
    StartOnTheLastQuest();
    ASSERT_FALSE(Tutorial()->IsMiniTutorial());
    int awaited = 0;
    // The range is written out as 0 to 17 inclusive: a mini tutorial added with a higher value is
    // not tried until the bound is raised.
    for (int value = 0; value <= 17; ++value) {
        const auto tutorial = static_cast<MiniTutorial>(value);
        SCOPED_TRACE(Enums::Name(tutorial));
        // A new capture for each value keeps the messages of earlier passes out of the checks
        // below.
        LogCapture log;
        Tutorial()->StartMiniTutorial(tutorial);
        EXPECT_EQ(log.Count(LogLevel::Error, "StartMiniTutorial: not supported mini tutorial"), 0);
        // A listed tutorial must stay stopped and log its feature's name; an unlisted one must be
        // running right after the call.
        if (const char* feature = AwaitedFeatureOf(tutorial)) {
            ++awaited;
            EXPECT_FALSE(Tutorial()->IsMiniTutorialRunning(tutorial));
            EXPECT_TRUE(
                log.Contains("StartMiniTutorial: " + Enums::Name(tutorial) + " waits for " + feature));
        } else {
            EXPECT_TRUE(Tutorial()->IsMiniTutorialRunning(tutorial));
        }
    }
    // Catches list entries the loop could not match one to one. If a tutorial were listed twice,
    // the list would have three entries while the loop still counted two.
    EXPECT_EQ(awaited, static_cast<int>(std::size(AwaitedMiniTutorials)));
}

TEST_F(AwaitedMiniTutorialsTest, TheWindowGettersAnswerTheOpenWindowOfTheirKind) {
    StartOnTheLastQuest();
    TutorialManager* t = Tutorial();
    // The getters are asked before any window opens, so the true answers further down can only
    // come from the windows this test provides.
    EXPECT_FALSE(t->IsDecoItemCraftPopupOpen());
    EXPECT_FALSE(t->IsDecoItemCountPopupOpen());
    EXPECT_FALSE(t->IsShopPopupOpen());
    ASSERT_NE(DecoItemCraftPopup::Open(GameData::CherryBlossomSet), nullptr);
    Step(2);
    EXPECT_TRUE(t->IsDecoItemCraftPopupOpen());
    EXPECT_EQ(t->CurrentDecoItemCraftPopup(), PopupManager::Instance()->CurrentDecoItemCraftPopup.get());
    // The windows of the features still coming answer what their owners report.
    struct OpenShop final : TutorialFeatureWindows {
        engine::Ref<Popup> shop;
        Popup* CurrentCatCostumePopup() override { return nullptr; }
        Popup* CurrentCatCostumeTradePopup() override { return nullptr; }
        Popup* CurrentGiveCostumePopup() override { return nullptr; }
        Popup* CurrentShopPopup() override { return shop.get(); }
        Popup* CurrentDecoResourceSearchPopup() override { return nullptr; }
        Popup* CurrentResourceSearchCatSelectPopup() override { return nullptr; }
    };
    auto windows = std::make_shared<OpenShop>();
    // The craft window that is already open plays the shop's part. The getter is expected to
    // return whatever popup the installed object reports, so no real shop window is needed.
    windows->shop = engine::Ref<Popup>(PopupManager::Instance()->CurrentDecoItemCraftPopup.get());
    TutorialFeatureWindowsPort::Install(windows);
    EXPECT_TRUE(t->IsShopPopupOpen());
    EXPECT_EQ(t->CurrentShopPopup(), windows->shop.get());
    // These two stay false although a window is open, which shows that one reported popup does not
    // make the other getters answer.
    EXPECT_FALSE(t->IsCatCostumePopupOpen());
    EXPECT_FALSE(t->IsDecoResearchPopupOpen());
}

}  // namespace
