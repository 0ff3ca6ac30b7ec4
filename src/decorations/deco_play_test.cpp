// The workshop on the main scene, as a player who has built it plays it: a tap on the atelier
// opens the set window, a set's craft window and a recipe's count window; buying the recipe pays,
// runs the workshop's sequence and reveals the recipe and its copy; the second complete set shows
// "100%" and raises the island's income; making copies pays and counts them; crafting at the limit
// is refused before paying. The picture of the set window is written when the machine has a headless
// display (and to VELMORA_SCREENSHOT_DIR).
#include <gtest/gtest.h>

#include "decorations/deco_item_count_popup.h"
#include "decorations/deco_item_craft_popup.h"
#include "decorations/deco_manager.h"
#include "decorations/deco_set_popup.h"
#include "decorations/deco_window_names.h"
#include "facilities/facility_collider.h"
#include "facilities/facility_manager.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_window_names.h"
#include "game/game_ports.h"
#include "hud/main_ui.h"
#include "platform/anim/animator.h"
#include "platform/render/screen.h"
#include "player/reward_popup.h"
#include "player/reward_window_names.h"
#include "testing/picture_capture.h"
#include "testing/ui_driver.h"
#include "world/world_test_support.h"
#include "player/wallet.h"

using namespace engine;

namespace {

class DecoPlayTest : public WorldTest {
protected:
    DecoPlayTest() {
        // The facilities answer for themselves instead of the recorders.
        IslandFacilitiesPort::Install(std::make_shared<GameIslandFacilities>());
    }
    // A player on the second island with the workshop built, every summer recipe and all cherry
    // blossom recipes but the cushion, and the cloth for the cushion's recipe and two crafts.
    static SaveData WorkshopSave() {
        SaveData save = Veteran(1);
        auto atelier = std::make_shared<FacilityData>();
        atelier->key = "atelier";
        atelier->level = 1;
        save.facilityDatas.push_back(atelier);
        save.canInstallDeco = true;
        for (const char* name :
             {"[summer]surfingPhotoZone", "[summer]iceCream", "[summer]parasol", "[summer]tube",
              "[summer]sunsetSky", "[cherryBlossom]tree", "[cherryBlossom]paperLantern", "[cherryBlossom]sky",
              "[cherryBlossom]petalPath"})
            save.decoRecipes.push_back(name);
        save.invenItems.push_back(std::make_shared<InvenItemData>("cloth", 800));
        return save;
    }
    void StartWithHud() {
        Screen::SetResolution(1080, 1920);
        ASSERT_TRUE(StartMainScene());
        hud = MainUI::Build();
        // The workshop's windows hide and show this HUD's overlay, as in the game.
        HudPort::Install(std::make_shared<MainUIHud>());
        hud->Init();
        hud->ShowUI(true, 0, true);
        ui = std::make_unique<engine::testing::UIDriver>(engine());
        ui->Step(2);
    }
    void Seconds(float s) { ui->Step(static_cast<int>(s * 60.0f + 0.5f)); }
    static int Cloth() { return Wallet::FindInvenItem("cloth")->value; }
    static PopupManager* Popups() { return PopupManager::Instance(); }
    static bool RewardShown() { return Popups()->IsRewardPopupOpen(); }
    void NextReward() {
        ASSERT_TRUE(ui->Tap(reward_window_names::kRewardNext));
        Seconds(0.6f);
    }
    void TapRow(const std::string& name) {
        DecoItemCraftPopup* craft = Popups()->CurrentDecoItemCraftPopup.get();
        ASSERT_NE(craft, nullptr);
        GameObject* row = nullptr;
        for (DecoRecipeItem* r : craft->decoRecipeItemList->GetList())
            if (r->Data.name == name) row = r->gameObject();
        for (DecoCraftItem* r : craft->decoCraftItemList->GetList())
            if (r->Data.name == name) row = r->gameObject();
        ASSERT_NE(row, nullptr) << name;
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(row));
        Seconds(0.4f);
    }

    MainUI* hud = nullptr;
    std::unique_ptr<engine::testing::UIDriver> ui;
    engine::testing::PictureCapture capture;
};

TEST_F(DecoPlayTest, TheWorkshopBuysARecipeCraftsAndTwoCompleteSetsRaiseTheIncome) {
    StoreSave(WorkshopSave());
    StartWithHud();
    FacilityManager* facilities = FacilityManager::Instance();
    ASSERT_NE(facilities, nullptr);
    Facility* atelier = facilities->Atelier();
    ASSERT_TRUE(atelier && atelier->data && atelier->data->level == 1);
    ASSERT_EQ(atelier->eventPoints.size(), 2u);
    // The HUD knows the workshop is built: its edit button shows.
    hud->UpdateDecoButtons();
    EXPECT_TRUE(hud->editDecoButton->activeSelf());
    ASSERT_TRUE(DecoManager::HasInstance());
    EXPECT_EQ(DecoManager::Instance()->GetCompletedSetCount(), 1);
    const double incomeWithOneSet = facilities->GetElapseTimeGoldEarning(100);
    ASSERT_GT(incomeWithOneSet, 0);

    // The atelier opens its set window, once the start-up's logo is gone.
    Seconds(2.5f);
    atelier->facilityCollider->OnClickWithTimeCheck();
    Seconds(0.6f);
    auto* sets = FindObjectOfType<DecoSetPopup>();
    ASSERT_NE(sets, nullptr);
    EXPECT_EQ(sets->completedSetCountText->text(), "1");
    EXPECT_EQ(sets->totalSetBonusText->text(), "50%");
    // The picture of the window over the island, when the machine has a headless display.
    if (capture.Attach(engine())) {
        capture.Save(capture.Render(), "deco_workshop_main_scene.png");
        capture.Detach();
    }
    ui->TapAt(
        engine::testing::UIDriver::ScreenCenterOf(sets->setList->FindSetIcon("cherryBlossom")->gameObject()));
    Seconds(0.6f);
    ASSERT_TRUE(Popups()->CurrentDecoItemCraftPopup);

    // The cushion's recipe: 400 cloth, the workshop at work, then the recipe and its copy.
    TapRow(GameData::TutorialDeco);
    ASSERT_TRUE(DecoItemCountPopup::IsOpen());
    ASSERT_TRUE(Popups()->CurrentDecoItemCountPopup->IsRecipeMode());
    ASSERT_TRUE(ui->Tap(deco_window_names::kCountResourceButton));
    Seconds(0.5f);
    EXPECT_EQ(Cloth(), 400);
    auto* figure = atelier->eventPoints[0]->GetComponent<Animator>();
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->GetCurrentAnimatorStateInfo(0).IsName("make_recipe"));
    EXPECT_FALSE(RewardShown());
    Seconds(9.0f);
    ASSERT_TRUE(RewardShown());
    EXPECT_TRUE(ui->IsVisible(reward_window_names::kRewardRecipe));
    EXPECT_TRUE(figure->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    NextReward();
    ASSERT_TRUE(RewardShown());
    EXPECT_FALSE(ui->IsVisible(reward_window_names::kRewardRecipe));
    NextReward();
    EXPECT_FALSE(RewardShown());
    EXPECT_EQ(PlayData::Data()->decoData.GetTotalCount(GameData::TutorialDeco), 1);

    // Two complete sets: "100%", and the island earns 2 / 1.5 times as much.
    EXPECT_EQ(sets->completedSetCountText->text(), "2");
    EXPECT_EQ(sets->totalSetBonusText->text(), "100%");
    EXPECT_TRUE(sets->setList->FindSetIcon("cherryBlossom")->decoGoldBonus->activeSelf());
    EXPECT_NEAR(facilities->GetElapseTimeGoldEarning(100) / incomeWithOneSet, 2.0 / 1.5, 1e-4);

    // Two more copies for 200 cloth each.
    TapRow(GameData::TutorialDeco);
    DecoItemCountPopup* count = Popups()->CurrentDecoItemCountPopup.get();
    ASSERT_TRUE(count && !count->IsRecipeMode());
    EXPECT_EQ(count->max, 2);
    ASSERT_TRUE(ui->Tap(deco_window_names::kCountPlus1));
    ASSERT_TRUE(ui->Tap(deco_window_names::kCountResourceButton));
    Seconds(0.5f);
    EXPECT_EQ(Cloth(), 0);
    EXPECT_TRUE(figure->GetCurrentAnimatorStateInfo(0).IsName("craft"));
    Seconds(7.0f);
    ASSERT_TRUE(RewardShown());
    NextReward();
    EXPECT_FALSE(RewardShown());
    EXPECT_EQ(PlayData::Data()->decoData.GetTotalCount(GameData::TutorialDeco), 3);
    DecoCraftItem* row = nullptr;
    for (DecoCraftItem* r : Popups()->CurrentDecoItemCraftPopup->decoCraftItemList->GetList())
        if (r->Data.name == GameData::TutorialDeco) row = r;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->ownedText->text(), "x3");

    // At the limit (3) a craft is refused before anything is paid.
    Wallet::AddInvenItem("cloth", 1000, "test");
    TapRow(GameData::TutorialDeco);
    ASSERT_TRUE(ui->Tap(deco_window_names::kCountResourceButton));
    Seconds(0.5f);
    EXPECT_EQ(Cloth(), 1000);
    EXPECT_FALSE(RewardShown());
    EXPECT_EQ(ui->TextOf(popup_window_names::kAlertMessage), Locale::Get("ui.popup.decoLimit"));
    EXPECT_EQ(PlayData::Data()->decoData.GetTotalCount(GameData::TutorialDeco), 3);
}

}  // namespace
