#include "cats/favorite_cat_list.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cats/cat_list_item.h"
#include "cats/cat_select_popup.h"
#include "cats/cat_test_support.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "platform/core/core.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "player/save_data.h"
#include "records/tutorial_progress.h"
#include "world/world_ports.h"
#include "player/wallet.h"

namespace {

struct MiniTutorialRunning final : TutorialGuide {
    int running = -1;
    bool InGame() override { return true; }
    void Init() override {}
    void Start(int) override {}
    int RunningMiniTutorial() override { return running; }
    void HighlighterStopAll() override {}
    void SetFirstTimeInviteEvent() override {}
};

class FavoriteCatListTest : public CatTestBase {
protected:
    // The save holds the same shared facility object that the fixture keeps. A purchase that finds
    // the record by its key "scratcher" therefore changes what the tests read through `facility`.
    FavoriteCatListTest() {
        engine::Screen::SetResolution(1080, 1920);
        PopupManager::Build();
        SaveData& save = *PlayData::Data();
        facility = std::make_shared<FacilityData>();
        facility->key = "scratcher";
        facility->level = 5;
        save.facilityDatas.push_back(facility);
        // The order matters: the tests compare the window's candidates with these keys in save
        // order.
        for (const char* key : {"ashort", "butter", "coco"}) {
            auto cat = std::make_shared<CatData>(key);
            cat->type = CatType::resident;
            cat->grade = 1;
            save.residentCatDatas.push_back(cat);
        }
        engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        area = engine::GameObject::CreateWith<engine::RectTransform>("FavoriteCatList", canvas->transform());
        // The handler captures this fixture, so the token is kept for the destructor to
        // unsubscribe with.
        upgrades = QuestEvents::Get().onFavoriteCatUpgrade.Subscribe([this] { ++upgradeEvents; });
    }
    ~FavoriteCatListTest() override {
        QuestEvents::Get().onFavoriteCatUpgrade.Unsubscribe(upgrades);
        // Runs after every test, including those that installed no guide, so no guide carries over
        // into the next one.
        TutorialGuidePort::Reset();
    }

    // Passes the same area each time, so a repeated call rebinds the list that is already there.
    FavoriteCatList* Slots() { return FavoriteCatList::ShowIn(area, *facility); }
    static std::vector<std::string> Keys(const std::vector<std::shared_ptr<CatData>>& records) {
        std::vector<std::string> out;
        for (const auto& r : records) out.push_back(r->key);
        return out;
    }
    static CatListItem* Row(CatSelectPopup* popup, const std::string& key) {
        return popup->catList->FindItem([&](CatListItem* r) { return r->Data->key == key; });
    }
    // Taps the slot, picks the cat and confirms, as the player does; answers the selection window.
    CatSelectPopup* TapAndPick(FavoriteCatListItem* slot, const std::string& key) {
        // The tap gets three steps to bring up the window. A null answer means that no selection
        // window is current. The confirm button is left to the caller, who can check the price and
        // the button state first.
        slot->OnClickButton();
        Step(3);
        CatSelectPopup* popup = PopupManager::Instance()->CurrentCatSelectPopup.get();
        if (!popup) return nullptr;
        // A key without a row leaves the window as it is and still returns it, so a missing pick
        // shows up only in the caller's checks.
        if (CatListItem* row = Row(popup, key)) row->OnClickButton();
        return popup;
    }

    std::shared_ptr<FacilityData> facility;
    engine::GameObject* area = nullptr;
    uint64_t upgrades = 0;
    int upgradeEvents = 0;
};

TEST_F(FavoriteCatListTest, TheSlotsAreTheFavouritesThenTheOneOnOffer) {
    facility->favoriteCats = {"coco"};
    facility->favoriteLevel = 2;
    FavoriteCatList* list = Slots();
    ASSERT_NE(list, nullptr);
    const auto rows = list->GetList();
    // One favourite plus one slot on offer makes two rows, with the offer last.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0]->IsOccupied());
    EXPECT_TRUE(rows[0]->catThumbnail->gameObject()->activeSelf());
    EXPECT_FALSE(rows[0]->addCatObject->activeSelf());
    EXPECT_EQ(rows[0]->catThumbnail->sprite().name, ImageData::Get("Cat.coco").name);
    EXPECT_TRUE(rows[1]->IsSlotAvailable());
    EXPECT_FALSE(rows[1]->catThumbnail->gameObject()->activeSelf());
    EXPECT_TRUE(rows[1]->addCatObject->activeSelf());
    EXPECT_GT(rows[1]->Data.cost, 0);
    // Shown again: the same list, rebound.
    EXPECT_EQ(Slots(), list);
    // At the highest favourite level no slot is on offer.
    facility->favoriteLevel = facility->maxFavoriteLevel;
    // Only the row of the favourite "coco" is left.
    EXPECT_EQ(Slots()->GetList().size(), 1u);
}

TEST_F(FavoriteCatListTest, BuyingTheOfferedSlotPaysAndMakesThePickAFavourite) {
    facility->favoriteCats = {"coco"};
    FavoriteCatListItem* offer = Slots()->GetList().back();
    const double cost = offer->Data.cost;
    Wallet::SetGold(cost + 10);
    CatSelectPopup* popup = TapAndPick(offer, "butter");
    ASSERT_NE(popup, nullptr);
    // The residents that are not favourites of this facility yet, in save order.
    EXPECT_EQ(Keys(popup->catDataList), (std::vector<std::string>{"ashort", "butter"}));
    EXPECT_DOUBLE_EQ(popup->price, cost);
    EXPECT_EQ(popup->selected->key, "butter");
    EXPECT_TRUE(Row(popup, "butter")->selected->activeSelf());
    EXPECT_FALSE(Row(popup, "ashort")->selected->activeSelf());
    EXPECT_TRUE(popup->ConfirmButton()->interactable());
    popup->ConfirmButton()->onClick.Invoke();
    Step(30);
    EXPECT_EQ(facility->favoriteCats, (std::vector<std::string>{"coco", "butter"}));
    EXPECT_EQ(facility->favoriteLevel, 2);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 10.0);
    EXPECT_EQ(upgradeEvents, 1);
    EXPECT_FALSE(CatSelectPopup::IsOpen());
    // The slots now: two favourites and the next offer at the next price.
    const auto rows = Slots()->GetList();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[1]->IsOccupied());
    EXPECT_TRUE(rows[2]->IsSlotAvailable());
    EXPECT_GE(rows[2]->Data.cost, cost);
}

TEST_F(FavoriteCatListTest, WithoutTheGoldThePickCannotBeConfirmedAndAFailedPaymentChangesNothing) {
    FavoriteCatListItem* offer = Slots()->GetList().back();
    Wallet::SetGold(0);
    ASSERT_GT(offer->Data.cost, 0);
    CatSelectPopup* popup = TapAndPick(offer, "ashort");
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->ConfirmButton()->interactable());
    popup->Close();
    Step(30);
    // A purchase whose gold cannot be taken buys nothing.
    EXPECT_FALSE(FavoriteCatListItem::Purchase("scratcher", "ashort", offer->Data.cost));
    EXPECT_TRUE(facility->favoriteCats.empty());
    EXPECT_EQ(facility->favoriteLevel, 1);
    EXPECT_EQ(upgradeEvents, 0);
    // A facility without a saved record: nothing either.
    engine::LogCapture log;
    EXPECT_FALSE(FavoriteCatListItem::Purchase("noSuchFacility", "ashort", 0));
    EXPECT_TRUE(log.Contains("noSuchFacility"));
}

TEST_F(FavoriteCatListTest, DuringTheFavouriteTutorialTheSlotIsFree) {
    auto tutorial = std::make_shared<MiniTutorialRunning>();
    tutorial->running = static_cast<int>(MiniTutorial::FavoriteCat);
    TutorialGuidePort::Install(tutorial);
    Wallet::SetGold(0);
    CatSelectPopup* popup = TapAndPick(Slots()->GetList().back(), "coco");
    ASSERT_NE(popup, nullptr);
    EXPECT_DOUBLE_EQ(popup->price, 0.0);
    EXPECT_TRUE(popup->ConfirmButton()->interactable());
    popup->ConfirmButton()->onClick.Invoke();
    Step(30);
    EXPECT_EQ(facility->favoriteCats, (std::vector<std::string>{"coco"}));
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 0.0);
}

TEST_F(FavoriteCatListTest, AnOccupiedSlotIsReplacedInPlaceOnlyOnceFourAreFavourites) {
    facility->favoriteCats = {"coco", "miso", "nabi"};
    facility->favoriteLevel = 4;
    FavoriteCatListItem* first = Slots()->GetList().front();
    first->OnClickButton();
    Step(3);
    EXPECT_FALSE(CatSelectPopup::IsOpen());
    facility->favoriteCats.push_back("dotori");
    facility->favoriteLevel = 5;
    first = Slots()->GetList().front();
    Wallet::SetGold(0);
    CatSelectPopup* popup = TapAndPick(first, "ashort");
    ASSERT_NE(popup, nullptr);
    EXPECT_DOUBLE_EQ(popup->price, 0.0);
    popup->ConfirmButton()->onClick.Invoke();
    Step(30);
    EXPECT_EQ(facility->favoriteCats, (std::vector<std::string>{"ashort", "miso", "nabi", "dotori"}));
    EXPECT_EQ(facility->favoriteLevel, 5);
    EXPECT_EQ(upgradeEvents, 0);
    // A slot whose cat is no longer in the list changes nothing.
    EXPECT_FALSE(FavoriteCatListItem::Replace("scratcher", "coco", "butter"));
    EXPECT_EQ(facility->favoriteCats, (std::vector<std::string>{"ashort", "miso", "nabi", "dotori"}));
}

TEST_F(FavoriteCatListTest, ACatFavouredByOneFacilityIsStillACandidateForAnother) {
    facility->favoriteCats = {"ashort"};
    auto other = std::make_shared<FacilityData>();
    other->key = "sunbed";
    PlayData::Data()->facilityDatas.push_back(other);
    // The second facility has no favourites of its own, so "ashort" must be offered although the
    // first facility already has it.
    FavoriteCatList* list = FavoriteCatList::ShowIn(area, *other);
    list->GetList().back()->OnClickButton();
    Step(3);
    CatSelectPopup* popup = PopupManager::Instance()->CurrentCatSelectPopup.get();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Keys(popup->catDataList), (std::vector<std::string>{"ashort", "butter", "coco"}));
    EXPECT_EQ(popup->messageText->text(), Locale::Get("tutorial.favoriteCat"));
}

}  // namespace
