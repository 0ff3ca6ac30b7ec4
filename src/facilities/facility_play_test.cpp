// A fresh save played on the main scene: the start-up builds the marina, the first facility is built,
// its gold comes in, a tap on it asks for its window, it is upgraded, and the levels are there again
// after a restart.
#include <gtest/gtest.h>

#include "facilities/facility_collider.h"
#include "facilities/facility_links.h"
#include "facilities/facility_links_test_support.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_world_test_support.h"
#include "foundation/game_data.h"
#include "world/world_test_support.h"
#include "player/wallet.h"

namespace {

class FacilityPlayTest : public WorldTest {
protected:
    FacilityPlayTest() { UseRealFacilities(); }

    // The facilities answer for themselves instead of the recorders.
    void UseRealFacilities() {
        UseRealFacilityLinks();
        TestFacilityLinks().openFacilityPopup = [this](Facility* f) { opened.push_back(f->key()); };
        TestFacilityLinks().showUnlockFacilityUI = [this](Facility* f) { signs.push_back(f->key()); };
    }

    static FacilityManager* Manager() {
        return FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
    }

    std::vector<std::string> opened, signs;
};

TEST_F(FacilityPlayTest, AFreshSaveBuildsEarnsUpgradesAndKeepsItsLevelsAfterARestart) {
    ASSERT_NE(StartMainScene(), nullptr);
    // The game's installation at the scene's build fills the window opener: the recorder goes back.
    TestFacilityLinks().openFacilityPopup = [this](Facility* f) { opened.push_back(f->key()); };
    FacilityManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    // The island's buildings are bound, and the start-up has built the marina for the first visit.
    size_t rows = 0;
    for (const auto& row : GameData::Instance()->facilityBaseDatas) rows += row.islandKey == "velmora01";
    EXPECT_GE(rows, 5u);
    EXPECT_EQ(manager->facilities.size(), rows);
    ASSERT_NE(manager->Marina(), nullptr);
    EXPECT_EQ(manager->Marina()->data->level, 1);
    Facility* fishing = manager->FindFacility("fishingSpot");
    ASSERT_NE(fishing, nullptr);
    EXPECT_EQ(fishing->data->level, 0);
    EXPECT_TRUE(fishing->unlockSign->activeInHierarchy());

    const double start = Wallet::Golds().Value();
    const double price = fishing->data->FacilityBaseData()->unlockCost;
    ASSERT_TRUE(manager->UnlockFacility("fishingSpot", true, false));
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), start - price);
    EXPECT_TRUE(fishing->facilityObject_main->activeInHierarchy());
    EXPECT_FALSE(signs.empty());
    EXPECT_NE(signs.back(), "fishingSpot");

    // A minute of play: the island's gold comes in.
    const double before = Wallet::Golds().Value();
    Step(60 * 30, 1.0f / 30);
    EXPECT_GT(Wallet::Golds().Value(), before + 30);

    // A tap on the building asks for its window once the tutorial lets it open.
    PlayData::Data()->canOpenFacilityInfoPopup = true;
    fishing->facilityCollider->OnClickWithTimeCheck();
    EXPECT_EQ(opened, std::vector<std::string>{"fishingSpot"});

    ASSERT_TRUE(fishing->Upgrade());
    ASSERT_TRUE(fishing->Upgrade());
    EXPECT_EQ(fishing->data->level, 3);
    SaveService::Commit(SaveReason::localSave);

    RestartEngine();
    UseRealFacilities();
    ASSERT_NE(StartMainScene(), nullptr);
    ASSERT_NE(Manager(), nullptr);
    Facility* again = Manager()->FindFacility("fishingSpot");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->data->level, 3);
    EXPECT_EQ(Manager()->Marina()->data->level, 1);
    EXPECT_TRUE(again->facilityObject_main->activeInHierarchy());
    EXPECT_EQ(PlayData::Data()->facilityDatas.size(), 2u);
}

}  // namespace
