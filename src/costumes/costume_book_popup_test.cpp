// The costume book: what counts as owned, the tabs' counts of distinct parts, the silhouettes of
// the parts not owned, the offers' marks online and offline, and the filters that stay across tabs.
#include "costumes/costume_book_popup.h"

#include <gtest/gtest.h>

#include "cats/cat_info_popup_test_support.h"
#include "platform/core/datetime.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/save_data.h"
#include "records/cat_data.h"

using namespace engine;

namespace {

class CostumeBookPopupTest : public CatWindowTest {
protected:
    static std::shared_ptr<CatData> Resident(const std::string& kind, std::vector<std::string> given) {
        auto cat = std::make_shared<CatData>(kind);
        cat->type = CatType::resident;
        cat->costumes = std::move(given);
        PlayData::Data()->residentCatDatas.push_back(cat);
        return cat;
    }
    static CostumeBookItem* Tile(CostumeBookPopup* book, const std::string& key) {
        for (const auto& item : book->shownItems)
            if (item && item->data && item->data->name == key) return item.get();
        for (const auto& item : book->shownSetParts)
            if (item && item->data && item->data->name == key) return item.get();
        return nullptr;
    }
    static bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }
};

TEST_F(CostumeBookPopupTest, OwnedIsTheStockPlusEveryGiftToAResident) {
    Wallet::AddCostumeItem("beret", 1, "test");
    Wallet::AddCostumeItem("topHat", 1, "test");
    Wallet::AddCostumeItem("topHat", -1, "test");
    Resident("ashort", {"beret"});
    Resident("butter", {"beret", "foxMask"});
    const auto owned = CostumeBookPopup::OwnedMap(*PlayData::Data());
    EXPECT_EQ(owned.at("beret"), 3);
    EXPECT_EQ(owned.at("foxMask"), 1);
    EXPECT_EQ(owned.count("topHat"), 0u) << "a record at 0 that no cat holds is not owned";
}

TEST_F(CostumeBookPopupTest, TheTabsCountDistinctPartsOwnedAgainstThePartsListed) {
    CostumeData& table = *CostumeData::Instance();
    std::vector<const CostumePartData*> parts;
    for (const char* key : {"beret", "topHat", "bunnyEars", "[angelSet]wings", "silverBangle"}) parts.push_back(table.Find(key));
    const std::map<std::string, int> owned = {{"beret", 3}, {"bunnyEars", 1}, {"silverBangle", 2}};
    EXPECT_EQ(CostumeBookPopup::TabCountText(CostumeBookMode::All, parts, owned), "3/5");
    EXPECT_EQ(CostumeBookPopup::TabCountText(CostumeBookMode::RandomBox, parts, owned), "1/2");
    EXPECT_EQ(CostumeBookPopup::TabCountText(CostumeBookMode::Mileage, parts, owned), "1/1");
    EXPECT_EQ(CostumeBookPopup::TabCountText(CostumeBookMode::Shop, parts, owned), "1/2");
}

TEST_F(CostumeBookPopupTest, OwnedPartsShowTheirCountAndTheOthersAreSilhouettes) {
    Wallet::AddCostumeItem("beret", 1, "test");
    Resident("ashort", {"beret", "beret"});
    CostumeBookPopup* book = CostumeBookPopup::Open();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->shownItems.size(), CostumeData::Instance()->OpenItems().size());
    CostumeBookItem* beret = Tile(book, "beret");
    ASSERT_NE(beret, nullptr);
    EXPECT_TRUE(Shown(beret->countObject));
    EXPECT_EQ(beret->countText->text(), "3");
    EXPECT_FALSE(Shown(beret->notCollected));
    EXPECT_FLOAT_EQ(beret->costumeThumbnail->color().a, 1.0f);
    CostumeBookItem* topHat = Tile(book, "topHat");
    ASSERT_NE(topHat, nullptr);
    EXPECT_TRUE(Shown(topHat->notCollected));
    EXPECT_FALSE(Shown(topHat->countObject));
    EXPECT_FALSE(topHat->costumeGrade->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(topHat->costumeThumbnail->color().a, 0.3f);
    EXPECT_EQ(book->tabCountTexts[0]->text(), "1/" + std::to_string(book->costumeDataList.size()));
}

TEST_F(CostumeBookPopupTest, AnEndedOfferMarksItsShopPartsOnlineAndEveryPartOfferedOffline) {
    CostumeBookPopup* book = CostumeBookPopup::Open();
    book->offers = {EventCostumeInfo{"costume_offer", "2026-01-31T00:00:00", {"silverBangle", "beret"}},
                    EventCostumeInfo{"costume_later", "not a date", {"[angelSet]wings"}}};
    book->utcNow = DateTime::FromParts(2026, 6, 1, 0, 0, 0, 0, DateTimeKind::Utc);
    book->online = true;
    book->ShowCostume(CostumeBookMode::All, 0);
    EXPECT_TRUE(Shown(Tile(book, "silverBangle")->saleFinished)) << "a shop part of an ended offer";
    EXPECT_FALSE(Shown(Tile(book, "beret")->saleFinished)) << "a lucky box part named by the same offer";
    EXPECT_TRUE(Shown(Tile(book, "[angelSet]wings")->saleFinished)) << "an end that does not read has passed";
    EXPECT_FALSE(Shown(Tile(book, "silverBangle")->connectionRequired));
    book->utcNow = DateTime::FromParts(2026, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
    book->ShowCostume(CostumeBookMode::All, 0);
    EXPECT_FALSE(Shown(Tile(book, "silverBangle")->saleFinished)) << "still on sale";
    book->online = false;
    book->ShowCostume(CostumeBookMode::All, 0);
    for (const char* key : {"silverBangle", "beret"}) {
        EXPECT_TRUE(Shown(Tile(book, key)->connectionRequired)) << key;
        EXPECT_FALSE(Shown(Tile(book, key)->saleFinished)) << key;
    }
}

TEST_F(CostumeBookPopupTest, TheCategoryStaysAcrossTabsAndTheSetButtonShowsTheNewTabsSets) {
    CostumeBookPopup* book = CostumeBookPopup::Open();
    book->ShowCostume(CostumeBookMode::All, static_cast<int>(CostumeCategory::Hat));
    for (const auto& item : book->shownItems) EXPECT_EQ(item->data->category, CostumeCategory::Hat);
    book->tabButtons[static_cast<int>(CostumeBookMode::Mileage)]->onClick.Invoke();
    EXPECT_EQ(book->currentCostumeCategoryIndex, static_cast<int>(CostumeCategory::Hat));
    for (const auto& item : book->shownItems) {
        EXPECT_EQ(item->data->category, CostumeCategory::Hat);
        EXPECT_EQ(item->data->getCategory, CostumeBookCategory::Mileage);
    }
    book->ShowCostume(CostumeBookMode::Mileage, static_cast<int>(CostumeCategory::Back));
    EXPECT_EQ(book->shownItems.size(), 1u) << "the butterfly wings";
    book->ShowCostume(CostumeBookMode::Shop, static_cast<int>(CostumeCategory::Hat));
    EXPECT_EQ(book->shownItems.size(), 1u);
    book->ShowCostume(CostumeBookMode::Shop, static_cast<int>(CostumeCategory::Mask));
    EXPECT_TRUE(book->shownItems.empty());
    EXPECT_TRUE(book->thereIsNoCostumeText->gameObject()->activeSelf());
    book->ShowCostumeSet(CostumeBookMode::Shop);
    EXPECT_TRUE(book->costumeSetView->activeSelf());
    const int shopSets = book->shownSetRows;
    book->tabButtons[static_cast<int>(CostumeBookMode::All)]->onClick.Invoke();
    EXPECT_TRUE(book->costumeSetView->activeSelf()) << "still on the sets";
    EXPECT_EQ(book->shownSetRows, static_cast<int>(CostumeSetData::Instance()->costumeSets.size()));
    EXPECT_LT(shopSets, book->shownSetRows);
}

}  // namespace
