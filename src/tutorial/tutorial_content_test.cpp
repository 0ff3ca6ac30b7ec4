// Everything the first stages name is in the content: the texts in every language, the pictures,
// the facility, the cat, the navigation area and the fishing state.
#include <string>
#include <vector>

#include "foundation/cat_anim_state.h"
#include "foundation/facility_base_data.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "platform/nav/nav_mesh.h"
#include "testing/test_support.h"
#include "tutorial/tutorial_names.h"

namespace {
using TutorialContentTest = engine::testing::ShippedContentTest;
}  // namespace

// Checks that the names and keys used by the tutorial code resolve in the shipped game data. The
// tests share one pattern: initialize the game data, fill the string table from the locale asset,
// then look up texts per language and records by name. A text fails when it is empty or is just
// its own key in square brackets. The tests drive no scene or tutorial routine, so a failure here
// points at content or at a name constant, not at the tutorial's flow.
TEST_F(TutorialContentTest, TheFirstStagesTextsPicturesAndNamesAreInTheContent) {
    GameData::Instance()->Initialize();
    // The table must be filled before the first Locale::Get below, because the text checks read
    // from it.
    StringData::InitTable(LocaleData::Instance()->stringList);
    for (const char* key : {"tutorial.visit0", "tutorial.visit1", "tutorial.visit2", "tutorial.facility0",
                            "tutorial.focuscamera0", "tutorial.focuscamera1", "tutorial.reward0",
                            "tutorial.reward1", "catTalk.Tutorial.visit"})
        for (SystemLanguage language : Locale::availableLanguage()) {
            // The language is passed explicitly, so the result does not depend on the language
            // currently selected.
            const std::string text = Locale::Get(language, key);
            EXPECT_FALSE(text.empty()) << key;
            // For "tutorial.visit0" the rejected text is "[tutorial.visit0]". The key is a plain C
            // string here, so the bracket has to be a std::string before the two can be joined.
            EXPECT_NE(text, std::string("[") + key + "]") << key << " " << Enums::Name(language);
        }
    ImageData* images = ImageData::Instance();
    // This is fatal on failure, so the lookup on the next line only runs for a name that exists.
    ASSERT_TRUE(images->Contains("Tutorial.finger"));
    EXPECT_TRUE(images->_Get("Tutorial.finger").texture);
    EXPECT_NE(FacilityBaseData::Find(TutorialNames::FishingSpot), nullptr);
    EXPECT_NE(FacilityBaseData::Find(TutorialNames::CatHouse), nullptr);
    const CatBaseData* cat = CatBaseData::Find(GameData::TutorialCatKey);
    // The record is dereferenced next, so a missing cat has to stop the test here.
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->favoriteCatItem, "woolBall_00");
    // Area index 0 is accepted; only a negative result counts as an unknown area.
    EXPECT_GE(engine::NavMesh::GetAreaFromName("Walkable"), 0);
    // Only the parse is checked: the name must match some CatAnimState value, whichever it is.
    EXPECT_TRUE(Enums::Parse<CatAnimState>(TutorialNames::FishingState).has_value());
    // HudButton returns a C string, so the characters are compared instead of the addresses. An
    // unknown name such as "nothing" has to give a null pointer, which callers can test for.
    EXPECT_STREQ(TutorialNames::HudButton("quest"), "QuestButton");
    EXPECT_STREQ(TutorialNames::HudButton("cats"), "CatsButton");
    EXPECT_EQ(TutorialNames::HudButton("nothing"), nullptr);
}

TEST_F(TutorialContentTest,
       TheLaterStagesTextsAreInEveryLanguageAndTheTutorialCatsWishesAreOnesTheStagesMeet) {
    GameData::Instance()->Initialize();
    StringData::InitTable(LocaleData::Instance()->stringList);
    // A text added to one of these stages has to be listed here by hand, because nothing collects
    // the keys from the stage code.
    const std::vector<std::string> keys = {"tutorial.facilityupgrade0",    "tutorial.facilityupgrade1",
                                           "tutorial.facilityupgrade2",    "tutorial.facilityupgrade3",
                                           "tutorial.facilityupgrade4",    "tutorial.facilityupgrade5",
                                           "tutorial.facilityupgrade6",    "tutorial.cathousebuild0",
                                           "tutorial.cathousebuild1",      "tutorial.cathousebuild2",
                                           "tutorial.cathouseupgrade0",    "tutorial.invitecat0",
                                           "tutorial.nameedit0",           "tutorial.nameedit1",
                                           "tutorial.complete0",           "tutorial.complete1",
                                           "tutorial.complete2",           "tutorial.complete3",
                                           "tutorial.favoriteCat",         "catTalk.Tutorial.usedFacility",
                                           "catTalk.Tutorial.beforeHouse", "catTalk.Tutorial.beforeInvite",
                                           "catTalk.Tutorial.afterInvite"};
    for (const std::string& key : keys)
        for (SystemLanguage language : Locale::availableLanguage()) {
            // The argument 10 goes along with every key, but only "tutorial.facilityupgrade4" is
            // checked below for actually showing it.
            const std::string text = Locale::Get(language, key, 10);
            EXPECT_FALSE(text.empty()) << key;
            EXPECT_NE(text, "[" + key + "]") << key << " " << Enums::Name(language);
        }
    // The level the upgrade message names reaches every language.
    for (SystemLanguage language : Locale::availableLanguage())
        EXPECT_NE(Locale::Get(language, "tutorial.facilityupgrade4", 10).find("10"), std::string::npos)
            << Enums::Name(language);
    // The rows the stages point at (the third and the fourth) are the cat house and the fishing spot
    // at the levels the stages reach; the favourite item is what the first box gives.
    const CatBaseData* cat = CatBaseData::Find(GameData::TutorialCatKey);
    ASSERT_NE(cat, nullptr);
    // The exact count is fatal on failure because entries 0 and 1 are read next. A third wish
    // would fail too, since it would be one these checks don't cover.
    ASSERT_EQ(cat->conditions.size(), 2u);
    EXPECT_EQ(cat->conditions[0].requiredType, TutorialNames::CatHouse);
    // The score is an upper limit: a required score of 1 or 2 passes, while 3 would ask for more
    // than the stages reach.
    EXPECT_LE(cat->conditions[0].requiredScore, 2);
    EXPECT_EQ(cat->conditions[1].requiredType, TutorialNames::FishingSpot);
    // In the same way 10 passes and 11 fails. Raising this wish in the content means the stage has
    // to take the fishing spot further.
    EXPECT_LE(cat->conditions[1].requiredScore, 10);
}

TEST_F(TutorialContentTest, TheCatAndWorkshopMiniTutorialsTextsAreInEveryLanguage) {
    GameData::Instance()->Initialize();
    StringData::InitTable(LocaleData::Instance()->stringList);
    for (const char* key :
         {"tutorial.interaction.touch", "tutorial.interaction.busy", "tutorial.interaction.touchMore",
          "tutorial.catGoldBonus_cat1", "tutorial.catGoldBonus_cat2", "tutorial.catGoldBonus_level",
          "ui.InstallDeco.moveDeco", "ui.InstallDeco.installDecoOK", "ui.tutorial.reviewTitle",
          "ui.tutorial.reviewMessage", "ui.btn.review", "ui.btn.no"})
        for (SystemLanguage language : Locale::availableLanguage()) {
            // No argument is passed for these texts, unlike the later stages' texts above.
            const std::string text = Locale::Get(language, key);
            EXPECT_FALSE(text.empty()) << key;
            EXPECT_NE(text, std::string("[") + key + "]") << key << " " << Enums::Name(language);
        }
    // The names the routines look for are the content's: the cushion's recipe and its cloth, the
    // cherry blossom set's placeable decoration, the workshop and the counted cat kind.
    const DecoItem* cushion = GameData::FindDecoItem(TutorialNames::TutorialRecipe);
    ASSERT_NE(cushion, nullptr);
    EXPECT_EQ(cushion->setName, GameData::CherryBlossomSet);
    // A recipe that needs less cloth than the constant still passes; one that needs more fails,
    // because the tutorial's amount would no longer cover it.
    EXPECT_LE(cushion->recipe_cloth, TutorialNames::TutorialRecipeCloth);
    EXPECT_NE(FacilityBaseData::Find(TutorialNames::Atelier), nullptr);
    EXPECT_NE(CatBaseData::Find(TutorialNames::InviteBonusKind), nullptr);
    EXPECT_STREQ(TutorialNames::HudButton("shop"), "ShopButton");
    EXPECT_STREQ(TutorialNames::HudButton("editDeco"), "EditDecoButton");
    EXPECT_STREQ(TutorialNames::HudButton("island"), "IslandButton");
}
