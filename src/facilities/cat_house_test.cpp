#include "facilities/cat_house_invite_fx.h"
#include "facilities/cat_house_popup.h"
#include "facilities/cat_house_world_ui.h"

#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/marina_test_support.h"
#include "facilities/saved_facility_test_support.h"
#include "foundation/image_data.h"
#include "foundation/popup_test_support.h"
#include "game/install_game.h"
#include "platform/render/material.h"
#include "platform/render/screen.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/progress.h"
#include "records/cat_data.h"

namespace {

// A facility of the key bound to a saved record of that level, with the facility manager.
class FacilityWindowTest : public PopupSceneTest {
protected:
    void SetUp() override {
        engine::Screen::SetResolution(1080, 1920);
        PopupSceneTest::SetUp();
        InstallGame();
        ASSERT_TRUE(PlayData::Load());
        GiveFacilityPrices();
        engine::GameObject::Create("FacilityManager")->AddComponent<FacilityManager>();
    }
    static Facility* Build(const std::string& key, int level, int specialLevel = 0) {
        return BuildSavedFacility(key, level, specialLevel);
    }
    void Residents(int n) {
        for (int i = 0; i < n; ++i)
            PlayData::Data()->residentCatDatas.push_back(std::make_shared<CatData>("coco"));
    }
};

TEST_F(FacilityWindowTest, TheCatHouseSellsRoomsUpToTheLimitAndExpandsFromIslandTwo) {
    struct Case {
        int island, level, special;
        bool roomLocked, expandShown, expandLocked;
        const char* houseCount;
    };
    // Rooms are the level minus 1, so level 11 reads 10/10 and locks the room row. The limit is
    // 10, 20 or 50 at expansion level 0, 1 or 2. On island index 0 the expansion is shown locked,
    // on index 1 it is open for one purchase, and at expansion level 2 on index 2 its row is gone.
    for (const Case& c :
         {Case{0, 11, 0, true, true, true, "10/10"}, Case{1, 5, 0, false, true, false, "4/10"},
          Case{1, 5, 1, false, true, true, "4/20"}, Case{2, 5, 2, false, false, false, "4/50"}}) {
        PlayData::Data()->currentIslandIndex = c.island;
        // The previous case's record and building both go, at once, or two cat houses would share
        // the key when Init runs.
        PlayData::Data()->facilityDatas.clear();
        for (auto* old : engine::FindObjectsOfType<Facility>()) engine::DestroyImmediate(old->gameObject());
        Facility* house = Build("catHouse", c.level, c.special);
        auto* window = dynamic_cast<CatHouseFacilityPopup*>(OpenFacilityWindow(house));
        ASSERT_NE(window, nullptr);
        ui->Step(2);
        EXPECT_EQ(window->houseCount->text(), c.houseCount);
        EXPECT_EQ(window->UpgradeCatRoomLock->activeSelf(), c.roomLocked) << c.houseCount;
        EXPECT_EQ(window->UpgradeList_expand->activeSelf(), c.expandShown) << c.houseCount;
        if (c.expandShown) {
            EXPECT_EQ(window->expandLock->activeSelf(), c.expandLocked) << c.houseCount;
        }
        // Going from a limit of 10 to one of 20 adds 10 rooms.
        if (c.island == 1 && c.special == 0) {
            EXPECT_EQ(window->expandRoomDelta->text(), "10");
        }
        window->Dismiss();
        ui->Step(2);
    }
}

TEST_F(FacilityWindowTest, TheExpansionIsBoughtOnlyWhenPaidAndTheRoomByTap) {
    PlayData::Data()->currentIslandIndex = 1;
    Facility* house = Build("catHouse", 3);
    auto* window = dynamic_cast<CatHouseFacilityPopup*>(OpenFacilityWindow(house));
    ASSERT_NE(window, nullptr);
    const double price = house->data->SpecialUpgradeCost();
    Wallet::SetGold(price - 1);
    window->UpgradeExpand();
    EXPECT_EQ(house->data->specialLevel, 0);
    Wallet::SetGold(price);
    window->UpgradeExpand();
    EXPECT_EQ(house->data->specialLevel, 1);
    // A room for its price, by a tap on the room row's button.
    Wallet::SetGold(house->data->UpgradeCost());
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    ui->Step(2);
    ASSERT_TRUE(ui->Tap("UpgradeButton_catRoom"));
    ui->Step(2);
    EXPECT_EQ(house->data->level, 4);
}

TEST_F(FacilityWindowTest, TheShipStopsAtTheIslandsMoveOnLevel) {
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    const int goal = GameData::Instance()->islands[0].moveNextIslandLv;
    Facility* ship = Build("ship01", goal - 1);
    auto* window = dynamic_cast<ShipFacilityPopup*>(OpenFacilityWindow(ship));
    ASSERT_NE(window, nullptr);
    Wallet::SetGold(1e12);
    ui->Step(2);
    EXPECT_FALSE(window->lockUpgradeMain->activeSelf());
    window->Upgrade();
    window->Upgrade();
    EXPECT_EQ(ship->data->level, goal);
    EXPECT_TRUE(window->lockUpgradeMain->activeSelf());
    EXPECT_EQ(window->shipFacilitypopupText->text(),
              Locale::Get("ui.shipFacilitypopup.desc", std::to_string(goal)));
    // A ship of the third island opens the ordinary window, not this one.
    EXPECT_EQ(dynamic_cast<ShipFacilityPopup*>(OpenFacilityWindow(Build("ship03", 1))), nullptr);
}

TEST_F(FacilityWindowTest, TheSignCountsResidentsAndBouncesBackToRest) {
    Facility* house = Build("catHouse", 6);
    CatHouseWorldUI* sign = CatHouseWorldUI::Build(house->transform());
    Residents(6);
    sign->Init();
    EXPECT_EQ(sign->catNum->text(), "x6");
    sign->UpdateCatNum(true);
    EXPECT_EQ(sign->catNum->text(), "x5");
    const glm::vec3 rest = sign->originalScale;
    sign->InviteSignEvent();
    // At 0.1 s the first bounce is still in its 0.15 s growing step. A full bounce lasts 0.4 s, so
    // one more second is enough for both to end.
    Seconds(0.1f);
    sign->InviteSignEvent();  // a second bounce during the first
    EXPECT_EQ(sign->catNum->text(), "x6");
    Seconds(1.0f);
    EXPECT_NEAR(glm::distance(sign->parent->localScale(), rest), 0.0f, 1e-4f);
}

TEST_F(FacilityWindowTest, TheInviteEffectsStartHiddenAndTheBannerShowsTheCat) {
    Facility* house = Build("catHouse", 2);
    CatHouseInviteFX* fx = CatHouseInviteFX::Build(house->transform());
    EXPECT_FALSE(fx->defaultFx->activeSelf());
    EXPECT_FALSE(fx->addtionalFx->activeSelf());
    ASSERT_NE(fx->bannerMat, nullptr);
    fx->ShowDefaultFX();
    fx->ShowAddtionalFX("coco");
    EXPECT_TRUE(fx->addtionalFx->activeSelf());
    auto picture = fx->bannerMat->GetTexture("_cat");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->name, ImageData::Get("Cat.coco").name);
    fx->HideFx();
    EXPECT_FALSE(fx->defaultFx->activeSelf());

    // Without its additional effect the house logs and leaves the default one shown.
    fx->ShowDefaultFX();
    engine::DestroyImmediate(fx->addtionalFx.get());
    // The capture starts after the destruction, so that it collects what HideFx logs.
    engine::LogCapture log;
    fx->HideFx();
    EXPECT_TRUE(log.Contains("addtionalFx is null!!!"));
    EXPECT_TRUE(fx->defaultFx->activeSelf());
}

}  // namespace
