// Everything the first stages name is in the content: the texts in every language, the pictures,
// the facility, the cat, the navigation area and the fishing state.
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

TEST_F(TutorialContentTest, TheFirstStagesTextsPicturesAndNamesAreInTheContent) {
    GameData::Instance()->Initialize();
    StringData::InitTable(LocaleData::Instance()->stringList);
    for (const char* key : {"tutorial.visit0", "tutorial.visit1", "tutorial.visit2", "tutorial.facility0",
                            "tutorial.focuscamera0", "tutorial.focuscamera1", "tutorial.reward0",
                            "tutorial.reward1", "catTalk.Tutorial.visit"})
        for (SystemLanguage language : Locale::availableLanguage()) {
            const std::string text = Locale::Get(language, key);
            EXPECT_FALSE(text.empty()) << key;
            EXPECT_NE(text, std::string("[") + key + "]") << key << " " << Enums::Name(language);
        }
    ImageData* images = ImageData::Instance();
    ASSERT_TRUE(images->Contains("Tutorial.finger"));
    EXPECT_TRUE(images->_Get("Tutorial.finger").texture);
    EXPECT_NE(FacilityBaseData::Find(TutorialNames::FishingSpot), nullptr);
    EXPECT_NE(FacilityBaseData::Find(TutorialNames::CatHouse), nullptr);
    const CatBaseData* cat = CatBaseData::Find(GameData::TutorialCatKey);
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->favoriteCatItem, "woolBall_00");
    EXPECT_GE(engine::NavMesh::GetAreaFromName("Walkable"), 0);
    EXPECT_TRUE(Enums::Parse<CatAnimState>(TutorialNames::FishingState).has_value());
    EXPECT_STREQ(TutorialNames::HudButton("quest"), "QuestButton");
    EXPECT_EQ(TutorialNames::HudButton("nothing"), nullptr);
}
