// The review, recipe and edit-mode mini tutorials on the real main scene, each started by its
// quest at launch: the review request recorded once it is on the screen, the cushion's cloth and
// recipe, and a first decoration placed in edit mode (or the handle left before it is).
#include "decorations/deco_item_count_popup.h"
#include "decorations/deco_item_craft_popup.h"
#include "decorations/deco_set_popup.h"
#include "decorations/edit_mode_popup.h"
#include "decorations/floating_edit_popup.h"
#include "platform/app/application.h"
#include "records/deco_data.h"
#include "records/quest_status.h"
#include "tutorial/tutorial_names.h"
#include "tutorial/tutorial_test_support.h"
#include "player/progress.h"
#include "player/wallet.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

class TutorialWorkshopMiniTutorialsTest : public TutorialPlayTest {
protected:
    // A player past the tutorial on the second island with the workshop built, whose main quest (the
    // given one) has just opened.
    static SaveData OnTheQuest(const char* questId) {
        SaveData save = Prepared(1535, 10, 2);
        save.currentIslandIndex = 1;
        for (const char* key : {"ship01", "ship02", TutorialNames::Atelier}) {
            auto f = std::make_shared<FacilityData>();
            f->key = key;
            f->level = 1;
            save.facilityDatas.push_back(f);
        }
        auto cat = std::make_shared<CatData>("ashort");
        cat->type = CatType::resident;
        cat->grade = 1;
        save.residentCatDatas.push_back(cat);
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
    static ConfirmPopup* Request() {
        for (ConfirmPopup* confirm : engine::FindObjectsOfType<ConfirmPopup>())
            if (!confirm->IsClosing()) return confirm;
        return nullptr;
    }
    static int Cloth() { return Wallet::ClothData()->value; }
    // The cloth the player holds once the recipe tutorial has started with `cloth`.
    int ClothAfterTheStart(int cloth) {
        SaveData save = OnTheQuest("make_decoItem_recipe");
        save.invenItems.push_back(std::make_shared<InvenItemData>(GameData::cloth, cloth));
        StoreSave(save);
        Start();
        EXPECT_TRUE(QuestStarted(MiniTutorial::BuyRecipe));
        Seconds(0.3f);
        return Cloth();
    }
    static EditModePopup* EditWindow() { return PopupManager::Instance()->CurrentEditModePopup.get(); }
    static FloatingEditPopup* Handle() { return PopupManager::Instance()->CurrentFloatingEditPopup.get(); }
    // The edit tutorial played up to its placement handle's OK: a lantern in store, the edit button,
    // the cherry blossom set, the lantern, the handle's messages read and its move button used.
    void WalkToTheHandle() {
        SaveData save = OnTheQuest("install_decoItem");
        auto stored = std::make_shared<InventoryDecoData>();
        stored->name = "[cherryBlossom]paperLantern";
        stored->count = 1;
        save.decoData.inventoryDecos.push_back(stored);
        StoreSave(save);
        Start();
        // Running, and marked once the edit button is pointed at.
        ASSERT_TRUE(QuestStarted(MiniTutorial::InstallDecoItem));
        ASSERT_TRUE(ui->Tap("EditDecoButton"));
        ASSERT_TRUE(StepUntil([] { return EditWindow() != nullptr; }, 3));
        Seconds(1.5f);
        engine::Transform* set = EditWindow()->GetCherryBlossomSetIcon();
        ASSERT_NE(set, nullptr);
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(set->gameObject()));
        ASSERT_TRUE(StepUntil(
            [] { return EditWindow()->editModeType == EditModePopup::EditModeType::SelectItemInstall; }, 3));
        Seconds(0.5f);
        engine::Transform* item = EditWindow()->GetFirstNormalDecoItem();
        ASSERT_NE(item, nullptr);
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(item->gameObject()));
        ASSERT_TRUE(StepUntil([] { return Handle() != nullptr; }, 3));
        ASSERT_TRUE(PressToastOf("ui.InstallDeco.moveDeco", 4));
        // A drag on the move button moves the lantern a little.
        ASSERT_NE(Handle(), nullptr);
        const glm::vec2 move =
            engine::testing::UIDriver::ScreenCenterOf(Handle()->moveXZButton->gameObject());
        ui->Drag(move, move + glm::vec2(40, 0), 0.3f);
        ASSERT_TRUE(PressToastOf("ui.InstallDeco.installDecoOK", 4));
    }
};

TEST_F(TutorialWorkshopMiniTutorialsTest,
       TheReviewRequestOpensASecondAfterThePressAndConfirmingOpensTheStore) {
    StoreSave(OnTheQuest("levelUpFacility_springRide190"));
    Start();
    ASSERT_TRUE(QuestStarted(MiniTutorial::RequestReview));
    Press();
    Seconds(0.5f);
    EXPECT_EQ(Request(), nullptr);
    Seconds(0.7f);
    ConfirmPopup* request = Request();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->titleText->text(), Locale::Get("ui.tutorial.reviewTitle"));
    EXPECT_TRUE(Progress::IsMiniTutorialComplete(MiniTutorial::RequestReview));
    EXPECT_EQ(Mark(), MiniTutorial::None);
    ASSERT_TRUE(TapIn(request->gameObject(), request->confirmButton->gameObject()->name()));
    const auto& urls = engine::Application::openedUrls();
    EXPECT_NE(std::find(urls.begin(), urls.end(), GameData::ReviewURL()), urls.end());
}

TEST_F(TutorialWorkshopMiniTutorialsTest, AReviewRequestThatCannotOpenIsNotRecordedAndIsAskedAgain) {
    StoreSave(OnTheQuest("levelUpFacility_springRide190"));
    Start();
    ASSERT_TRUE(QuestStarted(MiniTutorial::RequestReview));
    const std::string shipped = PopupManager::Instance()->confirmPopupPrefab;
    PopupManager::Instance()->confirmPopupPrefab = "Popup/NoSuchWindow";
    LogCapture log;
    Press();
    Seconds(1.3f);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "MiniTutorialRequestReview: the review request did not open; it is not recorded"),
              1);
    EXPECT_FALSE(Progress::IsMiniTutorialComplete(MiniTutorial::RequestReview));
    EXPECT_EQ(Mark(), MiniTutorial::None);
    // The quest's next start asks again, and this time the request shows.
    PopupManager::Instance()->confirmPopupPrefab = shipped;
    Tutorial()->StartMiniTutorial(MiniTutorial::RequestReview);
    EXPECT_EQ(Mark(), MiniTutorial::RequestReview);
    Seconds(0.2f);
    Press();
    Seconds(1.3f);
    EXPECT_NE(Request(), nullptr);
    EXPECT_TRUE(Progress::IsMiniTutorialComplete(MiniTutorial::RequestReview));
}

TEST_F(TutorialWorkshopMiniTutorialsTest, TheRecipeTutorialRaisesTheClothToTheCushionsPrice) {
    // The expected value is the price itself, not 150 plus the price: the tutorial tops the cloth
    // up to the amount needed and doesn't add a fixed gift.
    EXPECT_EQ(ClothAfterTheStart(150), TutorialNames::TutorialRecipeCloth);
}

TEST_F(TutorialWorkshopMiniTutorialsTest, TheRecipeTutorialLeavesMoreClothAlone) {
    // The top-up works in one direction: a player who holds more than the price keeps all 500.
    EXPECT_EQ(ClothAfterTheStart(500), 500);
}

TEST_F(TutorialWorkshopMiniTutorialsTest, TheRecipeTutorialWithTheRecipeOwnedCompletesAtOnce) {
    SaveData save = OnTheQuest("make_decoItem_recipe");
    save.decoRecipes = {TutorialNames::TutorialRecipe};
    StoreSave(save);
    LogCapture log;
    Start();
    ASSERT_TRUE(StepUntil([] { return Progress::IsMiniTutorialComplete(MiniTutorial::BuyRecipe); }, 20));
    EXPECT_EQ(log.Count(LogLevel::Warning, "!!!already have items. skip tutorial"), 1);
    EXPECT_EQ(Mark(), MiniTutorial::None);
}

TEST_F(TutorialWorkshopMiniTutorialsTest, TheRecipeTutorialLeadsFromTheWorkshopToTheBoughtCushionRecipe) {
    StoreSave(OnTheQuest("make_decoItem_recipe"));
    Start();
    ASSERT_TRUE(QuestStarted(MiniTutorial::BuyRecipe));
    Seconds(0.5f);
    EXPECT_TRUE(Pointers()->IsOn());
    TapFacility(TutorialNames::Atelier);
    auto* sets = dynamic_cast<DecoSetPopup*>(FacilityWindow());
    ASSERT_NE(sets, nullptr);
    Seconds(0.5f);
    EXPECT_TRUE(sets->preventClose);
    EXPECT_TRUE(sets->IsTutorialMode());
    DecoSetListItem* card = sets->SetList()->FindSetIcon(GameData::CherryBlossomSet);
    ASSERT_NE(card, nullptr);
    ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(card->ClickButton()->gameObject()));
    ASSERT_TRUE(StepUntil([] { return Tutorial()->IsDecoItemCraftPopupOpen(); }, 3));
    Seconds(1);
    DecoItemCraftPopup* craft = Tutorial()->CurrentDecoItemCraftPopup();
    EXPECT_TRUE(craft->preventClose);
    DecoRecipeItem* row = craft->RecipeItemList()->FindItem(
        [](DecoRecipeItem* r) { return r->Data.name == TutorialNames::TutorialRecipe; });
    ASSERT_NE(row, nullptr);
    ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(row->gameObject()));
    ASSERT_TRUE(StepUntil([] { return Tutorial()->IsDecoItemCountPopupOpen(); }, 3));
    Seconds(0.5f);
    EXPECT_TRUE(Tutorial()->CurrentDecoItemCountPopup()->preventClose);
    ASSERT_TRUE(TapIn(Tutorial()->CurrentDecoItemCountPopup()->gameObject(),
                      TutorialNames::CountWindowConfirmButton));
    ASSERT_TRUE(StepUntil([] { return Progress::IsMiniTutorialComplete(MiniTutorial::BuyRecipe); }, 15));
    const auto& recipes = PlayData::Data()->decoRecipes;
    EXPECT_NE(std::find(recipes.begin(), recipes.end(), TutorialNames::TutorialRecipe), recipes.end());
    EXPECT_EQ(Mark(), MiniTutorial::None);
    EXPECT_FALSE(sets->IsTutorialMode());
}

TEST_F(TutorialWorkshopMiniTutorialsTest,
       APlacedDecorationOfItsOwnCompletesTheEditTutorialAndCountsTheQuest) {
    SaveData save = OnTheQuest("install_decoItem");
    auto placed = std::make_shared<InstalledDecoData>();
    placed->name = "[cherryBlossom]tree";
    placed->islandIndex = 0;
    save.decoData.installedDecos.push_back(placed);
    StoreSave(save);
    Start();
    ASSERT_TRUE(
        StepUntil([] { return Progress::IsMiniTutorialComplete(MiniTutorial::InstallDecoItem); }, 20));
    EXPECT_TRUE(PlayData::Data()->canInstallDeco);
    EXPECT_EQ(Mark(), MiniTutorial::None);
    EXPECT_EQ(PlayData::Data()->mainQuest->questPhase, QuestPhase::WaitForReward);
}

TEST_F(TutorialWorkshopMiniTutorialsTest,
       LeavingThePlacementHandleBeforePlacingEndsTheEditTutorialUnrecorded) {
    ASSERT_NO_FATAL_FAILURE(WalkToTheHandle());
    // The player backs out of the handle instead of placing the decoration.
    Handle()->Close();
    Seconds(1);
    EXPECT_FALSE(Progress::IsMiniTutorialComplete(MiniTutorial::InstallDecoItem));
    EXPECT_EQ(Mark(), MiniTutorial::None);
    EXPECT_FALSE(Tutorial()->IsMiniTutorialRunning(MiniTutorial::InstallDecoItem));
    ASSERT_NE(EditWindow(), nullptr);
    EXPECT_FALSE(EditWindow()->tutorialMode);
    // The quest's next start runs it again.
    Tutorial()->StartMiniTutorial(MiniTutorial::InstallDecoItem);
    EXPECT_TRUE(Tutorial()->IsMiniTutorialRunning(MiniTutorial::InstallDecoItem));
}

TEST_F(TutorialWorkshopMiniTutorialsTest,
       TheLanternPlacedWithTheHandlesOkCompletesTheEditTutorialAndItsQuest) {
    ASSERT_NO_FATAL_FAILURE(WalkToTheHandle());
    ASSERT_NE(Handle(), nullptr);
    ASSERT_TRUE(Handle()->IsOkEnabled());
    ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(Handle()->okButton->gameObject()));
    ASSERT_TRUE(StepUntil([] { return Progress::IsMiniTutorialComplete(MiniTutorial::InstallDecoItem); }, 3));
    const auto& placed = PlayData::Data()->decoData.installedDecos;
    EXPECT_TRUE(std::any_of(placed.begin(), placed.end(),
                            [](const auto& d) { return d && d->name == "[cherryBlossom]paperLantern"; }));
    EXPECT_EQ(Mark(), MiniTutorial::None);
    EXPECT_EQ(PlayData::Data()->mainQuest->questPhase, QuestPhase::WaitForReward);
}

}  // namespace
