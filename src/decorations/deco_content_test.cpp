// The shipped decoration catalogue is complete: released sets of three to six pieces, the island
// defaults in their own set, an action seat, skies and land materials with their slots, prices the
// workshop can charge, an object template or material for every row, and every text and picture the
// workshop names in every language.
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "decorations/deco_templates.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/reward_box_data.h"
#include "platform/core/core.h"
#include "platform/physics/collider.h"
#include "records/action_deco_item.h"
#include "testing/test_support.h"
#include "world/environment_components.h"
#include "world/world_materials.h"

using namespace engine;

namespace {

class DecoContentTest : public engine::testing::ShippedContentTest {
protected:
    // googletest builds a fresh fixture for each test, so this setup runs before each one and the
    // tests can look up rows, texts and object templates at once.
    DecoContentTest() {
        GameData::Instance()->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
        RegisterDecoTemplates();
    }
};

// Checks the catalogue in two passes: first by set, for size and name prefix, then row by row for
// limits, prices and kinds, with the tallies judged after the loop. A failed EXPECT does not stop
// the test, so one run can report several bad rows.
TEST_F(DecoContentTest, TheCatalogueHoldsReleasedSetsOfThreeToSixAndTheIslandDefaults) {
    GameData* data = GameData::Instance();
    int released = 0;
    for (const auto& [set, rows] : data->GetDecoSetsToShow()) {
        // The island defaults are judged separately below; they carry no size limit and no name
        // prefix here.
        if (set == GameData::DefaultDecoSet) continue;
        ++released;
        EXPECT_GE(rows.size(), 3u) << set;
        EXPECT_LE(rows.size(), 6u) << set;
        // rfind with start 0 matches only at the front: for a set called spring a name must begin
        // with [spring], and any other name gives npos.
        for (const DecoItem& row : rows) EXPECT_EQ(row.name.rfind("[" + set + "]", 0), 0u) << row.name;
    }
    EXPECT_GE(released, 4);
    // Looked up in decoSetItems, so the check does not depend on the default set being among those
    // shown.
    const auto* defaults = data->decoSetItems().Find(GameData::DefaultDecoSet);
    ASSERT_NE(defaults, nullptr);
    for (const char* name : {"bench", "flowerPot", "lantern"})
        EXPECT_TRUE(std::any_of(defaults->begin(), defaults->end(), [&](const DecoItem& d) {
            return d.name == name;
        })) << name;
    std::map<DecoItemType, int> kinds;
    std::set<int> slots;
    for (const DecoItem& row : data->decoItems) {
        // A kind's first row creates its entry at 0, and so does reading an absent kind below,
        // which then fails its minimum of 1.
        ++kinds[row.type];
        if (row.type == DecoItemType::material) {
            EXPECT_GE(row.materialIndex, 0) << row.name;
            EXPECT_LE(row.materialIndex, 2) << row.name;
            // The set keeps distinct slots, so two materials on slot 1 count once towards the
            // minimum of two below.
            slots.insert(row.materialIndex);
        } else {
            // A land change never takes a piece that is no land material back to the store.
            EXPECT_EQ(row.materialIndex, -1) << row.name;
        }
        if (row.type == DecoItemType::sky || row.type == DecoItemType::material) {
            EXPECT_EQ(row.maxCount, 1) << row.name;
        }
        EXPECT_GE(row.maxCount, 1) << row.name;
        EXPECT_LE(row.minY, row.maxY) << row.name;
        // The editor places the camera at most zoomDist back from the piece, so 0 would put the
        // camera's goal on the piece itself.
        EXPECT_GT(row.zoomDist, 0) << row.name;
        // Prices the workshop can charge: one or two amounts each.
        EXPECT_GE(row.GetUnlockPrice().size(), 1u) << row.name;
        EXPECT_LE(row.GetUnlockPrice().size(), 2u) << row.name;
        EXPECT_GE(row.GetCraftPrice().size(), 1u) << row.name;
        EXPECT_LE(row.GetCraftPrice().size(), 2u) << row.name;
        EXPECT_TRUE(row.grade == "Normal" || row.grade == "Rare" || row.grade == "Special") << row.name;
    }
    EXPECT_GE(kinds[DecoItemType::action], 1);
    EXPECT_GE(kinds[DecoItemType::sky], 1);
    EXPECT_GE(kinds[DecoItemType::material], 1);
    EXPECT_GE(kinds[DecoItemType::onWater], 1);
    EXPECT_GE(slots.size(), 2u);
    // The tutorial's recipe is paid with the cloth the tutorial hands out.
    const DecoItem* cushion = GameData::FindDecoItem(GameData::TutorialDeco);
    ASSERT_NE(cushion, nullptr);
    // Compares the whole price, so a second resource fails just as a different amount does.
    EXPECT_EQ(cushion->GetUnlockPrice(), (DecoPrice{{"cloth", 400}}));
    EXPECT_EQ(cushion->type, DecoItemType::action);
}

// Rows take one of three paths: a material needs only its material, a sky an object with
// DecoSkyInfo, and everything else a collider and the right layer, plus a complete seat for an
// action piece.
TEST_F(DecoContentTest, EveryRowHasItsObjectOrMaterialWithAColliderAndASeatForCats) {
    for (const DecoItem& row : GameData::Instance()->decoItems) {
        if (row.type == DecoItemType::material) {
            EXPECT_TRUE(WorldMaterials::Exists(row.MaterialPath())) << row.name;
            continue;
        }
        // ASSERT leaves the test at the first row without an object, since the loading below needs
        // one; later rows then go unchecked.
        ASSERT_TRUE(Resources::Exists(row.PrefabPath())) << row.name;
        GameObject* go = Instantiate(Resources::Load(row.PrefabPath()));
        ASSERT_NE(go, nullptr) << row.name;
        if (row.type == DecoItemType::sky) {
            EXPECT_NE(go->GetComponent<DecoSkyInfo>(), nullptr) << row.name;
            continue;
        }
        EXPECT_NE(go->GetComponentInChildren<BoxCollider>(true), nullptr) << row.name;
        // DecoCollider::Start sets this layer too; edit-mode taps are cast against it.
        EXPECT_EQ(go->layer(), LayerMask::NameToLayer("DecoFocus")) << row.name;
        if (row.type == DecoItemType::action) {
            auto* seat = go->GetComponentInChildren<ActionDecoItem>(true);
            ASSERT_NE(seat, nullptr) << row.name;
            // TakeSeat returns availableSeat, so an unset one would look to its caller like a
            // refused seat.
            EXPECT_TRUE(seat->availableSeat && seat->enterTransform && seat->exitTransform) << row.name;
            EXPECT_EQ(seat->ActivityAnim.rfind("sit_decoaction_", 0), 0u) << row.name;
        }
    }
}

// Gathers text keys from a fixed list, the catalogue rows and the four resources, checking
// pictures and resource boxes on the way, and looks every key up in ten languages at the end.
TEST_F(DecoContentTest, TheWorkshopsTextsPicturesAndResourcePacksExist) {
    GameData* data = GameData::Instance();
    std::vector<std::string> keys = {"ui.DecoSetPopup.title",
                                     "ui.DecoSetPopup.completedSets",
                                     "ui.DecoSetPopup.setBonus",
                                     "ui.DecoSetPopup.search",
                                     "ui.DecoSetPopup.bonusDesc",
                                     "ui.DecoSetPopup.bonusDone",
                                     "ui.DecoItemCraftPopup.openRecipeGift",
                                     "ui.DecoItemCraftPopup.completeAllRecipe",
                                     "ui.DecoItemCraftPopup.installDesc",
                                     "ui.DecoItemCraftPopup.noRecipe",
                                     "ui.DecoItemCraftPopup.package",
                                     "ui.DecoItemCraftPopup.craft",
                                     "ui.DecoItemCountPopup.title",
                                     "ui.DecoItemCountPopup.message",
                                     "ui.DecoItemCountPopup.recipeBuy",
                                     "ui.popup.decoLimit",
                                     "ui.popup.error.title",
                                     "ui.popup.error.no_resource",
                                     "ui.popup.title.check",
                                     "ui.popup.buyconfirm",
                                     "ui.btn.yes",
                                     "ui.btn.no",
                                     "ui.popup.reward.getdeco",
                                     "ui.popup.reward.getrecipe"};
    ImageData* images = ImageData::Instance();
    for (const DecoItem& row : data->decoItems) {
        keys.push_back("deco." + row.name);
        // Rows of one set push the same key again; the repeats only cost extra lookups.
        keys.push_back("decoSet." + row.setName);
        EXPECT_TRUE(images->Contains("Deco." + row.name)) << row.name;
        EXPECT_TRUE(images->Contains("DecoSet." + row.setName)) << row.setName;
        EXPECT_TRUE(images->Contains("Grade." + row.grade)) << row.name;
        for (const auto& [key, amount] : row.GetUnlockPrice())
            EXPECT_TRUE(images->Contains("Resource." + key)) << key;
    }
    for (const char* resource : {"wood", "cloth", "seed", "shootingStar"}) {
        keys.push_back(std::string("CatItem.") + resource);
        EXPECT_TRUE(images->Contains(std::string("Resource.") + resource)) << resource;
        // For wood this asks for shop_wood_1000, which must hold exactly 1000 wood.
        const auto box = RewardBoxData::Find(std::string("shop_") + resource + "_1000");
        ASSERT_TRUE(box.has_value()) << resource;
        const int32_t* amount = box->InvenItems().Find(resource);
        // Find gives a null pointer for a resource the box lacks; reading that as 0 makes the
        // check fail instead of crashing.
        EXPECT_EQ(amount ? *amount : 0, 1000) << resource;
    }
    for (SystemLanguage language : {SystemLanguage::Korean, SystemLanguage::English, SystemLanguage::Japanese,
                                    SystemLanguage::ChineseSimplified, SystemLanguage::ChineseTraditional,
                                    SystemLanguage::Russian, SystemLanguage::French, SystemLanguage::German,
                                    SystemLanguage::Spanish, SystemLanguage::Portuguese})
        for (const std::string& key : keys) {
            const std::string text = Locale::Get(language, key);
            EXPECT_FALSE(text.empty()) << key;
            // A text equal to its own key in brackets, such as [ui.btn.yes] for ui.btn.yes, counts
            // as missing even though it is not empty.
            EXPECT_NE(text, "[" + key + "]") << key;
        }
}

}  // namespace
