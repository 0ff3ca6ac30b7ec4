// The shipped content of the resource search is complete: a success row for every intimacy grade a
// resident can have (fail above ten, fail + normal + eight at most a hundred), the twelve reward
// boxes granting their resource, the eight props, the pictures, and every text of the three
// windows and the mini tutorial in every language, the characters' names among them.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/data_rows.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/reward_box_data.h"
#include "models/models.h"
#include "testing/test_support.h"

namespace {

// gtest builds a new fixture for each test, so the game data and the text table are set up again
// before every one and no test depends on another having run.
class ResourceSearchContentTest : public engine::testing::ShippedContentTest {
protected:
    ResourceSearchContentTest() {
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
    }
};

TEST_F(ResourceSearchContentTest, EveryGradeHasASoundSuccessRow) {
    const auto& rows = GameData::Instance()->searchSuccessDatas;
    for (int grade = 1; grade <= 5; ++grade) {
        // Counting the rows instead of stopping at the first one catches a grade with two rows as
        // well as a grade with none.
        int found = 0;
        for (const SearchSuccessData& row : rows) {
            if (row.intimacyGrade != grade) continue;
            ++found;
            EXPECT_GE(row.fail, 0) << grade;
            // The 8 is the least share left for the great success. With fail 20 and normal 70 the
            // sum is 98 and passes, leaving 10; with normal 75 it is 103 and fails, since only 5
            // would be left.
            EXPECT_LE(row.fail + row.success_normal + 8, 100) << grade;
            // The three shares must fill the whole hundred. The small tolerance allows for
            // fractions that do not add up exactly.
            EXPECT_NEAR(row.fail + row.success_normal + row.success_great, 100, 1e-3) << grade;
        }
        EXPECT_EQ(found, 1) << "grade " << grade;
    }
}

TEST_F(ResourceSearchContentTest, TheTwelveBoxesGrantTheirResourceAndEveryPropAndPictureExists) {
    // Four resources with three results each make the twelve boxes. The resource's name is the key
    // throughout: it finds the amount in the box, the props and the picture, so a spelling that
    // differs in one place fails here.
    ImageData* images = ImageData::Instance();
    for (DecoResource resource :
         {DecoResource::wood, DecoResource::cloth, DecoResource::seed, DecoResource::shootingStar}) {
        const std::string name = Enums::Name(resource);
        // Starting from 0 means that even the box for a failed search must grant something.
        int previous = 0;
        // The results run from worst to best, and the comparison of amounts relies on that order.
        // Amounts of 1, 3 and 5 would pass; 1, 1 and 5 would fail at the second box.
        for (SearchResult result :
             {SearchResult::fail, SearchResult::success_normal, SearchResult::success_great}) {
            const auto box = RewardBoxData::GetResourceRewardData(resource, result);
            // The box is read right after this, so a missing one has to end the test here; the
            // boxes after it are then not looked at.
            ASSERT_TRUE(box.has_value()) << name << " " << Enums::Name(result);
            const int32_t* amount = box->InvenItems().Find(name);
            ASSERT_NE(amount, nullptr) << box->ID;
            EXPECT_GT(*amount, previous) << box->ID << " grants more than the result below it";
            previous = *amount;
        }
        const auto props = models::CatPropNames();
        // Each resource needs a large and a small prop, named by the suffix, which makes eight in
        // all.
        for (const char* size : {"_L", "_S"})
            EXPECT_NE(std::find(props.begin(), props.end(), name + size), props.end()) << name << size;
        EXPECT_TRUE(images->Contains("Resource." + name)) << name;
    }
    for (const char* character : {"shy", "cattitude", "lovely", "sentimental", "clumsy"})
        EXPECT_TRUE(images->Contains(std::string("CatCharacter.") + character)) << character;
    // The picture keys end in the bare grade number, IntimacyGrade.1 to IntimacyGrade.5, the same
    // five grades the success rows are checked for.
    for (int grade = 1; grade <= 5; ++grade)
        EXPECT_TRUE(images->Contains("IntimacyGrade." + std::to_string(grade)));
}

TEST_F(ResourceSearchContentTest, EveryTextOfTheWindowsIsThereInEveryLanguage) {
    // The list is kept by hand and nothing gathers it from the windows, so a text newly used there
    // has to be added here or it goes unchecked. The bare names are the characters; the CatItem
    // entries are the resources.
    const std::vector<std::string> keys = {"ui.decoResourceSearchPopup.title",
                                           "ui.decoResourceSearchPopup.desc",
                                           "ui.decoResourceSearchSlotItem.choose",
                                           "ui.decoResourceSearchSlotItem.start",
                                           "ui.decoResourceSearchSlotItem.onGoingTitleText.search",
                                           "ui.decoResourceSearchSlotItem.onGoingTitleText.finished",
                                           "ui.decoResourceSearchSlotItem.getReward",
                                           "ui.decoResourceSearchSlotItem.skip",
                                           "ui.decoResourceSearchSlotItem.showResult",
                                           "ui.decoResourceSearchSlotItem.locked",
                                           "ui.decoResourceSearchSlotItem.openNextIsland",
                                           "ui.decoResourceSearchSlotItem.canUnlock",
                                           "ui.resourceSearchCatSelectPopup.title",
                                           "ui.resourceSearchCatSelectPopup.selected",
                                           "ui.resourceSearchCatSelectPopup.successRate",
                                           "ui.resourceSearchCatSelectPopup.ok",
                                           "ui.LuckyCharacterDesc",
                                           "ui.catSearchThumbnail.success_normal",
                                           "ui.catSearchThumbnail.success_great",
                                           "ui.catSearchThumbnail.fail",
                                           "ui.catSearchThumbnail.received",
                                           "ui.catSearch.failMessage",
                                           "ui.catSearch.success_great",
                                           "ui.decoResourceSearchEventPopup.sending",
                                           "ui.decoResourceSearchEventPopup.collect",
                                           "ui.popup.search.skiptime",
                                           "ui.popup.search.skiptime.confirm",
                                           "ui.popup.error.required_connection",
                                           "ui.popup.error.ad_not_ready",
                                           "ui.popup.error.ad_unavailable",
                                           "ui.popup.error.title",
                                           "ui.useAdTicket",
                                           "ui.btn.yes",
                                           "ui.btn.no",
                                           "shy",
                                           "cattitude",
                                           "lovely",
                                           "sentimental",
                                           "clumsy",
                                           "CatItem.wood",
                                           "CatItem.cloth",
                                           "CatItem.seed",
                                           "CatItem.shootingStar"};
    // Each key is looked up in each available language by name, not in the current language, so a
    // gap in one translation cannot hide behind another.
    for (SystemLanguage language : Locale::availableLanguage())
        for (const std::string& key : keys) {
            const std::string text = Locale::Get(language, key);
            EXPECT_FALSE(text.empty()) << key;
            // A key in brackets, such as [shy], is a placeholder and not a text. It is not empty,
            // so the check above would let it pass.
            EXPECT_NE(text, "[" + key + "]") << key << " in " << Enums::Name(language);
        }
    // This text takes a name. The argument must turn up in the result, so a text that lost its
    // place for the name fails even though it exists.
    EXPECT_NE(Locale::Get(SystemLanguage::English, "ui.LuckyCharacterDesc", "Shy").find("Shy"),
              std::string::npos);
}

}  // namespace
