// The cat kinds of the three islands: every kind the islands' residents are drawn from has its row,
// its look in the model kit, its skin, its picture, its name and description in every language and
// the lines of its character.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/enums.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "models/models.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "records/cat_data.h"
#include "rules/item_trade.h"
#include "testing/test_support.h"

namespace {

using engine::LogCapture;

class CatContentTest : public engine::testing::ShippedContentTest {
protected:
    CatContentTest() {
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
    }
};

// The residents of the first island, then those the second and the third add.
const std::vector<std::string>& IslandKinds() {
    static const std::vector<std::string> kinds = {"ashort",    "bobTail",  "burmese", "kshort",
                                                   "ashortD",   "tabbycat", "ashortC", "BritishShorthairB",
                                                   "siamese",   "black",    "kshortC", "russianBlue",
                                                   "singapura", "bengalB"};
    return kinds;
}

TEST_F(CatContentTest, EveryIslandKindHasItsRowWithAFavouriteItemAndInviteConditions) {
    for (const std::string& key : IslandKinds()) {
        SCOPED_TRACE(key);
        const CatBaseData* row = CatBaseData::Find(key);
        ASSERT_NE(row, nullptr);
        EXPECT_NE(row->grade, Grade::None);
        const InvenItemInfo* item = GameData::FindItem(row->favoriteCatItem);
        ASSERT_NE(item, nullptr) << row->favoriteCatItem;
        EXPECT_EQ(item->category, InvenItemCategory::CatItem);
        EXPECT_FALSE(row->conditions.empty())
            << "a kind with no condition of its own comes with the first boat";
    }
}

// The trade judges an item by the first kind that favours it: when that kind is kept out of trade
// until it lives here, every other kind asking for the item waits on it. The golden fish's first
// kind was the special Nabi, so the British shorthair and the black cat could never be invited.
TEST_F(CatContentTest, EveryTradedKindsFavouriteItemCanBeBoughtBeforeAnyCatLivesHere) {
    for (const CatBaseData& row : GameData::Instance()->catBaseDatas) {
        if (row.isNotTrade) continue;
        SCOPED_TRACE(row.key + " asks for " + row.favoriteCatItem);
        const CatBaseData* judge = rules::FavoriteCatOf(row.favoriteCatItem);
        ASSERT_NE(judge, nullptr);
        EXPECT_FALSE(judge->isNotTrade) << "the trade sells it only while a " << judge->key << " lives here";
    }
}

TEST_F(CatContentTest, EveryIslandKindHasItsSkinPictureNameDescriptionAndLines) {
    GameData* data = GameData::Instance();
    ImageData* images = ImageData::Instance();
    for (const std::string& key : IslandKinds()) {
        SCOPED_TRACE(key);
        EXPECT_NE(std::find(data->catSkins.begin(), data->catSkins.end(), "Models/Cat/" + key),
                  data->catSkins.end());
        ASSERT_TRUE(images->Contains("Cat." + key));
        EXPECT_TRUE(images->_Get("Cat." + key).texture);
        for (SystemLanguage l : Locale::availableLanguage()) {
            EXPECT_FALSE(Locale::Get(l, "catName." + key).empty()) << Enums::Name(l);
            EXPECT_FALSE(Locale::Get(l, "ui.AdditionalCatInfoPopup." + key).empty()) << Enums::Name(l);
        }
        EXPECT_TRUE(Locale::IsExist("catName." + key));
        EXPECT_TRUE(Locale::IsExist("ui.AdditionalCatInfoPopup." + key));
        // The lines come with the kind's character.
        const std::string character = Enums::Name(CatBaseData::Find(key)->catCharacter);
        for (const char* situation : {"Visit", "Relax", "Enjoying", "LevelUp", "InviteFinish", "Leave"})
            EXPECT_TRUE(Locale::IsExist(std::string("catTalk.") + situation + "." + character + "#0"))
                << situation << " " << character;
    }
}

TEST_F(CatContentTest, EveryIslandKindHasItsOwnLookInTheModelKit) {
    LogCapture logs;
    std::set<std::string> names;
    for (const std::string& key : IslandKinds()) {
        engine::GameObject* cat = models::BuildCat(key);
        EXPECT_EQ(cat->name(), "Cat_" + key);
        names.insert(cat->name());
    }
    EXPECT_EQ(names.size(), IslandKinds().size());
    // A kind without its own look row would be drawn in the first row's colours, with a warning.
    for (const auto& e : logs.Entries()) ADD_FAILURE() << "logged: " << e.message;
}

// Every kind's name is its own: two kinds that read the same in a language could not be told apart in
// the cat list.
TEST_F(CatContentTest, NoTwoKindsShareANameInAnyLanguage) {
    for (SystemLanguage l : Locale::availableLanguage()) {
        std::set<std::string> names;
        for (const auto& row : GameData::Instance()->catBaseDatas)
            EXPECT_TRUE(names.insert(Locale::Get(l, "catName." + row.key)).second)
                << Enums::Name(l) << ": " << row.key;
    }
}

}  // namespace
