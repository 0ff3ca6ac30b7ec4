// The costume mini tutorials on the real main scene, each started by its quest at launch: the first
// present (the detail window's costume button, the present button, a part, OK, the confirmation's OK)
// and the part worn, and the costume line of the cat's gold bonus.
#include "costumes/cat_costume.h"
#include "costumes/cat_costume_popup.h"
#include "costumes/costume_trade.h"
#include "costumes/costume_trade_popup.h"
#include "records/quest_status.h"
#include "tutorial/tutorial_test_support.h"
#include "player/progress.h"

namespace {

// Plays the costume mini tutorials by tapping the real windows while the tutorial coroutine runs
// beside the test. The save must be stored before Start, because its already started main quest is
// what launches the tutorial. Each test then waits for the tutorial's mark and for a cat in the
// scene, opens that cat's window and follows the pointers. The short pauses between steps give the
// coroutine time to notice a change and set its next hold.
class TutorialCostumeMiniTutorialsTest : public TutorialPlayTest {
protected:
    // The single cat has to be a resident: the tutorials ignore the window of any other cat and
    // would keep waiting.
    static SaveData OnTheQuest(const char* questId) {
        SaveData save = Prepared(1535, 10, 2);
        auto cat = std::make_shared<CatData>("ashort");
        cat->type = CatType::resident;
        cat->grade = 1;
        save.residentCatDatas.push_back(cat);
        save.mainQuest = std::make_shared<QuestStatus>(questId);
        save.mainQuest->questPhase = QuestPhase::Started;
        return save;
    }
    bool QuestStarted(MiniTutorial tutorial) {
        // Tutorial() is tested first because polling can begin before the manager exists.
        return StepUntil([tutorial] { return Tutorial() && Tutorial()->currentMiniTutorial == tutorial; }, 20);
    }
    // Gives null while the manager is missing or has no cats, so it can be polled during loading.
    static Cat* FirstCat() {
        return CatManager::HasInstance() && !CatManager::Instance()->cats.empty()
                   ? CatManager::Instance()->cats.front().get()
                   : nullptr;
    }
    // A missing or invisible object gives false without a tap, so the caller's assertion fails at
    // the step that went wrong.
    bool TapObject(engine::GameObject* go) {
        if (!go || !engine::testing::UIDriver::IsVisible(go)) return false;
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(go));
        Seconds(0.4f);
        return true;
    }
};

TEST_F(TutorialCostumeMiniTutorialsTest, TheFirstPresentIsGivenAndWornUnderThePointers) {
    SaveData save = OnTheQuest("giveCostume");
    save.costumeItems.push_back(std::make_shared<InvenItemData>("[deliverySet]cap", 1, false));
    StoreSave(save);
    Start();
    ASSERT_TRUE(QuestStarted(MiniTutorial::Costume));
    ASSERT_TRUE(StepUntil([] { return FirstCat() != nullptr; }, 20));
    CatInfoPopup::Open(FirstCat());
    Seconds(0.5f);
    ASSERT_NE(CatWindow(), nullptr);
    EXPECT_TRUE(CatWindow()->preventClose) << "the detail window is held";
    EXPECT_TRUE(Pointers()->IsOn());
    ASSERT_TRUE(TapObject(CatWindow()->changePopupButton->gameObject()));
    ASSERT_TRUE(StepUntil([] { return CatCostumePopup::Current() != nullptr; }, 2));
    CatCostumePopup* dressUp = CatCostumePopup::Current();
    Seconds(0.5f);
    EXPECT_TRUE(dressUp->preventClose);
    ASSERT_TRUE(TapObject(dressUp->giveCostumeButton->gameObject()));
    ASSERT_TRUE(StepUntil([] { return CatCostumeTradePopup::Current() != nullptr; }, 2));
    CatCostumeTradePopup* giving = CatCostumeTradePopup::Current();
    Seconds(0.5f);
    EXPECT_FALSE(giving->receiveTab->interactable()) << "only giving while the tutorial runs";
    ASSERT_EQ(giving->shownItems.size(), 1u);
    ASSERT_TRUE(TapObject(giving->shownItems[0]->gameObject()));
    ASSERT_TRUE(TapObject(giving->confirmButton->gameObject()));
    ASSERT_TRUE(StepUntil([] { return GiveCostumePopup::Current() != nullptr; }, 2));
    GiveCostumePopup* confirm = GiveCostumePopup::Current();
    Seconds(0.5f);
    EXPECT_FALSE(confirm->cancelButton->enabled());
    ASSERT_TRUE(TapObject(confirm->confirmButton->gameObject()));
    ASSERT_TRUE(StepUntil([] { return CatCostumeTradePopup::Current() == nullptr; }, 3));
    EXPECT_EQ(FirstCat()->data->costumes, (std::vector<std::string>{"[deliverySet]cap"}));
    // The part row of the dress-up window: a tap wears it.
    ASSERT_FALSE(dressUp->shownItems.empty());
    ASSERT_TRUE(TapObject(dressUp->shownItems[0]->gameObject()));
    ASSERT_TRUE(StepUntil([dressUp] { return dressUp->IsEquipped(); }, 2));
    Seconds(0.5f);
    EXPECT_FALSE(dressUp->preventClose);
    ASSERT_TRUE(TapObject(dressUp->closeButton->gameObject()));
    ASSERT_TRUE(StepUntil([] { return Progress::IsMiniTutorialComplete(MiniTutorial::Costume); }, 3));
    EXPECT_EQ(FirstCat()->gameObject()->GetComponent<CatCostume>()->InstancesOf("[deliverySet]cap").size(), 1u);
}

TEST_F(TutorialCostumeMiniTutorialsTest, TheCostumeBonusTutorialExplainsTheCostumeLine) {
    StoreSave(OnTheQuest("catBonusUpgrade_costume"));
    Start();
    ASSERT_TRUE(QuestStarted(MiniTutorial::CatCostumeBonus));
    ASSERT_TRUE(StepUntil([] { return FirstCat() != nullptr; }, 20));
    CatInfoPopup::Open(FirstCat());
    Seconds(0.5f);
    ASSERT_NE(CatWindow(), nullptr);
    EXPECT_TRUE(CatWindow()->preventClose);
    EXPECT_TRUE(Pointers()->IsOn());
    ASSERT_TRUE(PressToastOf("tutorial.catGoldBonus_costume", 4));
    Seconds(1.5f);
    EXPECT_TRUE(Progress::IsMiniTutorialComplete(MiniTutorial::CatCostumeBonus));
    EXPECT_FALSE(CatWindow()->preventClose);
}

}  // namespace
