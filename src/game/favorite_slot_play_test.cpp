// A favourite slot bought on the real main scene, as a player past the favourite-cat lesson does it:
// a tap on the sunbeds opens their window, a tap on the slot on offer opens the cat selection, and
// the pick is paid for and kept in the save across a restart.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cats/cat_list_item.h"
#include "cats/cat_select_popup.h"
#include "cats/favorite_cat_list.h"
#include "facilities/facility.h"
#include "facilities/facility_collider.h"
#include "facilities/facility_manager.h"
#include "facilities/normal_facility_popup.h"
#include "foundation/popup_manager.h"
#include "game/main_scene_test_support.h"
#include "platform/core/core.h"
#include "player/play_data.h"
#include "player/wallet.h"

namespace {

class FavoriteSlotPlayTest : public MainSceneTest {
protected:
    // A player on the second island whose sunbeds are built, with coco their one favourite.
    static SaveData OnTheSecondIsland() {
        SaveData save = Veteran({"coco", "miso", "butter"});
        save.currentIslandIndex = 2;
        save.canAddFavoriteCat = true;
        auto sunbed = std::make_shared<FacilityData>();
        sunbed->key = "sunbed";
        sunbed->level = 10;
        sunbed->favoriteLevel = 2;  // one favourite slot bought
        sunbed->favoriteCats = {"coco"};
        save.facilityDatas.push_back(sunbed);
        return save;
    }
    static FacilityData* Sunbed() {
        for (const auto& f : PlayData::Data()->facilityDatas)
            if (f && f->key == "sunbed") return f.get();
        return nullptr;
    }
};

TEST_F(FavoriteSlotPlayTest, ASlotBoughtInTheFacilityWindowKeepsItsCatAfterARestart) {
    StoreSave(OnTheSecondIsland());
    ASSERT_TRUE(LoadMainScene(3));
    Facility* sunbeds = FacilityManager::Instance()->FindFacility("sunbed");
    ASSERT_NE(sunbeds, nullptr);
    ASSERT_TRUE(sunbeds->facilityCollider);
    sunbeds->facilityCollider->OnClickWithTimeCheck();
    Seconds(1.0f);
    auto* window = engine::FindObjectOfType<NormalFacilityPopup>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->FavoriteCatList()->activeInHierarchy()) << "the favourites are open past the lesson";
    auto* slots = window->FavoriteCatList()->GetComponentInChildren<FavoriteCatList>();
    ASSERT_NE(slots, nullptr);
    const std::vector<FavoriteCatListItem*> rows = slots->GetList();
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(rows[0]->IsOccupied());
    FavoriteCatListItem* offer = rows[1];
    ASSERT_TRUE(offer->IsSlotAvailable());
    const double cost = offer->Data.cost;
    EXPECT_GT(cost, 0.0) << "a second slot is paid for";
    const double gold = Wallet::Golds().Value();

    offer->OnClickButton();
    Seconds(0.3f);
    CatSelectPopup* select = PopupManager::Instance()->CurrentCatSelectPopup.get();
    ASSERT_NE(select, nullptr);
    CatListItem* butter = select->catList->FindItem([](CatListItem* r) { return r->Data->key == "butter"; });
    ASSERT_NE(butter, nullptr) << "a resident that is not a favourite yet is offered";
    EXPECT_EQ(select->catList->FindItem([](CatListItem* r) { return r->Data->key == "coco"; }), nullptr)
        << "the favourite already there is not offered again";
    butter->OnClickButton();
    ASSERT_TRUE(select->ConfirmButton()->interactable());
    select->ConfirmButton()->onClick.Invoke();
    Seconds(0.5f);

    EXPECT_EQ(Sunbed()->favoriteCats, (std::vector<std::string>{"coco", "butter"}));
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), gold - cost);
    EXPECT_FALSE(CatSelectPopup::IsOpen());

    // The game stops and starts again: the bought slot and its cat are in the save.
    engine().NotifyQuit();
    Step();
    SaveService::ForgetMark();
    ASSERT_TRUE(PlayData::Load());
    ASSERT_NE(Sunbed(), nullptr);
    EXPECT_EQ(Sunbed()->favoriteCats, (std::vector<std::string>{"coco", "butter"}));
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), gold - cost);
}

}  // namespace
